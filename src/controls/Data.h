#pragma once

#include "controls/EditCommon.h"

// Dates: the masked edit "99/99/9999;1; ", whose text is always ten characters
// ("  /  /    " when empty). Only digits, Backspace and Enter can be typed. On exit a missing year,
// or month and year, come from today; the text must be a calendar date in the display date
// pattern, or "Data informada, incoerente..." is shown, the text cleared and the focus kept
// without an exit; an empty edit becomes today's date when Tag is 0; a two-digit year becomes
// 19yy above 50 and 20yy otherwise.
class TDataEdit : public EditBase
{
    Q_OBJECT
    Q_PROPERTY(QString editMask READ editMask WRITE setEditMask)

public:
    explicit TDataEdit(QWidget* parent = nullptr);

    static inline const QString DefaultMask = QStringLiteral("99/99/9999;1; ");
    static inline const QString RefusedMessage = QStringLiteral("Data informada, incoerente...");

    QString editMask() const { return mask().source(); }
    void setEditMask(const QString& editMask) { setMask(editMask); }

protected:
    QChar filterKey(QChar key) const override;
    bool exitSteps() override;
};

// The date a date edit holds in the display pattern; an invalid date when it is empty ("  /  /    ")
// or holds no calendar date.
QDate dateOfField(const TDataEdit* edit);
