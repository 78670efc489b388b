#pragma once

#include "fiscal/NFeQuery.h"

#include <QDialog>

class QTableWidget;
class QTabWidget;
class TDataEdit;
class TXStringGrid;

// "Movimento de Vendas (BPe)": the imported NF-e and CT-e of the current company by emission date,
// with the chosen document's identification, products, totals and ICMS lines.
class TT_con_NFe : public QDialog
{
    Q_OBJECT

public:
    explicit TT_con_NFe(QWidget* parent = nullptr);

    TDataEdit* dat1 = nullptr;
    TDataEdit* dat2 = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    TXStringGrid* detalhes = nullptr;
    TXStringGrid* produtos = nullptr;
    TXStringGrid* totais = nullptr;
    TXStringGrid* icms = nullptr;

    void dat1Exit();
    void DBGrid1CellClick();
    void ClearNFeGrids();
    void ShowNFeDetails(const fiscal::StoredRow& row);
    void ShowNFeProducts(const fiscal::StoredRow& row);
    void ShowNFeTotals(const fiscal::StoredRow& row);
    void ShowNFeIcms(const fiscal::StoredRow& row);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QList<fiscal::StoredRow> m_list;
};
