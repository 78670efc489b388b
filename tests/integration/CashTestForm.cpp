/*
 * Hosts the integration cycle in a plain widget whose preview comes from the cash test builder.
 * The constructor makes the controls, fills the hooks and hands both to the cycle; after that the
 * show and close events and typeDocument only forward to it.
 */
#include "CashTestForm.h"

#include "controls/Data.h"
#include "frame/Generic.h"

#include <QCloseEvent>
#include <QShowEvent>

namespace testintegration {

namespace {

constexpr int kDesignRows = 14;

} // namespace

CashTestForm::CashTestForm(const integration::IntegrationVariant& variant, QWidget* parent, const QString& letter)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CashTestForm"));
    setWindowTitle(QStringLiteral("Integração de Caixa (teste)"));
    const integration::PreviewColumns columns;
    c = integration::MakeIntegrationControls(this, cashGridColumns(), columns, kDesignRows, variant);
    integration::IntegrationLayout(this, c);

    integration::IntegrationHooks hooks;
    hooks.letter = letter;
    hooks.build = [this](Connection& conn, const integration::PreviewContext& context) {
        integration::Preview preview = BuildCashTestPreview(conn, context);
        // Runs after the builder has computed the totals, so a changed row leaves preview.totals
        // as they were unless adjust changes them too.
        if (adjust)
            adjust(preview);
        return preview;
    };
    hooks.marker = integration::MarkCashMovement;
    hooks.activate = [] { session().StockWarehouse = QStringLiteral("001"); };
    hooks.offerPosting = [](const integration::Preview& preview) { return !preview.rows.isEmpty(); };
    // Created last because it takes the finished controls and consumes the hooks; columns and
    // kDesignRows must be the ones the controls were made with.
    cycle = new integration::IntegrationFormCycle(this, c, variant, columns, kDesignRows, std::move(hooks));
}

void CashTestForm::typeDocument(const QString& date, const QString& from, const QString& to)
{
    c.dat->setText(date);
    cycle->datExit(c.dat);
    c.d1->setText(from);
    cycle->datExit(c.d1);
    c.d2->setText(to);
    cycle->datExit(c.d2);
}

void CashTestForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    cycle->FormActivate();
}

void CashTestForm::closeEvent(QCloseEvent* event)
{
    cycle->FormCloseQuery();
    QWidget::closeEvent(event);
}

} // namespace testintegration
