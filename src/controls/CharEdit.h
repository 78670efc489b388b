#pragma once

#include "controls/EditCommon.h"

// Codes (company, branch, plan, account, document and batch numbers).
// Tag 0: only digits, Backspace and Enter can be typed; any other Tag: every key.
// On exit the text is trimmed and, when not empty and MaxLength is above 0, filled with '0' up to
// MaxLength: in front with Tag >= 0, behind with Tag < 0.
class TTextEdit : public EditBase
{
    Q_OBJECT

public:
    explicit TTextEdit(QWidget* parent = nullptr);

    // The exit normalisation of a text for a Tag and MaxLength (0: none).
    static QString normalised(const QString& text, int tag, int maxLength);

protected:
    QChar filterKey(QChar key) const override;
    bool exitSteps() override;
};
