#include "controls/Hora.h"

THoraEdit::THoraEdit(QWidget* parent)
    : EditBase(controls::EditKind::Time, parent)
{
    resize(121, 25);
    setMask(DefaultMask);
}

QChar THoraEdit::filterKey(QChar key) const
{
    if (key == QLatin1Char('\b') || key == QLatin1Char('\r') || (key >= QLatin1Char('0') && key <= QLatin1Char('9')))
        return key;
    return {};
}

bool THoraEdit::exitSteps()
{
    setNormalStyle();
    const QString t = text();
    bool refused = false;
    if (controls::trimBlanks(t) != QLatin1String(":")) {
        QString hours = t.mid(0, 2);
        QString minutes = t.mid(3, 2);
        hours.replace(mask().blank(), QLatin1Char('0'));
        minutes.replace(mask().blank(), QLatin1Char('0'));
        const QString hhmm = hours + QLatin1Char(':') + minutes;
        bool okHours = false;
        bool okMinutes = false;
        const int h = hours.toInt(&okHours);
        const int m = minutes.toInt(&okMinutes);
        bool accepted = false;
        if (tag() == 2)
            accepted = hhmm == QLatin1String("99:99") || (okHours && okMinutes && h <= 23 && m <= 59);
        else
            accepted = okHours && okMinutes && (tag() != 0 || h <= 23) && m <= 59;
        if (accepted)
            setText(hhmm);
        else
            refused = true;
    } else if (tag() == 2) {
        refused = true;
    }
    if (refused) {
        clear();
        controls::informationSound();
        keepFocus();
    }
    return true; // the exit runs after a refusal too
}
