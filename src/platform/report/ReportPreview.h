#pragma once

#include "platform/report/PageModel.h"
#include "platform/report/PageStore.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"
#include "platform/report/ReportForm.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>

#include <memory>

class QPrinter;

namespace report {

// Shows one page of a laid-out report, fitted to the width it is given. Only the page on show is
// read back from the store and painted.
class PageView : public QWidget
{
    Q_OBJECT

public:
    explicit PageView(const PageStore& store, QWidget* parent = nullptr);

    void setPageIndex(int index);
    int pageIndex() const { return m_index; }
    // Scales the page to the width.
    void fitWidth(int width);
    // The pages painted so far, in order: the preview paints on demand.
    const QList<int>& paintedPages() const { return m_painted; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PageStore& m_store;
    int m_index = 0;
    double m_scale = 1;
    QList<int> m_painted;
    Page m_shown; // the page on show, read back once
    int m_shownIndex = -1;
};

// The preview window: modal, maximised, zoomed to the page width, with page navigation, printing
// and the exports the report carries. Its pages are held in a PageStore, not in memory.
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    // A preview of pages laid out already.
    ReportPreview(const PageModel& model, ExportFilters filters, QWidget* parent = nullptr);
    // A preview that run() fills.
    explicit ReportPreview(ExportFilters filters, QWidget* parent = nullptr);

    // Shows the window and lays the report out into it: the first page is on show as soon as it is
    // laid out, the window keeps answering and its page count grows as the pages come. Closing it
    // before the last page stops the run.
    RunResult fill(Report& report, const RunProgress& progress = {});
    // fill, then waits until the window is closed (unless it was closed already).
    RunResult run(Report& report, const RunProgress& progress = {});

    QPushButton* Primeira = nullptr;
    QPushButton* Anterior = nullptr;
    QPushButton* Proxima = nullptr;
    QPushButton* Ultima = nullptr;
    QLabel* pagina = nullptr; // "Página n de m"
    QPushButton* Imprimir = nullptr;
    QPushButton* SalvarTexto = nullptr;
    QPushButton* SalvarPdf = nullptr;
    QPushButton* SalvarPlanilha = nullptr;
    QPushButton* Fechar = nullptr;
    QScrollArea* area = nullptr;
    PageView* view = nullptr;

    int pageCount() const { return int(m_store->size()); }
    // False while the run still lays pages out.
    bool complete() const { return m_complete; }
    const PageStore& store() const { return *m_store; }
    // The sheet of the pages a run is about to lay out: its title, and the page fitted to the width.
    void beginPages(const PageModel& sheet);
    void showPage(int index);
    // Prints the pages as the report forms' Imprimir does: on the painting thread, the page count in
    // the page label, the windows answering; meanwhile the button reads "Cancelar" and stops it.
    void ImprimirClick();
    // The print of ImprimirClick on a printer already chosen.
    RunResult printOn(QPrinter& printer);
    bool printing() const { return m_printing; }
    // Asks for a file name and writes the export there; a failure is shown as a message.
    void exportClick(ExportFormat format);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // While a print runs, closing stops it first.
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void build();
    void fit();
    void setComplete(bool complete);
    void setPrinting(bool printing);

    std::unique_ptr<PageStore> m_store;
    ExportFilters m_filters;
    bool m_complete = true;
    bool m_printing = false;
    bool m_stopPrint = false;
};

} // namespace report
