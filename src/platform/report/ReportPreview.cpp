#include "platform/report/ReportPreview.h"

#include "platform/Dialogs.h"
#include "platform/WindowPlacement.h"
#include "platform/report/ReportPainter.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace report {

PageView::PageView(const PageModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PageView::setPageIndex(int index)
{
    m_index = index;
    update();
}

void PageView::fitWidth(int width)
{
    if (m_model.pageSize.width() <= 0)
        return;
    m_scale = width / m_model.pageSize.width();
    setFixedSize(width, qRound(m_model.pageSize.height() * m_scale));
    update();
}

void PageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_index < 0 || m_index >= m_model.pages.size())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintPage(painter, m_model.pages[m_index], m_scale);
    m_painted.append(m_index);
}

ReportPreview::ReportPreview(PageModel model, ExportFilters filters, QWidget* parent)
    : QDialog(parent)
    , m_model(std::move(model))
    , m_filters(filters)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(m_model.title);
    // A report dialog that stays on top keeps its preview above it too.
    placement::stackOver(this, parent);
    setModal(true);
    setWindowState(windowState() | Qt::WindowMaximized);

    auto makeButton = [this](QPushButton*& member, const QString& name, const QString& caption) {
        member = new QPushButton(caption, this);
        member->setObjectName(name);
        member->setAutoDefault(false);
        return member;
    };
    auto* bar = new QHBoxLayout;
    bar->addWidget(makeButton(Primeira, QStringLiteral("Primeira"), QStringLiteral("<<")));
    bar->addWidget(makeButton(Anterior, QStringLiteral("Anterior"), QStringLiteral("<")));
    pagina = new QLabel(this);
    pagina->setObjectName(QStringLiteral("pagina"));
    bar->addWidget(pagina);
    bar->addWidget(makeButton(Proxima, QStringLiteral("Proxima"), QStringLiteral(">")));
    bar->addWidget(makeButton(Ultima, QStringLiteral("Ultima"), QStringLiteral(">>")));
    bar->addStretch();
    bar->addWidget(makeButton(Imprimir, QStringLiteral("Imprimir"), QStringLiteral("&Imprimir")));
    bar->addWidget(makeButton(SalvarTexto, QStringLiteral("SalvarTexto"), QStringLiteral("Salvar &Texto")));
    bar->addWidget(makeButton(SalvarPdf, QStringLiteral("SalvarPdf"), QStringLiteral("Salvar P&DF")));
    bar->addWidget(makeButton(SalvarPlanilha, QStringLiteral("SalvarPlanilha"), QStringLiteral("Salvar P&lanilha")));
    bar->addWidget(makeButton(Fechar, QStringLiteral("Fechar"), QStringLiteral("&Fechar")));
    SalvarTexto->setVisible(m_filters.text);
    SalvarPdf->setVisible(m_filters.pdf);
    SalvarPlanilha->setVisible(m_filters.spreadsheet);

    view = new PageView(m_model);
    view->setObjectName(QStringLiteral("view"));
    area = new QScrollArea(this);
    area->setObjectName(QStringLiteral("area"));
    area->setAlignment(Qt::AlignHCenter);
    area->setBackgroundRole(QPalette::Dark);
    // Always shown, so that fitting the page to the width never changes the width available.
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setWidget(view);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(area);

    connect(Primeira, &QPushButton::clicked, this, [this] { showPage(0); });
    connect(Anterior, &QPushButton::clicked, this, [this] { showPage(view->pageIndex() - 1); });
    connect(Proxima, &QPushButton::clicked, this, [this] { showPage(view->pageIndex() + 1); });
    connect(Ultima, &QPushButton::clicked, this, [this] { showPage(int(m_model.pages.size()) - 1); });
    connect(Imprimir, &QPushButton::clicked, this, &ReportPreview::ImprimirClick);
    connect(SalvarTexto, &QPushButton::clicked, this, [this] { exportClick(ExportFormat::Text); });
    connect(SalvarPdf, &QPushButton::clicked, this, [this] { exportClick(ExportFormat::Pdf); });
    connect(SalvarPlanilha, &QPushButton::clicked, this, [this] { exportClick(ExportFormat::Spreadsheet); });
    connect(Fechar, &QPushButton::clicked, this, &QDialog::accept);

    showPage(0);
}

void ReportPreview::showPage(int index)
{
    const int count = int(m_model.pages.size());
    index = std::clamp(index, 0, std::max(0, count - 1));
    view->setPageIndex(index);
    pagina->setText(QStringLiteral("Página %1 de %2").arg(index + 1).arg(count));
    Primeira->setEnabled(index > 0);
    Anterior->setEnabled(index > 0);
    Proxima->setEnabled(index + 1 < count);
    Ultima->setEnabled(index + 1 < count);
    area->verticalScrollBar()->setValue(0);
}

void ReportPreview::fit()
{
    view->fitWidth(std::max(100, area->viewport()->width()));
}

void ReportPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    fit();
}

void ReportPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    fit();
}

void ReportPreview::ImprimirClick()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    placement::stackOver(&dialog, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        printModel(m_model, printer);
    } catch (const std::exception& e) {
        dialogs::showMessage(QString::fromUtf8(e.what()));
    }
}

void ReportPreview::exportClick(ExportFormat format)
{
    QString filter;
    switch (format) {
    case ExportFormat::Text:
        filter = QStringLiteral("Texto (*.txt)");
        break;
    case ExportFormat::Pdf:
        filter = QStringLiteral("PDF (*.pdf)");
        break;
    case ExportFormat::Spreadsheet:
        filter = QStringLiteral("Planilha (*.xlsx)");
        break;
    }
    const QString path = placement::chooseSaveFile(this, windowTitle(), filter);
    if (path.isEmpty())
        return;
    try {
        exportModel(m_model, m_filters, format, path);
    } catch (const std::exception& e) {
        dialogs::showMessage(QString::fromUtf8(e.what()));
    }
}

} // namespace report
