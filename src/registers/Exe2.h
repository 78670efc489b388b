#pragma once

#include "registers/LookupForm.h"

// Lookup of the fiscal years of the current company.
class TTexe2 : public registers::TLookup
{
    Q_OBJECT

public:
    explicit TTexe2(QWidget* parent = nullptr);

protected:
    // It answers the fiscal-year register whatever letter LookupOrigin holds.
    QString answerLetter() const override { return QString(); }
    registers::LookupStatement statement(int column) const override;
};
