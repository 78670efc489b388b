#include "controls/MaskEdit.h"

TMaskEdit::TMaskEdit(QWidget* parent)
    : EditBase(controls::EditKind::Text, parent)
{
}

QChar TMaskEdit::filterKey(QChar key) const
{
    // The mask decides which characters fit a position.
    return key;
}

bool TMaskEdit::exitSteps()
{
    setNormalStyle();
    return true;
}
