/*
 * Corrects or deletes single lines of a listed document through a panel laid over the form. A
 * double click copies the grid row into two groups: a disabled one that keeps the line as it was,
 * and so its key, and one for the changes. While the panel is open, m_totals leaves the open line
 * out. Giving up puts it back, deleting leaves it out, and altering adds the changed line instead.
 * The database is written first; the grid, the listed document and the totals follow only when
 * that succeeded.
 */
#include "journal/Exc2.h"

#include "controls/EnterMovesToNextControl.h"
#include "frame/Generic.h"
#include "journal/EntryFormParts.h"
#include "journal/PostJournalDocument.h"
#include "platform/Dialogs.h"
#include "platform/WindowPlacement.h"
#include "registers/FormBehaviour.h"
#include "registers/LookupAnswers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using journal::named;

const QString kAccountNotFound = QStringLiteral("Não encontrei a Conta Contabil");
// Must match the message of ValidatePostingAccount letter for letter: con_nExit compares with it
// to show this form's own wording instead. With any difference the other message is shown as it
// comes.
const QString kEngineAccountNotFound = QStringLiteral("Conta Contabil não encontrada");
const QString kDeletionDifference = QStringLiteral("Lançamentos ficarão com diferença. Você Confirma ?");
const QString kAlterationDifference = QStringLiteral("Documento ficará com diferença. Você Confirma ?");
// Four blanks stand for a line without cost centre. LancaDblClick compares the cell with exactly
// this text, so an empty cell leaves the field enabled.
const QString kNoCostCentre = QStringLiteral("    ");
constexpr int kHistoryPart = 60;
const QPoint kPanelPosition(1, 192);

QLabel* panelLabel(QWidget* parent, const char* name)
{
    auto* l = named(new QLabel(parent), name);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(120);
    return l;
}

QLineEdit* historyEdit(QWidget* parent, const char* name)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setMaxLength(kHistoryPart);
    return e;
}

} // namespace

using journal::Side;

TT_Exclusao2::TT_Exclusao2(QWidget* parent)
    : PostedDocumentForm(
          QStringLiteral("TT_Exclusao2"),
          QStringLiteral("Manutenção de Lançamentos Contábeis"),
          {QStringLiteral("Nº do Docum:"), QStringLiteral("Mes Contabil não encontrado"), QStringLiteral("C"), true},
          parent)
{
    buildPanel();
    // LancaDblClick works on the grid's current row, so the clicked cell is made current first.
    connect(Lanca, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        Lanca->setCurrentCell(row, col);
        LancaDblClick();
    });
    LimparClick();
}

