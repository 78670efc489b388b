#pragma once

#include "controls/MyLabel3D.h"
#include "platform/Connection.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

// "Verificação de Tabelas e Índices": runs the upgrade script statement by statement on the
// database and counts, per kind of statement, those that ran and those that failed.
class Tcheck_tables : public QDialog
{
    Q_OBJECT

public:
    // On the main window's connection; throws std::logic_error when there is no main window.
    explicit Tcheck_tables(QWidget* parent);
    Tcheck_tables(Connection& connection, QWidget* parent);

    QPlainTextEdit* oracle = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    TMyLabel3D* titulo = nullptr;
    TMyLabel3D* cabeca = nullptr;
    TMyLabel3D* resultado = nullptr;
    TMyLabel3D* acao = nullptr;
    TMyLabel3D* realizada = nullptr;
    TMyLabel3D* ok = nullptr;
    QLabel* criacao_tabelas = nullptr;
    QLabel* criacao_indices = nullptr;
    QLabel* alteracao_tabelas = nullptr;
    QLabel* atualizacoes = nullptr;
    QLabel* ct1 = nullptr;
    QLabel* ct2 = nullptr;
    QLabel* ci1 = nullptr;
    QLabel* ci2 = nullptr;
    QLabel* at1 = nullptr;
    QLabel* at2 = nullptr;
    QLabel* up1 = nullptr;
    QLabel* up2 = nullptr;
    QLabel* status = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* ver = nullptr;

    void FormActivate();
    void SpeedButton1Click();
    void verClick();

protected:
    bool event(QEvent* event) override;

private:
    QList<QLabel*> counterLabels() const;

    Connection& m_connection;
    bool m_running = false;
};
