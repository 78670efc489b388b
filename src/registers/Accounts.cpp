#include "registers/Accounts.h"

namespace registers {

namespace {

// 1-based positions of the digits after the first, which the classifier exit fills with '0'.
const QList<int>& fillPositions(const QString& mask)
{
    static const QList<int> five = {3, 5, 6, 8, 9, 11, 12, 13, 14};
    static const QList<int> six = {3, 5, 7, 8, 10, 11, 13, 14, 15};
    static const QList<int> none;
    if (mask == ClassifierMaskFiveLevels)
        return five;
    if (mask == ClassifierMaskSixLevels)
        return six;
    return none;
}

// Reads "from position p (1-based) on, the classifier is exactly tail".
bool tailIs(const QString& classifier, int position, const QString& tail)
{
    return classifier.mid(position - 1, tail.size()) == tail;
}

QString flag(bool value, const char* yes, const char* no)
{
    return QString::fromLatin1(value ? yes : no);
}

int intOr(const Query& q, const char* column, int fallback)
{
    const QVariant v = q.value(QString::fromLatin1(column));
    return v.isNull() ? fallback : v.toInt();
}

// The companies, branches and years from a year on whose plan is the given one, as the subquery
// that the balance-row deletion and renaming correlate with CTBSALD2.
const QString kBalanceRowOfPlanYears =
    QStringLiteral("EXISTS (SELECT 1 FROM CTBEXERC E, CTBFILIAL F WHERE F.F_EMP=E.E_EMP AND E.E_EMP=CTBSALD2.S_EMP"
                   " AND F.F_COD=CTBSALD2.S_FIL AND E.E_ANO=CTBSALD2.S_ANO AND E.E_PCO=? AND E.E_ANO>=?)");

} // namespace

bool ClassifierGroupAllowed(const QString& classifier)
{
    return classifier.isEmpty() || classifier.at(0) <= QLatin1Char('6');
}

QString FillClassifierBlanks(const QString& classifier, const QString& mask)
{
    QString filled = classifier;
    for (int position : fillPositions(mask)) {
        if (filled.size() < position)
            filled = filled.leftJustified(position, QLatin1Char(' '));
        if (filled.at(position - 1) == QLatin1Char(' '))
            filled[position - 1] = QLatin1Char('0');
    }
    return filled;
}

std::optional<bool> ProposedSynthetic(const QString& classifier, const QString& mask)
{
    if (mask == ClassifierMaskFiveLevels)
        return tailIs(classifier, 11, QStringLiteral("0000"));
    if (mask == ClassifierMaskSixLevels)
        return tailIs(classifier, 13, QStringLiteral("000"));
    return std::nullopt;
}

std::optional<int> NatureOfClassifier(const QString& classifier)
{
    if (classifier.isEmpty())
        return std::nullopt;
    const QChar first = classifier.at(0);
    if (first >= QLatin1Char('1') && first <= QLatin1Char('6'))
        return first.unicode() - u'1';
    return std::nullopt;
}

const QStringList& NatureItems()
{
    static const QStringList items = {QStringLiteral("ATIVO"),
                                      QStringLiteral("PASSIVO"),
                                      QStringLiteral("RECEITA"),
                                      QStringLiteral("DESPESA"),
                                      QStringLiteral("CUSTO"),
                                      QStringLiteral("APURACAO")};
    return items;
}

const QStringList& CreditApportionmentItems()
{
    static const QStringList items = {
        QStringLiteral("Receita Bruta Não-Cumulativa - Tributada no Mercado Interno"),
        QStringLiteral("Receita Bruta Não-Cumulativa - Não Tributada no Mercado Interno"),
        QStringLiteral("Receita Bruta Não-Cumulativa - Exportação"),
        QStringLiteral("Receita Bruta Cumulativa"),
    };
    return items;
}

const QStringList& OperationTypeItems()
{
    static const QStringList items = {
        QStringLiteral("0 - Repres. de aquisição,custos,despesas ou encargos,sujeita Incidência de Crédito Pis ou "
                       "Cofins"),
        QStringLiteral("1 - Repres. de Receita Auferida sujeita ao pagto da Contrib. para Pis e Cofins"),
        QStringLiteral("2 - Repres. de Receita Auferida não sujeita ao pagto da Contrib. para Pis e Cofins"),
    };
    return items;
}

const QStringList& LineTypeItems()
{
    static const QStringList items = {
        QString(), QStringLiteral("Linha InterMunicipal"), QStringLiteral("Linha Municipal")};
    return items;
}

const QStringList& GoodsIdentificationItems()
{
    static const QStringList items = {
        QString(),
        QStringLiteral("01 = Edificações e Benfeitorias em Imóveis Próprios"),
        QStringLiteral("02 = Edificações e Benfeitorias em Imóveis de Terceiros"),
        QStringLiteral("03 = Instalações"),
        QStringLiteral("04 = Máquinas"),
        QStringLiteral("05 = Equipamentos"),
        QStringLiteral("06 = Veículos"),
        QStringLiteral("99 = Outros"),
    };
    return items;
}

const QStringList& GoodsTypeItems()
{
    static const QStringList items = {
        QString(), QStringLiteral("1 - Imobilizado"), QStringLiteral("2 -Estoque/Consumo")};
    return items;
}

const QStringList& CstItems(CstList list)
{
    static const QStringList pis = {
        QStringLiteral("01 Operação Tributável com Alíquota Básica"),
        QStringLiteral("02 Operação Tributável com Alíquota Diferenciada"),
        QStringLiteral("03 Operação Tributável com Alíquota por Unidade de Medida de Produto"),
        QStringLiteral("04 Operação Tributável Monofásica - Revenda a Alíquota Zero"),
        QStringLiteral("05 Operação Tributável por Substituição Tributária"),
        QStringLiteral("06 Operação Tributável a Alíquota Zero"),
        QStringLiteral("07 Operação Isenta da Contribuição"),
        QStringLiteral("08 Operação sem Incidência da Contribuição"),
        QStringLiteral("09 Operação com Suspensão da Contribuição"),
        QStringLiteral("49 Outras Operações de Saída"),
        QStringLiteral("50 Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Tributada no Mercado "
                       "Interno"),
        QStringLiteral("51 Operação com Direito a Crédito - Vinculada Exclusivamente a Receita Não Tributada no "
                       "Mercado Interno"),
        QStringLiteral("52 Operação com Direito a Crédito - Vinculada Exclusivamente a Receita de Exportação"),
        QStringLiteral("53 Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no "
                       "Mercado Interno"),
        QStringLiteral("54 Operação com Direito a Crédito - Vinculada a Receitas Tributadas no Mercado Interno e de "
                       "Exportação"),
        QStringLiteral("55 Operação com Direito a Crédito - Vinculada a Receitas Não-Tributadas no Mercado Interno e "
                       "de Exportação"),
        QStringLiteral("56 Operação com Direito a Crédito - Vinculada a Receitas Tributadas e Não-Tributadas no "
                       "Mercado Interno, e de Exportação"),
        QStringLiteral("60 Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita Tributada no "
                       "Mercado Interno"),
        QStringLiteral("61 Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita "
                       "Não-Tributada no Mercado Interno"),
        QStringLiteral("62 Crédito Presumido - Operação de Aquisição Vinculada Exclusivamente a Receita de "
                       "Exportação"),
        QStringLiteral("63 Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e "
                       "Não-Tributadas no Mercado Interno"),
        QStringLiteral("64 Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas no Mercado "
                       "Interno e de Exportação"),
        QStringLiteral("65 Crédito Presumido - Operação de Aquisição Vinculada a Receitas Não-Tributadas no Mercado "
                       "Interno e de Exportação"),
        QStringLiteral("66 Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e "
                       "Não-Tributadas no Mercado Interno, e de Exportação"),
        QStringLiteral("67 Crédito Presumido - Outras Operações"),
        QStringLiteral("70 Operação de Aquisição sem Direito a Crédito"),
        QStringLiteral("71 Operação de Aquisição com Isenção"),
        QStringLiteral("72 Operação de Aquisição com Suspensão"),
        QStringLiteral("73 Operação de Aquisição a Alíquota Zero"),
        QStringLiteral("74 Operação de Aquisição sem Incidência da Contribuição"),
        QStringLiteral("75 Operação de Aquisição por Substituição Tributária"),
        QStringLiteral("98 Outras Operações de Entrada"),
        QStringLiteral("99 Outras Operações"),
    };
    static const QStringList cofins = [] {
        QStringList items = pis;
        // The COFINS box has always carried its own wording of these four items.
        items[11] = QStringLiteral("51 Operação com Direito a Crédito - Vinculada Exclusivamente a Receita "
                                   "Não-Tributada no Mercado Interno");
        items[15] = QStringLiteral("55 Operação com Direito a Crédito - Vinculada a Receitas Não Tributadas no "
                                   "Mercado Interno e de Exportação");
        items[16] = QStringLiteral("56 Operação com Direito a Crédito - Vinculada a Receitas Tributadas e "
                                   "Não-Tributadas no Mercado Interno e de Exportação");
        items[23] = QStringLiteral("66 Crédito Presumido - Operação de Aquisição Vinculada a Receitas Tributadas e "
                                   "Não-Tributadas no Mercado Interno e de Exportação");
        return items;
    }();
    return list == CstList::Pis ? pis : cofins;
}

std::optional<AccountRecord> FindAccount(Connection& c, const QString& plan, const QString& code)
{
    Query q = c.query(QStringLiteral("Select * from CTBCONTA NOHOLDLOCK WHERE C_PC=? AND C_CO=?"), {plan, code});
    if (!q.next())
        return std::nullopt;
    AccountRecord a;
    a.plan = q.text("C_PC");
    a.code = q.text("C_CO");
    a.classifier = q.text("C_CL");
    a.description = q.text("C_DE");
    bool ok = false;
    a.nature = q.text("C_NA").trimmed().toInt(&ok);
    if (!ok)
        a.nature = -1;
    a.analytic = q.text("C_LA") == QLatin1String("0");
    a.costCentre = q.text("C_CC") == QLatin1String("0");
    a.incomeTax = q.text("C_IR");
    a.spedAccount = q.text("C_SPED_CONTA");
    a.creditApportionment = intOr(q, "C_NA2", -1);
    a.operationType = intOr(q, "C_NA3", -1);
    a.cstPis = intOr(q, "C_NA4", 0);
    a.cstCofins = intOr(q, "C_NA5", 0);
    a.pisRate = q.money("C_AL1");
    a.cofinsRate = q.money("C_AL2");
    a.lineType = intOr(q, "C_TIPO", 0);
    a.goodsIdentification = intOr(q, "C_ID_BENS", 0);
    a.goodsType = intOr(q, "C_ID_TIPO", 0);
    a.spedEfd = q.text("C_SPED_EFD") == QLatin1String("S");
    a.cprb = q.text("C_CPRB") == QLatin1String("S");
    a.cprbActivity = q.text("C_CPRB_TAB");
    a.integrationAccount = q.text("C_CONTA_INTEG");
    return a;
}

std::optional<QString>
OtherAccountWithClassifier(Connection& c, const QString& plan, const QString& classifier, const QString& exceptCode)
{
    Query q = c.query(QStringLiteral("Select C_CO from CTBCONTA NOHOLDLOCK WHERE C_PC=? AND C_CL=? AND C_CO<>?"),
                      {plan, classifier, exceptCode});
    if (!q.next())
        return std::nullopt;
    return q.text(0);
}

std::optional<QString> SpedAccountDescription(Connection& c, const QString& spedCode)
{
    Query q = c.query(QStringLiteral("Select SP_DES from SPED_PLANO NOHOLDLOCK WHERE SP_COD=?"), {spedCode});
    if (!q.next())
        return std::nullopt;
    return q.text(0);
}

QList<ReinfActivity> ReinfActivities(Connection& c)
{
    QList<ReinfActivity> list;
    Query q = c.query(QStringLiteral("Select * from REINF_TABELA09 NOHOLDLOCK ORDER BY T09_COD"));
    while (q.next())
        list.append({q.text("T09_COD"), q.text("T09_DES"), q.money("T09_ALI")});
    return list;
}

int InsertAccount(Connection& c, const AccountRecord& a, int fromYear)
{
    c.exec(QStringLiteral("INSERT INTO CTBCONTA VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                          "?, ?)"),
           {a.plan,
            a.code,
            a.classifier,
            a.description,
            QString::number(a.nature),
            flag(a.analytic, "0", "1"),
            flag(a.costCentre, "0", "1"),
            a.incomeTax,
            a.spedAccount,
            a.creditApportionment,
            a.operationType,
            a.cstPis,
            a.cstCofins,
            sqlMoney(a.pisRate, 4),
            sqlMoney(a.cofinsRate, 4),
            a.lineType,
            a.goodsIdentification,
            a.goodsType,
            flag(a.spedEfd, "S", "N"),
            flag(a.cprb, "S", "N"),
            a.cprbActivity,
            a.integrationAccount});
    // One statement for every company and branch whose years from fromYear on use the plan; a row
    // that is there already (left by an earlier account of the same code) keeps its amounts.
    QString zeros;
    for (int i = 0; i < 25; ++i)
        zeros += QStringLiteral("0, ");
    return c.exec(QStringLiteral("INSERT INTO CTBSALD2 SELECT E.E_EMP, E.E_ANO, CAST(? AS VARCHAR(5)), ") + zeros +
                      QStringLiteral("F.F_COD FROM CTBEXERC E, CTBFILIAL F WHERE F.F_EMP=E.E_EMP AND E.E_PCO=? AND "
                                     "E.E_ANO>=? AND NOT EXISTS (SELECT 1 FROM CTBSALD2 S WHERE S.S_EMP=E.E_EMP AND "
                                     "S.S_FIL=F.F_COD AND S.S_ANO=E.E_ANO AND S.S_CON=?)"),
                  {a.code, a.plan, fromYear, a.code});
}

void UpdateAccount(Connection& c, const AccountRecord& a)
{
    c.exec(QStringLiteral("UPDATE CTBCONTA SET C_CL=?, C_DE=?, C_NA=?, C_LA=?, C_CC=?, C_IR=?, C_SPED_CONTA=?, "
                          "C_NA2=?, C_NA3=?, C_NA4=?, C_NA5=?, C_AL1=?, C_AL2=?, C_TIPO=?, C_ID_BENS=?, C_ID_TIPO=?, "
                          "C_SPED_EFD=?, C_CPRB=?, C_CPRB_TAB=?, C_CONTA_INTEG=? WHERE C_PC=? AND C_CO=?"),
           {a.classifier,
            a.description,
            QString::number(a.nature),
            flag(a.analytic, "0", "1"),
            flag(a.costCentre, "0", "1"),
            a.incomeTax,
            a.spedAccount,
            a.creditApportionment,
            a.operationType,
            a.cstPis,
            a.cstCofins,
            sqlMoney(a.pisRate, 4),
            sqlMoney(a.cofinsRate, 4),
            a.lineType,
            a.goodsIdentification,
            a.goodsType,
            flag(a.spedEfd, "S", "N"),
            flag(a.cprb, "S", "N"),
            a.cprbActivity,
            a.integrationAccount,
            a.plan,
            a.code});
}

bool AccountHasEntryLines(Connection& c, const QString& plan, const QString& code)
{
    const QVariant lines = c.scalar(QStringLiteral("Select COUNT(*) from CTBLANC2 L, CTBEXERC E WHERE E.E_EMP=L.L_EMP "
                                                   "AND E.E_ANO=L.L_ANO AND E.E_PCO=? AND L.L_CON=?"),
                                    {plan, code});
    return lines.toLongLong() > 0;
}

RecordReads AccountRecordReads(const QString& plan, const QString& code)
{
    return {QStringLiteral("UPDATE CTBCONTA SET C_DE=C_DE WHERE C_PC=? AND C_CO=?"),
            {QStringLiteral("SELECT * FROM CTBCONTA WHERE C_PC=? AND C_CO=?")},
            {plan, code}};
}

bool AccountHasBalanceAmounts(Connection& c, const QString& plan, const QString& code)
{
    // The opening balance and the 24 month columns, by their fixed names; an amount under half a
    // ten-thousandth is what SQLite's floating sums leave of zero.
    QStringList amounts {QStringLiteral("ABS(S.S_SANT) >= 0.00005")};
    for (int month = 1; month <= 12; ++month) {
        const QString mm = QString::number(month).rightJustified(2, QLatin1Char('0'));
        amounts << QStringLiteral("ABS(S.S_DEB%1) >= 0.00005").arg(mm)
                << QStringLiteral("ABS(S.S_CRE%1) >= 0.00005").arg(mm);
    }
    const QVariant rows = c.scalar(QStringLiteral("Select COUNT(*) from CTBSALD2 S, CTBEXERC E WHERE E.E_EMP=S.S_EMP "
                                                  "AND E.E_ANO=S.S_ANO AND E.E_PCO=? AND S.S_CON=? AND (") +
                                       amounts.join(QStringLiteral(" OR ")) + QLatin1Char(')'),
                                   {plan, code});
    return rows.toLongLong() > 0;
}

std::optional<QString> AccountDeletionRefusal(Connection& c, const QString& plan, const QString& code)
{
    if (AccountHasEntryLines(c, plan, code))
        return kAccountHasEntryLines;
    if (AccountHasBalanceAmounts(c, plan, code))
        return kAccountHasBalanceAmounts;
    return std::nullopt;
}

void DeleteAccount(Connection& c, const QString& plan, const QString& code, int fromYear)
{
    c.exec(QStringLiteral("DELETE FROM CTBSALD2 WHERE S_CON=? AND ") + kBalanceRowOfPlanYears, {code, plan, fromYear});
    c.exec(QStringLiteral("DELETE FROM CTBCONTA WHERE C_PC=? AND C_CO=?"), {plan, code});
}

CodeChangeBlock CodeChangeBlocker(Connection& c, const QString& plan, const QString& code, int fromYear)
{
    const qint64 lines = c.scalar(QStringLiteral("Select COUNT(*) from CTBLANC2 L, CTBEXERC E WHERE E.E_EMP=L.L_EMP "
                                                 "AND E.E_ANO=L.L_ANO AND E.E_PCO=? AND (L.L_CON=? OR L.L_PAR=?)"),
                                  {plan, code, code})
                             .toLongLong();
    if (lines > 0)
        return CodeChangeBlock::EntryLines;
    const qint64 earlier = c.scalar(QStringLiteral("Select COUNT(*) from CTBSALD2 S, CTBEXERC E WHERE E.E_EMP=S.S_EMP "
                                                   "AND E.E_ANO=S.S_ANO AND E.E_PCO=? AND S.S_CON=? AND S.S_ANO<?"),
                                    {plan, code, fromYear})
                               .toLongLong();
    return earlier > 0 ? CodeChangeBlock::EarlierBalances : CodeChangeBlock::None;
}

void ChangeAccountCode(Connection& c, const QString& plan, const QString& oldCode, const QString& newCode, int fromYear)
{
    c.exec(QStringLiteral("UPDATE CTBCONTA SET C_CO=? WHERE C_PC=? AND C_CO=?"), {newCode, plan, oldCode});
    c.exec(QStringLiteral("UPDATE CTBSALD2 SET S_CON=? WHERE S_CON=? AND ") + kBalanceRowOfPlanYears,
           {newCode, oldCode, plan, fromYear});
}

} // namespace registers
