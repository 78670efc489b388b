/*
 * Lets a user type an accounting document one debit or credit line at a time and hands it to the
 * posting engine. Leaving the header fields checks the date against the posting period, proposes a
 * number and, once date, number and batch are present, loads a stored document into the grid. The
 * entry fields describe one line; Incluir copies them into the first free row, then totals and
 * counterparts are worked out again from the grid. The grid is the one store of the lines:
 * FecharClick builds its request from it, and a mark column separates stored lines from new ones.
 */
#include "journal/Dig_l.h"

#include "controls/EnterMovesToNextControl.h"
#include "frame/Generic.h"
#include "frame/Help.h"
#include "journal/EntryFormParts.h"
#include "journal/JournalEntryRules.h"
#include "journal/PostJournalDocument.h"
#include "platform/Dialogs.h"
#include "platform/WindowPlacement.h"
#include "registers/FormBehaviour.h"
#include "registers/LookupAnswers.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace journal;

namespace {

const QString kCostCentreNotFound = QStringLiteral("Centro de Custo não encontrado");
const QString kHistoryNotFound = QStringLiteral("Histórico não encontrado");
const QString kPendingLines = QStringLiteral("Existem lançamentos pendentes, Confirme a Saida");
// Four blanks fill D_CCU to its maximum length and mean that the account takes no cost centre. The
// marker differs from an empty text, so it has to be copied and compared untrimmed: IncluirClick
// stores it as it is, and LancaDblClick reads it back to decide whether D_CCU is enabled.
const QString kNoCostCentre = QStringLiteral("    ");

} // namespace

TT_Digl::TT_Digl(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TT_Digl"));
    setWindowTitle(QStringLiteral("Digitação de Documentos"));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    placement::centreWhenShown(this);
    frame::setHelpContext(this, 2000);
    // The controls must exist before fullClear runs, because it dereferences them, and the size
    // hint is taken after the layout is filled.
    buildControls();
    // FormCreate: both memories start empty.
    m_classifier.clear();
    m_historyMemory.clear();
    fullClear();
    setFixedSize(sizeHint());
}

TT_Digl::~TT_Digl() = default;

