/*
 * Lets the user choose what the entries book prints and shows the rate differences the report
 * finds. The report is given the parameters and a callback, and its rows come back through that
 * callback into the grid. The grid is emptied before a print and when the dialog is asked to
 * close, so figures of an earlier run do not stay in it.
 */
#include "fiscal/U_livroe.h"

#include "controls/Inteiro.h"
#include "fiscal/u_entrada.h"
#include "registers/FormBehaviour.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLayout>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The grid's usual height: fewer differences leave blank rows, more make it grow.
constexpr int DifferenceRows = 7;

} // namespace

Tctb_livroe::Tctb_livroe(QWidget* parent)
    : FiscalBookDialog(QStringLiteral("Tctb_livroe"), QStringLiteral("Emissão do Livro de Entradas"), parent)
{
    estado = new QComboBox(this);
    estado->setObjectName(QStringLiteral("estado"));
    // The order is part of the code: entriesParams casts the position in this list to
    // BookStateFilter, so a new or moved entry needs the same change in the enum.
    estado->addItems({QStringLiteral("<todos>"), QStringLiteral("No Estado"), QStringLiteral("Fora do Estado")});
    estado->setCurrentIndex(0);
    fields()->addRow(QStringLiteral("Estado:"), estado);

    Lanca = new QTableWidget(DifferenceRows, 3, this);
    Lanca->setObjectName(QStringLiteral("Lanca"));
    Lanca->setHorizontalHeaderLabels({QStringLiteral("%"), QStringLiteral("BASE"), QStringLiteral("ICMS")});
    Lanca->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Lanca->verticalHeader()->setVisible(false);
    auto* differences = new QGroupBox(QStringLiteral(" Diferença de Alíquota ICMS fora do Estado "), this);
    auto* differencesLayout = new QVBoxLayout(differences);
    differencesLayout->addWidget(Lanca);
    layout()->addWidget(differences);
}

bool Tctb_livroe::firstPageAccepted() const
{
    return n_pag->value() > 0;
}

void Tctb_livroe::ClearAliquotDifferenceGrid()
{
    Lanca->clearContents();
    Lanca->setRowCount(DifferenceRows);
}

void Tctb_livroe::showAliquotDifferences(const QList<fiscal::AliquotDifferenceRow>& rows)
{
    // Clearing also sets the height back: after a result of 10 rows, one of 3 shows 7 rows, not
    // 10.
    ClearAliquotDifferenceGrid();
    if (rows.size() > Lanca->rowCount())
        Lanca->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        Lanca->setItem(i, 0, new QTableWidgetItem(rows[i].rate));
        Lanca->setItem(i, 1, new QTableWidgetItem(rows[i].base));
        Lanca->setItem(i, 2, new QTableWidgetItem(rows[i].icms));
    }
}

fiscal::BookPrintParams Tctb_livroe::entriesParams() const
{
    fiscal::BookPrintParams p = reportParams();
    p.state = static_cast<fiscal::BookStateFilter>(estado->currentIndex());
    return p;
}

// Used only for its moment before the print; it never refuses one.
bool Tctb_livroe::checkBeforePrint()
{
    ClearAliquotDifferenceGrid();
    return true;
}

std::unique_ptr<report::ReportForm> Tctb_livroe::graphicReport()
{
    // The callback keeps a pointer to this dialog, so the dialog must live as long as the report
    // can call it. The parameters are a copy made now: changing the fields later does not reach
    // this report.
    return std::make_unique<Tlivro_entrada>(
        registers::sharedConnection(), entriesParams(), [this](const QList<fiscal::AliquotDifferenceRow>& rows) {
            showAliquotDifferences(rows);
        });
}

void Tctb_livroe::FormCloseQuery()
{
    ClearAliquotDifferenceGrid();
}
