/*
 * Shows one account's ledger lines for a month together with its four balances. Leaving the
 * account field checks the code and shows its description, then runs DBGrid1TitleClick, which
 * reloads both balances and lines. The month comes from the shared line query form, and the
 * connection and plan from the session.
 */
#include "reports/C_razao.h"

#include "controls/CharEdit.h"
#include "controls/EnterMovesToNextControl.h"
#include "frame/Generic.h"
#include "journal/BalanceInquiry.h"
#include "platform/Dialogs.h"
#include "registers/FormBehaviour.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace reports;

namespace {

QLabel* amountLabel(QWidget* parent, const char* name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setMinimumWidth(110);
    return l;
}

void showBalance(QLabel* label, Currency amount, bool redBelowZero)
{
    label->setText(FormatMoneyGrouped(amount, 14));
    if (!redBelowZero)
        return;
    // Black is set explicitly as well, because the label is reused and would stay red after an
    // earlier negative balance.
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, amount.isNegative() ? QColor(Qt::red) : QColor(Qt::black));
    label->setPalette(p);
}

} // namespace

Tcon_razao::Tcon_razao(QWidget* parent)
    : LineQueryForm(
          QStringLiteral("Tcon_razao"), QStringLiteral("Consulta Razão"), QStringLiteral("Mês Contabil:"), parent)
{
    ci = new TTextEdit(this);
    ci->setObjectName(QStringLiteral("ci"));
    Panel2 = new QLabel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameShape(QFrame::StyledPanel);
    // The row numbers count from the rows the base form has already added, so a change there moves
    // these two.
    fields()->insertRow(3, QStringLiteral("Conta Contábil:"), ci);
    fields()->insertRow(4, Panel2);

    GroupBox1 = new QGroupBox(QStringLiteral(" Saldos "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* box = new QFormLayout(GroupBox1);
    sant = amountLabel(GroupBox1, "sant");
    deb = amountLabel(GroupBox1, "deb");
    cre = amountLabel(GroupBox1, "cre");
    sfin = amountLabel(GroupBox1, "sfin");
    box->addRow(QStringLiteral("Anterior:"), sant);
    box->addRow(QStringLiteral("Débito:"), deb);
    box->addRow(QStringLiteral("Crédito:"), cre);
    box->addRow(QStringLiteral("Final:"), sfin);
    body()->addWidget(GroupBox1);

    setGridColumns(ledgerQueryTitles(),
                   {QStringLiteral("L_DAT"),
                    QStringLiteral("L_DOC"),
                    QStringLiteral("L_LOT"),
                    QString(),
                    QString(),
                    QStringLiteral("L_HIS"),
                    QStringLiteral("L_PAR"),
                    QStringLiteral("L_CCU")});
    body()->addWidget(DBGrid1, 1);

    ci->installEventFilter(enterMovesToNextControlFilter());
    connect(ci, &EditBase::exited, this, &Tcon_razao::ciExit);
}

void Tcon_razao::showEvent(QShowEvent* event)
{
    // The account code takes the length of the current company's codes.
    ci->setMaxLength(int(session().AccountCodeMask.text().trimmed().size()));
    LineQueryForm::showEvent(event);
}

void Tcon_razao::ciExit()
{
    // Cleared first, so an empty or unknown code does not keep the description of the account
    // before it.
    Panel2->clear();
    const QString account = ci->text().trimmed();
    if (!account.isEmpty()) {
        const std::optional<QString> description =
            journal::AccountDescription(registers::sharedConnection(), session().CurrentPlan, account);
        if (description) {
            Panel2->setText(*description);
        } else {
            dialogs::showMessage(QStringLiteral("Conta Contabil não encontrada..."));
            // Emptying the field also settles the call below: DBGrid1TitleClick finds no account,
            // empties the grid and returns without a query.
            ci->clear();
            ci->setFocus();
        }
    }
    DBGrid1TitleClick(0);
}

void Tcon_razao::DBGrid1TitleClick(int column)
{
    // The old lines go before the input is checked, so they never stand under an account or month
    // they do not belong to.
    DBGrid1->titles()->setOrderedSection(-1);
    DBGrid1->rows()->setRows({});
    const std::optional<QueryMonth> month = typedMonth();
    const QString account = ci->text().trimmed();
    if (!month || account.isEmpty())
        return;
    for (QLabel* l : {sant, deb, cre, sfin})
        l->clear();
    const LedgerQueryBalances b =
        LedgerQueryBalancesOf(registers::sharedConnection(), month->scope, month->year, month->month, account);
    // Only the previous and final balances can turn red; the debit and credit totals keep the
    // label's normal colour.
    showBalance(sant, b.previous, true);
    showBalance(deb, b.debit, false);
    showBalance(cre, b.credit, false);
    showBalance(sfin, b.final, true);
    // Month and account are copied, so the grid's callback keeps the values the balances were read
    // for, even if the fields are edited later.
    DBGrid1->setRowsInOrder([m = *month, account](int c) {
        return registers::FetchLookupRows(registers::sharedConnection(), LedgerQueryStatement(m, account, c));
    });
    DBGrid1->SortGridByTitle(column);
}
