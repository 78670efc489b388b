#pragma once

#include "controls/EditCommon.h"

// Whole numbers (page numbers, counts). Digits, '-', Backspace and Enter can be
// typed. Value changes only when code sets it or the edit loses the focus; on exit the text's
// '-', '.' and digits are read as a decimal integer (otherwise the information sound and the
// previous Value) and the text shows Value again in plain digits.
class TIntEdit : public EditBase
{
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue)
    Q_PROPERTY(QString displayFormat READ displayFormat WRITE setDisplayFormat)

public:
    explicit TIntEdit(QWidget* parent = nullptr);

    int value() const { return m_value; }
    // A different value is stored and shown; an equal one changes nothing, not even the text.
    void setValue(int value);

    // Kept, but the edit always shows plain decimal digits.
    const QString& displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& format);

    // The exit reading of a text: true and the number when it converts.
    static bool parse(const QString& text, int& out);

protected:
    QChar filterKey(QChar key) const override;
    bool exitSteps() override;

private:
    void showValue();

    int m_value = 0;
    QString m_displayFormat = QStringLiteral("0");
};
