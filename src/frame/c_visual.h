#pragma once

#include "frame/SpoolPages.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

// The text-report viewer: shows a spool file one page at a time (a year's journal is far larger than
// what a text edit should hold), changes its font size, and prints it. One instance lives for the
// whole run, so the chosen font size stays for the next report.
class TT_Visualizar : public QDialog
{
    Q_OBJECT

public:
    explicit TT_Visualizar(QWidget* parent = nullptr);

    QWidget* Panel1 = nullptr;
    QPushButton* menos = nullptr;
    QPushButton* mais = nullptr;
    QPushButton* Imprimir = nullptr;
    QPushButton* Sair = nullptr;
    QLabel* arquivo = nullptr; // the path of the file shown
    // Moving through the pages: first, previous, the page's number (typed or stepped), the count,
    // next, last.
    QPushButton* primeira = nullptr;
    QPushButton* anterior = nullptr;
    QSpinBox* pagina = nullptr;
    QLabel* paginas = nullptr;
    QPushButton* proxima = nullptr;
    QPushButton* ultima = nullptr;
    QPlainTextEdit* Visual = nullptr; // the page shown

    // Finds the pages of the file named by arquivo and shows the current one (the first, when the
    // viewer has just been opened), replacing the text shown. A file that cannot be read leaves the
    // text as it was.
    void FormActivate();
    // The page shown, from 1, and how many the file has.
    int currentPage() const { return m_page + 1; }
    int pageCount() const { return m_pages.count(); }
    // Shows the page (from 1), kept within the file's pages.
    void showPage(int page);
    // Sender menos: one point smaller, down to 2; Sender mais: one point larger, up to 24.
    void menosClick(QObject* Sender);
    void ImprimirClick();
    void SairClick();

protected:
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    SpoolPages m_pages;
    int m_page = 0; // from 0
};

// The run's viewer (created, parented to the main window, when there is none yet) with arquivo set
// to path and caption as its caption.
TT_Visualizar* textReportViewer(const QString& path, const QString& caption);
// Shows the file in the run's viewer, modally.
void showTextReport(const QString& path, const QString& caption);
