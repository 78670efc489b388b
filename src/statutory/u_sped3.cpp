/*
 * Collects the period, purpose and due date for a SPED Fiscal file, runs its generation and shows
 * four totals of the result. The file name is not typed but derived from the end date when the
 * municipality or a date is left, the same moment that decides whether Processar is enabled. A
 * click checks the input before it clears anything, then hands the collected parameters to
 * RunEfdGeneration. A file error is reported here; any other exception is passed on once the
 * progress display has been reset.
 */
#include "statutory/u_sped3.h"

#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/MaskEdit.h"
#include "controls/XStringGrid.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/FormBehaviour.h"
#include "statutory/StatutoryFrame.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace statutory;

namespace {

// Returns its argument, so that it can be wrapped round a new widget where the member is assigned.
template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

const QString ZeroTotal = QStringLiteral("0.00");

// Covers the four amounts only; row 0 and the labels in column 0 stay. The grid needs its 3
// columns and 3 rows before the call.
void resetTotals(TXStringGrid* grid)
{
    for (int row = 1; row <= 2; ++row) {
        for (int col = 1; col <= 2; ++col)
            grid->setCell(col, row, ZeroTotal);
    }
}

} // namespace

TT_sped3::TT_sped3(QWidget* parent)
    : StatutoryDialog(parent)
{
    setObjectName(QStringLiteral("TT_sped3"));
    setWindowTitle(QStringLiteral("Sistema Público de Escrituração Digital - SPED Fiscal - EFD"));
    // A company switch reads the new company's identity before anything else can run.
    frame = new StatutoryFrame(this, [this] { FormActivate(); });
    // The progress bar counts the steps of the run; there is no step counter. The error list shows
    // after a run that left documents out.
    frame->status0->setVisible(false);
    // The name is built by com1Exit, so the field only displays it and is left out of the
    // keyboard's path.
    frame->arquivo->setReadOnly(true);
    frame->arquivo->setFocusPolicy(Qt::NoFocus);

    fin = named(new QComboBox(this), "fin");
    fin->addItems(
        {QStringLiteral("0 - Remessa do arquivo original"), QStringLiteral("1 - Remessa do arquivo substituto")});
    fin->setCurrentIndex(0);
    venc = named(new TDataEdit(this), "venc");
    venc->setTag(1);

    totais = named(new TXStringGrid(this), "totais");
    totais->setEditing(false);
    totais->setFocusPolicy(Qt::NoFocus);
    totais->setColumnCount(3);
    totais->setRowCount(3);
    totais->setFixedRows(1);
    totais->setFixedCols(0);
    totais->setCell(0, 1, QStringLiteral("ENTRADAS"));
    totais->setCell(0, 2, QStringLiteral("SAÍDAS"));
    resetTotals(totais);
    // Room for three rows as high as the first, the frame above and below, and 4 pixels to spare:
    // with a row of 24 and a frame of 1 that is 72 + 2 + 4 = 78.
    totais->setMinimumHeight(totais->rowHeight(0) * 3 + 2 * totais->frameWidth() + 4);

    Sair = named(new QPushButton(QStringLiteral("&Sair"), this), "Sair");
    // Stays disabled until com1Exit finds both dates filled.
    frame->Processar->setEnabled(false);

    auto* grid = new QGridLayout;
    int row = 0;
    auto add = [&](const QString& caption, QWidget* w) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(w, row, 1);
        ++row;
    };
    // Unlike add, which gives one widget the whole cell, this puts several side by side, and the
    // stretch at the end holds them to the left. Both advance the same row counter.
    auto addRow = [&](const QString& caption, std::initializer_list<QWidget*> widgets) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        auto* line = new QHBoxLayout;
        for (QWidget* w : widgets)
            line->addWidget(w);
        line->addStretch();
        grid->addLayout(line, row, 1);
        ++row;
    };
    add(QStringLiteral("Empresa:"), frame->todas_as_empresas);
    add(QStringLiteral("Filial:"), frame->todas_as_filiais);
    addRow(QStringLiteral("Município:"), {frame->municipio});
    addRow(QStringLiteral("Período:"), {frame->com1, new QLabel(QStringLiteral("a"), this), frame->com2});
    add(QStringLiteral("Finalidade:"), fin);
    addRow(QStringLiteral("Vencimento:"), {venc});

    auto* destination = new QGroupBox(QStringLiteral("Destino"), this);
    auto* destinationLayout = new QGridLayout(destination);
    destinationLayout->addWidget(new QLabel(QStringLiteral("Pasta:"), destination), 0, 0);
    destinationLayout->addWidget(frame->diretor, 0, 1);
    destinationLayout->addWidget(frame->escolher, 0, 2);
    destinationLayout->addWidget(new QLabel(QStringLiteral("Arquivo:"), destination), 1, 0);
    // Spans two columns, to end level with the folder button above it.
    destinationLayout->addWidget(frame->arquivo, 1, 1, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(frame->Processar);
    buttons->addWidget(Sair);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(destination);
    layout->addWidget(totais);
    layout->addWidget(frame->guia);
    layout->addWidget(frame->status);
    layout->addWidget(frame->erros);
    layout->addLayout(buttons);

    for (QWidget* w : std::initializer_list<QWidget*> {fin, venc})
        w->installEventFilter(enterMovesToNextControlFilter());

    connect(frame->municipio, &TMaskEdit::exited, this, &TT_sped3::com1Exit);
    connect(frame->com1, &TDataEdit::exited, this, &TT_sped3::com1Exit);
    connect(frame->com2, &TDataEdit::exited, this, &TT_sped3::com1Exit);
    connect(frame->Processar, &QPushButton::clicked, this, &TT_sped3::ProcessarClick);
    connect(Sair, &QPushButton::clicked, this, &TT_sped3::SairClick);

    frame->setupGenerationWindow();
}