// The controls get a parent here and Qt deletes them with it, so the raw pointers kept as members
// need no delete.
void TT_Digl::buildControls()
{
    auto* layout = new QVBoxLayout(this);

    layout->addLayout(companyBranchLists(this, todas_as_empresas, &todas_as_filiais));

    auto* header = new QHBoxLayout;
    auto* ident = named(new QGroupBox(QStringLiteral(" Identificação "), this), "GroupBox1");
    auto* identGrid = new QGridLayout(ident);
    D_DAT = named(new TDataEdit(ident), "D_DAT");
    D_DAT->setTag(1);
    D_LAN = named(new TTextEdit(ident), "D_LAN");
    D_LAN->setMaxLength(3);
    bot_doc = lookupButton(ident, "bot_doc", QStringLiteral("Consulta Documentos"));
    identGrid->addWidget(new QLabel(QStringLiteral("Data:"), ident), 0, 0);
    identGrid->addWidget(D_DAT, 0, 1);
    identGrid->addWidget(new QLabel(QStringLiteral("Nº do Docum:"), ident), 0, 2);
    identGrid->addWidget(D_LAN, 0, 3);
    identGrid->addWidget(bot_doc, 0, 4);
    header->addWidget(ident, 2);

    auto* right = named(new QGroupBox(this), "GroupBox2");
    auto* rightGrid = new QGridLayout(right);
    pco = named(new TTextEdit(right), "pco");
    pco->setMaxLength(3);
    // The plan is shown, not typed: D_DATExit puts in what the period check returned. Refusing the
    // focus also keeps the field out of the Tab path.
    pco->setReadOnly(true);
    pco->setFocusPolicy(Qt::NoFocus);
    D_LOT = named(new TTextEdit(right), "D_LOT");
    D_LOT->setTag(1);
    D_LOT->setMaxLength(2);
    rightGrid->addWidget(new QLabel(QStringLiteral("Plano de Contas:"), right), 0, 0);
    rightGrid->addWidget(pco, 0, 1);
    rightGrid->addWidget(new QLabel(QStringLiteral("Nº do Lote:"), right), 0, 2);
    rightGrid->addWidget(D_LOT, 0, 3);
    header->addWidget(right, 1);
    layout->addLayout(header);

    auto* line = named(new QGroupBox(QStringLiteral(" Lançamento "), this), "GroupBox3");
    auto* lineGrid = new QGridLayout(line);
    D_CON = named(new TTextEdit(line), "D_CON");
    BitBtn2 = lookupButton(line, "BitBtn2", QStringLiteral("Consulta Conta Contábil"));
    Panel1 = named(new QLabel(line), "Panel1");
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Sunken);
    Panel1->setMinimumWidth(320);
    D_VAL = named(new TCurrencyEdit(line), "D_VAL");
    D_VAL->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Deb = named(new QRadioButton(QStringLiteral("Débito"), line), "Deb");
    Cre = named(new QRadioButton(QStringLiteral("Crédito"), line), "Cre");
    D_CCU = named(new TTextEdit(line), "D_CCU");
    D_CCU->setMaxLength(4);
    BitBtn4 = lookupButton(line, "BitBtn4", QStringLiteral("Consulta Centro de Custo"));
    D_CHI = named(new TTextEdit(line), "D_CHI");
    D_CHI->setMaxLength(3);
    BitBtn3 = lookupButton(line, "BitBtn3", QStringLiteral("Consulta Histórico"));
    // his, his2 and his3 are declared as QLineEdit, so the hooks have to be set through these
    // HistoryEdit pointers. Entering is watched on the first line; leaving is watched on the three
    // of them, because the remembered history must follow a change in whichever line was edited
    // last.
    auto* first = named(new HistoryEdit(line), "his");
    auto* second = named(new HistoryEdit(line), "his2");
    auto* third = named(new HistoryEdit(line), "his3");
    first->onEnter = [this] { hisEnter(); };
    for (HistoryEdit* h : {first, second, third})
        h->onExit = [this] { hisExit(); };
    his = first;
    his2 = second;
    his3 = third;
    // This limit is also the length at which hisChange moves on. With a smaller limit that length
    // could not be reached, and typing would stop at the end of a line without going to the next.
    for (QLineEdit* h : {his, his2, his3})
        h->setMaxLength(kHistoryPart);

    lineGrid->addWidget(new QLabel(QStringLiteral("Conta:"), line), 0, 0);
    lineGrid->addWidget(D_CON, 0, 1);
    lineGrid->addWidget(BitBtn2, 0, 2);
    lineGrid->addWidget(Panel1, 0, 3, 1, 4);
    lineGrid->addWidget(new QLabel(QStringLiteral("Valor:"), line), 1, 0);
    lineGrid->addWidget(D_VAL, 1, 1);
    lineGrid->addWidget(Deb, 1, 3);
    lineGrid->addWidget(Cre, 1, 4);
    lineGrid->addWidget(new QLabel(QStringLiteral("Centro Custo:"), line), 2, 0);
    lineGrid->addWidget(D_CCU, 2, 1);
    lineGrid->addWidget(BitBtn4, 2, 2);
    lineGrid->addWidget(new QLabel(QStringLiteral("Histórico:"), line), 3, 0);
    lineGrid->addWidget(D_CHI, 3, 1);
    lineGrid->addWidget(BitBtn3, 3, 2);
    lineGrid->addWidget(his, 3, 3, 1, 4);
    lineGrid->addWidget(his2, 4, 3, 1, 4);
    lineGrid->addWidget(his3, 5, 3, 1, 4);
    layout->addWidget(line);

    layout->addLayout(documentTotalsRow(this, ValDeb, ValCre, ValDif));

    Lanca = entryGrid(this,
                      {{"Nº", 32},
                       {"CONTA", 52},
                       {"DESCRIÇÃO", 200},
                       {"VALOR", 90},
                       {"D/C", 32},
                       {"HISTÓRICO", 260},
                       {"C/CUSTO", 60},
                       {"CLASSIFICADOR", 110},
                       {"PARTIDA", 60},
                       {"", 20}},
                      InitialRows,
                      260);
    Lanca->columns()->items(ColAmount)->setAlignment(Qt::AlignRight);
    // The stored mark is drawn as a small picture rather than as its text.
    Lanca->OnCellProps =
        [](TXStringGrid*, TCellCanvas&, Qt::Alignment&, QString& text, const TGridDrawState&, int row, int col) {
            // Just the text handed over for painting is emptied. The cell itself must keep
            // StoredMark, because the drawing below and isStored both test for it.
            if (col == ColStoredMark && row > 0)
                text.clear();
        };
    Lanca->OnDrawCell =
        [](TXStringGrid* grid, QPainter* painter, int col, int row, const QRect& rect, const TGridDrawState&) {
            if (col != ColStoredMark || row == 0 || grid->cell(col, row) != StoredMark)
                return;
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setBrush(QColor(0x00, 0x80, 0x00));
            painter->setPen(Qt::NoPen);
            // The dot is at most 10 pixels and leaves 4 pixels of the row height free: a 24-pixel
            // row gives min(10, 20) = 10, a 12-pixel row gives 8.
            const int size = qMin(10, rect.height() - 4);
            painter->drawEllipse(QRect(rect.left() + 5, rect.center().y() - size / 2, size, size));
            painter->restore();
        };
    layout->addWidget(Lanca, 1);

    layout->addLayout(entryButtonBar(this, Incluir, Fechar, Limpar, Sair, false));

    // The order in which a document is typed.
    const QList<QWidget*> order = {
        D_DAT, D_LAN, D_LOT, D_CON, D_VAL, Deb, Cre, D_CCU, D_CHI, his, his2, his3, Incluir, Fechar, Limpar, Sair};
    // Sixteen controls give fifteen links. hisChange relies on this chain too, through
    // nextControlInTabOrder, to go from one history line to the next, so a control added between
    // them would receive the focus there.
    for (int i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    for (QWidget* w : {static_cast<QWidget*>(D_DAT),
                       static_cast<QWidget*>(D_LAN),
                       static_cast<QWidget*>(D_LOT),
                       static_cast<QWidget*>(D_CON),
                       static_cast<QWidget*>(D_VAL),
                       static_cast<QWidget*>(Deb),
                       static_cast<QWidget*>(Cre),
                       static_cast<QWidget*>(D_CCU),
                       static_cast<QWidget*>(D_CHI),
                       static_cast<QWidget*>(his),
                       static_cast<QWidget*>(his2),
                       static_cast<QWidget*>(his3)})
        w->installEventFilter(enterMovesToNextControlFilter());

    // Qt calls the filter installed last first, so the form sees a key on the two sides before the
    // Enter filter does. It swallows the arrow keys and passes the rest on.
    Deb->installEventFilter(this);
    Cre->installEventFilter(this);

    // The callback names Limpar as the sender to get the full clear, because a document belongs to
    // one company and branch. With another sender the header and the grid of the former company
    // would remain.
    m_selector = new registers::CompanyBranchSelector(todas_as_empresas,
                                                      todas_as_filiais,
                                                      registers::CompanyFollowUp::ReloadBranchesAndClear,
                                                      registers::BranchFollowUp::Clear,
                                                      [this] { LimparClick(Limpar); });

    connect(D_DAT, &EditBase::exited, this, &TT_Digl::D_DATExit);
    connect(D_LAN, &EditBase::exited, this, &TT_Digl::D_LANExit);
    connect(D_LOT, &EditBase::exited, this, &TT_Digl::D_LOTExit);
    connect(D_CON, &EditBase::exited, this, &TT_Digl::D_CONExit);
    connect(D_VAL, &EditBase::exited, this, &TT_Digl::D_VALExit);
    connect(D_CCU, &EditBase::exited, this, &TT_Digl::D_CCUExit);
    connect(D_CHI, &EditBase::exited, this, &TT_Digl::D_CHIExit);
    // Typing emits both textChanged and textEdited, while setText emits textChanged alone. The
    // first two connections keep Incluir in step with text from either source, and the next two
    // let hisChange move the focus for typed text. his3 needs neither: no history line follows it,
    // and Incluir depends on his.
    connect(his, &QLineEdit::textChanged, this, [this] { hisChange(his, false); });
    connect(his2, &QLineEdit::textChanged, this, [this] { hisChange(his2, false); });
    connect(his, &QLineEdit::textEdited, this, [this] { hisChange(his, true); });
    connect(his2, &QLineEdit::textEdited, this, [this] { hisChange(his2, true); });
    connect(Deb, &QRadioButton::toggled, this, &TT_Digl::setSideFocusPolicies);
    connect(Cre, &QRadioButton::toggled, this, &TT_Digl::setSideFocusPolicies);
    connect(Incluir, &QPushButton::clicked, this, &TT_Digl::IncluirClick);
    connect(Fechar, &QPushButton::clicked, this, &TT_Digl::FecharClick);
    connect(Limpar, &QPushButton::clicked, this, [this] { LimparClick(Limpar); });
    connect(Sair, &QPushButton::clicked, this, &TT_Digl::SairClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TT_Digl::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TT_Digl::BitBtn3Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TT_Digl::BitBtn4Click);
    connect(bot_doc, &QPushButton::clicked, this, &TT_Digl::bot_docClick);
    // LancaDblClick works on the current row, so the clicked cell is made current first.
    connect(Lanca, &QTableWidget::cellDoubleClicked, this, [this](int row, int col) {
        Lanca->setCurrentCell(row, col);
        LancaDblClick();
    });
    setSideFocusPolicies();
}

