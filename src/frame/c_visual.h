#pragma once

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>

// The text-report viewer: shows a spool file, changes its font size, and prints it.
// One instance lives for the whole run, so the chosen font size stays for the next report.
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
    QPlainTextEdit* Visual = nullptr;

    // Loads the file named by arquivo, replacing the text shown. A file that cannot be read leaves
    // the text as it was.
    void FormActivate();
    // Sender menos: one point smaller, down to 2; Sender mais: one point larger, up to 24.
    void menosClick(QObject* Sender);
    void ImprimirClick();
    void SairClick();

protected:
    void changeEvent(QEvent* event) override;
};

// The run's viewer (created, parented to the main window, when there is none yet) with arquivo set
// to path and caption as its caption.
TT_Visualizar* textReportViewer(const QString& path, const QString& caption);
// Shows the file in the run's viewer, modally.
void showTextReport(const QString& path, const QString& caption);
