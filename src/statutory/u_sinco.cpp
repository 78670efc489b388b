/*
 * Dialog that writes one of three SINCO text files, picked by radio button, for the session's
 * current company and branch. The shared frame supplies the company, branch, date, destination and
 * progress controls, which the constructor lays out and connects beside the dialog's own. Leaving
 * a date or the file name decides again whether a run may start. A run checks period, destination
 * and name in that order, copies the choices through params(), calls RunSincoGeneration and
 * reports the totals and problems it returns.
 */
#include "statutory/u_sinco.h"

#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/MaskEdit.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/FormBehaviour.h"
#include "statutory/SincoFile.h"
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
#include <QRadioButton>
#include <QVBoxLayout>

using namespace statutory;

namespace {

// Returns the pointer it was given, with its own type, so a widget can be created, named and
// assigned in one expression.
template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Serves the journal and balances files; the chart file has its own message without amounts. arg()
// binds to the first literal before the additions, so with "Saldos Mensais" the text opens "Fim do
// Processo. Arquivo SINCO (Saldos Mensais) gerado".
QString totalsMessage(const QString& file, const SincoTotals& totals)
{
    return QStringLiteral(
               "Fim do Processo. Arquivo SINCO (%1) gerado com Sucesso!\r\nTotal de débitos no período:  R$ ")
               .arg(file) +
        FormatMoneyGrouped(totals.debits, 0) + QStringLiteral("\r\nTotal de créditos no período: R$ ") +
        FormatMoneyGrouped(totals.credits, 0);
}

} // namespace

TT_sinco::TT_sinco(QWidget* parent)
    : StatutoryDialog(parent)
{
    setObjectName(QStringLiteral("TT_sinco"));
    setWindowTitle(QStringLiteral("SINCO - Sistema Integrado de Coleta - Portaria Cofins 15/2001"));
    // A company switch copies both lists again, so no branch of the previous company stays chosen.
    frame = new StatutoryFrame(this, [this] { FormActivate(); });
    // The file carries neither the municipality nor the step counter.
    for (QWidget* unused : std::initializer_list<QWidget*> {frame->municipio, frame->status0})
        unused->setVisible(false);
    // The field holds the name without its extension, which ProcessarClick appends, so 20
    // characters here become 24 in the file name.
    frame->arquivo->setMaxLength(20);
    frame->arquivo->setText(QStringLiteral("SINCO_PLANO"));

    Blocos = named(new QGroupBox(QStringLiteral(" Blocos "), this), "Blocos");
    b1 = named(new QRadioButton(QStringLiteral("Plano de Contas Diário Geral"), Blocos), "b1");
    b2 = named(new QRadioButton(QStringLiteral("Lançamentos Diário Geral"), Blocos), "b2");
    b3 = named(new QRadioButton(QStringLiteral("Saldos Mensais Diário Geral"), Blocos), "b3");
    // setChecked() does not emit clicked, so b1Click does not run for this default; the
    // SINCO_PLANO text set above keeps name and button in step. The buttons exclude one another
    // because they share Blocos as parent.
    b1->setChecked(true);
    auto* blocksLayout = new QVBoxLayout(Blocos);
    for (QRadioButton* b : {b1, b2, b3})
        blocksLayout->addWidget(b);
    cancelar = named(new QPushButton(QStringLiteral("&Cancelar"), this), "cancelar");

    auto* grid = new QGridLayout;
    int row = 0;
    auto add = [&](const QString& caption, QWidget* w) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(w, row, 1);
        ++row;
    };
    add(QStringLiteral("Empresa:"), frame->todas_as_empresas);
    add(QStringLiteral("Filial:"), frame->todas_as_filiais);
    add(QStringLiteral("Data Inicial:"), frame->com1);
    add(QStringLiteral("Data Final:"), frame->com2);

    auto* destination = new QGroupBox(QStringLiteral(" Localização "), this);
    auto* destinationLayout = new QGridLayout(destination);
    destinationLayout->addWidget(new QLabel(QStringLiteral("Pasta:"), destination), 0, 0);
    destinationLayout->addWidget(frame->diretor, 0, 1);
    destinationLayout->addWidget(frame->escolher, 0, 2);
    destinationLayout->addWidget(new QLabel(QStringLiteral("Nome do Arquivo:"), destination), 1, 0);
    destinationLayout->addWidget(frame->arquivo, 1, 1, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(frame->Processar);
    buttons->addWidget(cancelar);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(Blocos);
    layout->addWidget(destination);
    layout->addWidget(frame->guia);
    layout->addWidget(frame->status);
    layout->addWidget(frame->erros);
    layout->addLayout(buttons);

    for (QRadioButton* b : {b1, b2, b3}) {
        b->installEventFilter(enterMovesToNextControlFilter());
        connect(b, &QRadioButton::clicked, this, &TT_sinco::b1Click);
    }
    connect(frame->com1, &TDataEdit::exited, this, &TT_sinco::com1Exit);
    connect(frame->com2, &TDataEdit::exited, this, &TT_sinco::com1Exit);
    connect(frame->arquivo, &QLineEdit::editingFinished, this, &TT_sinco::com1Exit);
    connect(frame->Processar, &QPushButton::clicked, this, &TT_sinco::ProcessarClick);
    connect(cancelar, &QPushButton::clicked, this, &TT_sinco::cancelarClick);

    frame->Processar->setEnabled(false);
    frame->setupGenerationWindow();
}

