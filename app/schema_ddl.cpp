// Prints the statements that make a complete database on a server that the program cannot create
// itself (SQL Server, Oracle): the base tables, then the upgrade script as the schema upgrade runs
// it on that server. The script's alterations and updates are left out: the base tables already
// carry those columns and a new database has no rows to fill. Each statement ends with ';', and on
// SQL Server is a batch of its own ("GO"), so that a statement that fails does not stop the rest.
#include "schema/Schema.h"
#include "schema/SchemaUpgrade.h"
#include "schema/UpgradeScript.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    const QString protocol = args.value(1).trimmed().toLower();
    const Dialect dialect = dialectForProtocol(protocol);
    if (args.size() != 2 || dialect == Dialect::Other) {
        err << "uso: contabil-schema mssql|oracle|firebird-2.0|sqlite" << Qt::endl;
        return 2;
    }
    QStringList statements = schema::baseSchemaStatements(dialect);
    for (const QStringList& statement : schema::collectStatements(schema::upgradeScriptLines()))
        if (const schema::StatementKind kind = schema::statementKind(statement);
            kind == schema::StatementKind::CreateTable || kind == schema::StatementKind::CreateIndex)
            statements << schema::statementSql(statement, protocol);
    for (const QString& statement : statements) {
        out << statement << ";\n";
        if (dialect == Dialect::SqlServer)
            out << "GO\n";
        out << "\n";
    }
    return 0;
}
