// A desk that opens a SQLite database through Connection and reads it on command, one reply line a
// command; run by the connection tests as another process, under another account when they can
// switch to one. It opens the file given as its one argument and says how ("open <read-only 0|1>"),
// or why it could not ("refused <kind> <message>"), then answers:
//   total  -> "total <documents> <amount>"  (the totals row alone: a read of part of the file)
//   check  -> "check <documents of the lines> <sum of the lines> <documents> <amount> <quick_check>"
//   write  -> a write as the program's are, in a transaction: "written", or "refused <kind> <message>"
//   update -> the same write as a statement of its own
//   scan   -> starts reading the lines, five of them: "scanning"
//   rest   -> the rest of the lines begun by scan: "scanned <lines read in all>"
//   quit   -> ends
// A failed read answers "error <kind> <message>". With "pause-in-open" after the file, it says "opening" each
// time it has taken the state of the file it reads as it stands and not yet read it, and waits for
// a line before it goes on.
#include "platform/Connection.h"

#include <QCoreApplication>
#include <QScopeGuard>

#include <iostream>
#include <optional>
#include <string>

namespace {

std::string line(const QString& text)
{
    return text.toUtf8().toStdString();
}

std::string refusal(const std::exception& e)
{
    return "refused " + std::to_string(int(databaseErrorKind(e))) + ' ' + line(exceptionText(e));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const bool pauseInOpen = argc == 3 && std::string(argv[2]) == "pause-in-open";
    if (argc != 2 && !pauseInOpen) {
        std::cout << "usage: ReaderDesk <database> [pause-in-open]" << std::endl;
        return 2;
    }
    ConnectionParams params;
    params.protocol = QStringLiteral("sqlite");
    params.database = QString::fromLocal8Bit(argv[1]);
    Connection c(QStringLiteral("reader"));
    if (pauseInOpen) {
        c.setBeforeFirstReadForTests([] {
            std::cout << "opening" << std::endl;
            std::string go;
            std::getline(std::cin, go);
        });
    }
    try {
        c.open(params);
    } catch (const std::exception& e) {
        std::cout << refusal(e) << std::endl;
        return 0;
    }
    std::cout << "open " << (c.isReadOnly() ? 1 : 0) << std::endl;
    std::optional<Query> scan;
    qint64 scanned = 0;
    std::string command;
    while (std::getline(std::cin, command) && command != "quit") {
        try {
            if (command == "scan") {
                scan.emplace(c.query(QStringLiteral("SELECT D_DOC, D_VAL FROM DOC_LINE")));
                for (scanned = 0; scanned < 5 && scan->next(); ++scanned) { }
                std::cout << "scanning" << std::endl;
            } else if (command == "rest") {
                const auto done = qScopeGuard([&] { scan.reset(); });
                while (scan && scan->next())
                    ++scanned;
                std::cout << "scanned " << scanned << std::endl;
            } else if (command == "total") {
                Query t = c.query(QStringLiteral("SELECT T_DOCS, T_VAL FROM DOC_TOTAL"));
                t.next();
                std::cout << "total " << t.integer(0) << ' ' << t.integer(1) << std::endl;
            } else if (command == "check") {
                Query l = c.query(QStringLiteral("SELECT COUNT(DISTINCT D_DOC), SUM(D_VAL) FROM DOC_LINE"));
                l.next();
                const qint64 lineDocs = l.integer(0);
                const qint64 lineSum = l.integer(1);
                Query t = c.query(QStringLiteral("SELECT T_DOCS, T_VAL FROM DOC_TOTAL"));
                t.next();
                const QString quick = c.scalar(QStringLiteral("PRAGMA quick_check")).toString();
                std::cout << "check " << lineDocs << ' ' << lineSum << ' ' << t.integer(0) << ' ' << t.integer(1) << ' '
                          << line(quick) << std::endl;
            } else if (command == "write" || command == "update") {
                const QString update = QStringLiteral("UPDATE DOC_TOTAL SET T_DOCS = T_DOCS + 1");
                try {
                    if (command == "write") {
                        Transaction posting(c);
                        c.exec(update);
                        posting.commit();
                    } else {
                        c.exec(update);
                    }
                    std::cout << "written" << std::endl;
                } catch (const std::exception& e) {
                    std::cout << refusal(e) << std::endl;
                }
            } else {
                std::cout << "error unknown command " << command << std::endl;
            }
        } catch (const std::exception& e) {
            std::cout << "error " << int(databaseErrorKind(e)) << ' ' << line(exceptionText(e)) << std::endl;
        }
    }
    return 0;
}
