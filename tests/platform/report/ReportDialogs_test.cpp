/*
 * Opens a one-page preview over a report dialog that stays on top, then triggers printing and the
 * PDF export while a WindowProbe records the dialogs they open. The records are read in click
 * order, print first, and compared with the preview's window for stacking.
 */
#include "platform/report/ReportPreview.h"
#include "support/WindowProbe.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

using namespace report;
using testsupport::ShownWindow;
using testsupport::WindowProbe;

namespace {

PageModel onePage()
{
    PageModel model;
    model.title = QStringLiteral("Diário Geral");
    model.pages.append(Page {});
    return model;
}

} // namespace

// The print dialog and the file dialog of "Salvar PDF" speak Portuguese and open over the preview of
// a report dialog that stays on top.
TEST(ReportDialogs, PrintAndSaveDialogsArePortugueseAndOpenOverThePreview)
{
    QWidget reportDialog;
    reportDialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    reportDialog.show();
    ReportPreview preview(onePage(), ExportFilters {false, true, false}, &reportDialog);
    EXPECT_TRUE(preview.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    preview.show();
    preview.activateWindow();
    QCoreApplication::processEvents();

    // Must exist before the clicks: a modal dialog holds its caller until it is closed, and the
    // probe does the closing.
    WindowProbe probe;
    preview.ImprimirClick();
    preview.exportClick(ExportFormat::Pdf);
    ASSERT_EQ(probe.shown().size(), 2);
    const ShownWindow& print = probe.shown().at(0);
    EXPECT_EQ(print.title, QStringLiteral("Imprimir"));
    const ShownWindow& save = probe.shown().at(1);
    EXPECT_EQ(save.className, QStringLiteral("QFileDialog"));
    EXPECT_EQ(save.title, QStringLiteral("Diário Geral"));
    // The title is the report's own, so this button is what shows the file dialog's language.
    EXPECT_TRUE(save.buttons.contains(QStringLiteral("Cancelar"))) << save.buttons.join(u',').toStdString();
    for (const ShownWindow& dialog : probe.shown()) {
        SCOPED_TRACE(dialog.title.toStdString());
        EXPECT_TRUE(dialog.active);
        EXPECT_TRUE(dialog.staysOnTop);
        EXPECT_EQ(dialog.transientParent, preview.windowHandle());
    }
}
