#include "controls/Inteiro.h"

TIntEdit::TIntEdit(QWidget* parent)
    : EditBase(controls::EditKind::Integer, parent)
{
    resize(50, 23);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    showValue();
}

void TIntEdit::setValue(int value)
{
    if (value == m_value)
        return;
    m_value = value;
    showValue();
}

void TIntEdit::setDisplayFormat(const QString& format)
{
    if (format == m_displayFormat)
        return;
    m_displayFormat = format;
    showValue();
}

void TIntEdit::showValue()
{
    setText(QString::number(m_value));
}

bool TIntEdit::parse(const QString& text, int& out)
{
    QString kept;
    for (const QChar c : text) {
        if (c == QLatin1Char('-') || c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            kept += c;
    }
    // An optional '-' followed by digits.
    const qsizetype start = kept.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (kept.size() == start)
        return false;
    for (qsizetype i = start; i < kept.size(); ++i) {
        if (kept[i] < QLatin1Char('0') || kept[i] > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    const int v = kept.toInt(&ok, 10);
    if (!ok)
        return false; // beyond 32 bits
    out = v;
    return true;
}

QChar TIntEdit::filterKey(QChar key) const
{
    if (key == QLatin1Char('\b') || key == QLatin1Char('\r') || key == QLatin1Char('-') ||
        (key >= QLatin1Char('0') && key <= QLatin1Char('9')))
        return key;
    return {};
}

bool TIntEdit::exitSteps()
{
    setNormalStyle();
    emptyCompleteCreditsRecord();
    int v = 0;
    if (parse(text(), v))
        m_value = v;
    else
        controls::informationSound();
    showValue();
    return true;
}
