#include "controls/MaskEdit.h"

TMaskEdit::TMaskEdit(QWidget* parent)
    : EditBase(controls::EditKind::Text, parent)
{
    resize(120, 23);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QString TMaskEdit::digits() const
{
    QString out;
    const QString t = text();
    for (int i = 0; i < t.size(); ++i) {
        if (isMasked() && i < mask().length() && mask().isLiteral(i))
            continue;
        if (t.at(i) != QLatin1Char(' '))
            out.append(t.at(i));
    }
    return out;
}

QChar TMaskEdit::filterKey(QChar key) const
{
    return key;
}

bool TMaskEdit::exitSteps()
{
    setNormalStyle();
    emptyCompleteCreditsRecord();
    return true;
}
