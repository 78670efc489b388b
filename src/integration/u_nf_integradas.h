#pragma once

#include "integration/IntegratedDocuments.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class TDataEdit;
class TMaskEdit;
class TTextEdit;

namespace registers {
class CompanyBranchSelector;
}

// "Documentos Integrados": the filter of the report of the payables module's instalments. Modal,
// on top of the other windows; its lookups answer into its edits through its global instance.
class Tctb_nf_integradas : public QDialog
{
    Q_OBJECT

public:
    explicit Tctb_nf_integradas(QWidget* parent = nullptr);

    QComboBox* todas_as_empresas = nullptr;
    TMaskEdit* for1 = nullptr; // "Fornecedor Inicial:"
    TMaskEdit* for2 = nullptr; // "Fornecedor Final:"
    QPushButton* BitBtn2 = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QComboBox* data1 = nullptr; // "Emissão Inicial:", "Entrada Inicial:", "Vencimento Inicial:"
    QComboBox* data2 = nullptr; // the same "Final:" lines
    TDataEdit* emi1 = nullptr;
    TDataEdit* emi2 = nullptr;
    TDataEdit* pag1 = nullptr; // "Pagamento Inicial:"
    TDataEdit* pag2 = nullptr; // "Pagamento Final:"
    TTextEdit* con1 = nullptr; // "Conta Contábil Inicial:"
    TTextEdit* con2 = nullptr; // "Conta Contábil Final:"
    QPushButton* SpeedButton2 = nullptr;
    QPushButton* SpeedButton3 = nullptr;
    TTextEdit* tip1 = nullptr; // "Tipo de Documento:"
    QPushButton* SpeedButton4 = nullptr;
    QComboBox* forma = nullptr;    // "Inclusão", "Baixa", "Ambas", "Nenhuma", "<todas>"
    QCheckBox* antecipa = nullptr; // "Excluir Antecipação de Pagamento"
    QCheckBox* excluir = nullptr;  // "Excluir Documentos c/valor de Antecipação"
    QPushButton* visualizar = nullptr;
    QPushButton* imprimir = nullptr;
    QPushButton* cancelar = nullptr;

    // The report's issue date (the clock's unless set).
    void setToday(const QDate& today) { m_today = today; }

    void FormActivate();
    // The exit of for1 and for2; Sender is the edit left.
    void for1Exit(QObject* Sender);
    // A line chosen in data1 or data2 is chosen in the other.
    void data1Click(QComboBox* Sender);
    // "&Visualizar" and "&Imprimir" alike; the sender decides between preview and printing.
    void visualizarClick(QObject* Sender);
    void cancelarClick();

    // The filter the controls describe, for the current company.
    integration::IntegratedDocumentsFilter filter() const;

protected:
    bool event(QEvent* e) override;

private:
    registers::CompanyBranchSelector* m_selector = nullptr;
    QDate m_today = QDate::currentDate();
};
