#pragma once

#include "controls/EditCommon.h"
#include "platform/Currency.h"

namespace controls {

// An amount written with a number format pattern as the platform reads it: up to three sections
// separated by ';' (zero and positive values; negative values, shown without a minus sign; zero),
// a missing or empty section using the first one (negatives then with a leading '-'); in a
// section '0' is a digit that is always shown, '#' one shown when significant, '.' the place of
// the decimal separator, ',' anywhere among them groups the thousands, and other characters (or
// text between quotes) are copied before or after the number. Rounded to the section's
// decimals, halves away from zero; a value that rounds to zero takes the zero section, or the
// first one. The separators are the process-wide ones. An empty pattern writes the value plainly.
QString formatAmount(Currency value, const QString& pattern);

// The money edit's exit reading: negative when the text holds '-' or '('; its digits and decimal
// separator, in their order, read as a decimal number. False when that is no number.
bool parseAmount(const QString& text, Currency& out);

} // namespace controls

// Amounts and rates. Digits, '.', ',' (both typed as the decimal separator), '-',
// Backspace and Enter can be typed. Value changes only when code sets it or the edit loses the
// focus; on exit the text is parsed (otherwise the information sound and the previous Value) and
// shown again with DisplayFormat (",0.00;(,0.00)": 1,234.50 and (1,234.50)).
class TCurrencyEdit : public EditBase
{
    Q_OBJECT
    Q_PROPERTY(QString displayFormat READ displayFormat WRITE setDisplayFormat)

public:
    explicit TCurrencyEdit(QWidget* parent = nullptr);

    static inline const QString DefaultFormat = QStringLiteral(",0.00;(,0.00)");

    Currency value() const { return m_value; }
    // A different value (exact comparison) is stored and shown; an equal one changes nothing.
    void setValue(Currency value);

    const QString& displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& format);

protected:
    QChar filterKey(QChar key) const override;
    bool exitSteps() override;

private:
    void showValue();

    Currency m_value;
    QString m_displayFormat = DefaultFormat;
};
