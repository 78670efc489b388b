#pragma once

#include "registers/LookupForm.h"

// Lookup of the cost centres of the current company.
class TTcce2 : public registers::TLookup
{
    Q_OBJECT

public:
    explicit TTcce2(QWidget* parent = nullptr);

protected:
    registers::LookupStatement statement(int column) const override;
};
