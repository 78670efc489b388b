/*
 * Lets a user type a document as pairs, a debit and a credit account sharing one amount and
 * history, and posts them as journal lines. Leaving the date checks the period and proposes a
 * number; leaving the number looks for a stored document, which is loaded if the user agrees.
 * IncluirClick checks the pair and writes it to the first free row, and FecharClick turns the rows
 * back into lines for the posting. Loaded rows carry a stored flag and m_loaded keeps the date and
 * number they came from, so the two must be set and cleared together.
 */
#include "journal/Dig_l2.h"

#include "controls/EnterMovesToNextControl.h"
#include "frame/Generic.h"
#include "frame/Help.h"
#include "journal/CounterEntries.h"
#include "journal/EntryFormParts.h"
#include "journal/JournalEntryRules.h"
#include "journal/PostJournalDocument.h"
#include "platform/Dialogs.h"
#include "platform/WindowPlacement.h"
#include "registers/FormBehaviour.h"
#include "registers/LookupAnswers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace journal;

namespace {

const QString kHistoryNotFound = QStringLiteral("Histórico não encontrado");
const QString kPendingLines = QStringLiteral("Existem lançamentos pendentes, Confirme a Saida");
const QString kLoadStored = QStringLiteral("Documento já existe, gostaria de carrega-lo agora ?");
const QString kFirstBatch = QStringLiteral("00");
// The lines of a loaded document are only ever added to that document.
const QString kLoadedDocumentChanged = QStringLiteral(
    "Data ou Nº do Documento diferente do documento carregado.\r\nLimpe a tela para lançar outro documento.");

QLabel* descriptionPanel(QWidget* parent, const char* name)
{
    auto* panel = named(new QLabel(parent), name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setMinimumWidth(280);
    return panel;
}

} // namespace

TT_Digl2::TT_Digl2(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TT_Digl2"));
    setWindowTitle(QStringLiteral("Digitação de Documentos - Partida Simples"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    placement::centreWhenShown(this);
    frame::setHelpContext(this, 2000);
    // LimparClick works on the controls and switches Incluir off, so it has to come after they are
    // built and before Incluir is enabled below.
    buildControls();
    LimparClick();
    // Available from the start; the header's exits and a clear take it away again.
    Incluir->setEnabled(true);
    setFixedSize(sizeHint());
}

TT_Digl2::~TT_Digl2() = default;

void TT_Digl2::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    // This form has no branch list, so the selector further down also gets a null list and no
    // branch follow-up. The branch used is the session's current one.
    layout->addLayout(companyBranchLists(this, todas_as_empresas, nullptr));

    auto* ident = named(new QGroupBox(QStringLiteral(" Identificação "), this), "GroupBox1");
    auto* identGrid = new QGridLayout(ident);
    dat = named(new TDataEdit(ident), "dat");
    dat->setTag(1);
    doc = named(new TTextEdit(ident), "doc");
    doc->setMaxLength(3);
    lote = named(new TTextEdit(ident), "lote");
    lote->setTag(1);
    lote->setMaxLength(2);
    pco = named(new TTextEdit(ident), "pco");
    pco->setMaxLength(3);
    pco->setReadOnly(true);
    pco->setFocusPolicy(Qt::NoFocus);
    bot_doc = lookupButton(ident, "bot_doc", QStringLiteral("Consulta Documentos"));
    identGrid->addWidget(new QLabel(QStringLiteral("Data:"), ident), 0, 0);
    identGrid->addWidget(dat, 0, 1);
    identGrid->addWidget(new QLabel(QStringLiteral("Nº do Documento:"), ident), 0, 2);
    identGrid->addWidget(doc, 0, 3);
    identGrid->addWidget(bot_doc, 0, 4);
    identGrid->addWidget(new QLabel(QStringLiteral("Nº do Lote:"), ident), 0, 5);
    identGrid->addWidget(lote, 0, 6);
    identGrid->addWidget(new QLabel(QStringLiteral("Plano de Contas:"), ident), 0, 7);
    identGrid->addWidget(pco, 0, 8);
    layout->addWidget(ident);

    auto* entry = named(new QGroupBox(QStringLiteral(" Lançamento "), this), "GroupBox2");
    auto* lineGrid = new QGridLayout(entry);
    deb = named(new TTextEdit(entry), "deb");
    BitBtn1 = lookupButton(entry, "BitBtn1", QStringLiteral("Consulta Conta Contábil"));
    des_deb = descriptionPanel(entry, "des_deb");
    cre = named(new TTextEdit(entry), "cre");
    BitBtn2 = lookupButton(entry, "BitBtn2", QStringLiteral("Consulta Conta Contábil"));
    des_cre = descriptionPanel(entry, "des_cre");
    val = named(new TCurrencyEdit(entry), "val");
    val->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lineGrid->addWidget(new QLabel(QStringLiteral("Conta Débito:"), entry), 0, 0);
    lineGrid->addWidget(deb, 0, 1);
    lineGrid->addWidget(BitBtn1, 0, 2);
    lineGrid->addWidget(des_deb, 0, 3);
    lineGrid->addWidget(new QLabel(QStringLiteral("Conta Crédito:"), entry), 1, 0);
    lineGrid->addWidget(cre, 1, 1);
    lineGrid->addWidget(BitBtn2, 1, 2);
    lineGrid->addWidget(des_cre, 1, 3);
    lineGrid->addWidget(new QLabel(QStringLiteral("Valor:"), entry), 2, 0);
    lineGrid->addWidget(val, 2, 1);
    layout->addWidget(entry);

    auto* history = named(new QGroupBox(QStringLiteral(" Histórico "), this), "GroupBox3");
    auto* historyGrid = new QGridLayout(history);
    his = named(new TTextEdit(history), "his");
    his->setMaxLength(3);
    BitBtn3 = lookupButton(history, "BitBtn3", QStringLiteral("Consulta Histórico"));
    // his1 is declared as a plain QLineEdit, so its entry hook is set through the HistoryEdit
    // pointer. The history lines need no exit hook, because this form does not carry a history
    // over to the next pair.
    auto* first = named(new HistoryEdit(history), "his1");
    first->onEnter = [this] { his1Enter(); };
    his1 = first;
    his2 = named(new QLineEdit(history), "his2");
    his3 = named(new QLineEdit(history), "his3");
    for (QLineEdit* h : {his1, his2, his3})
        h->setMaxLength(kHistoryPart);
    historyGrid->addWidget(his, 0, 0);
    historyGrid->addWidget(BitBtn3, 0, 1);
    historyGrid->addWidget(his1, 0, 2);
    historyGrid->addWidget(his2, 1, 2);
    historyGrid->addWidget(his3, 2, 2);
    layout->addWidget(history);

    layout->addLayout(entryButtonBar(this, Incluir, Fechar, Limpar, Sair, true));

    titulo = named(new QLabel(QStringLiteral("LANÇAMENTOS"), this), "titulo");
    titulo->setAlignment(Qt::AlignCenter);
    layout->addWidget(titulo);
    Lanca = entryGrid(this,
                      {{"Nº", 32},
                       {"DÉBITO", 60},
                       {"CRÉDITO", 60},
                       {"VALOR", 90},
                       {"HISTÓRICO", 300},
                       {"CLASS_DEBITO", 110},
                       {"CLASS_CREDITO", 110}},
                      InitialRows,
                      240);
    Lanca->columns()->items(ColAmount)->setAlignment(Qt::AlignRight);
    layout->addWidget(Lanca, 1);

    const QList<QWidget*> order = {dat, doc, lote, deb, cre, val, his, his1, his2, his3, Incluir, Fechar, Limpar, Sair};
    for (int i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    // The first ten entries of order are the input fields, from dat to his3; the four buttons
    // after them are left out. A field added to the list or taken from it changes this count.
    for (QWidget* w : order.mid(0, 10))
        w->installEventFilter(enterMovesToNextControlFilter());

    m_selector = new registers::CompanyBranchSelector(
        todas_as_empresas, nullptr, registers::CompanyFollowUp::Clear, registers::BranchFollowUp::Nothing, [this] {
            LimparClick();
        });

    // val and the three history lines have no handler here that enables or disables Incluir. What
    // they hold is read when IncluirClick runs.
    connect(dat, &EditBase::exited, this, &TT_Digl2::datExit);
    connect(doc, &EditBase::exited, this, &TT_Digl2::docExit);
    connect(deb, &EditBase::exited, this, &TT_Digl2::debExit);
    connect(cre, &EditBase::exited, this, &TT_Digl2::creExit);
    connect(his, &EditBase::exited, this, &TT_Digl2::hisExit);
    connect(lote, &EditBase::exited, this, [this] {
        if (lote->text().trimmed().isEmpty())
            lote->setText(kFirstBatch);
    });
    connect(Incluir, &QPushButton::clicked, this, &TT_Digl2::IncluirClick);
    connect(Fechar, &QPushButton::clicked, this, &TT_Digl2::FecharClick);
    connect(Limpar, &QPushButton::clicked, this, &TT_Digl2::LimparClick);
    connect(Sair, &QPushButton::clicked, this, &TT_Digl2::SairClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TT_Digl2::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TT_Digl2::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TT_Digl2::BitBtn3Click);
    connect(bot_doc, &QPushButton::clicked, this, &TT_Digl2::bot_docClick);
}

void TT_Digl2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormActivate();
}

void TT_Digl2::closeEvent(QCloseEvent* event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

// A six-character mask gives both account fields a limit of 6, and a blank mask falls back to 4.
// The focus goes to the date while no number is present, so showing the form again does not pull
// the user out of a document in progress.
void TT_Digl2::FormActivate()
{
    // The account fields hold a whole access code of the company's mask.
    const int width = static_cast<int>(session().AccountCodeMask.text().trimmed().size());
    deb->setMaxLength(width > 0 ? width : 4);
    cre->setMaxLength(deb->maxLength());
    m_selector->FormActivate();
    if (!dat->hasFocus() && doc->text().trimmed().isEmpty())
        dat->setFocus(Qt::OtherFocusReason);
}

std::optional<QDate> TT_Digl2::documentDate() const
{
    return typedDate(dat);
}

// A blank or unreadable date skips the period check without a message. The plan is taken over
// before the result is tested, and accountExit, the loading and the posting then read it from the
// session.
void TT_Digl2::datExit()
{
    if (const std::optional<QDate> date = documentDate()) {
        Connection& c = registers::sharedConnection();
        const PeriodCheck period = CheckPostingPeriod(c, session().CurrentCompany, *date);
        if (!period.plan.isEmpty())
            session().CurrentPlan = period.plan;
        if (!period.ok()) {
            dialogs::showMessage(period.message);
            dat->clear();
            dat->setFocus(Qt::OtherFocusReason);
        } else {
            pco->setText(period.plan);
            // The number is always proposed afresh for the date's month.
            try {
                // This replaces a number already typed. After a stored document was loaded,
                // leaving the date again can thus put another number in doc, and the comparison
                // with m_loaded in FecharClick then holds back the posting.
                doc->setText(NextDocumentNumber(
                    c, session().CurrentCompany, session().CurrentBranch, date->year(), date->month()));
            } catch (const JournalError& e) {
                dialogs::showMessage(e.message());
            }
        }
    }
    // The date is read a second time because a refused period has cleared it by now, and the
    // lookup must then be off.
    bot_doc->setEnabled(documentDate().has_value());
}

// Both buttons go off first, and the paths below switch back on what their outcome permits. A
// missing date, a failed proposal or a declined loading leaves both off; a free number enables
// both; a loaded document enables Incluir alone, so Fechar waits until IncluirClick has added a
// pair.
void TT_Digl2::docExit()
{
    Fechar->setEnabled(false);
    Incluir->setEnabled(false);
    const std::optional<QDate> date = documentDate();
    if (!date)
        return;
    Connection& c = registers::sharedConnection();
    if (doc->text().trimmed().isEmpty()) {
        try {
            doc->setText(
                NextDocumentNumber(c, session().CurrentCompany, session().CurrentBranch, date->year(), date->month()));
        } catch (const JournalError& e) {
            dialogs::showMessage(e.message());
            return;
        }
        Fechar->setEnabled(true);
        Incluir->setEnabled(true);
        return;
    }
    const std::optional<LoadedDocument> stored = journal::LoadJournalDocument(
        c, session().CurrentCompany, session().CurrentBranch, *date, doc->text().trimmed(), session().CurrentPlan);
    if (!stored) {
        Fechar->setEnabled(true);
        Incluir->setEnabled(true);
        return;
    }
    // Declining empties the number, since the typed one is taken. If the field is then left blank,
    // a new number is proposed.
    if (!dialogs::confirm(kLoadStored)) {
        doc->clear();
        doc->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The stored date is shown in dat and kept in the key, so FecharClick finds both parts equal
    // as long as the user changes neither date nor number.
    dat->setText(controls::formatDate(stored->date, controls::displayDatePattern()));
    m_loaded = LoadedKey {stored->date, doc->text().trimmed()};
    // Emptying the grid first makes firstFreeRow start at row 1. putRow fills a row before the
    // next search, so the pairs land in consecutive rows.
    clearEntryGrid(Lanca, InitialRows);
    for (const EntryPair& pair : PairsOfDocument(stored->lines))
        putRow(firstFreeRow(), pair, true);
    // Pairs may be added to the loaded document.
    Incluir->setEnabled(true);
}

// Serves the debit and the credit field alike. The description is emptied first, so it cannot
// describe an account that was blanked or refused. The classifier is not kept here; IncluirClick
// takes it from its own check.
void TT_Digl2::accountExit(TTextEdit* code, QLabel* description)
{
    description->clear();
    if (code->text().trimmed().isEmpty())
        return;
    const PostingAccount account =
        ValidatePostingAccount(registers::sharedConnection(), session().CurrentPlan, code->text().trimmed());
    if (!account.ok()) {
        dialogs::showMessage(account.message);
        code->clear();
        code->setFocus(Qt::OtherFocusReason);
        return;
    }
    description->setText(account.description);
}

void TT_Digl2::debExit()
{
    accountExit(deb, des_deb);
}

void TT_Digl2::creExit()
{
    accountExit(cre, des_cre);
}

void TT_Digl2::hisExit()
{
    // A standard history code fills the first history line when it is still empty.
    const QString code = his->text().trimmed();
    // Text already in his1 wins over the code, which is then not even looked up.
    if (code.isEmpty() || !his1->text().trimmed().isEmpty())
        return;
    const std::optional<QString> text = StandardHistoryText(registers::sharedConnection(), code);
    if (!text) {
        dialogs::showMessage(kHistoryNotFound);
        his->clear();
        his->setFocus(Qt::OtherFocusReason);
        return;
    }
    splitHistoryInto(text->trimmed(), his1, his2, his3);
}

void TT_Digl2::his1Enter()
{
    selectUpToTextEnd(his1);
}

// Rows fill from 1 without gaps, as single rows are not removed in this form. With rows 1 to 3
// taken the answer is 4. If the search reaches rowCount a row is added, so the returned row can be
// written to at once.
int TT_Digl2::firstFreeRow()
{
    int row = 1;
    while (row < Lanca->rowCount() && !Lanca->cell(ColNumber, row).isEmpty())
        ++row;
    if (row >= Lanca->rowCount())
        Lanca->setRowCount(row + 1);
    return row;
}

// pair.number must not be blank, because firstFreeRow and isPair take a filled number cell as the
// sign of a used row. The stored flag is kept as an object on that same cell, apart from its text.
void TT_Digl2::putRow(int row, const EntryPair& pair, bool stored)
{
    Lanca->setCell(ColNumber, row, pair.number);
    Lanca->setCell(ColDebit, row, pair.debit);
    Lanca->setCell(ColCredit, row, pair.credit);
    Lanca->setCell(ColAmount, row, FormatMoneyPlain(pair.amount, 0));
    // The thirds are padded separately, so the second starts at kHistoryPart and the third at
    // twice that, however short the text is. A history of one and a half parts becomes a full
    // part, a half-filled one and a blank one, since mid() past the end gives an empty string.
    Lanca->setCell(ColHistory,
                   row,
                   PadRightCut(pair.history.mid(0, kHistoryPart), kHistoryPart) +
                       PadRightCut(pair.history.mid(kHistoryPart, kHistoryPart), kHistoryPart) +
                       PadRightCut(pair.history.mid(2 * kHistoryPart, kHistoryPart), kHistoryPart));
    Lanca->setCell(ColDebitClassifier, row, pair.debitClassifier);
    Lanca->setCell(ColCreditClassifier, row, pair.creditClassifier);
    Lanca->setCellObject(ColNumber, row, stored);
}

// Reverses putRow except for the stored flag, which is read through isStored. The history comes
// back with its padding.
EntryPair TT_Digl2::rowPair(int row) const
{
    EntryPair pair;
    pair.number = Lanca->cell(ColNumber, row);
    pair.debit = Lanca->cell(ColDebit, row);
    pair.credit = Lanca->cell(ColCredit, row);
    Currency::fromText(Lanca->cell(ColAmount, row), pair.amount);
    pair.history = Lanca->cell(ColHistory, row);
    pair.debitClassifier = Lanca->cell(ColDebitClassifier, row);
    pair.creditClassifier = Lanca->cell(ColCreditClassifier, row);
    return pair;
}

bool TT_Digl2::isPair(int row) const
{
    return row >= 1 && row < Lanca->rowCount() && !Lanca->cell(ColNumber, row).isEmpty();
}

// isPair is asked first, so an unused row does not count as stored whatever object its cell still
// holds.
bool TT_Digl2::isStored(int row) const
{
    return isPair(row) && Lanca->cellObject(ColNumber, row).toBool();
}

int TT_Digl2::pairCount() const
{
    int count = 0;
    for (int row = 1; row < Lanca->rowCount(); ++row)
        count += isPair(row) ? 1 : 0;
    return count;
}

void TT_Digl2::IncluirClick()
{
    // Both accounts are checked again although their exits did so, because a field can be filled
    // without being left. The classifiers written to the row also come from this result.
    const PairCheck check =
        CheckEntryPair(registers::sharedConnection(), session().CurrentPlan, deb->text(), cre->text(), val->value());
    if (!check.ok()) {
        dialogs::showMessage(check.message);
        switch (check.field) {
        case PairCheck::Field::Debit:
            deb->clear();
            des_deb->clear();
            deb->setFocus(Qt::OtherFocusReason);
            break;
        case PairCheck::Field::Credit:
            cre->clear();
            des_cre->clear();
            cre->setFocus(Qt::OtherFocusReason);
            break;
        // A refused amount stays in the field to be corrected, unlike a refused account, which is
        // cleared. None points to no field and is treated like the amount.
        case PairCheck::Field::Amount:
        case PairCheck::Field::None:
            val->setFocus(Qt::OtherFocusReason);
            break;
        }
        return;
    }
    const int row = firstFreeRow();
    // The numbers in use are passed along because loaded pairs bring their own, so the row index
    // alone may not be enough to number a new pair. The free row has a blank number and stays out
    // of the list.
    QList<int> numbers;
    for (int r = 1; r < Lanca->rowCount(); ++r)
        if (isPair(r))
            numbers.append(Lanca->cell(ColNumber, r).toInt());
    EntryPair pair;
    pair.number = QString::number(PairNumberForRow(row, numbers));
    pair.debit = deb->text().trimmed();
    pair.credit = cre->text().trimmed();
    pair.amount = val->value();
    pair.history = historyOfFields(his1, his2, his3);
    pair.debitClassifier = check.debit.classifier;
    pair.creditClassifier = check.credit.classifier;
    putRow(row, pair, false);
    Lanca->setCurrentCell(row, 0);
    // After a stored document was loaded, this is the step that makes Fechar available: there is
    // now something new to post.
    Fechar->setEnabled(true);

    // The casts give the list one element type, since TTextEdit and QLineEdit pointers are mixed.
    // Date, number and batch are left in place for the next pair.
    for (QLineEdit* field :
         {static_cast<QLineEdit*>(deb), static_cast<QLineEdit*>(cre), static_cast<QLineEdit*>(his), his1, his2, his3})
        field->clear();
    des_deb->clear();
    des_cre->clear();
    val->setValue(Currency());
    // The next pair is added the same way.
    Incluir->setEnabled(true);
    deb->setFocus(Qt::OtherFocusReason);
}

void TT_Digl2::FecharClick()
{
    PostingRequest request;
    request.company = session().CurrentCompany;
    request.branch = session().CurrentBranch;
    request.date = documentDate().value_or(QDate());
    request.number = doc->text().trimmed();
    request.batch = lote->text();
    request.plan = session().CurrentPlan;
    request.classifierMask = session().ClassifierMask;
    // Pairs added to a loaded document go under its header; under another date or number they would
    // be lines of a document that has none. A blank field is refused by the posting in its words.
    bool anyStored = false;
    for (int row = 1; row < Lanca->rowCount(); ++row)
        anyStored = anyStored || isStored(row);
    const bool keyTyped = request.date.isValid() && !request.number.isEmpty();
    // With a document loaded as 005, changing the number to 006 stops here and keeps the grid;
    // typing 005 again lets the posting go on, provided the date is also the loaded one.
    if (anyStored && keyTyped && (!m_loaded || request.date != m_loaded->date || request.number != m_loaded->number)) {
        dialogs::showMessage(kLoadedDocumentChanged);
        doc->setFocus(Qt::OtherFocusReason);
        return;
    }
    for (int row = 1; row < Lanca->rowCount(); ++row) {
        if (!isPair(row))
            continue;
        const EntryPair pair = rowPair(row);
        QList<PostingLine> lines = LinesOfPair(pair);
        if (isStored(row)) {
            // Stored lines only tell the engine that the document exists; they are not written again.
            lines.removeIf([](const PostingLine& l) { return l.account.trimmed().isEmpty(); });
            for (PostingLine& l : lines)
                l.stored = true;
        }
        request.lines.append(lines);
    }

    PostingOptions options;
    // Every pair balances; the number was tested when it was left, and is tested again here in case
    // another user stored it meanwhile.
    options.balanceTest = BalanceTest::None;
    options.numberPolicy = NumberPolicy::RefuseTaken;
    const PostingResult result = PostJournalDocument(registers::sharedConnection(), request, options);
    // Success shows no message in this form; the cleared fields are the sign of it. A failure
    // keeps grid and fields, so the user can correct the field that receives the focus and try
    // again.
    if (result.stored) {
        LimparClick();
        return;
    }
    dialogs::showMessage(result.message);
    switch (result.field) {
    case PostingField::Date:
        dat->setFocus(Qt::OtherFocusReason);
        break;
    case PostingField::Number:
        doc->setFocus(Qt::OtherFocusReason);
        break;
    case PostingField::Batch:
        lote->setFocus(Qt::OtherFocusReason);
        break;
    // A fault in the lines has no header field to point to, so the focus stays where it is.
    case PostingField::Lines:
    case PostingField::None:
        break;
    }
}

// The fields are emptied before the focus moves. If it is leaving doc, docExit then finds no date
// and returns without proposing a number or offering to load.
void TT_Digl2::LimparClick()
{
    for (QLineEdit* field : {static_cast<QLineEdit*>(deb),
                             static_cast<QLineEdit*>(cre),
                             static_cast<QLineEdit*>(his),
                             his1,
                             his2,
                             his3,
                             static_cast<QLineEdit*>(dat),
                             static_cast<QLineEdit*>(pco),
                             static_cast<QLineEdit*>(doc)})
        field->clear();
    des_deb->clear();
    des_cre->clear();
    val->setValue(Currency());
    lote->setText(kFirstBatch);
    // The key goes together with the grid: stored rows left without it would be refused by
    // FecharClick.
    m_loaded.reset();
    Incluir->setEnabled(false);
    Fechar->setEnabled(false);
    bot_doc->setEnabled(false);
    clearEntryGrid(Lanca, InitialRows);
    dat->setFocus(Qt::OtherFocusReason);
}

void TT_Digl2::SairClick()
{
    close();
}

// A loaded document with nothing added closes without a question. The form is cleared once closing
// is agreed, because the window is hidden by it and could be shown again with the old pairs.
bool TT_Digl2::FormCloseQuery()
{
    bool pending = false;
    for (int row = 1; row < Lanca->rowCount(); ++row)
        pending = pending || (isPair(row) && !isStored(row));
    if (pending && !dialogs::confirm(kPendingLines))
        return false;
    LimparClick();
    return true;
}

void TT_Digl2::BitBtn1Click()
{
    registers::OpenLookupForm(QStringLiteral("TTcco2"), DebitLookupLetter, this);
}

// BitBtn1 opens the same lookup form, and the letter is what tells the credit call from the debit
// one.
void TT_Digl2::BitBtn2Click()
{
    registers::OpenLookupForm(QStringLiteral("TTcco2"), CreditLookupLetter, this);
}

void TT_Digl2::BitBtn3Click()
{
    registers::OpenLookupForm(QStringLiteral("TThis2"), HistoryLookupLetter, this);
}

void TT_Digl2::bot_docClick()
{
    registers::OpenLookupForm(QStringLiteral("TTdoc2"), DocumentLookupLetter, this);
}

// What follows is set by the arguments given to the selector in buildControls, where the company's
// follow-up is to clear the form through LimparClick.
void TT_Digl2::todas_as_empresasClick()
{
    m_selector->todas_as_empresasClick();
}
