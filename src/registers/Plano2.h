#pragma once

#include "registers/LookupForm.h"

// Lookup of the chart plans.
class TTPlano2 : public registers::TLookup
{
    Q_OBJECT

public:
    explicit TTPlano2(QWidget* parent = nullptr);

protected:
    registers::LookupStatement statement(int column) const override;
};
