/*
 * Lists the entry lines of the typed month, adding to the shared line query form only the columns
 * and the statement that fetches the rows.
 */
#include "reports/C_diario.h"

#include "registers/FormBehaviour.h"

#include <QVBoxLayout>

using namespace reports;

Tcon_diario::Tcon_diario(QWidget* parent)
    : LineQueryForm(
          QStringLiteral("Tcon_diario"), QStringLiteral("Consulta Diário"), QStringLiteral("Mês contabil:"), parent)
{
    // Titles and field names are paired by position, so both lists must change together.
    setGridColumns(journalQueryTitles(),
                   {QStringLiteral("L_DAT"),
                    QStringLiteral("L_DOC"),
                    QStringLiteral("L_LOT"),
                    QStringLiteral("L_CON"),
                    QStringLiteral("C_DE"),
                    QString(),
                    QString(),
                    QStringLiteral("L_PAR"),
                    QStringLiteral("L_HIS"),
                    QStringLiteral("L_CCU")});
    body()->addWidget(DBGrid1, 1);
}

void Tcon_diario::DBGrid1TitleClick(int column)
{
    const std::optional<QueryMonth> month = typedMonth();
    if (!month) {
        DBGrid1->titles()->setOrderedSection(-1);
        return;
    }
    // The month is copied into the callback, which the grid keeps after this local variable is
    // gone.
    DBGrid1->setRowsInOrder([m = *month](int c) {
        return registers::FetchLookupRows(registers::sharedConnection(), JournalQueryStatement(m, c));
    });
    DBGrid1->SortGridByTitle(column);
}
