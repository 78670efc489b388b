#pragma once

#include <QString>

// A text as the database's own comparison sees it: trailing blanks do not count (the servers pad
// the shorter text; SQLite's text columns are made with the RTRIM collation). What the program
// groups or looks up by a code the database compares must be keyed by this, or "1101" and "1101 "
// become two accounts where a join or an ORDER BY sees one.
inline QString comparedText(const QString& text)
{
    qsizetype size = text.size();
    while (size > 0 && text.at(size - 1) == QLatin1Char(' '))
        --size;
    return size == text.size() ? text : text.left(size);
}
