#pragma once

#include "registers/ListingDialog.h"

// The cost-centre listing of the current company.
class Tctb_custo : public registers::SimpleListingDialog
{
    Q_OBJECT

public:
    explicit Tctb_custo(QWidget* parent = nullptr);
};
