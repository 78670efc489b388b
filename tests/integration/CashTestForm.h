#pragma once

#include "CashTestBuilder.h"

#include "integration/IntegrationFormCycle.h"

#include <QWidget>

#include <functional>

class QCloseEvent;
class QShowEvent;

namespace testintegration {

// A grid integration form over the cash test builder, with the variant and the reclassification
// letter a test chooses (the payables form's "B" by default); its sources are marked by MarkCashMovement. adjust, when
// set, changes the built preview before the form shows it (a history, a side, a stale difference).
class CashTestForm : public QWidget
{
public:
    explicit CashTestForm(const integration::IntegrationVariant& variant = integration::PayablesVariant(),
                          QWidget* parent = nullptr,
                          const QString& letter = QStringLiteral("B"));

    // Types the document's date and leaves it (the number is proposed), then the source period, each
    // exit run as leaving the edit runs it.
    void typeDocument(const QString& date, const QString& from, const QString& to);

    integration::IntegrationControls c;
    integration::IntegrationFormCycle* cycle = nullptr;
    std::function<void(integration::Preview&)> adjust;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

} // namespace testintegration
