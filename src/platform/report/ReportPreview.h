#pragma once

#include "platform/report/PageModel.h"
#include "platform/report/Report.h"
#include "platform/report/ReportExport.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>

namespace report {

// Shows one page of a laid-out report, fitted to the width it is given. Only the page on show is
// painted.
class PageView : public QWidget
{
    Q_OBJECT

public:
    explicit PageView(const PageModel& model, QWidget* parent = nullptr);

    void setPageIndex(int index);
    int pageIndex() const { return m_index; }
    // Scales the page to the width.
    void fitWidth(int width);
    // The pages painted so far, in order: the preview paints on demand.
    const QList<int>& paintedPages() const { return m_painted; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PageModel& m_model;
    int m_index = 0;
    double m_scale = 1;
    QList<int> m_painted;
};

// The preview window: modal, maximised, zoomed to the page width, with page navigation, printing
// and the exports the report carries.
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    ReportPreview(PageModel model, ExportFilters filters, QWidget* parent = nullptr);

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

    const PageModel& model() const { return m_model; }
    void showPage(int index);
    void ImprimirClick();
    // Asks for a file name and writes the export there; a failure is shown as a message.
    void exportClick(ExportFormat format);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fit();

    PageModel m_model;
    ExportFilters m_filters;
};

} // namespace report
