/*
 * Turns the pending cash movements, bank transfers and payable instalments of a period into debit
 * and credit rows, and flags and links those sources afterwards. BuildPayablesPreview runs a
 * PayablesBuilder once: a company setting picks the queries, each source record is matched to
 * accounting accounts through the association tables, and append adds the rows and their totals. A
 * row whose account is not found is still added, with the "?" mark. When the rows are complete,
 * their histories are filled from templates chosen by the event code in their cells.
 * MarkPayablesSource works from the source keys that the rows carry.
 */
#include "integration/PayablesPreview.h"

#include <QHash>
#include <QStringList>

#include <stdexcept>

namespace integration {

using namespace payables;

namespace {

// Also compared with V_SINAL and used to pick the total and the template, so it must stay the "D"
// that PreviewRow::posted tests.
const QString kDebit = QStringLiteral("D");
const QString kCredit = QStringLiteral("C");

// Event codes: which template a row's history comes from.
const QString kReceiptEvent = QStringLiteral("1");
const QString kProvisionEvent = QStringLiteral("2");
const QString kPaymentEvent = QStringLiteral("3");
const QString kTransferEvent = QStringLiteral("4");
// For the rows of values booked with a payment. ExpandHistoryTemplate gives it the same pair of
// templates as "3" and "6".
const QString kPaymentValueEvent = QStringLiteral("5");
const QString kPaymentWithoutProvisionEvent = QStringLiteral("6");

// Stage codes, written for the grid only.
const QString kCashStage = QStringLiteral("0");
const QString kProvisionStage = QStringLiteral("1");
const QString kPaymentStage = QStringLiteral("2");

const QString kRevenueMissing = QStringLiteral("< Associação da Conta de Receita não encontrada.>");
const QString kBankMissing = QStringLiteral("< Associação da Conta Banco não encontrada.");
const QString kTransferBankMissing = QStringLiteral("< Associação do Banco não encontrada.");
const QString kExpenseMissing = QStringLiteral("< Associação da Conta Despesa não encontrada.>");
const QString kSupplierMissing = QStringLiteral("< Associação da Conta Fornecedor não encontrada.>");
const QString kPaidSupplierMissing = QStringLiteral("< Associação da Conta Fornecedor não encontrada.");

// An accounting account a lookup found; all empty when it found none.
struct Found
{
    bool found = false;
    QString account;
    QString classifier;
    QString description;
    QString name; // the supplier's, for the supplier lookup
    // An association whose account the plan lacks: that account and plan, for the message.
    QString heldAccount;
    QString heldPlan;
};

// The association's row read with its account's in the plan (a left join): an account the plan
// lacks leaves the association unfound but names what it holds.
Found foundOf(const Query& q, bool found, int account, int classifier, int description, const QString& plan)
{
    // The query may have no current row in this case, so nothing is read from it.
    if (!found)
        return {};
    // The classifier comes from CTBCONTA, so NULL is how a left join without a match shows. An
    // account stored with a NULL classifier is treated the same way. The result keeps found false,
    // and callers then tell the missing association.
    if (q.value(classifier).isNull()) {
        Found held;
        held.heldAccount = q.text(account).trimmed();
        held.heldPlan = plan;
        return held;
    }
    // The supplier's name stays empty here; readSupplier fills it in afterwards.
    return {true, q.text(account).left(5), q.text(classifier).left(15), q.text(description).left(60), {}, {}, {}};
}

// The lines that tell a missing association: the Part's line and, when the association holds an
// account the plan lacks, which one.
QStringList missingLines(const Found& f, const QString& missing)
{
    QStringList lines {missing};
    if (!f.heldAccount.isEmpty())
        lines << QStringLiteral("A associação indica a conta %1, que não existe no plano %2.")
                     .arg(f.heldAccount, f.heldPlan.trimmed());
    return lines;
}

QString dateText(const QDate& date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy"));
}

QString messageText(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

// What the rows of one source movement show besides their account and amount.
struct MovementCells
{
    QString supplier;
    QString name;
    QString document;
    QString instalment;
    // Replaces [HIS] in a history template. The description of the row itself is the account's,
    // and replaces [DES].
    QString ownDescription;
    QString stage;
    // ExpandHistoryTemplate reads this back from the row, so another code changes the history text
    // and not just a grid cell.
    QString event;
};

// Company and warehouse, and then bank, account and document, are neighbouring texts: a swapped
// pair still compiles but gives a key that names another movement. The warehouse comes from the
// request, the other values from the build's company and the movement.
SourceKey cashKey(const QString& company,
                  const QString& warehouse,
                  const QDate& date,
                  const QString& bank,
                  const QString& account,
                  const QString& document,
                  int instalment,
                  const QString& supplier)
{
    SourceKey k;
    k.table = QStringLiteral("CPGCAIXA");
    k.company = company;
    k.warehouse = warehouse;
    k.type = QStringLiteral("0");
    k.supplier = supplier;
    k.document = document;
    k.date = date;
    k.bank = bank;
    k.financialAccount = account;
    k.instalment = instalment;
    return k;
}

// Holds the state of one build: the rows and totals so far and the associations already read. The
// connection, request and message sink are kept as references and must outlive the object. Nothing
// resets the preview, so a second call of build would add its rows after those of the first.
class PayablesBuilder
{
public:
    PayablesBuilder(Connection& c, const PayablesRequest& r, const MessageSink& message)
        : m_c(c)
        , m_r(r)
        , m_message(message)
        , m_company(r.document.company)
        , m_plan(r.document.plan)
    {
    }

    Preview build()
    {
        Query settings = m_c.query(
            QStringLiteral("SELECT C_PAGTOS, C_TIP_DOC FROM CTBEMPR2, CTBPARA2 WHERE E_CO = ? AND C_COD = E_CO"),
            {m_company});
        // Without a settings row the preview comes back empty, and no message is told.
        if (!settings.next())
            return m_preview;
        const QString mode = settings.text(0).trimmed();
        // A fresh company has no C_TIP_DOC: no type is excluded, and the comparison is with the empty
        // text (a null text would be bound as NULL, and "D_HIS <> NULL" keeps no instalment).
        m_excludedType = settings.text(1).trimmed();
        if (m_excludedType.isNull())
            m_excludedType = QStringLiteral("");
        // Mode "1" takes its rows from CPGCAIXA alone and ignores the kinds chosen in the request.
        // Mode "2" runs the chosen parts in this fixed order, which is also the order of their
        // rows in the grid. Another mode gives no rows.
        if (mode == QLatin1String("1")) {
            paymentMovements();
        } else if (mode == QLatin1String("2")) {
            if (m_r.kinds.receipts)
                cashMovements(false);
            if (m_r.kinds.transfers)
                transfers();
            if (m_r.kinds.provisions)
                provisions();
            if (m_r.kinds.paymentsWithProvisions)
                paymentsWithProvisions();
            if (m_r.kinds.paymentsWithoutProvisions)
                cashMovements(true);
        }
        // Runs last, when the cells are complete. It replaces the history of each row that has an
        // account, including the text paymentMovements has set; a row without an account keeps
        // what it had.
        for (PreviewRow& row : m_preview.rows) {
            if (!row.account.trimmed().isEmpty())
                row.history = ExpandHistoryTemplate(row, m_r.templates);
        }
        return m_preview;
    }

private:
    void tell(const QStringList& lines) const
    {
        // Without a sink the build goes on silently, and a missing association shows only in the
        // "?" mark of its row.
        if (m_message)
            m_message(messageText(lines));
    }

    // Both ends of the period are included: the queries compare with >= and <=.
    QVariant from() const { return sqlDate(m_r.from); }
    QVariant to() const { return sqlDate(m_r.to); }

    // The associations of one build are read once per code: the build writes nothing.
    template <typename Read> Found cached(const QString& key, Read read)
    {
        // A lookup that found nothing is kept as well, so an unknown code is queried once, though
        // callers still tell it for each movement. The result is returned by value, because a
        // later insert may move the entries of the hash.
        const auto it = m_found.constFind(key);
        if (it != m_found.constEnd())
            return *it;
        return *m_found.insert(key, read());
    }

    // The accounting account of a bank or cash box in a plan.
    Found bank(const QString& bank, const QString& plan)
    {
        // The letter keeps banks, suppliers and financial accounts with the same code apart. The
        // plan belongs in the key because mode "1" reads banks in the form's plan and mode "2" in
        // the document's. Bank 001 in plan 01 gives "B|01|001".
        return cached(QStringLiteral("B|") + plan + QLatin1Char('|') + bank, [&] { return readBank(bank, plan); });
    }
    Found readBank(const QString& bank, const QString& plan)
    {
        Query q =
            m_c.query(QStringLiteral("SELECT BA_BAN, BA_CON, C_CL, C_DE FROM CPGBANCO_ASSOC LEFT JOIN CTBCONTA ON "
                                     "C_PC = BA_PCO AND C_CO = BA_CON WHERE BA_BAN = ? AND BA_PCO = ?"),
                      {bank, plan});
        const bool found = q.next() && !q.text(0).isEmpty();
        // Columns 1 to 3 are the account, its classifier and its description. The select list must
        // keep that order, as foundOf reads by position.
        return foundOf(q, found, 1, 2, 3, plan);
    }

    // A financial account's expense account (CA_CON1, payable instalments) or cash account (CA_CON2).
    Found financial(const QString& account, const QString& plan, bool expense)
    {
        // One financial account leads to two accounting accounts. With a shared letter, whichever
        // part of the build ran first would decide which of the two the others get.
        return cached((expense ? QStringLiteral("E|") : QStringLiteral("F|")) + plan + QLatin1Char('|') + account,
                      [&] { return readFinancial(account, plan, expense); });
    }
    Found readFinancial(const QString& account, const QString& plan, bool expense)
    {
        // The statements differ only in CA_CON1 and CA_CON2; the column positions are the same, so
        // one call of foundOf serves both.
        Query q = m_c.query(expense ? QStringLiteral("SELECT CA_CON, CA_CON1, C_CL, C_DE FROM CPGCONTA_ASSOC LEFT JOIN "
                                                     "CTBCONTA ON C_PC = CA_PCO AND C_CO = CA_CON1 WHERE CA_CON = ? "
                                                     "AND CA_PCO = ?")
                                    : QStringLiteral("SELECT CA_CON, CA_CON2, C_CL, C_DE FROM CPGCONTA_ASSOC LEFT JOIN "
                                                     "CTBCONTA ON C_PC = CA_PCO AND C_CO = CA_CON2 WHERE CA_CON = ? "
                                                     "AND CA_PCO = ?"),
                            {account, plan});
        const bool found = q.next() && !q.text(0).isEmpty();
        return foundOf(q, found, 1, 2, 3, plan);
    }

    // A supplier's accounting account in a plan, with the supplier's name.
    Found supplier(const QString& supplier, const QString& plan)
    {
        return cached(QStringLiteral("S|") + plan + QLatin1Char('|') + supplier,
                      [&] { return readSupplier(supplier, plan); });
    }
    Found readSupplier(const QString& supplier, const QString& plan)
    {
        // ESTFORNE is an inner join: an association whose supplier is not there gives no row, and
        // so no held account for the message either. Only the account in the plan may be absent
        // from a row.
        Query q =
            m_c.query(QStringLiteral("SELECT FA_FOR, FA_CCO, C_CL, C_DE, F_NO FROM ESTFORNE_ASSOC JOIN ESTFORNE ON "
                                     "F_CO = FA_FOR LEFT JOIN CTBCONTA ON C_PC = FA_PCO AND C_CO = FA_CCO "
                                     "WHERE FA_EMP = ? AND FA_FOR = ? AND FA_PCO = ?"),
                      {m_company, supplier, plan});
        const bool found = q.next() && !q.text(0).isEmpty();
        Found f = foundOf(q, found, 1, 2, 3, plan);
        // The name comes only with a found account, so a provision whose supplier has no account
        // shows an empty name.
        if (f.found)
            f.name = q.text(4).left(80);
        return f;
    }

    // Adds one row and counts its amount in the debit or credit total, whatever its mark. The
    // returned reference points into the list of rows and holds only until the next append, which
    // may move them; callers use it at once to set the mark or the history.
    PreviewRow& append(
        const Found& account, Currency amount, const QString& side, const MovementCells& cells, const SourceKey& source)
    {
        PreviewRow r;
        r.account = account.account;
        r.description = account.description;
        r.classifier = account.classifier;
        // The mark rests on the account's text, not on found, so an account read as blank is not
        // posted either.
        r.mark = r.account.trimmed().isEmpty() ? kMarkNoAccount : kMarkPosted;
        r.amount = amount;
        r.side = side;
        r.cells = {{SupplierColumn, cells.supplier},
                   {NameColumn, cells.name},
                   {DocumentColumn, cells.document},
                   {InstalmentColumn, cells.instalment},
                   {StageColumn, cells.stage},
                   {EventColumn, cells.event},
                   {OwnDescriptionColumn, cells.ownDescription}};
        // The rows made from one source record all carry an equal key, which is how they can be
        // recognised as one source.
        r.sources = {source};
        (side == kDebit ? m_preview.totals.deb : m_preview.totals.cre) += amount;
        m_preview.rows.append(r);
        return m_preview.rows.last();
    }

    // Mode "1": the pending payment movements of the period whose supplier has an account.
    void paymentMovements()
    {
        Query q = m_c.query(
            QStringLiteral("SELECT M_DAT, M_BAN, M_CON, M_DOC, M_PAR, M_VAL, M_FOR, M_CPG, M_CHE, M_DES, B_CAIXA, "
                           "C_INTEGRA, C_TIPO FROM CPGCAIXA, CPGBANCO, CPGCONTA WHERE M_EMP = ? AND M_DAT >= ? AND "
                           "M_DAT <= ? AND M_INTEG = 'N' AND B_EM = M_EMP AND B_CO = M_BAN AND C_EM = ? AND "
                           "C_CO = M_CON ORDER BY M_EMP, M_DAT, M_BAN, M_CON, M_DOC, M_PAR"),
            {m_company, from(), to(), m_r.financeCompany});
        while (q.next()) {
            // Columns 10 and 11 are B_CAIXA and C_INTEGRA. With "S" and "1" the movement is left
            // out; with "S" and "0" it stays, as does any movement whose B_CAIXA is not "S".
            if (q.text(10) == QLatin1String("S") && q.text(11) != QLatin1String("0"))
                continue;
            const QString supplierCode = q.text(6);
            // Takes the association with the lowest FA_PCO, whatever the plan, unlike supplier,
            // which asks for one plan. It decides whether the movement is listed at all and, for
            // most codes, which account is debited.
            const QString associated =
                m_c.scalar(QStringLiteral("SELECT FA_CCO FROM ESTFORNE_ASSOC WHERE FA_EMP = ? AND FA_FOR = ? ORDER BY "
                                          "FA_PCO"),
                           {m_company, supplierCode})
                    .toString()
                    .trimmed()
                    .left(5);
            // A supplier without an association is passed over without a message. Column 12 is
            // C_TIPO; the two queries of cashMovements split payments from receipts by the same
            // "3".
            if (associated.isEmpty() || q.text(12) != QLatin1String("3"))
                continue;
            const QDate date = q.date(0);
            const QString bankCode = q.text(1);
            const QString document = q.text(3);
            const Currency amount = q.money(5);
            const SourceKey key = cashKey(
                m_company, m_r.stockWarehouse, date, bankCode, q.text(2), document, int(q.integer(4)), supplierCode);
            const MovementCells cells {supplierCode, {}, document, {}, q.text(9), kCashStage, kReceiptEvent};

            Found debit;
            const QString prefix = supplierCode.left(2).trimmed();
            // Only a code whose first two characters are blank or a lone dash takes the second
            // branch: "- 77" gives "-" and goes there, while "-7" and "1234" go to the first. The
            // first looks up the account read above in the document's plan. The second reads the
            // association again for the form's plan, then takes its account from the document's
            // plan.
            if (!prefix.isEmpty() && prefix != QLatin1String("-")) {
                Query a =
                    m_c.query(QStringLiteral("SELECT C_PC, C_CO, C_CL, C_DE FROM CTBCONTA WHERE C_PC = ? AND C_CO = ?"),
                              {m_plan, associated});
                const bool found = a.next() && !a.text(0).isEmpty();
                debit = foundOf(a, found, 1, 2, 3, m_plan);
            } else {
                Query a = m_c.query(QStringLiteral("SELECT FA_FOR, C_CO, C_CL, C_DE FROM ESTFORNE_ASSOC, CTBCONTA "
                                                   "WHERE FA_EMP = ? AND FA_FOR = ? AND FA_PCO = ? AND C_PC = ? AND "
                                                   "C_CO = FA_CCO"),
                                    {m_company, supplierCode, m_r.formPlan, m_plan});
                const bool found = a.next() && !a.text(0).isEmpty();
                debit = foundOf(a, found, 1, 2, 3, m_plan);
            }
            const Found credit = bank(bankCode, m_r.formPlan);

            // Columns 7 and 8 are M_CPG and M_CHE. With the template "PAGTO", number 12, account
            // description "BANCO" and cheque 55 the text is "PAGTO Num: 12 BANCO Cheque: 55"; a
            // blank cheque leaves out the last part.
            const auto text = [&](const Found& account) {
                QString t = m_r.templates[0].trimmed() + QStringLiteral(" Num: ") + q.text(7).trimmed() +
                    QLatin1Char(' ') + account.description.trimmed();
                if (!q.text(8).trimmed().isEmpty())
                    t += QStringLiteral(" Cheque: ") + q.text(8);
                return t.left(180).trimmed();
            };
            // Each row's text names the other row's account.
            PreviewRow& d = append(debit, amount, kDebit, cells, key);
            d.history = text(credit);
            // In this mode dif gathers the amounts of the rows without an account, not debits
            // minus credits. A movement of 100 adds 100 for each side not found, so 200 when both
            // are missing.
            if (d.mark == kMarkNoAccount)
                m_preview.totals.dif += amount;
            // The reference d must not be used from here on, as this append may move the row it
            // refers to.
            PreviewRow& c = append(credit, amount, kCredit, cells, key);
            c.history = text(debit);
            if (c.mark == kMarkNoAccount)
                m_preview.totals.dif += amount;
        }
    }

    // Mode "2": receipts (withoutProvisions false) or payments without provisions, both of CPGCAIXA.
    void cashMovements(bool withoutProvisions)
    {
        // Both statements select the same eight columns in the same order, because the loop reads
        // them by position. They split the movements by C_TIPO: '3' for payments, other values for
        // receipts; a NULL matches neither. Payments must also have M_CPG empty or NULL.
        Query q = m_c.query(
            withoutProvisions
                ? QStringLiteral("SELECT M_DAT, M_BAN, M_CON, M_DOC, M_PAR, M_VAL, M_FOR, M_DES FROM CPGCAIXA, "
                                 "CPGCONTA WHERE M_EMP = ? AND M_DAT >= ? AND M_DAT <= ? AND (M_CPG = '' OR M_CPG IS "
                                 "NULL) AND M_CON <> '000T' AND M_CON <> '999T' AND M_INTEG = 'N' AND C_EM = ? AND "
                                 "C_CO = M_CON AND C_TIPO = '3' ORDER BY M_EMP, M_CON, M_DAT, M_BAN, M_DOC, M_PAR")
                : QStringLiteral("SELECT M_DAT, M_BAN, M_CON, M_DOC, M_PAR, M_VAL, M_FOR, M_DES FROM CPGCAIXA, "
                                 "CPGCONTA WHERE M_EMP = ? AND M_DAT >= ? AND M_DAT <= ? AND C_EM = ? AND C_CO = M_CON "
                                 "AND M_CON <> '000T' AND M_CON <> '999T' AND M_INTEG = 'N' AND C_TIPO <> '3' "
                                 "ORDER BY M_EMP, M_CON, M_DAT, M_BAN, M_DOC, M_PAR"),
            {m_company, from(), to(), m_r.financeCompany});
        while (q.next()) {
            const QDate date = q.date(0);
            const QString bankCode = q.text(1);
            const QString account = q.text(2);
            const QString document = q.text(3);
            const Currency amount = q.money(5);
            const QString description = q.text(7);
            const SourceKey key =
                cashKey(m_company, m_r.stockWarehouse, date, bankCode, account, document, int(q.integer(4)), q.text(6));
            const auto revenueMessage = [&](const Found& f) {
                return QStringList {QStringLiteral("Documento : ") + document,
                                    QStringLiteral("Entrada   : ") + dateText(date)} +
                    missingLines(f, kRevenueMissing);
            };
            const auto bankMessage = [&](const Found& f) {
                return QStringList {QStringLiteral("Documento : ") + document,
                                    QStringLiteral("Banco     : ") + bankCode,
                                    QStringLiteral("Entrada   : ") + dateText(date)} +
                    missingLines(f, kBankMissing);
            };
            Found debit, credit;
            MovementCells cells {q.text(6), {}, document, {}, description, kCashStage, kReceiptEvent};
            // The financial account and the bank change sides: a payment debits the account and
            // credits the bank, a receipt does the reverse. In both cases the financial account is
            // looked up in the form's plan and the bank in the document's.
            if (withoutProvisions) {
                debit = financial(account, m_r.formPlan, false);
                // A missing account is told but does not stop the movement. Both rows are still
                // added below, so the preview shows the full entry with the "?" mark on the side
                // that lacks its account.
                if (!debit.found)
                    tell(revenueMessage(debit));
                credit = bank(bankCode, m_plan);
                if (!credit.found)
                    tell(bankMessage(credit));
                // The name column repeats the movement's description here, so [NOM] and [HIS]
                // expand to the same text for these rows.
                cells.name = description;
                cells.event = kPaymentWithoutProvisionEvent;
            } else {
                credit = financial(account, m_r.formPlan, false);
                if (!credit.found)
                    tell(revenueMessage(credit));
                debit = bank(bankCode, m_plan);
                if (!debit.found)
                    tell(bankMessage(debit));
            }
            append(debit, amount, kDebit, cells, key);
            append(credit, amount, kCredit, cells, key);
        }
    }

    // Each transfer becomes two rows of the same amount: the bank in T_BAD is debited and the one
    // in T_BAS credited. Supplier and name stay empty, so [FOR] and [NOM] expand to nothing.
    void transfers()
    {
        Query q = m_c.query(QStringLiteral("SELECT T_DAT, T_DOC, T_BAD, T_BAS, T_VAL, T_DES FROM CPGTRANS WHERE "
                                           "T_EMP = ? AND T_DAT >= ? AND T_DAT <= ? AND T_INTEG = 'N' "
                                           "ORDER BY T_EMP, T_DAT, T_DOC"),
                            {m_company, from(), to()});
        while (q.next()) {
            const QDate date = q.date(0);
            const QString document = q.text(1);
            // The update in MarkPayablesSource finds the transfer by company, date and document,
            // so these three must hold what was read here.
            SourceKey key;
            key.table = QStringLiteral("CPGTRANS");
            key.company = m_company;
            key.warehouse = m_r.stockWarehouse;
            key.type = QStringLiteral("0");
            key.document = document;
            key.date = date;
            const auto side = [&](const QString& bankCode) {
                const Found f = bank(bankCode, m_plan);
                if (!f.found)
                    tell(QStringList {QStringLiteral("Documento    : ") + document,
                                      QStringLiteral("Banco        : ") + bankCode,
                                      QStringLiteral("Transferencia: ") + dateText(date)} +
                         missingLines(f, kTransferBankMissing));
                return f;
            };
            const Found debit = side(q.text(2));
            const Found credit = side(q.text(3));
            const MovementCells cells {{}, {}, document, {}, q.text(5), kCashStage, kTransferEvent};
            append(debit, q.money(4), kDebit, cells, key);
            append(credit, q.money(4), kCredit, cells, key);
        }
    }

    struct RetainedValue
    {
        Found account;
        Currency amount;
        // From V_SINAL. Only paymentsWithProvisions looks at it; provisions books each value as a
        // credit.
        QString sign;
    };

    // The values retained from or added to an instalment that are booked with its provision or with
    // its payment.
    QList<RetainedValue>
    retainedValues(const QString& supplierCode, const QString& document, int instalment, bool payment)
    {
        // V_FOR is 0 for values booked with the provision, 1 with the payment and 2 with both. The
        // joins are inner, so a value whose account the form's plan lacks is not returned. Callers
        // adjust the supplier's amount only by the values they get, so debits and credits stay
        // equal either way.
        Query q = m_c.query(QStringLiteral("SELECT V_CON, C_CL, C_DE, O_VLR, V_SINAL FROM CPGVALORES_DETALHES, "
                                           "CPGVALORES, CTBCONTA WHERE O_EMP = ? AND O_FOR = ? AND O_DOC = ? AND "
                                           "O_PAR = ? AND V_COD = O_COD AND V_PCO = ? AND C_PC = V_PCO AND "
                                           "C_CO = V_CON AND (V_FOR = ? OR V_FOR = 2) ORDER BY O_COD, V_CON"),
                            {m_company, supplierCode, document, instalment, m_r.formPlan, payment ? 1 : 0});
        QList<RetainedValue> values;
        while (q.next())
            values.append({foundOf(q, true, 0, 1, 2, m_r.formPlan), q.money(3), q.text(4).trimmed()});
        return values;
    }

    struct Instalment
    {
        QString supplier;
        QString document;
        int instalment = 0;
        QDate entered;
        QDate paid;
        Currency value, interest, discount, advance;
        QString financialAccount;
        QString bank;
        QString description;
        int integratedAt = 0; // H_FOR
        QString name;         // F_NO, read with the payments

        // Decides whether the retained values are queried at all. The three amounts are added up,
        // not netted: a discount of 10 with no interest or advance is enough.
        bool hasExtras() const { return interest + discount + advance > Currency(); }
    };

    // Columns are read by name because the two queries list them in different positions. The
    // payment date, bank and supplier name are selected only by paymentsWithProvisions, so they
    // are read only when payment is true and otherwise keep their defaults.
    static Instalment instalmentOf(const Query& q, bool payment)
    {
        Instalment i;
        i.supplier = q.text(QStringLiteral("D_FOR"));
        i.document = q.text(QStringLiteral("D_DOC"));
        i.instalment = int(q.integer(QStringLiteral("D_PAR")));
        i.entered = q.date(QStringLiteral("D_DIG"));
        i.value = q.money(QStringLiteral("D_VAL"));
        i.interest = q.money(QStringLiteral("D_JUR"));
        i.discount = q.money(QStringLiteral("D_DSC"));
        i.advance = q.money(QStringLiteral("D_MUL"));
        i.financialAccount = q.text(QStringLiteral("D_CON"));
        i.description = q.text(QStringLiteral("D_DES"));
        i.integratedAt = int(q.integer(QStringLiteral("H_FOR")));
        if (payment) {
            i.paid = q.date(QStringLiteral("D_PAG"));
            i.bank = q.text(QStringLiteral("D_BAN"));
            i.name = q.text(QStringLiteral("F_NO")).left(80);
        }
        return i;
    }

    SourceKey instalmentKey(const Instalment& i, bool payment) const
    {
        SourceKey k;
        k.table = QStringLiteral("CPGDOCUM");
        k.company = m_company;
        k.warehouse = m_r.stockWarehouse;
        // The type later chooses the flag that is set: "0" for D_INTEG_PROV, "1" for D_INTEG_PAGT.
        // An instalment with H_FOR 2 can appear in one preview both as provision and as payment,
        // and this keeps the two keys unequal.
        k.type = payment ? QStringLiteral("1") : QStringLiteral("0");
        k.supplier = i.supplier;
        k.document = i.document;
        k.instalment = i.instalment;
        return k;
    }

    // The first lines of a message about an instalment.
    static QStringList instalmentLines(const Instalment& i)
    {
        return {QStringLiteral("Fornecedor: ") + i.supplier, QStringLiteral("Documento : ") + i.document};
    }

    // Shared by provisions and by payments that had no provision. The message gives the entry date
    // in both cases, not the payment date.
    Found expenseAccount(const Instalment& i)
    {
        const Found f = financial(i.financialAccount, m_r.formPlan, true);
        if (!f.found)
            tell(instalmentLines(i) + QStringList {QStringLiteral("Entrada   : ") + dateText(i.entered)} +
                 missingLines(f, kExpenseMissing));
        return f;
    }

    void provisions()
    {
        // Takes H_FOR 0 and 2; instalments with 1 are left to paymentsWithProvisions. One with 2
        // is picked here by its entry date and there by its payment date, each under its own flag.
        Query q = m_c.query(
            QStringLiteral("SELECT D_FOR, D_DOC, D_PAR, D_DIG, D_VAL, D_JUR, D_DSC, D_MUL, D_CON, D_DES, H_FOR FROM "
                           "CPGDOCUM, CPGHISTO WHERE D_EMP = ? AND D_DIG >= ? AND D_DIG <= ? AND D_INTEG_PROV = 'N' "
                           "AND H_CO = D_HIS AND D_HIS <> ? AND (H_FOR = 0 OR H_FOR = 2) "
                           "ORDER BY D_EMP, D_DIG, D_FOR, D_DOC, D_PAR"),
            {m_company, from(), to(), m_excludedType});
        while (q.next()) {
            const Instalment i = instalmentOf(q, false);
            const SourceKey key = instalmentKey(i, false);
            const Found debit = expenseAccount(i);
            const Found credit = supplier(i.supplier, m_r.formPlan);
            if (!credit.found)
                tell(instalmentLines(i) + QStringList {QStringLiteral("Entrada   : ") + dateText(i.entered)} +
                     missingLines(credit, kSupplierMissing));
            MovementCells cells {i.supplier,
                                 credit.name,
                                 i.document,
                                 QString::number(i.instalment),
                                 i.description,
                                 kProvisionStage,
                                 kProvisionEvent};
            // What remains for the supplier after the retained values. A value of 1000 with 50 and
            // 30 retained gives a debit of 1000 and credits of 50, 30 and 920, so the rows
            // balance.
            Currency supplierAmount = i.value;
            // The mark is copied at once, because the row's reference does not outlast the next
            // append.
            const QString debitMark = append(debit, i.value, kDebit, cells, key).mark;
            if (i.hasExtras()) {
                MovementCells valueCells = cells;
                // The rows of retained values show no description of the instalment, so [HIS]
                // expands to nothing in their histories.
                valueCells.ownDescription.clear();
                for (const RetainedValue& v : retainedValues(i.supplier, i.document, i.instalment, false)) {
                    // A retained value follows the mark of the expense row instead of its own: its
                    // account was found by the query, but it must not be posted when the debit it
                    // belongs to is not.
                    append(v.account, v.amount, kCredit, valueCells, key).mark = debitMark;
                    supplierAmount -= v.amount;
                }
            }
            append(credit, supplierAmount, kCredit, cells, key);
        }
    }

    void paymentsWithProvisions()
    {
        // The period is matched on the payment date D_PAG, while the rows are sorted by the entry
        // date D_DIG. ESTFORNE is an inner join, so an instalment whose supplier is not there is
        // not listed.
        Query q = m_c.query(
            QStringLiteral("SELECT D_FOR, D_DOC, D_PAR, D_DIG, D_PAG, D_VAL, D_JUR, D_DSC, D_MUL, D_CON, D_BAN, D_DES, "
                           "H_FOR, F_NO FROM CPGDOCUM, CPGHISTO, ESTFORNE WHERE D_EMP = ? AND D_PAG >= ? AND "
                           "D_PAG <= ? AND D_INTEG_PAGT = 'N' AND H_CO = D_HIS AND F_CO = D_FOR AND "
                           "(H_FOR = 1 OR H_FOR = 2) ORDER BY D_EMP, D_DIG, D_FOR, D_DOC, D_PAR"),
            {m_company, from(), to()});
        while (q.next()) {
            const Instalment i = instalmentOf(q, true);
            const SourceKey key = instalmentKey(i, true);
            // The amount that leaves the bank. A value of 1000 with interest 20, discount 50 and
            // no advance gives 970.
            const Currency paid = i.value + i.interest - i.discount - i.advance;
            Found debit;
            // With H_FOR 1 provisions has passed the instalment over, so the supplier was never
            // credited and the expense is debited now. With 2 the provision credits the supplier,
            // and the payment debits that same account.
            if (i.integratedAt == 1) {
                debit = expenseAccount(i);
            } else {
                debit = supplier(i.supplier, m_r.formPlan);
                if (!debit.found)
                    tell(instalmentLines(i) + QStringList {QStringLiteral("Baixa     : ") + dateText(i.paid)} +
                         missingLines(debit, kPaidSupplierMissing));
            }
            const Found credit = bank(i.bank, m_plan);
            if (!credit.found)
                tell(instalmentLines(i) +
                     QStringList {QStringLiteral("Banco     : ") + i.bank,
                                  QStringLiteral("Baixa     : ") + dateText(i.paid)} +
                     missingLines(credit, kBankMissing));
            MovementCells cells {i.supplier,
                                 i.name,
                                 i.document,
                                 QString::number(i.instalment),
                                 i.description,
                                 kProvisionStage,
                                 kPaymentValueEvent};
            // Worked out here with the same test as in append, because the rows of the retained
            // values come before the debit's own row and need its mark.
            const QString debitMark = debit.account.trimmed().isEmpty() ? kMarkNoAccount : kMarkPosted;
            Currency supplierAmount = paid;
            if (i.hasExtras()) {
                for (const RetainedValue& v : retainedValues(i.supplier, i.document, i.instalment, true)) {
                    // A value of no known side is a credit, as its amount is added to the supplier's.
                    const bool debitValue = v.sign == kDebit;
                    append(v.account, v.amount, debitValue ? kDebit : kCredit, cells, key).mark = debitMark;
                    // Keeps the entry balanced. Of 970 paid, a credit value of 50 and a debit
                    // value of 20 make the supplier's debit 970 + 50 - 20 = 1000: debits 20 + 1000
                    // and credits 50 + 970 both come to 1020.
                    supplierAmount += debitValue ? -v.amount : v.amount;
                }
            }
            // Changed only after the loop: the value rows keep stage "1" and event "5", while the
            // two rows below show "2" and "3".
            cells.stage = kPaymentStage;
            cells.event = kPaymentEvent;
            append(debit, supplierAmount, kDebit, cells, key);
            append(credit, paid, kCredit, cells, key);
        }
    }

    Connection& m_c;
    const PayablesRequest& m_r;
    const MessageSink& m_message;
    const QString m_company;
    const QString m_plan; // CurrentPlan
    QString m_excludedType;
    // Lives for one build only, so an association changed between two previews is read afresh.
    QHash<QString, Found> m_found;
    Preview m_preview;
};

} // namespace

// Reads from the database and changes nothing there. The builder lives only for this call, so its
// references to the arguments stay valid.
Preview BuildPayablesPreview(Connection& connection, const PayablesRequest& request, const MessageSink& message)
{
    return PayablesBuilder(connection, request, message).build();
}

QString ExpandHistoryTemplate(const PreviewRow& row, const PayablesTemplates& templates)
{
    const QString event = row.cells.value(EventColumn);
    int pair = -1;
    if (event == kReceiptEvent)
        pair = 0;
    else if (event == kProvisionEvent)
        pair = 1;
    else if (event == kPaymentEvent || event == kPaymentValueEvent || event == kPaymentWithoutProvisionEvent)
        pair = 2;
    else if (event == kTransferEvent)
        pair = 3;
    // An unknown event or side gives an empty text, which build then stores as the history of a
    // row that has an account.
    if (pair < 0 || (row.side != kDebit && row.side != kCredit))
        return {};
    // Templates lie in pairs, the debit's before the credit's. The credit row of a provision has
    // pair 1 and takes template 1 * 2 + 1 = 3; the highest index used is 7, for the credit of a
    // transfer.
    QString text = templates[std::size_t(pair * 2 + (row.side == kDebit ? 0 : 1))];
    const std::pair<const char*, QString> placeholders[] = {
        {"[DOC]", row.cells.value(DocumentColumn).trimmed()},
        {"[FOR]", row.cells.value(SupplierColumn).trimmed()},
        {"[NOM]", row.cells.value(NameColumn).trimmed()},
        {"[CON]", row.account.trimmed()},
        {"[DES]", row.description.trimmed()},
        {"[HIS]", row.cells.value(OwnDescriptionColumn).trimmed()},
    };
    // Replaced in the listed order, each in the text the earlier ones have already filled, so a
    // later placeholder inside an inserted value is expanded too. Case does not matter: "[doc]"
    // works like "[DOC]".
    for (const auto& [placeholder, value] : placeholders)
        text.replace(QLatin1String(placeholder), value, Qt::CaseInsensitive);
    return text;
}

void MarkPayablesSource(Connection& c, const SourceKey& k, const LinkedDocument& d)
{
    // Cash movements are handed over whole to MarkCashMovement and return before the
    // InsertSourceLink at the end.
    if (k.table == QLatin1String("CPGCAIXA")) {
        MarkCashMovement(c, k, d);
        return;
    }
    if (k.table == QLatin1String("CPGTRANS")) {
        // The condition on 'N' means that a transfer already flagged matches no row. The updates
        // of CPGDOCUM below follow the same rule.
        SetPendingFlag(c,
                       QStringLiteral("UPDATE CPGTRANS SET T_INTEG = 'S' WHERE T_EMP = ? AND T_DAT = ? AND T_DOC = ? "
                                      "AND T_INTEG = 'N'"),
                       {k.company, sqlDate(k.date), k.document},
                       k);
    } else if (k.table == QLatin1String("CPGDOCUM")) {
        // Both statements take the same four values in the same order; only the flag differs.
        // Setting one leaves the other as it is, so a provision and a payment of one instalment
        // can be integrated at different times.
        SetPendingFlag(c,
                       k.type == QLatin1String("0")
                           ? QStringLiteral("UPDATE CPGDOCUM SET D_INTEG_PROV = 'S' WHERE D_EMP = ? AND D_FOR = ? AND "
                                            "D_DOC = ? AND D_PAR = ? AND D_INTEG_PROV = 'N'")
                           : QStringLiteral("UPDATE CPGDOCUM SET D_INTEG_PAGT = 'S' WHERE D_EMP = ? AND D_FOR = ? AND "
                                            "D_DOC = ? AND D_PAR = ? AND D_INTEG_PAGT = 'N'"),
                       {k.company, k.supplier, k.document, k.instalment},
                       k);
    } else {
        // Thrown before the link is inserted, so a key of another table leaves neither a flag nor
        // a link.
        throw std::invalid_argument("not a payables source: " + k.table.toStdString());
    }
    InsertSourceLink(c, k, d);
}

// The entries come in the order of the columns list, and their position is all that tells a caller
// which is which. That order must stay in step with what callers expect.
std::array<std::optional<std::pair<QString, QString>>, 4> DefaultPayablesHistories(Connection& c,
                                                                                   const QString& company)
{
    // One statement per kind, the column chosen from this fixed list.
    static const char* const columns[] = {"C_HIS_INT_REC", "C_HIS_INT_PRO", "C_HIS_INT_PAG", "C_HIS_INT_TRA"};
    std::array<std::optional<std::pair<QString, QString>>, 4> histories;
    for (std::size_t i = 0; i < histories.size(); ++i) {
        // A column name cannot be bound as the company is, so it goes into the statement's text.
        Query q =
            c.query(QStringLiteral("SELECT H_CO, H_DE, H_DE2 FROM CTBPARA2, CTBHISTO WHERE C_COD = ? AND H_CO = %1")
                        .arg(QLatin1String(columns[i])),
                    {company});
        // An entry stays without a value when no history row is found or its code is blank. A
        // caller can thus tell a missing history from one whose two texts are empty.
        if (q.next() && !q.text(0).trimmed().isEmpty())
            histories[i] = std::make_pair(q.text(1), q.text(2));
    }
    return histories;
}

} // namespace integration
