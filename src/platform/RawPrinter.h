#pragma once

#include <QIODevice>
#include <QString>
#include <QStringList>

// Raw printing: the bytes of a text file go to a printer device, a file, or the default printer
// unchanged, one CR LF per line. Printer control strings and page-break lines pass through as they are.
// Every failure throws std::runtime_error with a message naming the file or route; a copy that
// returns normally is complete.
namespace rawprinter {

// The route that means the default printer.
inline const QString DefaultPrinterRoute = QStringLiteral("PRN");

// A program and its arguments, started directly (never through a shell).
struct PrintCommand
{
    QString program;
    QStringList arguments;
    bool operator==(const PrintCommand&) const = default;
};

// True for "PRN" (device names are not case sensitive, and surrounding blanks from the INI file do not count).
bool isDefaultPrinterRoute(const QString& route);

// The command that hands raw bytes on its standard input to the default printer: lp -o raw.
PrintCommand defaultPrinterCommand();

// Copies the file at sourcePath to route: the default printer for "PRN", else the file or device at
// that path, created or overwritten. The source is opened first, so a missing source leaves the route untouched.
void copyToRoute(const QString& sourcePath, const QString& route);

// Copies the file at sourcePath to the standard input of command and waits for it to end; a command
// that cannot start or ends with an error fails the copy.
void copyToCommand(const QString& sourcePath, const PrintCommand& command);

// Copies source to target line by line, each line ended by CR LF. A line ends at LF; a CR before it
// belongs to the old line end. A last line without a line end is copied too. The names go into the
// failure messages.
void copyLines(QIODevice& source, QIODevice& target, const QString& sourceName, const QString& targetName);

} // namespace rawprinter
