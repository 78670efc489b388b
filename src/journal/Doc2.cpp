#include "journal/Doc2.h"

#include "frame/Generic.h"
#include "frame/Help.h"
#include "registers/FormBehaviour.h"

#include <QApplication>
#include <QPainter>

namespace journal {

namespace {

QHash<QString, std::function<std::optional<QDate>()>>& openerDates()
{
    static QHash<QString, std::function<std::optional<QDate>()>> dates;
    return dates;
}

} // namespace

void registerDocumentLookupDate(const QString& letter, std::function<std::optional<QDate>()> date)
{
    openerDates().insert(letter, std::move(date));
}

void unregisterDocumentLookupDate(const QString& letter)
{
    openerDates().remove(letter);
}

std::optional<QDate> documentLookupDate(const QString& letter)
{
    const auto it = openerDates().constFind(letter);
    if (it == openerDates().constEnd() || !*it)
        return std::nullopt;
    return (*it)();
}

DocumentTotalsDelegate::DocumentTotalsDelegate(Totals totals, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_totals(std::move(totals))
{
}

QString DocumentTotalsDelegate::cellText(int row, int column) const
{
    const std::optional<DocumentTotals> t = m_totals(row);
    if (!t)
        return {};
    switch (column) {
    case TTdoc2::ColDebit:
        return FormatMoneyGrouped(t->debits, 0);
    case TTdoc2::ColCredit:
        return FormatMoneyGrouped(t->credits, 0);
    case TTdoc2::ColDifference:
        return FormatMoneyGrouped(t->difference(), 0);
    default:
        return {};
    }
}

void DocumentTotalsDelegate::paint(QPainter* painter,
                                   const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    const QString text = cellText(index.row(), index.column());
    if (text.isEmpty())
        return;
    painter->save();
    painter->setPen(option.state & QStyle::State_Selected ? option.palette.color(QPalette::HighlightedText)
                                                          : option.palette.color(QPalette::Text));
    painter->drawText(option.rect.adjusted(0, 2, -4, 0), Qt::AlignRight | Qt::AlignTop, text);
    painter->restore();
}

} // namespace journal

using journal::DocumentTotals;

TTdoc2::TTdoc2(QWidget* parent)
    : TLookup(QStringLiteral("TTdoc2"), QStringLiteral("Consulta Documentos Contábeis"), parent)
{
    frame::setHelpContext(this, 2000);
    const Qt::Alignment centred = Qt::AlignCenter;
    setColumns({{QStringLiteral("EXERCÍCIO"), QStringLiteral("D_ANO"), centred, 70},
                {QStringLiteral("MÊS"), QStringLiteral("D_MES"), centred, 40},
                {QStringLiteral("DATA"), QStringLiteral("D_DAT"), centred, 80, true},
                {QStringLiteral("DOCUMENTO"), QStringLiteral("D_DOC"), centred, 80},
                {QStringLiteral("LOTE"), QStringLiteral("D_LOT"), centred, 50},
                {QStringLiteral("DÉBITO"), QString(), Qt::AlignRight | Qt::AlignVCenter, 100},
                {QStringLiteral("CRÉDITO"), QString(), Qt::AlignRight | Qt::AlignVCenter, 100},
                {QStringLiteral("DIFERENÇA"), QString(), Qt::AlignRight | Qt::AlignVCenter, 100}},
               0,
               QStringLiteral("D_DOC"));
    m_delegate = new journal::DocumentTotalsDelegate(
        [this](int row) -> std::optional<DocumentTotals> {
            if (row < 0 || row >= model()->rows().size())
                return std::nullopt;
            return totalsOf(row);
        },
        DBGrid1);
    for (int col : {ColDebit, ColCredit, ColDifference})
        DBGrid1->setItemDelegateForColumn(col, m_delegate);
    resize(720, 420);
}

std::optional<QDate> TTdoc2::openerDate() const
{
    return journal::documentLookupDate(session().LookupOrigin);
}

void TTdoc2::FormActivate()
{
    m_totals.clear();
    TLookup::FormActivate();
}

registers::LookupStatement TTdoc2::statement(int column) const
{
    return journal::DocumentLookupStatement(session().CurrentCompany, session().CurrentBranch, openerDate(), column);
}

void TTdoc2::listed()
{
    m_totals = journal::DocumentLineTotals(
        registers::sharedConnection(), session().CurrentCompany, session().CurrentBranch, openerDate());
}

DocumentTotals TTdoc2::totalsOf(int row) const
{
    if (row < 0 || row >= model()->rows().size())
        return {};
    const registers::LookupRow& r = model()->rows()[row];
    const QString key = journal::DocumentKey(static_cast<int>(r.value(QStringLiteral("D_ANO")).toDouble()),
                                             static_cast<int>(r.value(QStringLiteral("D_MES")).toDouble()),
                                             r.value(QStringLiteral("D_DOC")));
    return m_totals.value(key);
}
