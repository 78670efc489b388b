#pragma once

#include "registers/ListingDialog.h"

// The standard-history listing: every history by code.
class Tctb_histo : public registers::SimpleListingDialog
{
    Q_OBJECT

public:
    explicit Tctb_histo(QWidget* parent = nullptr);
};
