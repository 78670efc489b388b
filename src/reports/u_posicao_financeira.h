#pragma once

#include "reports/StockPosition.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QProgressBar;
class QPushButton;
class TTextEdit;

// "Posição Financeira (Entradas/Saídas)": the stock module's month per accounting stock account,
// synthetic from the month closing or analytic from the month's entry documents. Modal, on top of
// the other windows.
class Tctb_posicao_financeira : public QDialog
{
    Q_OBJECT

public:
    explicit Tctb_posicao_financeira(QWidget* parent = nullptr);

    QComboBox* todos_os_almoxarifados;
    QComboBox* pmes; // "Indique o Mês:"
    QComboBox* pano; // "Indique o Ano:"
    QComboBox* tipo; // "Analítico", "Sintético"
    TTextEdit* con1; // "Conta Contábil Inicial:"
    TTextEdit* con2; // "Conta Contábil Final:"
    QProgressBar* status;
    QPushButton* visualizar;
    QPushButton* imprimir;
    QPushButton* cancelar;

    // The date the year list and the reports' issue date follow (the clock's unless set).
    void setToday(const QDate& today) { m_today = today; }

    void FormActivate();
    // "&Visualizar" and "&Imprimir" alike; the sender decides between preview and printing.
    void visualizarClick(QObject* Sender);
    void cancelarClick();

    // The period the month and year lists name.
    reports::StockPeriod period() const;
    // The chosen warehouse's code; empty for "<todos os almoxarifados>".
    QString warehouseCode() const;

protected:
    bool event(QEvent* e) override;

private:
    void runSynthetic(QObject* Sender);
    void runAnalytic(QObject* Sender);

    QDate m_today = QDate::currentDate();
    bool m_activated = false;
    bool m_running = false;
};
