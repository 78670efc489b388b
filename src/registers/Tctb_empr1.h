#pragma once

#include "registers/ListingDialog.h"

// The company listing: every company by code.
class Tctb_empr1 : public registers::SimpleListingDialog
{
    Q_OBJECT

public:
    explicit Tctb_empr1(QWidget* parent = nullptr);
};
