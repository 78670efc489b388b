#pragma once

#include "controls/CharEdit.h"
#include "frame/Help.h"
#include "journal/EntryFormParts.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>

// Small construction helpers of the balance forms (closing, opening balances, recalculation and
// inquiry).
namespace journal::formparts {

using journal::lookupButton;
using journal::named;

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
    return actionButton(parent, name, caption, enabled);
}

// What every balance form starts with: its name, caption and help context, staying above the
// other windows; a form that is not a dialog is a window of its own.
inline void setUpForm(QWidget* form, const char* name, const QString& caption, int helpContext, bool window = true)
{
    form->setObjectName(QString::fromLatin1(name));
    form->setWindowTitle(caption);
    if (window)
        form->setWindowFlag(Qt::Window, true);
    form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    frame::setHelpContext(form, helpContext);
}

// The company and branch lists of a working form.
inline void makeCompanyLists(QWidget* parent, QComboBox*& companies, QComboBox*& branches)
{
    companies = named(new QComboBox(parent), "todas_as_empresas");
    branches = named(new QComboBox(parent), "todas_as_filiais");
}

// A code field of a fixed width.
inline TTextEdit* codeField(QWidget* parent, const char* name, int width = 0)
{
    auto* e = named(new TTextEdit(parent), name);
    if (width > 0)
        e->setMaxLength(width);
    return e;
}

// The disabled display of the year's chart plan.
inline TTextEdit* planDisplay(QWidget* parent)
{
    TTextEdit* e = codeField(parent, "pco", 3);
    e->setEnabled(false);
    return e;
}

// Black text, or red for a negative figure.
inline void setFigureColour(QLabel* label, bool negative)
{
    label->setStyleSheet(negative ? QStringLiteral("color: red;") : QStringLiteral("color: black;"));
}

} // namespace journal::formparts
