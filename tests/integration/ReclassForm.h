#pragma once

#include "integration/IntegrationFormCycle.h"
#include "integration/u_reclass.h"

#include <functional>

namespace testintegration {

// The reclassification form as the grids reach it: the global instance while it lives. openOn
// double-clicks a row of an opener's grid; while the form is open step runs as the user (the form
// has just taken the hand-over and loaded the row). removeRow opens it on a row and presses "&Excluir".
class ReclassForm : public TT_reclass
{
public:
    ReclassForm();
    ~ReclassForm() override;

    void openOn(integration::IntegrationFormCycle* opener, int row, const std::function<void()>& step);
    void removeRow(integration::IntegrationFormCycle* opener, int row);
};

} // namespace testintegration
