#pragma once

#include <QLineEdit>

class QFocusEvent;

// A one-line edit that turns its text to upper case, however it comes in, and tells when the focus leaves
// it (the form's OnExit). Focus changes that only switch windows or open a popup are not an exit.
class UpperCaseEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit UpperCaseEdit(QWidget* parent = nullptr);

signals:
    void exited();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void toUpperCase(const QString& text);

    bool m_entered = false;
};
