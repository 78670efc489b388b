#pragma once

#include "registers/LookupForm.h"

// Lookup of the companies.
class TTemp2 : public registers::TLookup
{
    Q_OBJECT

public:
    explicit TTemp2(QWidget* parent = nullptr);

protected:
    registers::LookupStatement statement(int column) const override;
};
