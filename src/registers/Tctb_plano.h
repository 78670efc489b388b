#pragma once

#include "registers/ListingDialog.h"

// The chart plans listing: every plan by code.
class Tctb_plano : public registers::SimpleListingDialog
{
    Q_OBJECT

public:
    explicit Tctb_plano(QWidget* parent = nullptr);
};
