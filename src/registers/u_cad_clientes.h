#pragma once

#include "registers/Clients.h"
#include "registers/FormBehaviour.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;
class QTabWidget;
class TDataEdit;
class TMaskEdit;

namespace registers {

// The address list of a client: three drawn marks, then the address columns.
class ClientAddressModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { Main, Delivery, Billing, Street, District, City, State, Cep, Phone, Contact, ColumnCount };

    using QAbstractTableModel::QAbstractTableModel;

    void setAddresses(QList<AddressRecord> addresses);
    const QList<AddressRecord>& addresses() const { return m_addresses; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<AddressRecord> m_addresses;
};

} // namespace registers

// "Cadastro de Clientes": the clients of the current company with their addresses.
class Tcad_clientes : public QDialog
{
    Q_OBJECT

public:
    explicit Tcad_clientes(QWidget* parent = nullptr);
    ~Tcad_clientes() override;

    TMaskEdit* cod = nullptr;       // ">c-9999;1; "
    QPushButton* BitBtn2 = nullptr; // "Consulta Clientes"
    QLabel* nome_razao = nullptr;   // "Nome:" or "Razão Social:"
    QLineEdit* des = nullptr;
    TDataEdit* cad = nullptr;     // registration date, read-only
    QRadioButton* pes1 = nullptr; // "Física"
    QRadioButton* pes2 = nullptr; // "Jurídica"
    QGroupBox* pf = nullptr;
    QLineEdit* pes1_ide1 = nullptr;
    QLineEdit* pes1_ide2 = nullptr;
    TDataEdit* pes1_ide3 = nullptr;
    TMaskEdit* pes1_cpf = nullptr;
    TDataEdit* pes1_nas = nullptr;
    QGroupBox* pj = nullptr;
    TMaskEdit* pes2_cnp = nullptr;
    QLineEdit* pes2_est = nullptr;
    QLineEdit* pes2_mun = nullptr;
    QComboBox* ven = nullptr;
    QWidget* Panel1 = nullptr; // the strip of the register's buttons
    QTabWidget* PageControl1 = nullptr;
    QPushButton* incluir2 = nullptr; // "Novo Endereço"
    QPushButton* alterar2 = nullptr; // "Atualizar"
    QPushButton* excluir2 = nullptr; // "Apagar"
    QTableView* DBGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* sub1 = nullptr; // "Novo Endereço"
    QAction* sub2 = nullptr; // "Alterar"
    QAction* sub3 = nullptr; // "Excluir"
    QGroupBox* enderecos = nullptr;
    QLineEdit* end_log = nullptr;
    QLineEdit* num = nullptr;
    QLineEdit* end_bai = nullptr;
    QLineEdit* end_cid = nullptr;
    QLineEdit* mun = nullptr;
    QPushButton* SpeedButton1 = nullptr; // "Consulta Municípios"
    TMaskEdit* end_cep = nullptr;
    QComboBox* end_est = nullptr;
    QLineEdit* end_con = nullptr;
    QLineEdit* end_te1 = nullptr;
    QLineEdit* end_te2 = nullptr;
    QLineEdit* end_te3 = nullptr;
    QLineEdit* end_ema = nullptr;
    QCheckBox* end_mal = nullptr;
    QCheckBox* princ = nullptr;
    QCheckBox* end_ent = nullptr;
    QCheckBox* end_cob = nullptr;
    QPushButton* endereco = nullptr; // confirms the address
    QPushButton* desistir = nullptr;

    const registers::RegisterButtons& buttons() const { return m_cycle->buttons(); }
    registers::ClientAddressModel* addresses() const { return m_addresses; }
    // Whether the address list of a loaded or typed client is open.
    bool addressListOpen() const { return m_listOpen; }

    void FormActivate();
    void codExit();
    void BitBtn2Click();
    void SpeedButton1Click();
    void pes1Click();
    void pes1_cpfExit();
    void pes2_cnpExit();
    void munExit();
    void IncluirClick();
    void AlterarClick();
    void ExcluirClick();
    void LimparClick();
    void SairClick();
    void PopupMenu1Popup();
    void incluir2Click();
    void alterar2Click();
    void excluir2Click();
    void DBGrid1DblClick();
    void sub1Click();
    void sub2Click();
    void sub3Click();
    void enderecoClick();
    void desistirClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    registers::ClientRecord typedClient() const;
    void showClient(const registers::ClientRecord& client);
    void listAddresses();
    void closeAddressList();
    void showAddressPanel(bool shown);
    registers::AddressRecord typedAddress() const;
    // The current row of the address list; null when it has none.
    const registers::AddressRecord* currentAddress() const;
    // Stores the typed client as a new one; false when the letter has no free number left.
    bool storeNewClient(bool asked);
    bool addressRequiredFilled();
    void fillSalespersonList(const QString& stored);

    std::unique_ptr<registers::RegisterFormCycle> m_cycle;
    registers::ClientAddressModel* m_addresses = nullptr;
    QStackedWidget* m_addressPages = nullptr;
    bool m_listOpen = false;
    bool m_numberFromLetter = false; // the code was numbered from its letter at the key exit
    bool m_adding = false;           // the address panel adds (else it alters the current row)
};
