#include "registers/LookupAnswers.h"

#include "frame/FormRegistry.h"
#include "frame/Generic.h"

#include <QLineEdit>
#include <QWidget>

namespace registers {

namespace {

QHash<QString, LookupAnswer>& answers()
{
    static QHash<QString, LookupAnswer> a;
    return a;
}

QString keyOf(const QString& lookupClass, const QString& letter)
{
    return lookupClass + QLatin1Char('/') + letter;
}

} // namespace

void registerLookupAnswer(const QString& lookupClass, const QString& letter, LookupAnswer answer)
{
    answers().insert(keyOf(lookupClass, letter), std::move(answer));
}

void unregisterLookupAnswer(const QString& lookupClass, const QString& letter)
{
    answers().remove(keyOf(lookupClass, letter));
}

const LookupAnswer* lookupAnswer(const QString& lookupClass, const QString& letter)
{
    auto it = answers().constFind(keyOf(lookupClass, letter));
    if (it == answers().constEnd())
        it = answers().constFind(keyOf(lookupClass, QString()));
    return it == answers().constEnd() ? nullptr : &*it;
}

LookupAnswer answerInto(EditAnswer a)
{
    LookupAnswer answer;
    answer.ok = [a](const LookupRow& row, QObject* okButton, QWidget*) {
        if (a.edit) {
            if (auto* edit = qobject_cast<QLineEdit*>(a.edit()))
                edit->setText(row.value(a.keyField));
        }
        if (a.exitHandler)
            a.exitHandler(a.sender ? a.sender() : okButton);
        if (a.focusAfter) {
            if (QWidget* w = a.focusAfter())
                w->setFocus();
        }
    };
    if (a.focusOnReturn) {
        answer.retorna = [a] {
            if (QWidget* w = a.focusOnReturn())
                w->setFocus();
        };
    }
    return answer;
}

void OpenLookupForm(const QString& lookupClass, const QString& letter, QWidget* owner)
{
    if (!letter.isEmpty())
        session().LookupOrigin = letter;
    frame::openModalForm(lookupClass, owner);
}

} // namespace registers
