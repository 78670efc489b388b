/*
 * Runs the counterpart generation for one month from a dialog and shows its lines as they are
 * worked. Leaving the year or month field validates both, and only a period that passes enables
 * the run button. The run takes the company and branch from the session, passes the document range
 * as typed, and hands GenerateCounterparts a callback that moves the bar, refills the grid and
 * processes events. Because events are processed in mid-run, m_running and the disabled controls
 * keep the form from being restarted, changed or closed until the run ends.
 */
#include "journal/Partida.h"

#include "controls/EnterMovesToNextControl.h"
#include "frame/Generic.h"
#include "frame/Help.h"
#include "journal/CounterEntries.h"
#include "journal/EntryFormParts.h"
#include "platform/Dialogs.h"
#include "platform/RunEvents.h"
#include "platform/WindowPlacement.h"
#include "registers/FormBehaviour.h"
#include "registers/PeriodFields.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace journal;

namespace {

const QString kDone = QStringLiteral("Processo realizado com sucesso !");
// Exclusive: 1990 itself is turned away, and 1991 is the first year looked up.
constexpr int kFirstYear = 1990;

} // namespace

// The controls must be built before the grid is cleared and the size fixed: the first needs Lanca,
// and the size hint comes from the finished layout.
TT_partida::TT_partida(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TT_partida"));
    setWindowTitle(QStringLiteral("Gerar Contra Partida nos Lançamentos"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    placement::centreWhenShown(this);
    frame::setHelpContext(this, 2500);
    buildControls();
    clearEntryGrid(Lanca, InitialRows);
    setFixedSize(sizeHint());
}

TT_partida::~TT_partida() = default;

void TT_partida::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(companyBranchLists(this, todas_as_empresas, &todas_as_filiais));

    auto* ident = named(new QGroupBox(QStringLiteral(" Identificação "), this), "GroupBox1");
    auto* grid = new QGridLayout(ident);
    ano = named(new TMaskEdit(ident), "ano");
    ano->setEditMask(QStringLiteral("9999;1; "));
    mes = named(new TTextEdit(ident), "mes");
    mes->setMaxLength(2);
    doc1 = named(new TTextEdit(ident), "doc1");
    // Document numbers are three characters wide in the tables, so both ends of the range are
    // limited to that.
    doc1->setMaxLength(3);
    doc2 = named(new TTextEdit(ident), "doc2");
    doc2->setMaxLength(3);
    grid->addWidget(new QLabel(QStringLiteral("Exercício:"), ident), 0, 0);
    grid->addWidget(ano, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Mês:"), ident), 0, 2);
    grid->addWidget(mes, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Doc Inicial:"), ident), 0, 4);
    grid->addWidget(doc1, 0, 5);
    grid->addWidget(new QLabel(QStringLiteral("Doc Final:"), ident), 0, 6);
    grid->addWidget(doc2, 0, 7);
    layout->addWidget(ident);

    status = named(new QProgressBar(this), "status");
    status->setRange(0, 100);
    status->setValue(0);
    layout->addWidget(status);

    Lanca =
        entryGrid(this,
                  {{"DATA", 80}, {"DOC", 40}, {"CONTA", 60}, {"D/C", 32}, {"VALOR", 90}, {"SEQ", 40}, {"PARTIDA", 60}},
                  InitialRows,
                  300);
    Lanca->columns()->items(ColAmount)->setAlignment(Qt::AlignRight);
    layout->addWidget(Lanca, 1);

    auto* buttons = new QHBoxLayout;
    // Despite its name, this button starts the run; Sair is the one that closes the form.
    Fechar = actionButton(this, "Fechar", QStringLiteral("&Executar"), false);
    Limpar = actionButton(this, "Limpar", QStringLiteral("&Limpar"), true);
    Sair = actionButton(this, "Sair", QStringLiteral("&Sair"), true);
    buttons->addWidget(Fechar);
    buttons->addStretch();
    buttons->addWidget(Limpar);
    buttons->addWidget(Sair);
    layout->addLayout(buttons);

    const QList<QWidget*> order = {ano, mes, doc1, doc2, Fechar, Limpar, Sair};
    for (int i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    // The first four entries of the tab order are the edit fields, so a field added to the list
    // must keep them in front or change this count.
    for (QWidget* w : order.mid(0, 4))
        w->installEventFilter(enterMovesToNextControlFilter());

    // The selector is given LimparClick as its callback. That empties the year and month and
    // disables Fechar, so a period checked under one company or branch is not carried over to
    // another.
    m_selector = new registers::CompanyBranchSelector(todas_as_empresas,
                                                      todas_as_filiais,
                                                      registers::CompanyFollowUp::Clear,
                                                      registers::BranchFollowUp::Clear,
                                                      [this] { LimparClick(); });

    // Both fields share one check, because the month can only be looked up within its year and a
    // change to either makes the earlier result stale.
    connect(ano, &EditBase::exited, this, &TT_partida::anoExit);
    connect(mes, &EditBase::exited, this, &TT_partida::anoExit);
    connect(Fechar, &QPushButton::clicked, this, &TT_partida::FecharClick);
    connect(Limpar, &QPushButton::clicked, this, &TT_partida::LimparClick);
    connect(Sair, &QPushButton::clicked, this, &TT_partida::SairClick);
}

void TT_partida::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TT_partida::closeEvent(QCloseEvent* event)
{
    // The run holds the form until its transaction is over.
    if (m_running)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// Escape reaches a QDialog through reject() and not as a close event, so the running test is
// needed here as well as in closeEvent.
void TT_partida::reject()
{
    if (!m_running)
        QDialog::reject();
}

void TT_partida::FormActivate()
{
    m_selector->FormActivate();
    ano->setFocus(Qt::OtherFocusReason);
}

// Fechar is disabled first, so each early return leaves the run unavailable. A year that is not a
// number or is too low returns silently, before any lookup.
void TT_partida::anoExit()
{
    Fechar->setEnabled(false);
    bool isNumber = false;
    const int year = ano->digits().toInt(&isNumber);
    if (!isNumber || year <= kFirstYear)
        return;
    if (!registers::LookupFiscalYear(ano, nullptr, registers::fiscalYearVariant(QStringLiteral("TT_partida.anoExit"))))
        return;
    // A blank month is not an error: the user normally leaves the year before having typed it.
    if (mes->text().trimmed().isEmpty())
        return;
    registers::AccountingMonthField month;
    month.notFoundMessage = QStringLiteral("Mes Contabil não encontrado");
    // A closed month is refused, since the run writes to the lines of that month.
    month.refuseClosed = true;
    if (registers::LookupAccountingMonth(ano->digits(), mes, month))
        Fechar->setEnabled(true);
}

void TT_partida::FecharClick()
{
    // A click can arrive while the callback below processes events; without this test it would
    // start a second run inside the first.
    if (m_running || !Fechar->isEnabled())
        return;
    m_running = true;
    // The fields stay as they are while the run works and events are processed.
    const QList<QWidget*> held = {Fechar, Limpar, Sair, todas_as_empresas, todas_as_filiais, ano, mes, doc1, doc2};
    // The destructor restores the form on a normal return and when GenerateCounterparts throws. It
    // enables Fechar without a new check, which holds because the year and month could not be
    // edited during the run.
    const struct Running
    {
        TT_partida* form;
        QList<QWidget*> held;
        ~Running()
        {
            form->m_running = false;
            for (QWidget* w : held)
                w->setEnabled(true);
        }
    } running {this, held};
    for (QWidget* w : held)
        w->setEnabled(false);

    // An earlier run leaves the bar's range at its own total, so the range is reset along with the
    // value.
    status->setRange(0, 100);
    status->setValue(0);
    CounterpartSelection selection;
    selection.company = session().CurrentCompany;
    selection.branch = session().CurrentBranch;
    selection.year = ano->digits().toInt();
    selection.month = mes->text().trimmed().toInt();
    selection.firstDocument = doc1->text();
    selection.lastDocument = doc2->text();
    GenerateCounterparts(
        registers::sharedConnection(), selection, [this](int done, int total, const QList<CounterpartRow>& rows) {
            status->setRange(0, total);
            status->setValue(done);
            showLines(rows);
            // Comes after the bar and grid are updated, so that the events processed here show the
            // current state.
            ProcessRunEvents(this, registers::sharedConnection());
        });
    // Reached only when nothing was thrown. The guard is still alive here, so the fields remain
    // held until the message call returns.
    dialogs::showMessage(kDone);
}

// Shows just the rows given, not a growing list: the grid is emptied on each call.
void TT_partida::showLines(const QList<CounterpartRow>& rows)
{
    clearEntryGrid(Lanca, InitialRows);
    // Row 0 holds the titles, so the grid needs one row more than there are lines. With a row
    // count of 16, 15 lines fit in rows 1 to 15, while 16 lines raise it to 17.
    if (rows.size() >= Lanca->rowCount())
        Lanca->setRowCount(static_cast<int>(rows.size()) + 1);
    int row = 0;
    for (const CounterpartRow& line : rows) {
        ++row;
        Lanca->setCell(ColDate, row, controls::formatDate(line.date, controls::displayDatePattern()));
        Lanca->setCell(ColDocument, row, line.document);
        Lanca->setCell(ColAccount, row, line.account);
        Lanca->setCell(ColSide, row, line.side);
        Lanca->setCell(ColAmount, row, FormatMoneyPlain(line.amount, 0));
        Lanca->setCell(ColSequence, row, QString::number(line.sequence));
        Lanca->setCell(ColCounterpart, row, line.counterpart);
    }
    // Paints at once instead of queueing an update, as the run occupies the event loop.
    Lanca->repaint();
}

// Serves both the button and the selector's callback. The document range is left as typed. Fechar
// is disabled directly, because the cleared fields no longer name a checked period.
void TT_partida::LimparClick()
{
    status->setValue(0);
    clearEntryGrid(Lanca, InitialRows);
    ano->clear();
    mes->clear();
    Fechar->setEnabled(false);
    ano->setFocus(Qt::OtherFocusReason);
}

// Goes through closeEvent, so the running test applies here too.
void TT_partida::SairClick()
{
    close();
}

void TT_partida::todas_as_empresasClick()
{
    m_selector->todas_as_empresasClick();
}

void TT_partida::todas_as_filiaisClick()
{
    m_selector->todas_as_filiaisClick();
}
