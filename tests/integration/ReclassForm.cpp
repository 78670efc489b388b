/*
 * Opens the reclassification form without a modal loop: the constructor registers the object as
 * the global instance, and openOn swaps the modal runner for a lambda that activates the form and
 * runs the caller's step.
 */
#include "ReclassForm.h"

#include "controls/XStringGrid.h"
#include "frame/FormRegistry.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace testintegration {

ReclassForm::ReclassForm()
{
    frame::setFormInstance(QStringLiteral("TT_reclass"), this);
}

ReclassForm::~ReclassForm()
{
    frame::setModalRunnerForTests({});
    if (frame::formInstance(QStringLiteral("TT_reclass")) == this)
        frame::setFormInstance(QStringLiteral("TT_reclass"), nullptr);
}

void ReclassForm::openOn(integration::IntegrationFormCycle* opener, int row, const std::function<void()>& step)
{
    int opened = 0;
    frame::setModalRunnerForTests([&](QWidget* shown) {
        ++opened;
        // This assertion returns from the lambda alone; with another widget the step is skipped
        // although opened is already 1.
        ASSERT_EQ(shown, this);
        FormActivate();
        step();
    });
    // The double click on the row's account cell, as the grid reports it.
    TXStringGrid* grid = opener->controls().Lanca;
    grid->setCurrentCell(row, 1);
    emit grid->cellDoubleClicked(row, 1);
    // The lambda holds references to locals, so it must be dropped before openOn returns.
    frame::setModalRunnerForTests({});
    EXPECT_EQ(opened, 1) << "row " << row;
}

void ReclassForm::removeRow(integration::IntegrationFormCycle* opener, int row)
{
    openOn(opener, row, [this] {
        EXPECT_TRUE(Excluir->isEnabled());
        ExcluirClick();
    });
}

} // namespace testintegration
