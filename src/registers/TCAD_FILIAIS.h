#pragma once

#include "registers/FormBehaviour.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class TDataEdit;
class TMaskEdit;
class TTextEdit;

namespace registers {
class LookupModel;
}

// "Cadastro de Filiais": the branches of the company chosen in the company grid.
class TCAD_FILIAIS : public QWidget
{
    Q_OBJECT

public:
    explicit TCAD_FILIAIS(QWidget* parent = nullptr);
    ~TCAD_FILIAIS() override;

    QTableView* DBGrid1 = nullptr; // " Empresas "
    QTableView* DBGrid2 = nullptr; // " Filiais "
    QLabel* empresa = nullptr;
    TTextEdit* cod = nullptr;
    QLineEdit* nom = nullptr;
    QLineEdit* log = nullptr;
    QLineEdit* bai = nullptr;
    QLineEdit* cid = nullptr;
    TMaskEdit* cep = nullptr;
    QComboBox* est = nullptr;
    QLineEdit* ddd = nullptr;
    QLineEdit* tel = nullptr;
    QLineEdit* fax = nullptr;
    QLineEdit* cel = nullptr;
    TDataEdit* dtr = nullptr;
    QLineEdit* reg = nullptr;
    TMaskEdit* cgc = nullptr;
    QLineEdit* ins = nullptr;

    const registers::RegisterButtons& buttons() const { return m_cycle->buttons(); }
    registers::LookupModel* companies() const { return m_companies; }
    registers::LookupModel* branches() const { return m_branches; }
    // The company of the row current in the company grid; empty when it has none.
    QString currentCompany() const;

    void FormActivate();
    void DBGrid1CellClick();
    void DBGrid2CellClick();
    void codExit();
    void IncluirClick();
    void AlterarClick();
    void ExcluirClick();
    void LimparClick();
    void SairClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void listBranches();
    void readOnlyHeadOffice();

    std::unique_ptr<registers::RegisterFormCycle> m_cycle;
    registers::LookupModel* m_companies = nullptr;
    registers::LookupModel* m_branches = nullptr;
    bool m_open = false;
};
