#pragma once

#include "registers/LookupForm.h"

// Lookup of the SPED referential accounts.
class Tcon_sped_conta : public registers::TLookup
{
    Q_OBJECT

public:
    explicit Tcon_sped_conta(QWidget* parent = nullptr);

protected:
    registers::LookupStatement statement(int column) const override;
};