void TT_sped3::SairClick()
{
    reject();
}

// The frame goes first because it supplies the identity tested below.
void TT_sped3::FormActivate()
{
    frame->FormActivate();
    // A company without its row has no municipality either: never keep the previous company's.
    if (!frame->identity().found)
        frame->municipio->clear();
}

// When a date is missing, the name from an earlier exit stays visible, but the button is disabled,
// so it cannot be used.
void TT_sped3::com1Exit()
{
    const bool filled =
        StatutoryFrame::dateFilled(frame->com1->text()) && StatutoryFrame::dateFilled(frame->com2->text());
    if (filled) {
        const QString end = frame->com2->text();
        // Month and two-digit year of the end date: "31/03/2024" gives "03" and "24", hence
        // SPED_EFD_0324.TXT.
        frame->arquivo->setText(QStringLiteral("SPED_EFD_") + end.mid(3, 2) + end.mid(8, 2) + QStringLiteral(".TXT"));
    }
    frame->Processar->setEnabled(filled);
}

// Called after the click's checks, which have made sure that the due date is filled. It reads the
// form at that moment and stores nothing in the window.
EfdParams TT_sped3::params() const
{
    const SessionState& s = session();
    EfdParams p;
    p.company = s.CurrentCompany;
    p.companyName = s.CompanyName.text();
    p.start = dateOfField(frame->com1);
    p.end = dateOfField(frame->com2);
    p.due = dateOfField(venc);
    // "1 - Remessa do arquivo substituto" gives "1", so each entry of fin has to begin with its
    // one-character code.
    p.purpose = fin->currentText().left(1);
    p.municipality = frame->municipio->text().trimmed();
    p.companyUf = s.CompanyUf.text();
    p.identity = frame->identity();
    return p;
}

// setCell takes the column before the row: the ENTRADAS row receives the rate-difference base and
// amount, the SAÍDAS row the base and ICMS of the exits.
void TT_sped3::showTotals(const EfdTotals& t)
{
    totais->setCell(1, 1, FormatMoneyGrouped(t.rateDifferenceBase, 0));
    totais->setCell(2, 1, FormatMoneyGrouped(t.rateDifferenceAmount, 0));
    totais->setCell(1, 2, FormatMoneyGrouped(t.exitsBase, 0));
    totais->setCell(2, 2, FormatMoneyGrouped(t.exitsIcms, 0));
}

// A click refused by a check returns before the reset, so the previous run's totals and errors
// remain. Once generation begins the totals read 0.00, and they stay so if it fails, because
// showTotals is reached only on success.
void TT_sped3::ProcessarClick()
{
    StatutoryFrame::Run run(*frame);
    if (run.refused())
        return;
    if (const auto failure = CheckStatutoryPeriod(frame->com1->text(), frame->com2->text())) {
        dialogs::showMessage(*failure);
        return;
    }
    if (!StatutoryFrame::dateFilled(venc->text())) {
        dialogs::showMessage(QStringLiteral("Vencimento da Obrigação deverá ser preenchido."));
        venc->setFocus();
        return;
    }
    if (!frame->checkDestination())
        return;
    frame->clearErrors();
    resetTotals(totais);
    // The range is in steps of the run, so it is set before the value returns to 0.
    frame->status->setRange(0, EfdRunSteps);
    frame->status->setValue(0);
    // A step a caption and a bar's step, shown a few times a second: most steps take less than a
    // repaint of the window.
    const StatutoryProgress progress = frame->progress();
    // Declared outside the try block because the totals and errors are read after it.
    EfdRunResult result;
    try {
        result = RunEfdGeneration(
            registers::sharedConnection(), params(), frame->diretor->text(), frame->arquivo->text(), progress);
    } catch (const StatutoryFileError& e) {
        // The caption and bar are reset before the message, so that they do not show a run in
        // progress while it is being read.
        frame->guia->clear();
        frame->status->setValue(0);
        dialogs::showMessage(QString::fromStdString(e.what()));
        return;
    } catch (...) {
        // A database error goes on to the application's handler, which shows it; the writer has
        // already dropped its temporary file and left any earlier file as it was.
        frame->guia->clear();
        frame->status->setValue(0);
        // Passes on the same exception with its type intact. Without it, control would reach the
        // success message with an empty result.
        throw;
    }
    showTotals(result.totals);
    dialogs::showMessage(QStringLiteral("Fim do Processo. Arquivo SPED-EFD gerado com Sucesso!"));
    // Documents left out do not make the run fail, so they are listed after the success message.
    frame->showErrors(result.errors);
}
