#pragma once

#include "integration/IntegrationFormCycle.h"
#include "integration/ProductionPreview.h"

#include <QList>
#include <QString>
#include <QWidget>

class QCloseEvent;
class QComboBox;
class QEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QShowEvent;
class QToolButton;

namespace integration {

// What sets the three production and cargo forms apart; everything else they share.
struct ProductionFormTraits
{
    QString formClass; // the class name the menu item opens
    QString caption;   // also the report's title
    IntegrationVariant (*variant)();
    QString letter; // LookupOrigin of the reclassification
    Preview (*build)(Connection&, const ProductionRequest&);
    bool creditAccount; // the group " Conta a Crédito ", required by Integrar
    int height;
};

// TT_i_producao_nf, TT_i_producao_recebimentos and TT_i_cargas.
const QList<ProductionFormTraits>& ProductionForms();
const ProductionFormTraits* FindProductionForm(const QString& formClass);

// Registers the three forms under their class names.
void registerProductionForms();

} // namespace integration

// The production invoices, production receipts and cargo freight bills of a period of one company
// (todas_doc) posted as one journal document of the current company and branch, on the cycle of the
// grid integrations. Made for one modal opening from the menu and freed.
class TT_i_producao : public QWidget
{
    Q_OBJECT

public:
    explicit TT_i_producao(const integration::ProductionFormTraits& spec, QWidget* parent = nullptr);

    const integration::ProductionFormTraits& spec() const { return m_spec; }

    integration::IntegrationControls c;
    integration::IntegrationFormCycle* cycle = nullptr;
    QLineEdit* his = nullptr;       // "Histórico:", the start of every line's history
    QComboBox* todas_doc = nullptr; // "Empresa:", the company whose documents are read
    // " Conta a Crédito " (invoices and cargo only; null on the receipts form).
    QGroupBox* GroupBox1 = nullptr;
    TTextEdit* con = nullptr;
    QLabel* des_con1 = nullptr; // description
    QLabel* des_con2 = nullptr; // classifier
    QToolButton* BitBtn2 = nullptr;

    void FormActivate();
    void conExit();
    void ImprimirClick();

    // The builder's request from the fields as they stand.
    integration::ProductionRequest request(const integration::PreviewContext& context) const;

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    integration::ProductionFormTraits m_spec;
};