void TT_Exclusao2::buildPanel()
{
    // The panel belongs to no layout of the form; placePanel gives it its geometry. It fills its
    // own background so that the controls beneath do not show through.
    pagina2 = named(new QGroupBox(QStringLiteral("ATUALIZAÇÃO DO LANÇAMENTO CONTÁBIL"), this), "pagina2");
    pagina2->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(pagina2);

    auto* current = named(new QGroupBox(QStringLiteral(" Lançamento  Atual "), pagina2), "GroupBox1");
    // Disabled because account, side and sequence of this group identify the stored row:
    // listedIndex and openLine read them back when the line is written.
    current->setEnabled(false);
    auto* cg = new QGridLayout(current);
    con_a = named(new TTextEdit(current), "con_a");
    des_con_a = panelLabel(current, "des_con_a");
    des_con2_a = panelLabel(current, "des_con2_a");
    deb_a = named(new QRadioButton(QStringLiteral("Débito"), current), "deb_a");
    // Qt makes radio buttons exclusive among those of one parent, so this pair and the pair of the
    // other group are chosen independently.
    cre_a = named(new QRadioButton(QStringLiteral("Crédito"), current), "cre_a");
    val_a = named(new TCurrencyEdit(current), "val_a");
    ccu_a = named(new TTextEdit(current), "ccu_a");
    his_a = historyEdit(current, "his_a");
    his_a2 = historyEdit(current, "his_a2");
    his_a3 = historyEdit(current, "his_a3");

    auto* changes = named(new QGroupBox(QStringLiteral(" Faça as Alterações necessárias  "), pagina2), "GroupBox2");
    auto* ng = new QGridLayout(changes);
    con_n = named(new TTextEdit(changes), "con_n");
    SpeedButton1 = named(new QPushButton(QStringLiteral("..."), changes), "SpeedButton1");
    SpeedButton1->setToolTip(QStringLiteral("Consulta Conta Contábil"));
    SpeedButton1->setFixedWidth(28);
    registers::MakeSpeedButton(SpeedButton1);
    des_con_n = panelLabel(changes, "des_con_n");
    des_con2_n = panelLabel(changes, "des_con2_n");
    deb_n = named(new QRadioButton(QStringLiteral("Débito"), changes), "deb_n");
    cre_n = named(new QRadioButton(QStringLiteral("Crédito"), changes), "cre_n");
    val_n = named(new TCurrencyEdit(changes), "val_n");
    val_n->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ccu_n = named(new TTextEdit(changes), "ccu_n");
    ccu_n->setMaxLength(4);
    his_n = historyEdit(changes, "his_n");
    his_n2 = historyEdit(changes, "his_n2");
    his_n3 = historyEdit(changes, "his_n3");

    // Both groups get the same grid. The current line has no lookup button, and its column 2 stays
    // empty so that the fields keep their columns.
    const auto place = [](QGridLayout* g,
                          QWidget* parent,
                          TTextEdit* con,
                          QWidget* lookup,
                          QLabel* des,
                          QLabel* des2,
                          QRadioButton* deb,
                          QRadioButton* cre,
                          TCurrencyEdit* val,
                          TTextEdit* ccu,
                          QLineEdit* h1,
                          QLineEdit* h2,
                          QLineEdit* h3) {
        g->addWidget(new QLabel(QStringLiteral("Conta:"), parent), 0, 0);
        g->addWidget(con, 0, 1);
        if (lookup)
            g->addWidget(lookup, 0, 2);
        g->addWidget(des, 0, 3, 1, 2);
        g->addWidget(des2, 0, 5);
        g->addWidget(new QLabel(QStringLiteral("Valor:"), parent), 1, 0);
        g->addWidget(val, 1, 1);
        g->addWidget(deb, 1, 3);
        g->addWidget(cre, 1, 4);
        g->addWidget(new QLabel(QStringLiteral("C/Custo:"), parent), 1, 5);
        g->addWidget(ccu, 1, 6);
        g->addWidget(new QLabel(QStringLiteral("Histórico:"), parent), 2, 0);
        g->addWidget(h1, 2, 1, 1, 6);
        g->addWidget(h2, 3, 1, 1, 6);
        g->addWidget(h3, 4, 1, 1, 6);
    };
    place(cg, current, con_a, nullptr, des_con_a, des_con2_a, deb_a, cre_a, val_a, ccu_a, his_a, his_a2, his_a3);
    place(ng, changes, con_n, SpeedButton1, des_con_n, des_con2_n, deb_n, cre_n, val_n, ccu_n, his_n, his_n2, his_n3);
    layout->addWidget(current);
    layout->addWidget(changes);

    // Never shown: it carries the line's sequence from the double click to the write.
    sequencial = named(new QLabel(pagina2), "sequencial");
    sequencial->hide();
    auto* buttons = new QHBoxLayout;
    // Enter from the last history part lands on Alterar, and Enter on a button presses it.
    BitBtn1 = journal::actionButton(pagina2, "BitBtn1", QStringLiteral("&Desistir"), true);
    Excluir = journal::actionButton(pagina2, "Excluir", QStringLiteral("&Excluir Lançamento"), true);
    Alterar = journal::actionButton(pagina2, "Alterar", QStringLiteral("&Alterar Lançamento"), true);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(Excluir);
    buttons->addWidget(Alterar);
    layout->addLayout(buttons);

    // Alterar comes before the other two buttons here, although it stands last in the row.
    const QList<QWidget*> order = {con_n, val_n, deb_n, cre_n, ccu_n, his_n, his_n2, his_n3, Alterar, Excluir, BitBtn1};
    for (int i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    // The first eight entries are the input fields. A field added to the order has to raise this
    // count, or Enter will not move on from it.
    for (QWidget* w : order.mid(0, 8))
        w->installEventFilter(enterMovesToNextControlFilter());
    pagina2->hide();

    connect(con_n, &EditBase::exited, this, &TT_Exclusao2::con_nExit);
    connect(SpeedButton1, &QPushButton::clicked, this, &TT_Exclusao2::SpeedButton1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TT_Exclusao2::BitBtn1Click);
    connect(Excluir, &QPushButton::clicked, this, &TT_Exclusao2::ExcluirClick);
    connect(Alterar, &QPushButton::clicked, this, &TT_Exclusao2::AlterarClick);
}

void TT_Exclusao2::FormActivate()
{
    // Read at each activation, so the account fields follow the mask the session holds then.
    const int codeLength = static_cast<int>(session().AccountCodeMask.text().trimmed().size());
    con_a->setMaxLength(codeLength);
    con_n->setMaxLength(codeLength);
    closePanel();
    PostedDocumentForm::FormActivate();
}

// LancaDblClick tests the side cell against exactly "D"; with another text here a debit would open
// as a credit.
QString TT_Exclusao2::sideText(Side side) const
{
    return side == Side::Debit ? QStringLiteral("D") : QStringLiteral("C");
}

// Padding gives each part a fixed place, which LancaDblClick relies on to cut the text apart
// again: the second part starts at position 60 and the third at 120, even when the first is only
// "ABC".
QString TT_Exclusao2::historyText(const journal::ListedLine& line) const
{
    return PadRightCut(line.history1, kHistoryPart) + PadRightCut(line.history2, kHistoryPart) + line.history3;
}

Side TT_Exclusao2::oldSide() const
{
    return deb_a->isChecked() ? Side::Debit : Side::Credit;
}

Side TT_Exclusao2::newSide() const
{
    return deb_n->isChecked() ? Side::Debit : Side::Credit;
}

journal::ReversalContext TT_Exclusao2::context() const
{
    return {m_plan, session().ClassifierMask, session().StockWarehouse};
}

// Finds the open line by its old key, whatever was typed in the other group. The side counts too,
// since two halves of an entry may share one sequence. Returns -1 when no line matches.
qsizetype TT_Exclusao2::listedIndex() const
{
    const QString account = con_a->text().trimmed();
    const int sequence = sequencial->text().toInt();
    for (qsizetype i = 0; i < m_document.lines.size(); ++i) {
        const journal::ListedLine& l = m_document.lines.at(i);
        if (l.sequence == sequence && l.account.trimmed() == account && l.side == oldSide())
            return i;
    }
    return -1;
}

journal::StoredLineKey TT_Exclusao2::openLine() const
{
    journal::StoredLineKey key {con_a->text().trimmed(), sequencial->text().toInt(), oldSide()};
    // The line must still be as listed: another desk's alteration since is not overwritten.
    if (const qsizetype i = listedIndex(); i >= 0) {
        // Taken from the listed document and not from the panel, whose texts were cut out of the
        // padded grid cell. Without a match the key carries no content and the write compares
        // none.
        const journal::ListedLine& l = m_document.lines.at(i);
        key.listed = journal::StoredLineContent {l.amount, l.history1, l.history2, l.history3, l.costCentre};
    }
    return key;
}

// Undoes only the hiding and disabling. The totals are left as they are, so each caller settles
// them itself.
void TT_Exclusao2::closePanel()
{
    pagina2->hide();
    g0->setEnabled(true);
    todas_as_empresas->setEnabled(true);
}

void TT_Exclusao2::LancaDblClick()
{
    const int row = Lanca->currentRow();
    // With the panel already open, a second line would be taken out of the totals while the first
    // was never put back.
    if (!m_key || !isLine(row) || pagina2->isVisible())
        return;
    const QString history = Lanca->cell(ColHistory, row);
    Currency amount;
    Currency::fromText(Lanca->cell(ColAmount, row), amount);
    const bool debit = Lanca->cell(ColSide, row) == QLatin1String("D");

    sequencial->setText(Lanca->cell(ColNumber, row));
    con_a->setText(Lanca->cell(ColAccount, row));
    des_con_a->setText(Lanca->cell(ColDescription, row));
    val_a->setValue(amount);
    (debit ? deb_a : cre_a)->setChecked(true);
    ccu_a->setText(Lanca->cell(ColCostCentre, row));
    his_a->setText(history.mid(0, kHistoryPart));
    his_a2->setText(history.mid(kHistoryPart, kHistoryPart));
    his_a3->setText(history.mid(2 * kHistoryPart, kHistoryPart));
    des_con2_a->setText(Lanca->cell(ColClassifier, row));

    // The new values start as a copy of the old ones, so the user retypes only what changes. The
    // descriptions come from the grid too; the account is looked up only on leaving its field.
    con_n->setText(con_a->text());
    des_con_n->setText(des_con_a->text());
    val_n->setValue(amount);
    (debit ? deb_n : cre_n)->setChecked(true);
    ccu_n->setText(ccu_a->text());
    ccu_n->setEnabled(ccu_a->text() != kNoCostCentre);
    des_con2_n->setText(des_con2_a->text());
    his_n->setText(his_a->text().trimmed());
    his_n2->setText(his_a2->text().trimmed());
    his_n3->setText(his_a3->text().trimmed());

    // Remembered because the deletion and the alteration must update this row, wherever the grid's
    // current cell is by then.
    m_openRow = row;
    // From here on the totals are those of the document without this line. With 100 on both sides,
    // opening a debit of 30 shows 70 against 100.
    m_totals = journal::TotalsWith(m_totals, oldSide(), -amount);
    showTotals();
    // The identification stays locked while the panel is open, so the document cannot change under
    // the line being edited.
    g0->setEnabled(false);
    todas_as_empresas->setEnabled(false);
    placePanel();
    pagina2->raise();
    pagina2->show();
    con_n->setFocus(Qt::OtherFocusReason);
}

void TT_Exclusao2::placePanel()
{
    // The form grows, within the screen, until the whole panel fits between the totals and the
    // form's own buttons; where the screen is too short, the panel rises over the identification,
    // which it disables anyway.
    const QSize hint = pagina2->sizeHint();
    // The height from the top of the buttons to the lower edge of the form, plus a gap of 4. In a
    // form 500 high with Limpar at 460 this is 44.
    const int buttonsRow = height() - Limpar->mapTo(this, QPoint(0, 0)).y() + 4;
    const QSize room = placement::growToShow(
        this, QSize(hint.width() + 2 * kPanelPosition.x(), kPanelPosition.y() + hint.height() + buttonsRow));
    // With a panel 300 high and 44 for the buttons, a form 536 high leaves the top at 192. One of
    // 480 gives 480 - 44 - 300 = 136, so the panel rises. A negative result becomes 0, and the
    // height is then cut to the room there is.
    const int top = std::max(0, std::min(kPanelPosition.y(), room.height() - buttonsRow - hint.height()));
    pagina2->setGeometry(
        QRect(QPoint(kPanelPosition.x(), top),
              QSize(room.width() - 2 * kPanelPosition.x(), std::min(hint.height(), room.height() - top))));
}

void TT_Exclusao2::SpeedButton1Click()
{
    registers::OpenLookupForm(QStringLiteral("TTcco2"), QStringLiteral("I"), this);
}

void TT_Exclusao2::con_nExit()
{
    // Cleared first, so that an empty or refused code does not keep the description and classifier
    // of the account before it.
    des_con_n->clear();
    des_con2_n->clear();
    const QString code = con_n->text().trimmed();
    // An empty account may be left without a message; AlterarClick refuses it later.
    if (code.isEmpty())
        return;
    const journal::PostingAccount account =
        journal::ValidatePostingAccount(registers::sharedConnection(), m_plan, code);
    if (!account.ok()) {
        dialogs::showMessage(account.message == kEngineAccountNotFound ? kAccountNotFound : account.message);
        // The emptied field lets the user leave it again without meeting the same message.
        con_n->clear();
        con_n->setFocus(Qt::OtherFocusReason);
        return;
    }
    des_con_n->setText(account.description);
    des_con2_n->setText(account.classifier);
    // An account with this flag takes no cost centre: what was typed is replaced by blanks and the
    // field is locked until another account is accepted.
    if (account.costCentreFlag == QLatin1String("1")) {
        ccu_n->setText(kNoCostCentre);
        ccu_n->setEnabled(false);
    } else {
        ccu_n->setEnabled(true);
    }
}

void TT_Exclusao2::BitBtn1Click()
{
    // Uses the old side and amount and not the edited ones, so the totals return exactly to what
    // they were before the line was opened: 70 goes back to 100.
    m_totals = journal::TotalsWith(m_totals, oldSide(), val_a->value());
    showTotals();
    closePanel();
}

void TT_Exclusao2::ExcluirClick()
{
    if (!m_key)
        return;
    // The open line is already out of the totals, so this tests the document as the deletion would
    // leave it. Answering no keeps the panel open with nothing written.
    if (journal::TotalsDiffer(m_totals) && !dialogs::confirm(kDeletionDifference))
        return;
    try {
        journal::DeleteEntryLine(registers::sharedConnection(), *m_key, openLine(), context());
    } catch (const journal::JournalError& e) {
        dialogs::showMessage(e.message());
        // The panel stays open and the totals still lack the line, so the user may try again or
        // give up, which puts it back.
        return;
    }
    // The disabled group still holds the key of the deleted line, so it can be looked up after the
    // write.
    if (const qsizetype i = listedIndex(); i >= 0)
        m_document.lines.removeAt(i);
    const int row = m_openRow;
    const int last = Lanca->rowCount() - 1;
    // Closes the gap without changing the number of rows. With five rows and row 2 deleted, rows 3
    // and 4 move up and row 4 is then emptied.
    for (int r = row; r < last; ++r)
        for (int col = 0; col < ColumnCount; ++col)
            Lanca->setCell(col, r, Lanca->cell(col, r + 1));
    for (int col = 0; col < ColumnCount; ++col)
        Lanca->setCell(col, last, QString());
    // The totals are not restored here, because they already describe the document without the
    // line.
    closePanel();
}

void TT_Exclusao2::AlterarClick()
{
    if (!m_key)
        return;
    const journal::ChangedLine changed {con_n->text().trimmed(),
                                        newSide(),
                                        val_n->value(),
                                        his_n->text(),
                                        his_n2->text(),
                                        his_n3->text(),
                                        ccu_n->text()};
    // The same check AlterEntryLine makes, done here first so that the focus can go to the field
    // at fault and no difference is confirmed for a change that would be refused.
    const journal::ChangeCheck check = journal::CheckChangedLine(changed);
    if (!check.ok()) {
        dialogs::showMessage(check.message);
        QWidget* field = check.field == journal::ChangeField::Account ? static_cast<QWidget*>(con_n)
            : check.field == journal::ChangeField::Amount             ? static_cast<QWidget*>(val_n)
                                                                      : static_cast<QWidget*>(his_n);
        field->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Kept apart from m_totals until the write succeeds, so a refused or declined change is not
    // counted twice at the next try. With 70 against 100, a debit of 40 gives 110 and asks, while
    // one of 30 balances and does not.
    const journal::DocumentTotals totals = journal::TotalsWith(m_totals, changed.side, changed.amount);
    if (journal::TotalsDiffer(totals) && !dialogs::confirm(kAlterationDifference))
        return;
    try {
        journal::AlterEntryLine(
            registers::sharedConnection(), *m_key, {m_document.date, m_document.batch}, openLine(), changed, context());
    } catch (const journal::JournalError& e) {
        dialogs::showMessage(e.message());
        return;
    }
    // Looked up before the entry is replaced: afterwards it may carry another account or side, and
    // the old key would no longer find it.
    const qsizetype listed = listedIndex();
    m_totals = totals;
    showTotals();
    journal::ListedLine line;
    line.sequence = sequencial->text().toInt();
    line.account = changed.account;
    line.description = des_con_n->text();
    line.amount = changed.amount;
    line.side = changed.side;
    line.history1 = changed.history1;
    line.history2 = changed.history2;
    line.history3 = changed.history3;
    line.costCentre = changed.costCentre;
    line.classifier = des_con2_n->text();
    // What the next write of this line compares with: the line as this desk stored it.
    if (listed >= 0) {
        // Rounded and cut just as AlterEntryLine writes it, so 10.004 is kept as 10.00. If the
        // listing held the typed amount, the next write of this line would take the difference for
        // another desk's alteration and refuse.
        journal::ListedLine stored = line;
        stored.amount = changed.amount.roundedToCents();
        stored.history1 = changed.history1.left(60);
        stored.history2 = changed.history2.left(60);
        stored.history3 = changed.history3.left(60);
        m_document.lines[listed] = stored;
    }
    fillRow(m_openRow, line);
    closePanel();
}

void TT_Exclusao2::LimparClick()
{
    // The panel is null until buildPanel has run, so a call before that only clears the base form.
    if (pagina2)
        closePanel();
    PostedDocumentForm::LimparClick();
}
