#pragma once

#include "platform/Connection.h"
#include "statutory/ContribReviewGrids.h"
#include "statutory/EfdBlock0.h"
#include "statutory/StatutoryFileWriter.h"
#include "statutory/StatutoryRules.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

// The EFD-Contribuições file of one company and branch for one month: block 0 (the company, its
// accountant, the regimes, the participants, the items and the plan of accounts, with the review
// grids refilled right after 0110) and blocks A, C, D and F, written from the grids of the same run
// and, for the items of each invoice, from the stock movements; the closing blocks follow
// (ContribTaxBlocks.h).
namespace statutory {

// What a run reads from the form and the session.
struct ContribParams
{
    ContribGridParams grid;   // company, branch, plan, period and the regime's first character
    QString companyName;      // CompanyName of the session
    int layout = 5;           // the item of "Versão do layout": 0 gives "001", 5 gives "006"
    QString filing;           // the text of tip ("0 - Original", "1 - Retificadora")
    QString previousReceipt;  // the text of ant1
    QString activity;         // the text of ati
    QString method;           // the text of r110_03
    QString contributionType; // the text of r110_04
    QString municipality;     // the text of municipio
    ContribIdentity identity;
    bool skipPartners = false; // SkipContribPartnerRecords lists the company
    bool operator==(const ContribParams&) const = default;
};

// The equivalent code of a CFOP of the given kind ("E" entries): N_DEPARA when the register has the
// code with that kind and a non-blank equivalent, otherwise the code itself.
QString TranslateNature(Connection& c, const QString& code, const QString& kind);

// TranslateNature with each code read once.
class ContribNatures
{
public:
    explicit ContribNatures(Connection& c)
        : m_c(c)
    {
    }
    QString translate(const QString& code, const QString& kind);

private:
    Connection& m_c;
    QHash<QString, QString> m_known;
};

// The records, as fields (the record type first). Amounts are written by FormatContribAmount with
// ","; grid texts are read back by ContribGridAmount.
QStringList ContribRecord0000(const ContribParams& p);
QStringList ContribRecord0100(const EfdAccountant& a);
QStringList ContribRecord0110(const ContribParams& p);
// Over the F100 grid: the taxable revenue (a PIS or Cofins rate above 0) and the rest.
QStringList ContribRecord0111(const ContribGrid& f100);
QStringList ContribRecord0120(const ContribParams& p);
QStringList ContribRecord0140(const ContribParams& p);
// Whether a supplier's stored document (F_CG, formatted or not) is a person's CPF: 11 digits.
bool ContribIsCpf(const QString& document);
// A participant: its CPF in the CPF field and an empty CNPJ, or its CNPJ (CnpjDigits) and an empty
// CPF; the country "01058".
QStringList
ContribRecord0150(const QString& code, const QString& name, const QString& document, const QString& municipality);
QStringList ContribRecord0200(const QString& material, const QString& description);
// An account of the plan of the year: its nature code by its group (SpedNatureCode of C_NA), "A"
// for an analytic account, "S" for a synthetic one.
QStringList
ContribRecord0500(const QString& account, const QString& description, const QString& nature, bool analytic, int year);
// A stock movement of an invoice, as read.
struct ContribMovement
{
    QString material;
    Currency quantity;
    Currency unitValue;
    Currency discount;
    QString cfop; // already translated
};
// The amounts of one C170 line: the item's value (quantity × unit value, to the cent) and its PIS
// and Cofins, each the value times the invoice's rate (ContribContribution) when both are above 0.
struct ContribItemFigures
{
    Currency value;
    Currency pisRate;
    Currency cofinsRate;
    Currency pis;
    Currency cofins;
    bool operator==(const ContribItemFigures&) const = default;
};
ContribItemFigures ContribItemFiguresOf(const ContribMovement& m, const QStringList& invoice);
// What the C170 lines of an invoice add up to.
struct ContribItemTotals
{
    int lines = 0;
    Currency value;
    Currency pis;
    Currency cofins;
    void add(const ContribItemFigures& f);
    bool operator==(const ContribItemTotals&) const = default;
};
// One NFs row (ContribInvoiceVisitor's columns) and the totals of its C170 lines. VL_MERC is the
// items' value and VL_DOC that less the discount (the invoice carries no other charges); VL_PIS and
// VL_COFINS are the items'. An invoice without items takes its own value and contributions.
QStringList ContribRecordC100(const QStringList& invoice, const ContribItemTotals& items = {});
QStringList ContribRecordC170(int item, const ContribMovement& m, const QStringList& invoice);
QStringList ContribRecordF100(const QStringList& row, const QDate& end);
QStringList ContribRecordF120(const QStringList& row);

// What the form sees of a run while it goes: each NFs row as the fill reads it, and the grids once
// they are filled (before any record after 0110 is written).
struct ContribRunHooks
{
    ContribInvoiceVisitor invoice;
    std::function<void(const ContribReviewGrids&)> filled;
};

void WriteContribBlockA(const ContribParams& p,
                        const ContribReviewGrids& g,
                        StatutoryFileWriter& writer,
                        const StatutoryProgress& progress = {});
void WriteContribBlockD(StatutoryFileWriter& writer, const StatutoryProgress& progress = {});
void WriteContribBlockF(const ContribParams& p,
                        const ContribReviewGrids& g,
                        StatutoryFileWriter& writer,
                        const StatutoryProgress& progress = {});

// The whole file into an open writer: blocks 0, A, C, D and F, block I for profit regime 1, then
// blocks M, P, 1 and 9 (ContribTaxBlocks.h); returns the grids block 0 filled. Block C reads the
// NFs rows again in the fill's order and, for each, its movements one invoice at a time, so it
// needs no more memory than one invoice's lines. Block 0's 0150, 0200 and 0500 lines list exactly
// the participants, items and accounts that the later blocks name (made after them, and placed
// first); a code missing from its register is added to the writer's problems.
ContribReviewGrids WriteContribBlocks(Connection& c,
                                      const ContribParams& p,
                                      StatutoryFileWriter& writer,
                                      const StatutoryProgress& progress = {},
                                      const ContribRunHooks& hooks = {});

// A whole run into folder/fileName. Returns the writer's problems: the codes block 0 could not
// list and the texts written with "?", in file order. Throws StatutoryFileError when the file
// cannot be written and lets database errors and ContribAmountError through; in every case no file
// is left and an earlier one stays as it was.
QStringList RunContribGeneration(Connection& c,
                                 const ContribParams& p,
                                 const QString& folder,
                                 const QString& fileName,
                                 const StatutoryProgress& progress = {},
                                 const ContribRunHooks& hooks = {},
                                 StatutoryFileWriter::DeviceWrapper wrapper = {});

} // namespace statutory