// The frame goes first, because com1Exit judges the dates and the name as that activation leaves
// them.
void TT_sinco::FormActivate()
{
    frame->FormActivate();
    com1Exit();
}

// Tests only for filled fields; whether the dates form an acceptable period is left to
// ProcessarClick. A name made of blanks counts as empty.
void TT_sinco::com1Exit()
{
    frame->Processar->setEnabled(StatutoryFrame::dateFilled(frame->com1->text()) &&
                                 StatutoryFrame::dateFilled(frame->com2->text()) &&
                                 !frame->arquivo->text().trimmed().isEmpty());
}

// Also runs for a click on the button already checked, so a name typed by hand is replaced by the
// default of the chosen file.
void TT_sinco::b1Click()
{
    if (b1->isChecked())
        frame->arquivo->setText(QStringLiteral("SINCO_PLANO"));
    else if (b2->isChecked())
        frame->arquivo->setText(QStringLiteral("SINCO_DIARIO"));
    else if (b3->isChecked())
        frame->arquivo->setText(QStringLiteral("SINCO_SALDOS"));
}

void TT_sinco::cancelarClick()
{
    reject();
}

SincoParams TT_sinco::params() const
{
    const SessionState& s = session();
    SincoParams p;
    // Chart is the fallback when neither b3 nor b2 is checked.
    p.kind = b3->isChecked() ? SincoFileKind::Balances
        : b2->isChecked()    ? SincoFileKind::Journal
                             : SincoFileKind::Chart;
    p.company = s.CurrentCompany;
    p.branch = s.CurrentBranch;
    p.plan = s.CurrentPlan;
    p.chartFormat = s.ChartFormat;
    p.start = frame->com1->text();
    p.end = frame->com2->text();
    return p;
}

void TT_sinco::ProcessarClick()
{
    // A named local, so it lasts until the method ends by whichever way, the rethrow below
    // included.
    StatutoryFrame::Run run(*frame);
    if (run.refused())
        return;
    if (const auto failure = CheckStatutoryPeriod(frame->com1->text(), frame->com2->text())) {
        dialogs::showMessage(*failure);
        return;
    }
    if (!frame->checkDestination())
        return;
    // The check sees the name with its extension, for example SINCO_DIARIO.TXT, which is the same
    // string the generator receives.
    const QString fileName = frame->arquivo->text() + QStringLiteral(".TXT");
    if (const auto message = CheckStatutoryFileName(fileName)) {
        dialogs::showMessage(*message);
        frame->arquivo->setFocus();
        return;
    }
    // Taken once, after the checks. The generator and the closing message both use this copy, so
    // they agree on the kind of file whatever the buttons show by then.
    const SincoParams p = params();
    frame->clearErrors();
    frame->status->setValue(0);
    SincoTotals totals;
    try {
        totals =
            RunSincoGeneration(registers::sharedConnection(), p, frame->diretor->text(), fileName, frame->progress());
    } catch (const SincoValueError& e) {
        // Each failure path empties guia first, so no progress text of the aborted run stays on
        // the form.
        frame->guia->clear();
        dialogs::showMessage(e.message());
        return;
    } catch (const StatutoryFileError& e) {
        frame->guia->clear();
        dialogs::showMessage(QString::fromStdString(e.what()));
        return;
    } catch (...) {
        // A database error goes on to the application's handler, which shows it; the writer has
        // already dropped its temporary file.
        frame->guia->clear();
        throw;
    }
    switch (p.kind) {
    case SincoFileKind::Chart:
        dialogs::showMessage(QStringLiteral("Fim do Processo. Arquivo SINCO (Plano de Contas) gerado com Sucesso!"));
        break;
    case SincoFileKind::Journal:
        dialogs::showMessage(totalsMessage(QStringLiteral("Diário Geral"), totals));
        break;
    case SincoFileKind::Balances:
        dialogs::showMessage(totalsMessage(QStringLiteral("Saldos Mensais"), totals));
        break;
    }
    frame->guia->clear();
    // Problems are returned, not thrown, so a run can end with the success message and still have
    // entries to list.
    frame->showErrors(totals.problems);
}
