#pragma once

#include "integration/BpeSales.h"

#include <QDialog>

class QAction;
class QComboBox;
class QPushButton;
class TDataEdit;
class TXStringGrid;

// "Movimento de Vendas (BPE)": the ticket movements of a period of sale dates, one grid row each,
// with the rows "BPE", "Canc/Dev" and "TOTAL" after them, and their printed report.
class TT_srvp : public QDialog
{
    Q_OBJECT

public:
    explicit TT_srvp(QWidget* parent = nullptr);

    static constexpr int kDesignRows = 30;
    // Column 0 of a summary row.
    static inline const QString kSummaryMark = QStringLiteral("_");

    TDataEdit* dat1 = nullptr;
    TDataEdit* dat2 = nullptr;
    QPushButton* btnAplicar = nullptr; // "&Consultar"
    QPushButton* imprimir = nullptr;
    QComboBox* Lanca5_operacao = nullptr;
    TXStringGrid* Lanca5 = nullptr;
    QAction* C1 = nullptr; // "Copiar Chave"

    void dat1Exit();
    void btnAplicarClick();
    void imprimirClick();
    void C1Click();

private:
    // The operation code the list filters on; empty for every operation.
    QString operation() const;
    void fillRow(int row, const QStringList& cells);
};
