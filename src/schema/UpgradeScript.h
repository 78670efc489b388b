#pragma once

#include "schema/Schema.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace schema {

// The upgrade script that the schema upgrade runs, one text line per line: the newer tables and
// their index, the columns that later versions added to older tables, and the updates that give
// existing rows a value in them. Statements end with ';'; blank lines separate groups.
const QStringList& upgradeScriptLines();
// The same lines joined by line breaks, as the upgrade form shows them.
QString upgradeScriptText();

// A column that later versions made wider, to the given CHAR width; every stored value fits.
struct ColumnWidening
{
    QString table;
    QString column;
    int width = 0;
    // Held as CHAR by older databases: its values have no trailing blanks of their own.
    bool heldAsChar = false;
};
// The widenings the upgrade applies after its script, in order.
const QList<ColumnWidening>& columnWidenings();
// Text columns that later versions made VARCHAR of the given width (the same struct), in order.
const QList<ColumnWidening>& varcharWidenings();

// A column of another module's table that this system reads and older databases do not hold.
struct AddedColumn
{
    QString table;
    Column column;
};
// The columns the upgrade adds after its script where the table lacks them, in order.
const QList<AddedColumn>& addedColumns();

// Work tables that hold only the rows of one run and that older versions made in another shape or
// not at all: the analytic entries and SINTEGRA tables now carry the key of the run that wrote a
// row, and the payables preview's CTB_INT_PAGTO and the production and cargo previews' INTEGRACOES
// came after them. The upgrade makes each one again, empty, where the database holds it in another
// shape or lacks it.
const QList<Table>& reshapedWorkTables();

} // namespace schema
