#pragma once

#include <QHash>
#include <QString>

#include <functional>

class QObject;
class QWidget;

// How a lookup answers the form that opened it. Each opener form registers, for the lookup it
// opens and the one-character letter it puts into LookupOrigin, what "&Ok" does with the chosen
// row (usually: write the key into one of its edits, run that edit's exit handler, move the
// focus) and what "&Retorna" does. A lookup asks this registry for its letter; a letter nobody
// registered (the main menu's browse letter "Z" among them) writes nothing.
namespace registers {

// A row of a lookup's grid: every column of the query by its upper-case name as text (CHAR
// without trailing blanks, dates as yyyy-mm-dd, empty for NULL).
using LookupRow = QHash<QString, QString>;

struct LookupAnswer
{
    // Runs on "&Ok" with the current row (empty when the grid has none), the lookup's "&Ok" button
    // and the lookup form.
    std::function<void(const LookupRow& row, QObject* okButton, QWidget* lookup)> ok;
    // Runs on "&Retorna"; may be empty.
    std::function<void()> retorna;
};

// Registers the answer of lookupClass for a letter; the letter "" answers any letter (a lookup
// that reads none).
void registerLookupAnswer(const QString& lookupClass, const QString& letter, LookupAnswer answer);
void unregisterLookupAnswer(const QString& lookupClass, const QString& letter);
// The answer for a letter, the letter-independent one, or nullptr.
const LookupAnswer* lookupAnswer(const QString& lookupClass, const QString& letter);

// The common shape of an answer: the row's keyField is written into the edit that edit() gives
// (looked up at answer time through the opener's global instance), then the exit handler runs
// with the given Sender (the "&Ok" button when sender is null), then the focus moves to
// focusAfter(); "&Retorna" focuses focusOnReturn(). Every part may be empty.
struct EditAnswer
{
    QString keyField;
    std::function<QWidget*()> edit;
    std::function<void(QObject* sender)> exitHandler;
    std::function<QObject*()> sender;
    std::function<QWidget*()> focusAfter;
    std::function<QWidget*()> focusOnReturn;
};
LookupAnswer answerInto(EditAnswer answer);

// The opener's side: sets LookupOrigin to the letter (an empty letter leaves it as it is), then
// shows a new instance of the lookup modally, owned by owner, and frees it when it closes.
void OpenLookupForm(const QString& lookupClass, const QString& letter, QWidget* owner);

} // namespace registers
