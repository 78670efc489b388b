#include "integration/BpeSales.h"

#include <QHash>

#include <cmath>

namespace integration {

namespace {

// A whole-number column (BP-e number, agency) as its digits, whichever type the server returns.
QString wholeNumberText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return {};
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        return Query::asText(v).trimmed();
    return QString::number(std::llround(d));
}

} // namespace

QString FormatPaymentFormName(const QString& code)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("S7"), QStringLiteral("DINERS")},
        {QStringLiteral("J1"), QStringLiteral("C.CREDITO-VENDA J3")},
        {QStringLiteral("CC"), QStringLiteral("cartao credito")},
        {QStringLiteral("RC"), QStringLiteral("RIOCARD")},
        {QStringLiteral("RQ"), QStringLiteral("Requisicao")},
        {QStringLiteral("I3"), QStringLiteral("VISA INTERNET")},
        {QStringLiteral("TP"), QStringLiteral("TROCA DE PASSAGEM")},
        {QStringLiteral("I0"), QStringLiteral("MASTER CARD")},
        {QStringLiteral("S0"), QStringLiteral("TEF-MASTER-CREDITO")},
        {QStringLiteral("S1"), QStringLiteral("TEF-VISA-DEBITO")},
        {QStringLiteral("S3"), QStringLiteral("TEF-VISA-CREDITO")},
        {QStringLiteral("S2"), QStringLiteral("TEF-MASTER-DEBITO")},
        {QStringLiteral("S*"), QStringLiteral("TEF-ESTORNOS/DEVOLUC")},
        {QStringLiteral("S5"), QStringLiteral("TEF-AMEX-CREDITO")},
        {QStringLiteral("I5"), QStringLiteral("AMEX INTERNET")},
        {QStringLiteral("VF"), QStringLiteral("VENDA FATURADA")},
        {QStringLiteral("SL"), QStringLiteral("TEF-ELO-DEBITO")},
        {QStringLiteral("SB"), QStringLiteral("CARTAO CREDITO ELO")},
    };
    return names.value(code, code);
}

bool BpeMovement::cancellation() const
{
    return saleCode.trimmed() == QLatin1String("C") || cancelMark.trimmed() == QLatin1String("C");
}

bool BpeMovement::leftOutOfReport() const
{
    const QString code = saleCode.trimmed();
    return code == QLatin1String("M") || code == QLatin1String("N");
}

QList<BpeMovement>
ReadBpeMovements(Connection& c, const QString& company, const QDate& from, const QDate& to, const QString& operation)
{
    QString sql = QStringLiteral(
        "SELECT RJ_chave, RJ_numBpe, RJ_codigoCST, RJ_agencia, RJ_bilheteiro, RJ_codigoVenda, RJ_codigoAnulacao, "
        "RJ_dataVenda, RJ_horaVenda, RJ_tarifa, RJ_taxaEmbarque, RJ_valorBruto, RJ_desconto, RJ_valorDesconto, "
        "RJ_valorPago, RJ_valorBCICMS, RJ_valorICMS, RJ_formaPagto0, RJ_formaPagto1, RJ_formaPagto2 FROM BIL_RJWS "
        "WHERE RJ_empresa = ? AND RJ_dataVenda >= ? AND RJ_dataVenda <= ?");
    QVariantList values {company, sqlDate(from), sqlDate(to)};
    if (!operation.isEmpty()) {
        sql += QStringLiteral(" AND RJ_codigoVenda = ?");
        values.append(operation);
    }
    sql += QStringLiteral(" ORDER BY RJ_empresa, RJ_dataVenda, RJ_horaVenda");
    QList<BpeMovement> movements;
    Query q = c.query(sql, values);
    while (q.next()) {
        BpeMovement m;
        m.key = q.text(0).trimmed();
        m.number = wholeNumberText(q.value(1));
        m.cst = q.text(2).trimmed();
        m.agency = wholeNumberText(q.value(3));
        m.clerk = q.text(4).trimmed();
        m.saleCode = q.text(5).trimmed();
        m.cancelMark = q.text(6).trimmed();
        m.date = q.date(7);
        m.time = q.text(8).trimmed();
        for (int a = 0; a < kBpeMovementAmounts; ++a)
            m.amounts[size_t(a)] = q.money(9 + a);
        for (int p = 0; p < 3; ++p)
            m.paymentForms[size_t(p)] = q.text(17 + p).trimmed();
        movements.append(m);
    }
    return movements;
}

void BpeMovementSummary::add(const BpeMovement& m)
{
    BpeClassTotals& t = m.cancellation() ? cancellations : sales;
    ++t.count;
    for (size_t a = 0; a < t.sums.size(); ++a)
        t.sums[a] += m.amounts[a];
}

BpeClassTotals BpeMovementSummary::net() const
{
    BpeClassTotals t;
    t.count = sales.count + cancellations.count;
    for (size_t a = 0; a < t.sums.size(); ++a)
        t.sums[a] = sales.sums[a] - cancellations.sums[a];
    return t;
}

BpeMovementSummary SummariseBpeMovements(const QList<BpeMovement>& movements)
{
    BpeMovementSummary s;
    for (const BpeMovement& m : movements)
        s.add(m);
    return s;
}

} // namespace integration
