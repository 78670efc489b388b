#pragma once

#include "controls/EditCommon.h"

// Times: the masked edit "99:99;1; " (text "  :  " when empty). Only digits,
// Backspace and Enter can be typed. On exit blanks in the four digit positions become '0';
// Tag 0: a clock time (hours up to 23); Tag 2: a required clock time that also accepts "99:99";
// any other Tag: a duration (any hour). Minutes are at most 59. A refused time is cleared with
// the information sound and the focus stays; the exit is raised in every case.
class THoraEdit : public EditBase
{
    Q_OBJECT
    Q_PROPERTY(QString editMask READ editMask WRITE setEditMask)

public:
    explicit THoraEdit(QWidget* parent = nullptr);

    static inline const QString DefaultMask = QStringLiteral("99:99;1; ");

    QString editMask() const { return mask().source(); }
    void setEditMask(const QString& editMask) { setMask(editMask); }

protected:
    QChar filterKey(QChar key) const override;
    bool exitSteps() override;
};
