/*
 * Builds a form that shows the twelve monthly balances of one account and the journal lines of the
 * month whose button is down. Company, branch and plan come from the shared session, the year from
 * Ecodi and the account from Edesc. Leaving either field, or clicking a listed account, ends in
 * ShowYearBalances followed by m1Click; the order matters because the first empties the line grid
 * that the second fills. The account list is read once per opening, as m_accountsRead records, and
 * again whenever a column title is clicked.
 */
#include "journal/Cad_sal.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/EnterMovesToNextControl.h"
#include "frame/Generic.h"
#include "journal/BalanceInquiry.h"
#include "journal/FormParts.h"
#include "platform/Dialogs.h"
#include "registers/FormBehaviour.h"
#include "registers/LookupAnswers.h"
#include "registers/PeriodFields.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace journal::formparts;

namespace {

const QString kZero = QStringLiteral("0.00");
// The part after the semicolon formats negative amounts, so -5 appears in parentheses.
// ShowYearBalances recognises a negative figure by that opening parenthesis, so a change to this
// format must be matched there.
const QString kFigureFormat = QStringLiteral("#,##0.00;(#,##0.00)");

// The grid starts with no rows and takes its column count from the titles. Users can select a row
// but not edit it, so the cells change only through the code that fills them.
QTableWidget* readOnlyGrid(QWidget* parent, const char* name, const QStringList& titles)
{
    auto* g = named(new QTableWidget(0, static_cast<int>(titles.size()), parent), name);
    g->setHorizontalHeaderLabels(titles);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}

// The new item has no owner until it is passed to setItem, which hands it to the table. Replacing
// it or reducing the row count then deletes it.
QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    return item;
}

} // namespace

// All widgets are created before the selector and the connections, because the handlers use the
// grids, labels and buttons without checking them for null.
TT_sal1::TT_sal1(QWidget* parent)
    : QWidget(parent)
{
    setUpForm(this, "TT_sal1", QStringLiteral("Consulta de Saldo Contábil"), 3600);

    makeCompanyLists(this, todas_as_empresas, todas_as_filiais);
    Ecodi = codeField(this, "Ecodi", 4);
    pco = planDisplay(this);
    Edesc = codeField(this, "Edesc");
    Panel3 = panel(this, "Panel3");
    BitBtn2 = lookupButton(this, "BitBtn2", QStringLiteral("Consulta Plano de Contas"));

    auto* table = new QGridLayout;
    const QStringList titles = {QStringLiteral("MÊS"),
                                QStringLiteral("SALDO INICIAL"),
                                QStringLiteral("DÉBITO"),
                                QStringLiteral("CRÉDITO"),
                                QStringLiteral("SALDO FINAL")};
    for (int col = 0; col < titles.size(); ++col)
        table->addWidget(new QLabel(titles[col], this), 0, col, Qt::AlignCenter);
    for (int i = 0; i < 12; ++i) {
        const QString n = QString::number(i + 1);
        m[i] = new QToolButton(this);
        m[i]->setObjectName(QStringLiteral("m") + n);
        m[i]->setText(QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        m[i]->setCheckable(true);
        // Capturing n by reference is sound because the lambda is called only within the same pass
        // of the loop. The prefix and the month number form the object name, for example "si1" for
        // January and "sf12" for December.
        const auto figure = [this, &n](const char* prefix) {
            auto* l = new QLabel(kZero, this);
            l->setObjectName(QString::fromLatin1(prefix) + n);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            l->setMinimumWidth(100);
            return l;
        };
        si[i] = figure("si");
        db[i] = figure("db");
        cr[i] = figure("cr");
        sf[i] = figure("sf");
        table->addWidget(m[i], i + 1, 0);
        table->addWidget(si[i], i + 1, 1);
        table->addWidget(db[i], i + 1, 2);
        table->addWidget(cr[i], i + 1, 3);
        table->addWidget(sf[i], i + 1, 4);
        // The handler outlives the loop, so it captures the button's pointer by value instead of
        // relying on the loop index.
        QToolButton* b = m[i];
        // The toggled signal also fires when code changes the checked state, which is why
        // monthToggled blocks signals while it raises another button.
        connect(b, &QToolButton::toggled, this, [this, b](bool down) { monthToggled(b, down); });
    }

    auto* accounts = new QGroupBox(QStringLiteral(" Contas "), this);
    DBGrid1 = readOnlyGrid(accounts, "DBGrid1", {QStringLiteral("CÓDIGO"), QStringLiteral("DESCRIÇÃO")});
    (new QVBoxLayout(accounts))->addWidget(DBGrid1);
    DBGrid2 = readOnlyGrid(this,
                           "DBGrid2",
                           {QStringLiteral("DATA"),
                            QStringLiteral("DOC"),
                            QStringLiteral("LOTE"),
                            QStringLiteral("VALOR"),
                            QStringLiteral("D/C"),
                            QStringLiteral("HISTORICO DO LANCAMENTO")});
    Limpar = button(this, "Limpar", QStringLiteral("&Limpar"));
    Sair = button(this, "Sair", QStringLiteral("&Sair"));

    auto* fields = new QGridLayout;
    fields->addWidget(todas_as_empresas, 0, 0, 1, 3);
    fields->addWidget(todas_as_filiais, 0, 3, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Exercício:"), this), 1, 0);
    fields->addWidget(Ecodi, 1, 1);
    fields->addWidget(new QLabel(QStringLiteral("Plano:"), this), 1, 2);
    fields->addWidget(pco, 1, 3);
    fields->addWidget(new QLabel(QStringLiteral("Conta:"), this), 2, 0);
    fields->addLayout(registers::KeyFieldRow(Edesc, BitBtn2), 2, 1);
    fields->addWidget(Panel3, 2, 2, 1, 3);
    auto* middle = new QHBoxLayout;
    middle->addLayout(table, 3);
    middle->addWidget(accounts, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Limpar);
    buttons->addWidget(Sair);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(middle);
    layout->addWidget(DBGrid2);
    layout->addLayout(buttons);

    setTabOrder(Ecodi, Edesc);
    for (QWidget* w : std::initializer_list<QWidget*> {Ecodi, Edesc})
        w->installEventFilter(enterMovesToNextControlFilter());

    // The callback passes Limpar as the sender, so when the selector runs it, the account and its
    // description are cleared along with the figures.
    m_selector = new registers::CompanyBranchSelector(todas_as_empresas,
                                                      todas_as_filiais,
                                                      registers::CompanyFollowUp::Clear,
                                                      registers::BranchFollowUp::Clear,
                                                      [this] { LimparClick(Limpar); });

    connect(Ecodi, &TTextEdit::exited, this, &TT_sal1::EcodiExit);
    connect(Edesc, &TTextEdit::exited, this, &TT_sal1::EdescExit);
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int row, int) { DBGrid1CellClick(row); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, &TT_sal1::DBGrid1TitleClick);
    connect(Limpar, &QPushButton::clicked, this, [this] { LimparClick(Limpar); });
    connect(Sair, &QPushButton::clicked, this, &TT_sal1::SairClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TT_sal1::BitBtn2Click);
}

void TT_sal1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormActivate();
}

