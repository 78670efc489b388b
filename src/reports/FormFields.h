#pragma once

#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "controls/EditCommon.h"
#include "registers/Periods.h"

// Small helpers of the report forms' fields.
namespace reports {

template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// A code edit (document, batch, month, plan) that fills its typed digits to length on exit.
inline TTextEdit* codeEdit(QWidget* parent, const char* name, int length)
{
    auto* e = named(new TTextEdit(parent), name);
    e->setMaxLength(length);
    return e;
}

// The first and last day of an accounting month in the two date edits of a period.
inline void showMonthDates(const registers::AccountingMonth& month, TDataEdit* first, TDataEdit* last)
{
    first->setText(controls::formatDate(month.first, controls::displayDatePattern()));
    last->setText(controls::formatDate(month.last, controls::displayDatePattern()));
}

} // namespace reports
