#pragma once

#include "journal/JournalEntryRules.h"
#include "registers/LookupForm.h"

#include <QDate>
#include <QHash>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

namespace journal {

// The date of the opener whose month the document lookup lists, for the letter the opener puts
// into LookupOrigin. A letter without one lists the documents of every month.
void registerDocumentLookupDate(const QString& letter, std::function<std::optional<QDate>()> date);
void unregisterDocumentLookupDate(const QString& letter);
// The registered opener's date for a letter, or nothing.
std::optional<QDate> documentLookupDate(const QString& letter);

// The three drawn columns of the document lookup: debit, credit and difference, right-aligned.
class DocumentTotalsDelegate : public QStyledItemDelegate
{
public:
    using Totals = std::function<std::optional<DocumentTotals>(int row)>;
    DocumentTotalsDelegate(Totals totals, QObject* parent);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The text a drawn cell shows ("#,##0.00").
    QString cellText(int row, int column) const;

private:
    Totals m_totals;
};

} // namespace journal

// "Consulta Documentos Contábeis": the journal documents of the opener's month with the totals of
// their lines; "&Ok" hands the number and batch back to the opener.
class TTdoc2 : public registers::TLookup
{
    Q_OBJECT

public:
    static constexpr int ColDebit = 5;
    static constexpr int ColCredit = 6;
    static constexpr int ColDifference = 7;

    explicit TTdoc2(QWidget* parent = nullptr);

    void FormActivate() override;
    // The totals of a listed row: zero for a document without lines.
    journal::DocumentTotals totalsOf(int row) const;
    journal::DocumentTotalsDelegate* totalsDelegate() const { return m_delegate; }

protected:
    registers::LookupStatement statement(int column) const override;
    void listed() override;

private:
    std::optional<QDate> openerDate() const;

    QHash<QString, journal::DocumentTotals> m_totals;
    journal::DocumentTotalsDelegate* m_delegate = nullptr;
};