void TT_sal1::closeEvent(QCloseEvent* event)
{
    // The account grid is read again on the next activation.
    m_accountsRead = false;
    DBGrid1->setRowCount(0);
    // Clearing as Limpar removes the account as well, but Ecodi and the month buttons are left as
    // they were.
    LimparClick(Limpar);
    QWidget::closeEvent(event);
}

void TT_sal1::FormActivate()
{
    // Five-digit access codes are typed whole.
    Edesc->setMaxLength(static_cast<int>(session().AccountCodeMask.text().trimmed().size()));
    m_selector->FormActivate();
    // A form that was hidden and shown again without being closed keeps its account list and the
    // order last chosen for it.
    if (!m_accountsRead)
        DBGrid1TitleClick(0);
}

void TT_sal1::monthToggled(QToolButton* button, bool down)
{
    // One group: at most one month down, and the one down may be raised again.
    if (down) {
        for (QToolButton* other : m) {
            if (other != button && other->isChecked()) {
                // Without the blocker, raising the other button would enter monthToggled again and
                // query the month's lines once more than needed.
                const QSignalBlocker block(other);
                other->setChecked(false);
            }
        }
    }
    // This runs for a raised button too: with no month down, m1Click just leaves the line grid
    // empty.
    m1Click();
}

void TT_sal1::EcodiExit()
{
    if (Ecodi->text().trimmed().isEmpty())
        return;
    registers::LookupFiscalYear(Ecodi, pco, registers::fiscalYearVariant(QStringLiteral("TT_sal1.EcodiExit")));
    // Ecodi is read again here and in m1Click, so both work with whatever the field holds after
    // the lookup.
    ShowYearBalances();
    m1Click();
}

void TT_sal1::EdescExit()
{
    const QString code = Edesc->text().trimmed();
    if (code.isEmpty())
        return;
    const std::optional<QString> description =
        journal::AccountDescription(registers::sharedConnection(), session().CurrentPlan, code);
    if (description) {
        Panel3->setText(QStringLiteral(" ") + *description);
    } else {
        dialogs::showMessage(QStringLiteral("Conta Contábil não encontrada !"));
        // The field is emptied before the refresh below, so an unknown code leads to zero figures
        // and no journal lines instead of those of the account shown before.
        Edesc->clear();
        Edesc->setFocus();
    }
    ShowYearBalances();
    m1Click();
}

