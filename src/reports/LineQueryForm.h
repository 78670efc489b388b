#pragma once

#include "registers/QueryGrid.h"
#include "reports/LineQueries.h"

#include <QDialog>
#include <QStyledItemDelegate>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QVBoxLayout;
class TMaskEdit;
class TTextEdit;

namespace registers {
class CompanyBranchSelector;
}

namespace reports {

// The drawn cells of the line grids: the amount in "#,##0.00", and "D" or "C" by L_D_C, centred
// 2 pixels below the cell's top. A grid without a current line draws nothing.
class LineCellDelegate : public QStyledItemDelegate
{
public:
    enum class Kind { Amount, DebitCredit };
    LineCellDelegate(Kind kind, QObject* parent);

    // The text a row's cell shows; empty for a row without lines.
    static QString cellText(const registers::LookupRow& row, Kind kind);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    Kind m_kind;
};

// What the journal and the ledger query share: the company and branch lists, the year, month and
// plan fields, "Consolidar Empresas" and the read-only grid whose titles sort it. Every change of
// a field re-reads the grid as a click on its first title does.
class LineQueryForm : public QDialog
{
    Q_OBJECT

public:
    QComboBox* todas_as_empresas;
    QComboBox* todas_as_filiais;
    TMaskEdit* exerc; // "Exercício Fiscal:"
    TTextEdit* mesi;
    TTextEdit* pco; // "Plano de Contas:", shown only
    QCheckBox* consolidar;
    registers::QueryGrid* DBGrid1;

    void FormActivate();
    void exercExit();
    void mesiExit();
    void consolidarClick();
    // The re-read for a clicked title.
    virtual void DBGrid1TitleClick(int column) = 0;

protected:
    LineQueryForm(const QString& className, const QString& caption, const QString& monthCaption, QWidget* parent);

    QFormLayout* fields() const { return m_fields; }
    QVBoxLayout* body() const { return m_body; }
    // The month the fields name, when year and month are both filled.
    std::optional<QueryMonth> typedMonth() const;
    // The grid's columns from its titles; the amount and D/C columns are drawn.
    void setGridColumns(const QStringList& titles, const QStringList& fields);

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString m_className;
    QFormLayout* m_fields;
    QVBoxLayout* m_body;
    registers::CompanyBranchSelector* m_selector;
    bool m_activated = false;
};

} // namespace reports
