#pragma once

#include <QBoxLayout>

namespace registers {

// Two columns side by side at the end of a layout: a long register lays its groups out in them so
// that the form fits a laptop screen.
struct FormColumns
{
    QVBoxLayout* left = nullptr;
    QVBoxLayout* right = nullptr;

    explicit FormColumns(QBoxLayout* into)
        : left(new QVBoxLayout)
        , right(new QVBoxLayout)
    {
        auto* columns = new QHBoxLayout;
        columns->addLayout(left);
        columns->addLayout(right);
        into->addLayout(columns);
    }
    // Keeps the groups at the top of both columns.
    void end() const
    {
        left->addStretch();
        right->addStretch();
    }
};

} // namespace registers
