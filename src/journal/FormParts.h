#pragma once

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

// Small construction helpers of the balance forms (closing, opening balances, recalculation and
// inquiry).
namespace journal::formparts {

template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

inline QLabel* panel(QWidget* parent, const char* name, const QString& text = {})
{
    auto* l = named(new QLabel(text, parent), name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(80);
    return l;
}

inline QPushButton* button(QWidget* parent, const char* name, const QString& caption, bool enabled = true)
{
    auto* b = named(new QPushButton(caption, parent), name);
    b->setEnabled(enabled);
    b->setAutoDefault(true);
    return b;
}

// The small button beside a field that opens its lookup, reached with the mouse.
inline QPushButton* lookupButton(QWidget* parent, const char* name, const QString& hint)
{
    auto* b = named(new QPushButton(QStringLiteral("..."), parent), name);
    b->setToolTip(hint);
    b->setFixedWidth(28);
    b->setFocusPolicy(Qt::ClickFocus);
    return b;
}

// Black text, or red for a negative figure.
inline void setFigureColour(QLabel* label, bool negative)
{
    label->setStyleSheet(negative ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
}

} // namespace journal::formparts
