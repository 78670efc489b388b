#pragma once

#include "integration/IntegrationPosting.h"
#include "integration/IntegrationPreview.h"
#include "journal/EntryFormParts.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QPushButton;
class QVBoxLayout;
class QWidget;
class TCurrencyEdit;
class TDataEdit;
class TTextEdit;
class TXStringGrid;

namespace registers {
class CompanyBranchSelector;
}

// The cycle that the grid integration forms share: the date exit, Procurar, Integrar, the
// reclassification hand-over, Imprimir and Limpar. A form makes its controls, gives its builder and
// its own steps, and forwards its handlers to the cycle.
namespace integration {

// The controls every grid integration form has, under the same names on all of them.
struct IntegrationControls
{
    QComboBox* todas_as_empresas = nullptr;
    QComboBox* todas_as_filiais = nullptr;
    QGroupBox* identificacao = nullptr; // " Identificação ": dat, lot, doc, pco
    QGroupBox* origem = nullptr;        // " Documentos (origem) ": d1, d2
    TDataEdit* dat = nullptr;
    TTextEdit* lot = nullptr;
    TTextEdit* doc = nullptr;
    TTextEdit* pco = nullptr;
    TDataEdit* d1 = nullptr;
    TDataEdit* d2 = nullptr;
    TCurrencyEdit* deb = nullptr;
    TCurrencyEdit* cre = nullptr;
    TCurrencyEdit* dif = nullptr;
    QPushButton* Procurar = nullptr;
    QPushButton* Integrar = nullptr;
    QPushButton* Imprimir = nullptr;
    QPushButton* Limpar = nullptr;
    QPushButton* Sair = nullptr;
    TXStringGrid* Lanca = nullptr;
};

// Creates the controls as children of form: the grid with the form's columns (titles and widths,
// the amount column right-aligned) and designRows rows, the batch fixed and disabled when the
// variant fixes it.
IntegrationControls MakeIntegrationControls(QWidget* form,
                                            const QList<journal::GridColumn>& columns,
                                            const PreviewColumns& map,
                                            int designRows,
                                            const IntegrationVariant& variant);
// The usual arrangement: lists, the two groups (with the form's own fields beside them), the grid,
// the totals and the buttons.
QVBoxLayout* IntegrationLayout(QWidget* form, const IntegrationControls& controls, QWidget* ownFields = nullptr);

// What a builder gets: the document being prepared and the period of the source movements.
struct PreviewContext
{
    PreviewDocument document;
    QDate from;
    QDate to;
    QString stockWarehouse;
};
// Builds the preview from the source tables. Reads only; may show messages (missing associations).
using PreviewBuilder = std::function<Preview(Connection&, const PreviewContext&)>;

// The form's own part of the cycle.
struct IntegrationHooks
{
    PreviewBuilder build;
    QString letter;                                   // LookupOrigin of the reclassification: "A", "B", "C", "D"
    SourceMarker marker;                              // variants that mark their sources
    RowWriter rowWriter;                              // the posting's own writes per posted row
    std::function<void()> activate;                   // after the lists are copied (StockWarehouse, ...)
    std::function<bool()> ownFieldsFilled;            // the form's own required fields of the date exit
    std::function<bool()> extraChecks;                // Integrar's first checks; each shows its own message
    std::function<bool(const Preview&)> offerPosting; // after Procurar: Integrar (and Imprimir) enabled
    std::function<void()> print;                      // Imprimir; empty: the form does not print
    std::function<void()> clearOwnFields;             // Limpar's part of the form
    std::function<void()> afterPosting;               // after the commit, before Limpar; doc holds the number
    bool focusProcurar = true;                        // Procurar gets the focus when it is enabled
    bool tellNothingFound = false;                    // a Procurar that finds no row says so
    bool reclassNeedsDate = false;                    // the double click does nothing while the date is empty
    bool imprimirStaysEnabled = false;                // Limpar leaves Imprimir enabled
    // Once Procurar built a preview it stays disabled until Limpar: leaving an edit of the period or
    // the form's own edits does not offer a second search over the rows already shown.
    bool searchOncePerPreview = false;
};

class IntegrationFormCycle : public QObject
{
    Q_OBJECT

public:
    IntegrationFormCycle(QWidget* form,
                         const IntegrationControls& controls,
                         const IntegrationVariant& variant,
                         const PreviewColumns& columns,
                         int designRows,
                         IntegrationHooks hooks);

    const IntegrationControls& controls() const { return m_c; }
    const IntegrationVariant& variant() const { return m_variant; }
    const PreviewColumns& columns() const { return m_columns; }
    const QString& letter() const { return m_hooks.letter; }

    void FormActivate();
    // The exit of dat, lot, doc, d1, d2 and the form's own edits; left is the edit left.
    void datExit(QWidget* left);
    void ProcurarClick();
    void IntegrarClick();
    void LancaDblClick();
    void ImprimirClick();
    void LimparClick();
    void FormCloseQuery();

    // The preview as data; row r of the list is grid row r + 1.
    const Preview& preview() const { return m_preview; }
    // The grid row's preview row (grid rows start at 1), or nothing for a free row.
    std::optional<PreviewRow> previewRow(int gridRow) const;
    // The reclassification's write-back: the row gets the account, description, classifier, amount,
    // history and own cells of row, mark "*", its D/C as it was; the totals are recomputed.
    void reclassifyRow(int gridRow, const PreviewRow& row);
    // Removes the grid row's preview row (the rows below move up); the totals are recomputed.
    void removeRow(int gridRow);
    // The rows after the form rearranged them (grouping): shown as they are, the totals left as
    // they stand and the grid keeping its row count.
    void replaceRows(const QList<PreviewRow>& rows);
    // The document the fields describe, or nothing while the date is not a date.
    std::optional<PreviewDocument> document() const;

private:
    void showPreview();
    void recomputeTotals();
    bool requiredFilled() const;

    QWidget* m_form;
    IntegrationControls m_c;
    IntegrationVariant m_variant;
    PreviewColumns m_columns;
    int m_designRows;
    IntegrationHooks m_hooks;
    registers::CompanyBranchSelector* m_selector = nullptr;
    Preview m_preview;
    bool m_previewBuilt = false;
};

// The hand-over to the reclassification form: the opener sets LookupOrigin to its letter and
// ReclassRow to the row's index as decimal text, hands itself over, then shows TT_reclass.
void HandOverToReclass(IntegrationFormCycle* opener);

// What the reclassification keeps for one opening: taken once when it opens, it stays while the
// account lookup changes LookupOrigin to "L".
struct ReclassHandOver
{
    QPointer<IntegrationFormCycle> opener;
    QString letter;
    int row = 0;
};
// The hand-over of the opening now, read from LookupOrigin, ReclassRow and the opener handed over;
// nothing when no opener is waiting, the letter is not the opener's or the row is not a number.
// Taking it ends the wait: a later activation of the reclassification takes nothing.
std::optional<ReclassHandOver> TakeReclassHandOver();

// The opener's grid columns that the reclassification reads and writes, by the opener's letter.
struct ReclassColumns
{
    int account = 1;
    int classifier = 7;
    int description = 2;
    int amount = 3;
    int side = 4;
    int history = 5;
    int cfop = -1; // -1: the opener's rows have no CFOP
    bool operator==(const ReclassColumns&) const = default;
};
// "A" stock invoices, "B" payables, "C" production invoices and cargo, "D" production receipts;
// nothing for any other letter.
std::optional<ReclassColumns> ReclassColumnsOfLetter(const QString& letter);

} // namespace integration