void TT_sal1::ShowYearBalances()
{
    // Passing this instead of Limpar resets the figures and the line grid but keeps the account,
    // which is read just below. If either key is blank, the zeros set here are what stays on
    // screen.
    LimparClick(this);
    const QString year = Ecodi->text().trimmed();
    const QString account = Edesc->text().trimmed();
    if (year.isEmpty() || account.isEmpty())
        return;
    const SessionState& s = session();
    const std::array<journal::MonthBalance, 12> months =
        journal::YearBalances(registers::sharedConnection(), s.CurrentCompany, s.CurrentBranch, year.toInt(), account);
    for (int i = 0; i < 12; ++i) {
        si[i]->setText(controls::formatAmount(months[i].opening, kFigureFormat));
        db[i]->setText(controls::formatAmount(months[i].debit, kFigureFormat));
        cr[i]->setText(controls::formatAmount(months[i].credit, kFigureFormat));
        sf[i]->setText(controls::formatAmount(months[i].closing, kFigureFormat));
        // Only the opening and closing balances are coloured by sign; the debit and credit columns
        // are left out. The test looks at the formatted text, so it depends on kFigureFormat.
        for (QLabel* l : {si[i], sf[i]})
            setFigureColour(l, l->text().startsWith(QLatin1Char('(')));
    }
}

void TT_sal1::m1Click()
{
    // The grid is emptied before the checks, so an early return cannot leave the lines of another
    // month or account on display.
    DBGrid2->setRowCount(0);
    int month = 0;
    for (int i = 0; i < 12; ++i) {
        // monthToggled keeps at most one button down, so at most one pass sets the month; 0 means
        // that none is down.
        if (m[i]->isChecked())
            month = i + 1;
    }
    if (month == 0 || Ecodi->text().trimmed().isEmpty())
        return;
    const SessionState& s = session();
    const QList<journal::InquiryLine> lines = journal::MonthLines(registers::sharedConnection(),
                                                                  s.CurrentCompany,
                                                                  s.CurrentBranch,
                                                                  Ecodi->text().trimmed().toInt(),
                                                                  month,
                                                                  Edesc->text().trimmed());
    DBGrid2->setRowCount(static_cast<int>(lines.size()));
    for (int row = 0; row < lines.size(); ++row) {
        const journal::InquiryLine& l = lines[row];
        DBGrid2->setItem(row, 0, cell(l.date.toString(QStringLiteral("dd/MM/yyyy"))));
        DBGrid2->setItem(row, 1, cell(l.document));
        DBGrid2->setItem(row, 2, cell(l.batch));
        DBGrid2->setItem(row, 3, cell(FormatMoneyGrouped(l.amount, 0), Qt::AlignRight | Qt::AlignVCenter));
        DBGrid2->setItem(row, 4, cell(l.debit ? QStringLiteral("D") : QStringLiteral("C"), Qt::AlignCenter));
        DBGrid2->setItem(row, 5, cell(l.history));
    }
}

void TT_sal1::DBGrid1CellClick(int row)
{
    // The year is required here because the balances belong to one year. The row check also
    // ensures that column 0 has an item, since DBGrid1TitleClick fills every row it creates.
    if (row < 0 || row >= DBGrid1->rowCount() || Ecodi->text().trimmed().isEmpty())
        return;
    Edesc->setText(DBGrid1->item(row, 0)->text());
    // Setting the text from code does not count as leaving the field, so the exit handler is
    // called directly to show the description, the balances and the lines.
    EdescExit();
}

// The title clicked decides the order: column 1 sorts by description, any other by code.
// FormActivate passes 0 for the first load, so the list opens in code order.
void TT_sal1::DBGrid1TitleClick(int column)
{
    const QList<journal::PlanAccountRow> rows =
        journal::PlanAccounts(registers::sharedConnection(), session().CurrentPlan, column == 1);
    DBGrid1->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        DBGrid1->setItem(r, 0, cell(rows[r].code));
        DBGrid1->setItem(r, 1, cell(rows[r].description));
    }
    // The arrow only displays the order that the query already produced; sorting by the table
    // itself is never switched on.
    DBGrid1->horizontalHeader()->setSortIndicatorShown(true);
    DBGrid1->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
    m_accountsRead = true;
    // A blank year becomes the current one, so clicking an account works straight after the form
    // opens. A year already typed is kept.
    if (Ecodi->text().trimmed().isEmpty())
        Ecodi->setText(QString::number(controls::today().year()));
}

void TT_sal1::LimparClick(QObject* sender)
{
    DBGrid2->setRowCount(0);
    for (int i = 0; i < 12; ++i) {
        for (QLabel* l : {si[i], db[i], cr[i], sf[i]})
            l->setText(kZero);
    }
    // The sender's identity picks the extent of the clearing: only the Limpar pointer also empties
    // the account and its description and returns the focus to Edesc.
    if (sender == Limpar) {
        Edesc->clear();
        Panel3->clear();
        Edesc->setFocus();
    }
}

void TT_sal1::SairClick()
{
    close();
}

void TT_sal1::BitBtn2Click()
{
    registers::OpenLookupForm(QStringLiteral("TTcco2"), QStringLiteral("C"), this);
}
