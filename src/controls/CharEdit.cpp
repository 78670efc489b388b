/*
 * Filters the keys typed into a code field and, on exit, rewrites its text through normalised,
 * setting it again only when the result differs.
 */
#include "controls/CharEdit.h"

TTextEdit::TTextEdit(QWidget* parent)
    : EditBase(controls::EditKind::Text, parent)
{
    resize(80, 23);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QString TTextEdit::normalised(const QString& text, int tag, int maxLength)
{
    QString t = controls::trimBlanks(text);
    // With maxLength 6, "42" becomes "000042" for tag 0 and "420000" for tag -1; a text already
    // longer is not cut.
    if (!t.isEmpty() && maxLength > 0 && t.size() < maxLength) {
        const QString zeros(maxLength - t.size(), QLatin1Char('0'));
        t = tag >= 0 ? zeros + t : t + zeros;
    }
    return t;
}

QChar TTextEdit::filterKey(QChar key) const
{
    if (tag() != 0)
        return key;
    if (key == QLatin1Char('\b') || key == QLatin1Char('\r') || (key >= QLatin1Char('0') && key <= QLatin1Char('9')))
        return key;
    return {};
}

bool TTextEdit::exitSteps()
{
    setNormalStyle();
    emptyCompleteCreditsRecord();
    const QString t = normalised(text(), tag(), maxLength());
    if (t != text())
        setText(t);
    return true;
}