// With neither side chosen Deb stays in the Tab path and Cre does not, so Tab still meets one of
// them. The side left out can be reached by mouse or arrow key. A toggle of either button runs
// this again.
void TT_Digl::setSideFocusPolicies()
{
    // Only the chosen side is a stop on the way from the amount to the cost centre.
    Deb->setFocusPolicy(Deb->isChecked() || !Cre->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    Cre->setFocusPolicy(Cre->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TT_Digl::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FormActivate();
}

bool TT_Digl::eventFilter(QObject* watched, QEvent* event)
{
    // An arrow key on the side always chooses the other side, also when none was chosen yet.
    if ((watched == Deb || watched == Cre) && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down: {
            QRadioButton* other = watched == Deb ? Cre : Deb;
            other->setChecked(true);
            other->setFocus(Qt::OtherFocusReason);
            // Returning true stops the radio button's own arrow handling, which could otherwise
            // move the choice a second time.
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// close() arrives here as well, so SairClick and the window's own close button lead to the same
// question. Ignoring the event keeps the window open.
void TT_Digl::closeEvent(QCloseEvent* event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

// D_CON accepts as many characters as the trimmed account mask has, so a four-character mask gives
// a limit of 4. A number in D_LAN means that a document was begun, and the focus then goes to its
// lines instead of the date.
void TT_Digl::FormActivate()
{
    D_CON->setMaxLength(static_cast<int>(session().AccountCodeMask.text().trimmed().size()));
    m_selector->FormActivate();
    if (D_LAN->text().trimmed().isEmpty())
        D_DAT->setFocus(Qt::OtherFocusReason);
    else
        D_CON->setFocus(Qt::OtherFocusReason);
}

std::optional<QDate> TT_Digl::documentDate() const
{
    return typedDate(D_DAT);
}

// The document lookup is switched off first and comes back once the date is readable and its
// period accepted, so both early returns leave it off. A blank or unreadable date is passed over
// without a message.
void TT_Digl::D_DATExit()
{
    bot_doc->setEnabled(false);
    const std::optional<QDate> date = documentDate();
    if (!date)
        return;
    Connection& c = registers::sharedConnection();
    const journal::PeriodCheck period = journal::CheckPostingPeriod(c, session().CurrentCompany, *date);
    // The plan is taken over before the result is tested, so a refused period can still change it.
    // D_CONExit, the loading and the posting read it from the session later.
    if (!period.plan.isEmpty())
        session().CurrentPlan = period.plan;
    if (!period.ok()) {
        dialogs::showMessage(period.message);
        D_DAT->clear();
        D_DAT->setFocus(Qt::OtherFocusReason);
        return;
    }
    pco->setText(period.plan);
    bot_doc->setEnabled(true);
    // A number already in the field is kept, so correcting the date does not renumber the
    // document. The proposal is remembered as well as shown, because FecharClick tells the posting
    // whether the user kept it: if 007 was proposed, 007 counts as proposed and 009 does not. When
    // the call throws, D_LAN stays blank.
    if (D_LAN->text().trimmed().isEmpty()) {
        try {
            m_proposedNumber = journal::NextDocumentNumber(
                c, session().CurrentCompany, session().CurrentBranch, date->year(), date->month());
            D_LAN->setText(m_proposedNumber);
        } catch (const journal::JournalError& e) {
            dialogs::showMessage(e.message());
        }
    }
}

// On the first pass through the header D_LOT is still blank, so nothing is loaded here and
// D_LOTExit does it. This path serves a return to the number after the batch was filled.
void TT_Digl::D_LANExit()
{
    if (documentDate() && !D_LOT->text().trimmed().isEmpty() && !D_LAN->text().trimmed().isEmpty())
        LoadJournalDocument();
}

void TT_Digl::D_LOTExit()
{
    if (D_LOT->text().trimmed().isEmpty())
        D_LOT->setText(QStringLiteral("00"));
    if (!D_LAN->text().isEmpty() && documentDate())
        LoadJournalDocument();
}

// Both callers test documentDate() before coming here, and the dereference below depends on that.
// A grid whose first row has an account is left alone, so going back through the header neither
// overwrites lines nor adds the stored ones twice. Fechar is not enabled: it stays off until
// IncluirClick adds a line.
void TT_Digl::LoadJournalDocument()
{
    if (!Lanca->cell(ColAccount, 1).trimmed().isEmpty())
        return;
    // The namespace is needed, because inside the class the bare name would find this method
    // instead of the function.
    const std::optional<journal::LoadedDocument> document = journal::LoadJournalDocument(registers::sharedConnection(),
                                                                                         session().CurrentCompany,
                                                                                         session().CurrentBranch,
                                                                                         *documentDate(),
                                                                                         D_LAN->text().trimmed(),
                                                                                         session().CurrentPlan);
    if (!document)
        return;
    // The date held by the stored document replaces the typed one, so lines added later are posted
    // under it.
    D_DAT->setText(controls::formatDate(document->date, controls::displayDatePattern()));
    int row = 0;
    for (const journal::LoadedLine& loaded : document->lines) {
        // Row 0 is the heading, so the first line goes to row 1. When row reaches rowCount, for
        // example row 30 in a grid of 30 rows, one row is added before anything is written.
        ++row;
        if (row >= Lanca->rowCount())
            Lanca->setRowCount(row + 1);
        const journal::PostingLine& l = loaded.line;
        Lanca->setCell(ColNumber, row, QString::number(l.sequence));
        Lanca->setCell(ColAccount, row, l.account);
        Lanca->setCell(ColDescription, row, loaded.description);
        Lanca->setCell(ColAmount, row, FormatMoneyPlain(l.amount, 0));
        Lanca->setCell(ColSide, row, l.side == journal::Side::Debit ? QStringLiteral("D") : QStringLiteral("C"));
        Lanca->setCell(ColHistory, row, l.history);
        Lanca->setCell(ColCostCentre, row, l.costCentre);
        Lanca->setCell(ColClassifier, row, l.classifier);
        Lanca->setCell(ColCounterpart, row, l.counterpart);
        Lanca->setCell(ColStoredMark, row, StoredMark);
    }
    if (row > 0)
        Lanca->setCurrentCell(row, 0);
    recomputeTotals();
}

// Leaving the account blank ends the typing of lines, and the focus jumps to Fechar if it is
// enabled. The description is emptied first, so the name of an earlier account does not stay
// beside a blank or refused one.
void TT_Digl::D_CONExit()
{
    Panel1->clear();
    if (D_CON->text().trimmed().isEmpty()) {
        if (Fechar->isEnabled())
            Fechar->setFocus(Qt::OtherFocusReason);
        return;
    }
    const journal::PostingAccount account =
        journal::ValidatePostingAccount(registers::sharedConnection(), session().CurrentPlan, D_CON->text().trimmed());
    if (!account.ok()) {
        dialogs::showMessage(account.message);
        D_CON->clear();
        D_CON->setFocus(Qt::OtherFocusReason);
        return;
    }
    Panel1->setText(account.description);
    // The first line of a document starts as a debit. Later lines keep the side last chosen,
    // because clearLineFields leaves the two buttons as they are.
    if (lineCount() == 0)
        Deb->setChecked(true);
    m_classifier = account.classifier.left(15);
    // An account flagged 1 gets the four-blank marker and a locked field. For another account the
    // marker must be taken out, or its blanks would go into the row as the cost centre; a code
    // typed earlier is kept.
    if (account.costCentreFlag == QLatin1String("1")) {
        D_CCU->setText(kNoCostCentre);
        D_CCU->setEnabled(false);
    } else {
        if (D_CCU->text() == kNoCostCentre)
            D_CCU->clear();
        D_CCU->setEnabled(true);
    }
    D_VAL->setFocus(Qt::OtherFocusReason);
}

void TT_Digl::D_VALExit()
{
    (Deb->isChecked() ? Deb : Cre)->setFocus(Qt::OtherFocusReason);
}

// A blank cost centre passes without a lookup, and so does the four-blank marker once trimmed. A
// code that exists sends the focus on to the history code; an unknown one is cleared and gets the
// focus back.
void TT_Digl::D_CCUExit()
{
    const QString code = D_CCU->text().trimmed();
    if (code.isEmpty())
        return;
    if (journal::CostCentreExists(registers::sharedConnection(), session().CurrentCompany, code)) {
        D_CHI->setFocus(Qt::OtherFocusReason);
        return;
    }
    dialogs::showMessage(kCostCentreNotFound);
    D_CCU->clear();
    D_CCU->setFocus(Qt::OtherFocusReason);
}

// The code is looked up while the first history line is blank, so leaving the code again does not
// overwrite a history already typed. The second block runs in the same call and acts on what the
// first one left.
void TT_Digl::D_CHIExit()
{
    const QString code = D_CHI->text().trimmed();
    if (!code.isEmpty() && his->text().trimmed().isEmpty()) {
        his->clear();
        his2->clear();
        his3->clear();
        const std::optional<QString> text = journal::StandardHistoryText(registers::sharedConnection(), code);
        if (text) {
            his->setText(text->trimmed());
            m_historyMemory = text->trimmed().left(3 * kHistoryPart);
            his->setFocus(Qt::OtherFocusReason);
        } else {
            // The memory has to go as well: D_CHI and his are both blank by the end of this
            // branch, so the block below runs and would otherwise bring the previous history back
            // right after the message.
            m_historyMemory.clear();
            dialogs::showMessage(kHistoryNotFound);
            D_CHI->clear();
            D_CHI->setFocus(Qt::OtherFocusReason);
        }
    }
    if (D_CHI->text().trimmed().isEmpty() && his->text().trimmed().isEmpty()) {
        // A line typed without a history repeats the history last left.
        splitHistoryInto(m_historyMemory, his, his2, his3);
    }
}

void TT_Digl::hisEnter()
{
    selectUpToTextEnd(his);
}

// The length test is met by the keystroke that fills the line, because kHistoryPart is also its
// maximum length. The focus test keeps a line that does not have the focus from sending it
// elsewhere.
void TT_Digl::hisChange(QLineEdit* changed, bool typed)
{
    Incluir->setEnabled(false);
    // Only typing that fills the line moves on: a history proposed or loaded into the line while
    // the focus enters it keeps the focus there, whatever its length.
    if (typed && changed->text().size() >= kHistoryPart && changed->hasFocus())
        nextControlInTabOrder(changed)->setFocus(Qt::TabFocusReason);
    updateIncluir();
}

// Leaving one of the three lines stores their joined text, cut to three parts, for D_CHIExit to
// repeat. Leaving them blank replaces the memory as well.
void TT_Digl::hisExit()
{
    m_historyMemory = historyOfFields(his, his2, his3).left(3 * kHistoryPart);
}

// An account, an amount above zero and text in the first history line are required; his2 and his3
// do not count. This runs when the history changes or the account lookup returns, so code that
// fills the fields must set account and amount before the history.
void TT_Digl::updateIncluir()
{
    Incluir->setEnabled(!D_CON->text().trimmed().isEmpty() && D_VAL->value() > Currency() &&
                        !his->text().trimmed().isEmpty());
}

// A filled number cell is what makes a row a line. A line written without a number would be
// overwritten by the next inclusion and left out of totals and posting.
bool TT_Digl::isLine(int row) const
{
    return row >= 1 && row < Lanca->rowCount() && !Lanca->cell(ColNumber, row).isEmpty();
}

bool TT_Digl::isStored(int row) const
{
    return isLine(row) && Lanca->cell(ColStoredMark, row) == StoredMark;
}

QList<int> TT_Digl::lineRows() const
{
    QList<int> rows;
    for (int row = 1; row < Lanca->rowCount(); ++row)
        if (isLine(row))
            rows.append(row);
    return rows;
}

int TT_Digl::lineCount() const
{
    return static_cast<int>(lineRows().size());
}

bool TT_Digl::hasNewLines() const
{
    for (int row : lineRows())
        if (!isStored(row))
            return true;
    return false;
}

// Totals are summed afresh from the grid rather than adjusted by the last change, so loading,
// inclusion and removal share one calculation.
void TT_Digl::recomputeTotals()
{
    QList<journal::CounterpartLine> lines;
    for (int row : lineRows()) {
        Currency amount;
        Currency::fromText(Lanca->cell(ColAmount, row), amount);
        lines.append({Lanca->cell(ColAccount, row), Lanca->cell(ColSide, row), amount});
    }
    const journal::DocumentTotals totals = journal::TotalOfLines(lines);
    ValDeb->setValue(totals.debits);
    ValCre->setValue(totals.credits);
    ValDif->setValue(totals.difference());
}

// Blank rows are passed too, which keeps the positions aligned: row 1 reads counterparts[0], row 5
// reads counterparts[4]. This needs one returned entry for each line passed. Stored rows take part
// and have their counterpart cell rewritten as well.
void TT_Digl::AssignCounterparts()
{
    QList<journal::CounterpartLine> lines;
    for (int row = 1; row < Lanca->rowCount(); ++row) {
        Currency amount;
        Currency::fromText(Lanca->cell(ColAmount, row).trimmed(), amount);
        lines.append({Lanca->cell(ColAccount, row), Lanca->cell(ColSide, row), amount});
    }
    const QStringList counterparts = journal::AssignCounterparts(lines);
    for (int row = 1; row < Lanca->rowCount(); ++row)
        Lanca->setCell(ColCounterpart, row, counterparts[row - 1]);
}

void TT_Digl::IncluirClick()
{
    // The method is public, so the button's condition is repeated for a caller that does not go
    // through the button.
    if (!Incluir->isEnabled())
        return;
    // Lines lie without gaps from row 1, because LancaDblClick closes the gap it makes. The first
    // blank number is therefore the end of the list.
    int row = 1;
    while (row < Lanca->rowCount() && !Lanca->cell(ColNumber, row).isEmpty())
        ++row;
    if (row >= Lanca->rowCount())
        Lanca->setRowCount(row + 1);
    Lanca->setCell(ColNumber, row, QString::number(row));
    Lanca->setCell(ColAccount, row, D_CON->text().trimmed());
    Lanca->setCell(ColDescription, row, Panel1->text());
    Lanca->setCell(ColAmount, row, FormatMoneyPlain(D_VAL->value(), 0));
    Lanca->setCell(ColSide, row, Deb->isChecked() ? QStringLiteral("D") : QStringLiteral("C"));
    Lanca->setCell(ColHistory, row, historyOfFields(his, his2, his3));
    Lanca->setCell(ColCostCentre, row, D_CCU->text());
    Lanca->setCell(ColClassifier, row, m_classifier);
    Lanca->setCell(ColCounterpart, row, QString());
    Lanca->setCell(ColStoredMark, row, QString());
    recomputeTotals();
    Lanca->setCurrentCell(row, 0);
    Fechar->setEnabled(true);
    // Counterparts read the new row's account, side and amount, so they come after it is written.
    // Passing Incluir as the sender then empties the entry fields and leaves header and grid in
    // place.
    AssignCounterparts();
    LimparClick(Incluir);
}

// Moves an unsaved line back into the entry fields and out of the grid; including it again puts it
// at the end. A stored line stays where it is.
void TT_Digl::LancaDblClick()
{
    const int row = Lanca->currentRow();
    if (isLine(row) && !isStored(row)) {
        const QString history = Lanca->cell(ColHistory, row);
        (Lanca->cell(ColSide, row) == QLatin1String("D") ? Deb : Cre)->setChecked(true);
        D_CON->setText(Lanca->cell(ColAccount, row));
        Panel1->setText(Lanca->cell(ColDescription, row));
        Currency amount;
        Currency::fromText(Lanca->cell(ColAmount, row), amount);
        D_VAL->setValue(amount);
        // The line's own account is the one whose classifier a new inclusion of it must carry.
        m_classifier = Lanca->cell(ColClassifier, row);
        const QString costCentre = Lanca->cell(ColCostCentre, row);
        D_CCU->setText(costCentre);
        D_CCU->setEnabled(costCentre != kNoCostCentre);
        // The history goes in after account and amount, because its change runs updateIncluir,
        // which reads both.
        splitHistoryInto(history, his, his2, his3);
        // The rows below move up by one, stored mark included: removing row 2 copies row 3 to 2,
        // row 4 to 3 and so on. The last grid row has nothing below it and is blanked. If the line
        // sits in that last row, the loop does not run and the blanking alone removes it.
        const int last = Lanca->rowCount() - 1;
        for (int r = row; r < last; ++r)
            for (int col = 0; col < ColumnCount; ++col)
                Lanca->setCell(col, r, Lanca->cell(col, r + 1));
        clearRow(last);
        recomputeTotals();
        D_CON->setFocus(Qt::OtherFocusReason);
    }
    if (!isLine(1))
        Fechar->setEnabled(false);
    AssignCounterparts();
}

void TT_Digl::clearRow(int row)
{
    for (int col = 0; col < ColumnCount; ++col)
        Lanca->setCell(col, row, QString());
}

// Stored lines go along with the new ones, told apart by line.stored, and the grid's line numbers
// are not sent. A missing or unreadable date is sent as an invalid QDate, which leaves the answer
// to the posting.
void TT_Digl::FecharClick()
{
    journal::PostingRequest request;
    request.company = session().CurrentCompany;
    request.branch = session().CurrentBranch;
    request.date = documentDate().value_or(QDate());
    request.number = D_LAN->text().trimmed();
    request.numberProposed = !m_proposedNumber.isEmpty() && request.number == m_proposedNumber;
    request.batch = D_LOT->text();
    request.plan = session().CurrentPlan;
    request.classifierMask = session().ClassifierMask;
    for (int row : lineRows()) {
        journal::PostingLine line;
        line.account = Lanca->cell(ColAccount, row);
        line.side = Lanca->cell(ColSide, row) == QLatin1String("D") ? journal::Side::Debit : journal::Side::Credit;
        Currency::fromText(Lanca->cell(ColAmount, row), line.amount);
        line.history = Lanca->cell(ColHistory, row);
        line.costCentre = Lanca->cell(ColCostCentre, row);
        line.stored = isStored(row);
        // New lines leave the classifier to the engine, which reads it from the plan as it
        // validates the account; the sequence follows the engine's numbering.
        line.classifier = line.stored ? Lanca->cell(ColClassifier, row) : QString();
        line.counterpart = Lanca->cell(ColCounterpart, row);
        request.lines.append(line);
    }
    const journal::PostingResult result = journal::PostJournalDocument(registers::sharedConnection(), request);
    // Success and failure both show their message, before anything is cleared. After a failure the
    // grid stays for another try, and a refused date is the one field emptied.
    dialogs::showMessage(result.message);
    if (result.stored) {
        LimparClick(Fechar);
        return;
    }
    if (result.field == journal::PostingField::Date) {
        D_DAT->clear();
        D_DAT->setFocus(Qt::OtherFocusReason);
    }
}

// The chosen side and the history memory are left alone for the next line. D_CCU is enabled again
// because the last account may have locked it. Incluir is switched off directly, since clearing a
// history that is already blank emits no change.
void TT_Digl::clearLineFields()
{
    D_CON->clear();
    Panel1->clear();
    D_CCU->clear();
    D_CCU->setEnabled(true);
    D_CHI->clear();
    his->clear();
    his2->clear();
    his3->clear();
    D_VAL->setValue(Currency());
    Incluir->setEnabled(false);
}

// The history memory survives even this, so the first line of the next document can repeat the
// last history. The proposed number goes together with D_LAN, or a number typed later could match
// the old proposal by chance.
void TT_Digl::fullClear()
{
    clearLineFields();
    D_DAT->clear();
    pco->clear();
    D_LAN->clear();
    m_proposedNumber.clear();
    D_LOT->clear();
    bot_doc->setEnabled(false);
    ValDeb->setValue(Currency());
    ValCre->setValue(Currency());
    ValDif->setValue(Currency());
    m_classifier.clear();
    clearEntryGrid(Lanca, InitialRows);
    Fechar->setEnabled(false);
}

void TT_Digl::LimparClick(QObject* sender)
{
    clearLineFields();
    if (sender != Fechar && sender != Limpar) {
        D_CON->setFocus(Qt::OtherFocusReason);
        return;
    }
    fullClear();
    D_DAT->setFocus(Qt::OtherFocusReason);
}

void TT_Digl::SairClick()
{
    close();
}

// The question is asked when new lines would be lost; stored lines alone raise none. The form is
// then cleared, since closing hides the window and it could be shown again with the abandoned
// document.
bool TT_Digl::FormCloseQuery()
{
    if (hasNewLines() && !dialogs::confirm(kPendingLines))
        return false;
    LimparClick(Limpar);
    return true;
}

void TT_Digl::BitBtn2Click()
{
    registers::OpenLookupForm(QStringLiteral("TTcco2"), QStringLiteral("B"), this);
    // A change of D_CON has no connection to updateIncluir, so Incluir is worked out again here
    // after the lookup call.
    Incluir->setEnabled(false);
    updateIncluir();
}

void TT_Digl::BitBtn3Click()
{
    registers::OpenLookupForm(QStringLiteral("TThis2"), QStringLiteral("B"), this);
}

void TT_Digl::BitBtn4Click()
{
    registers::OpenLookupForm(QStringLiteral("TTcce2"), QStringLiteral("B"), this);
}

void TT_Digl::bot_docClick()
{
    registers::OpenLookupForm(QStringLiteral("TTdoc2"), QStringLiteral("A"), this);
}

void TT_Digl::todas_as_empresasClick()
{
    m_selector->todas_as_empresasClick();
}

void TT_Digl::todas_as_filiaisClick()
{
    m_selector->todas_as_filiaisClick();
}
