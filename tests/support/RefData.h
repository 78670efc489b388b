#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <ostream>
#include <string>

// Readable failures for QString values in gtest messages.
void PrintTo(const QString& text, std::ostream* os);
void PrintTo(const QStringList& texts, std::ostream* os);

namespace testsupport {

// A file kept with the tests in the repository, by its path under tests/ ("fiscal/data/x.xml").
QString fixturePath(const QString& relative);
QByteArray fixtureBytes(const QString& relative);

// The shared reference data that nobody here wrote, the tests' second layer: $CONTABIL_REFDATA when it
// is set (a value that names no folder means there is none, and no other place is looked at), else a
// folder shared/refdata beside one of the folders above the test binary. Empty when there is none.
QString refDataFolder();
// CONTABIL_REQUIRE_REFDATA=1: a missing reference folder fails the tests that need it.
bool refDataRequired();
// The one line such a test gives when the folder is missing.
std::string refDataMissingText();

// One CSV line; fields may be quoted, with "" for a quote inside.
QStringList splitCsvLine(const QString& line);

} // namespace testsupport

// Skips a test of the second layer when the reference folder is missing, or fails it when the
// folder is required. Such tests belong to suites named RefData*, which tests/CMakeLists.txt
// registers apart from the rest.
#define REQUIRE_REFDATA()                                                                                              \
    do {                                                                                                               \
        if (testsupport::refDataFolder().isEmpty()) {                                                                  \
            if (testsupport::refDataRequired())                                                                        \
                FAIL() << testsupport::refDataMissingText();                                                           \
            GTEST_SKIP() << testsupport::refDataMissingText();                                                         \
        }                                                                                                              \
    } while (false)
