#pragma once

#include "registers/ReportDialog.h"
#include "reports/BookTerms.h"

#include <optional>

class QCheckBox;
class QRadioButton;
class TDataEdit;
class TTextEdit;

namespace reports {

// The print dialog of a term of opening or closing: the date, the number of sheets and of the book,
// which book, and the graphic or the text term. The two dialogs differ only in the term's wording.
class TermDialog : public registers::ReportDialog
{
    Q_OBJECT

public:
    TermDialog(const QString& className, const QString& caption, int helpContext, TermKind kind, QWidget* parent);

    TDataEdit* emissao;   // "Indique a Data:"
    TTextEdit* folhas;    // "Número de Folhas:"
    TTextEdit* livro;     // "Nº do Livro:"
    QRadioButton* livro1; // "Livro Diário"
    QRadioButton* livro2; // "Livro Razão"
    QCheckBox* consolidar;

    void FormActivate() override;
    // The exit of the three edits: the buttons follow whether a date, the sheets and the book are given.
    void fieldsExit();

    // The term the dialog's fields give, with the company's data; nothing when the company has no row.
    std::optional<TermParams> termParams() const;

protected:
    bool checkBeforePrint() override;
    std::unique_ptr<report::ReportForm> graphicReport() override;
    QString writeText() override;
    bool condensedPrintAfterText() const override { return false; }
    void FormCloseQuery() override;

private:
    TermKind m_kind;
    std::optional<TermParams> m_term; // the term of the run under way
};

} // namespace reports
