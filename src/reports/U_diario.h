#pragma once

#include "registers/ReportDialog.h"
#include "reports/GeneralJournal.h"
#include "reports/uqr_diario.h"

class QCheckBox;
class TMaskEdit;
class TTextEdit;

// "Emissão do Diário Geral": the year and range of months of the general journal, its title, book
// and first page, printed as the text journal or as one of the two graphic journals.
class Tctb_diario : public registers::ReportDialog
{
    Q_OBJECT

public:
    explicit Tctb_diario(QWidget* parent = nullptr);

    TTextEdit* exerc; // "Indique Exercício:"
    TTextEdit* pco;   // "Plano de Contas:", shown only
    TTextEdit* mesi;  // "Mes Inicial:"
    TTextEdit* mesf;  // "Mes Final:"
    TMaskEdit* titulo;
    TMaskEdit* n_pag;  // "Nº Primeira Página:"
    TMaskEdit* numero; // "Nº Livro Diário:"
    QCheckBox* partida;
    QComboBox* orientacao; // "Retrato" / "Paisagem"
    QCheckBox* consolidar;
    QCheckBox* CheckBox1; // "Impressão Condensada"
    QPushButton* BitBtn2; // "&Cancelar"

    void FormActivate() override;
    void exercExit();
    // The exit of both month edits.
    void mesiExit(TTextEdit* month);

    // What the reports get from the dialog and the session.
    reports::JournalSelection selection() const;
    reports::GraphicJournalParams graphicParams() const;
    reports::TextJournalParams textParams() const;
    int firstPageNumber() const override;

protected:
    std::unique_ptr<report::ReportForm> graphicReport() override;
    QString writeText() override;
    void FormCloseQuery() override;
};
