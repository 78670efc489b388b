/*
 * Declares the dialog that runs the counterpart generation, with its controls as public pointers
 * and its running state private. The row type is only forward declared, since showLines takes the
 * list by reference.
 */
#pragma once

#include "controls/CharEdit.h"
#include "controls/MaskEdit.h"
#include "controls/XStringGrid.h"

#include <QDialog>

#include <QList>

class QComboBox;
class QProgressBar;
class QPushButton;

namespace journal {
struct CounterpartRow;
}
namespace registers {
class CompanyBranchSelector;
}

// "Gerar Contra Partida nos Lançamentos": fills the counterparts of the stored lines of a month of
// the current company and branch, document by document.
class TT_partida : public QDialog
{
    Q_OBJECT

public:
    // The order must match the titles passed to entryGrid in buildControls, because showLines
    // addresses cells by these values.
    enum Column { ColDate = 0, ColDocument, ColAccount, ColSide, ColAmount, ColSequence, ColCounterpart, ColumnCount };
    // Counts the title row; showLines enlarges the grid when a document needs more.
    static constexpr int InitialRows = 16;

    explicit TT_partida(QWidget* parent = nullptr);
    ~TT_partida() override;

    QComboBox* todas_as_empresas = nullptr;
    QComboBox* todas_as_filiais = nullptr;
    TMaskEdit* ano = nullptr;
    TTextEdit* mes = nullptr;
    TTextEdit* doc1 = nullptr;
    TTextEdit* doc2 = nullptr;
    QProgressBar* status = nullptr;
    TXStringGrid* Lanca = nullptr;
    // Enabled only for a checked period, so its state also serves FecharClick as the precondition.
    QPushButton* Fechar = nullptr;
    QPushButton* Limpar = nullptr;
    QPushButton* Sair = nullptr;

    void FormActivate();
    void anoExit();
    void FecharClick();
    void LimparClick();
    void SairClick();
    void todas_as_empresasClick();
    void todas_as_filiaisClick();

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void showLines(const QList<journal::CounterpartRow>& rows);

    registers::CompanyBranchSelector* m_selector = nullptr;
    // True from the start of a run until its guard is destroyed, including when the run throws.
    bool m_running = false;
};
