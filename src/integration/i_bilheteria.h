#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
class QTabWidget;
class TDataEdit;
class TTextEdit;
class TXStringGrid;

namespace registers {
class CompanyBranchSelector;
}

// "Integração com Financeiro": the cash outflows of the ticket office over a period, each as a
// debit and a credit row, with the date, number and batch of a journal document prepared as on the
// other integration forms. It posts nothing: "&Integrar" stays disabled, so that nobody takes the
// listed movements for posted ones. Modal, on top of the other windows.
class TT_i_bilheteria : public QDialog
{
    Q_OBJECT

public:
    explicit TT_i_bilheteria(QWidget* parent = nullptr);

    static constexpr int DesignRows = 35;

    QComboBox* todas_as_empresas = nullptr;
    QComboBox* todas_as_filiais = nullptr;
    TDataEdit* dat = nullptr; // "Data do Lançamento:"
    TTextEdit* doc = nullptr; // "Nº do Docum:"
    TTextEdit* lot = nullptr; // "Nº do Lote:"
    TTextEdit* pco = nullptr; // "Plano de Contas:", the plan of the posting year
    TDataEdit* d1 = nullptr;  // "Data Inicial:"
    TDataEdit* d2 = nullptr;  // "Data Final:"
    QTabWidget* paginas = nullptr;
    TXStringGrid* consulta1 = nullptr; // "Saídas de Caixa"
    TXStringGrid* consulta2 = nullptr; // "Transferências"
    TXStringGrid* consulta3 = nullptr; // "Boderô"
    TTextEdit* consulta1_con = nullptr;
    QPushButton* Procurar = nullptr;
    QPushButton* Integrar = nullptr;
    QPushButton* Limpar = nullptr;

    void FormActivate();
    // The exit of dat, lot and doc.
    void datExit();
    // The exit of d1 and d2.
    void d1Exit();
    void ProcurarClick();
    void LimparClick();

protected:
    bool event(QEvent* e) override;

private:
    void clearGrids();

    registers::CompanyBranchSelector* m_selector = nullptr;
};
