#include "controls/Data.h"

#include "platform/Dialogs.h"

namespace {

bool digitKey(QChar key)
{
    return key == QLatin1Char('\b') || key == QLatin1Char('\r') || (key >= QLatin1Char('0') && key <= QLatin1Char('9'));
}

bool allBlank(const QString& part, QChar blank)
{
    for (const QChar c : part) {
        if (c != blank)
            return false;
    }
    return true;
}

// Characters from..from+count-1 (1-based from) replaced by the replacement's characters.
QString replaced(const QString& text, int from, const QString& replacement)
{
    return text.left(from - 1) + replacement + text.mid(from - 1 + replacement.size());
}

} // namespace

TDataEdit::TDataEdit(QWidget* parent)
    : EditBase(controls::EditKind::Date, parent)
{
    resize(80, 23);
    setMask(DefaultMask);
}

QChar TDataEdit::filterKey(QChar key) const
{
    return digitKey(key) ? key : QChar();
}

bool TDataEdit::exitSteps()
{
    setNormalStyle();
    emptyCompleteCreditsRecord();

    const QChar blank = mask().blank();
    const QString pattern = controls::displayDatePattern();
    const QDate today = controls::today();
    QString t = text();
    if (controls::trimBlanks(t) != QLatin1String("/  /")) {
        const QString year4 = QString::number(today.year()).rightJustified(4, QLatin1Char('0'));
        const QString month2 = QString::number(today.month()).rightJustified(2, QLatin1Char('0'));
        // 2.2 The year missing after a day and a month.
        if (!allBlank(t.mid(0, 2), blank) && !allBlank(t.mid(3, 2), blank) && allBlank(t.mid(6, 4), blank))
            t = replaced(t, 7, year4);
        // 2.3 Month and year missing after a day.
        if (!allBlank(t.mid(0, 2), blank) && allBlank(t.mid(3, 2), blank) && allBlank(t.mid(6, 4), blank))
            t = replaced(replaced(t, 4, month2), 7, year4);
        if (t != text())
            setText(t);
        // 2.4 A calendar date in the display pattern, or refused without an exit.
        QDate date;
        if (!controls::readDate(text(), pattern, today.year(), date)) {
            // The focus goes back first, so that the message box returns it to this edit.
            keepFocus();
            dialogs::showMessage(RefusedMessage);
            clear();
            controls::informationSound();
            return false;
        }
    } else if (tag() == 0) {
        setText(controls::formatDate(today, pattern));
    }

    // 4. Year expansion by the 50 pivot.
    t = text();
    if (t != mask().emptyText()) {
        const QString yearPart = t.mid(6, 4);
        bool ok = false;
        const int y = yearPart.trimmed().toInt(&ok);
        if (ok && y > 50 && y < 100)
            setText(t.left(6) + QStringLiteral("19") + yearPart.left(2));
        else if (ok && y <= 50)
            setText(t.left(6) + QStringLiteral("20") + yearPart.left(2));
    }
    return true;
}

QDate dateOfField(const TDataEdit* edit)
{
    const QString t = edit->text().trimmed();
    QDate d;
    if (t.isEmpty() || t == QLatin1String("/  /"))
        return {};
    if (!controls::readDate(t, controls::displayDatePattern(), controls::today().year(), d))
        return {};
    return d;
}
