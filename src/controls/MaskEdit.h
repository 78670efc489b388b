#pragma once

#include "controls/EditCommon.h"

// A plain masked edit in the classic notation ("9.9.99.99.9999;1; "): the mask places what is
// typed, the text always holds the literals and a blank for every empty position, and leaving
// the edit changes nothing (the form's exit handler does what the field needs).
class TMaskEdit : public EditBase
{
    Q_OBJECT
    Q_PROPERTY(QString editMask READ editMask WRITE setEditMask)

public:
    explicit TMaskEdit(QWidget* parent = nullptr);

    QString editMask() const { return mask().source(); }
    void setEditMask(const QString& editMask) { setMask(editMask); }

protected:
    QChar filterKey(QChar key) const override;
    bool exitSteps() override;
};
