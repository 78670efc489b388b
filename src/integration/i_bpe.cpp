/*
 * Drives one journal document from typed dates to posting, over parallel arrays in which one index
 * stands for the same slot of BpeSlots. Leaving a header field checks the posting date, takes over
 * its plan and loads the remembered accounts and histories. Searching validates the accounts
 * against that plan, fills the amounts with the period's sums and then enables integration.
 * Integrating reads the fields again, refuses incomplete or unbalanced input, remembers the
 * settings and posts. The plan travels through the session, so the date has to be accepted before
 * an account can be checked.
 */
#include "integration/i_bpe.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "frame/Contabil.h"
#include "frame/Generic.h"
#include "integration/IntegrationPosting.h"
#include "journal/EntryFormParts.h"
#include "journal/PostJournalDocument.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/WindowPlacement.h"
#include "registers/FormBehaviour.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

using integration::BpeSlots;
using integration::kBpeHistories;
using integration::kBpeLines;
using journal::named;

namespace {

const QString kNoDate = QStringLiteral("Informe a Data do Lançamento.");
// datExit compares the message of CheckPostingPeriod with this text, so the two must stay
// identical. If they differed, the plan of a year that was not found would go into the session.
const QString kYearNotFound = QStringLiteral("Exercício Contabil não encontrado.");
const QString kDifference = QStringLiteral("Documento com diferença entre os Lançamentos\r\na Débito e a Crédito");
const QString kStored = QStringLiteral("Documento Gravado sob o Nº ");

QLabel* panel(QWidget* parent, const QString& name, int width)
{
    auto* p = new QLabel(parent);
    p->setObjectName(name);
    p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    p->setMinimumWidth(width);
    return p;
}

// width counts characters here, while in panel it is a minimum width in pixels.
TTextEdit* codeEdit(QWidget* parent, const char* name, int width)
{
    auto* e = named(new TTextEdit(parent), name);
    e->setMaxLength(width);
    return e;
}

} // namespace

// All fields and arrays are filled before the selector is made and the accounts are sized, because
// LimparClick and sizeAccountEdits go through them without testing for null.
TT_i_bpe::TT_i_bpe(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TT_i_bpe"));
    setWindowTitle(QStringLiteral("Integração Bilhetes BPE"));
    placement::centreWhenShown(this);
    // setWindowFlags replaces the whole set of flags, so the title bar and the close button have
    // to be named again beside the fixed size and the stay-on-top hint.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    auto* layout = new QVBoxLayout(this);
    // The dialog takes the size its layout asks for and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(journal::companyBranchLists(this, todas_as_empresas, &todas_as_filiais));

    auto* identificacao = named(new QGroupBox(QStringLiteral(" Identificação "), this), "identificacao");
    dat = named(new TDataEdit(identificacao), "dat");
    dat->setTag(1);
    doc = codeEdit(identificacao, "doc", 3);
    lot = codeEdit(identificacao, "lot", 2);
    pco = codeEdit(identificacao, "pco", 3);
    // The user cannot type here; datExit writes the plan found for the posting date.
    pco->setEnabled(false);
    auto* id = new QGridLayout(identificacao);
    id->addWidget(new QLabel(QStringLiteral("Data do Lançamento:"), identificacao), 0, 0);
    id->addWidget(dat, 0, 1);
    id->addWidget(new QLabel(QStringLiteral("Nº do Docum:"), identificacao), 0, 2);
    id->addWidget(doc, 0, 3);
    id->addWidget(new QLabel(QStringLiteral("Nº do Lote:"), identificacao), 1, 0);
    id->addWidget(lot, 1, 1);
    id->addWidget(new QLabel(QStringLiteral("Plano de Contas:"), identificacao), 1, 2);
    id->addWidget(pco, 1, 3);

    auto* periodo = named(new QGroupBox(QStringLiteral(" Período (BPE) "), this), "periodo");
    d1 = named(new TDataEdit(periodo), "d1");
    d2 = named(new TDataEdit(periodo), "d2");
    auto* period = new QGridLayout(periodo);
    period->addWidget(new QLabel(QStringLiteral("Data Inicial:"), periodo), 0, 0);
    period->addWidget(d1, 0, 1);
    period->addWidget(new QLabel(QStringLiteral("Data Final:"), periodo), 1, 0);
    period->addWidget(d2, 1, 1);

    auto* top = new QHBoxLayout;
    top->addWidget(identificacao);
    top->addWidget(periodo);
    layout->addLayout(top);

    // The four groups of slots, each with its history below its lines, set close together so that
    // the form fits a laptop screen.
    QList<QWidget*> order = {dat, doc, lot, d1, d2};
    // These three describe the box being filled at the moment. The loop below replaces them
    // whenever a new group starts.
    QGroupBox* group = nullptr;
    QGridLayout* grid = nullptr;
    int gridRow = 0;
    // history counts from 1 and the array from 0: history 3 becomes his3 and is kept in
    // histories[2]. The row is placed at gridRow, which is why this runs after the last line of a
    // group and before group and grid are replaced.
    const auto addHistory = [&](int history) {
        auto* his = new QLineEdit(group);
        his->setObjectName(QStringLiteral("his%1").arg(history));
        his->setMaxLength(60);
        histories[size_t(history - 1)] = his;
        grid->addWidget(new QLabel(QStringLiteral("Histórico:"), group), gridRow, 0);
        grid->addWidget(his, gridRow, 1, 1, 4);
        order.append(his);
    };
    for (int i = 0; i < kBpeLines; ++i) {
        const integration::BpeSlot& slot = BpeSlots()[size_t(i)];
        const QString caption = QString::fromUtf8(slot.group);
        // A change of caption starts a new box, so the slots of one group must be neighbours in
        // BpeSlots. The box before it first gets its history, whose number comes from slot i - 1;
        // on the first pass there is no box yet, so that index is never taken at 0.
        if (!group || group->title() != caption) {
            if (group)
                addHistory(BpeSlots()[size_t(i - 1)].history);
            group = new QGroupBox(caption, this);
            group->setObjectName(QStringLiteral("grupo%1").arg(slot.history));
            grid = new QGridLayout(group);
            grid->setVerticalSpacing(2);
            grid->setContentsMargins(6, 2, 6, 4);
            gridRow = 0;
            layout->addWidget(group);
        }
        // The slot's name ties its four widgets together: deb3a gives cla_deb3a, des_deb3a and
        // vlr_deb3a. amount() finds its edit through the vlr_ prefix.
        const QString name = QString::fromLatin1(slot.edit);
        TTextEdit* edit = named(new TTextEdit(group), slot.edit);
        // A provisional length; sizeAccountEdits sets the real one at the end of the constructor.
        edit->setMaxLength(4);
        accounts[size_t(i)] = edit;
        classifiers[size_t(i)] = panel(group, QStringLiteral("cla_") + name, 110);
        descriptions[size_t(i)] = panel(group, QStringLiteral("des_") + name, 260);
        auto* value = new TCurrencyEdit(group);
        value->setObjectName(QStringLiteral("vlr_") + name);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        amounts[size_t(i)] = value;
        grid->addWidget(new QLabel(QString::fromLatin1(slot.side) == QLatin1String("D") ? QStringLiteral("Débito:")
                                                                                        : QStringLiteral("Crédito:"),
                                   group),
                        gridRow,
                        0);
        grid->addWidget(edit, gridRow, 1);
        grid->addWidget(classifiers[size_t(i)], gridRow, 2);
        grid->addWidget(descriptions[size_t(i)], gridRow, 3);
        grid->addWidget(value, gridRow, 4);
        ++gridRow;
        // Tab goes from an account to its amount, then to the next line, and reaches the history
        // after the group's last amount.
        order.append(edit);
        order.append(value);
        connect(edit, &EditBase::exited, this, [this, edit] { deb1Exit(edit); });
    }
    // No change of caption follows the last slot, so the last box gets its history here.
    addHistory(BpeSlots().back().history);

    // The buttons stand beside the identification and the period, above the slots.
    auto* buttons = new QVBoxLayout;
    Limpar = journal::actionButton(this, "Limpar", QStringLiteral("&Limpar"), true);
    Procurar = journal::actionButton(this, "Procurar", QStringLiteral("&Procurar"), false);
    Integrar = journal::actionButton(this, "Integrar", QStringLiteral("&Integrar"), false);
    for (QPushButton* b : {Limpar, Procurar, Integrar})
        buttons->addWidget(b);
    top->addLayout(buttons);
    order.append({Limpar, Procurar, Integrar});

    // setTabOrder links two widgets at a time, so the chain is built from overlapping pairs: dat
    // to doc, doc to lot, and so on to the last button.
    for (int i = 0; i + 1 < order.size(); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    // Buttons get no filter and so keep their own handling of keys. The company and branch lists
    // are not in order and get the filter separately below.
    for (QWidget* w : std::as_const(order))
        if (!qobject_cast<QPushButton*>(w))
            w->installEventFilter(enterMovesToNextControlFilter());
    todas_as_empresas->installEventFilter(enterMovesToNextControlFilter());
    todas_as_filiais->installEventFilter(enterMovesToNextControlFilter());

    m_selector = new registers::CompanyBranchSelector(todas_as_empresas,
                                                      todas_as_filiais,
                                                      registers::CompanyFollowUp::Clear,
                                                      registers::BranchFollowUp::Clear,
                                                      [this] { LimparClick(); });
    // The three edits share one handler, so leaving the number or the batch checks the date again
    // as well.
    for (EditBase* e : std::initializer_list<EditBase*> {dat, lot, doc})
        connect(e, &EditBase::exited, this, [this, e] { datExit(e); });
    connect(d1, &EditBase::exited, this, &TT_i_bpe::d1Exit);
    connect(d2, &EditBase::exited, this, &TT_i_bpe::d1Exit);
    connect(Limpar, &QPushButton::clicked, this, &TT_i_bpe::LimparClick);
    connect(Procurar, &QPushButton::clicked, this, &TT_i_bpe::ProcurarClick);
    connect(Integrar, &QPushButton::clicked, this, &TT_i_bpe::IntegrarClick);
    sizeAccountEdits();
}

TTextEdit* TT_i_bpe::account(const QString& name) const
{
    for (TTextEdit* e : accounts)
        if (e->objectName() == name)
            return e;
    return nullptr;
}

// name is that of the account edit, without the prefix: amount("deb1") finds vlr_deb1. The result
// is null when no slot has that name.
TCurrencyEdit* TT_i_bpe::amount(const QString& name) const
{
    for (TCurrencyEdit* e : amounts)
        if (e->objectName() == QStringLiteral("vlr_") + name)
            return e;
    return nullptr;
}

// ActivationChange comes both when the window gains and when it loses activation; isActiveWindow
// lets only the gain through. FormActivate therefore runs again each time the user returns to the
// form and must bear repetition.
void TT_i_bpe::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// The length of the trimmed account mask is the number of characters an account may have: a mask
// of five characters gives 5, an empty one gives 4. It is read again on activation and on
// clearing, because the mask belongs to the session and not to this form.
void TT_i_bpe::sizeAccountEdits()
{
    // Charts of five-digit codes are posted as well as those of four.
    const int width = static_cast<int>(session().AccountCodeMask.text().trimmed().size());
    for (TTextEdit* e : accounts)
        e->setMaxLength(width > 0 ? width : 4);
}

QString TT_i_bpe::iniPath() const
{
    const TMenuPrinc* main = MenuPrinc();
    return main ? main->configurationFile() : QString();
}

// Takes the texts just as typed, by index, so that showSettings can put each one back into the
// same slot.
integration::BpeSettings TT_i_bpe::settingsOfFields() const
{
    integration::BpeSettings s;
    for (size_t i = 0; i < accounts.size(); ++i)
        s.accounts[i] = accounts[i]->text();
    for (size_t h = 0; h < histories.size(); ++h)
        s.histories[h] = histories[h]->text();
    return s;
}

// Sets the texts only. The classifier and description panels are filled by deb1Exit, which
// ProcurarClick runs for the loaded accounts.
void TT_i_bpe::showSettings(const integration::BpeSettings& s)
{
    for (size_t i = 0; i < accounts.size(); ++i)
        accounts[i]->setText(s.accounts[i]);
    for (size_t h = 0; h < histories.size(); ++h)
        histories[h]->setText(s.histories[h]);
}

void TT_i_bpe::FormActivate()
{
    sizeAccountEdits();
    m_selector->FormActivate();
}

// A blank batch becomes 00 even when no date is typed yet; everything after that needs a date. An
// accepted date leads on to the document number and the remembered settings, a refused one stops
// before both.
void TT_i_bpe::datExit(QWidget* left)
{
    Q_UNUSED(left);
    if (lot->text().trimmed().isEmpty())
        lot->setText(QStringLiteral("00"));
    const std::optional<QDate> date = journal::typedDate(dat);
    if (!date)
        return;
    Connection& c = registers::sharedConnection();
    SessionState& s = session();
    const journal::PeriodCheck period = journal::CheckPostingPeriod(c, s.CurrentCompany, *date);
    // The plan is taken over even if the period is refused for another reason, but not when the
    // year was not found. s refers to the session itself, so the new plan also holds for the
    // account checks and the posting.
    if (period.message != kYearNotFound) {
        pco->setText(period.plan);
        s.CurrentPlan = period.plan;
    }
    if (!period.ok()) {
        dialogs::showMessage(period.message);
        dat->clear();
        dat->setFocus();
        return;
    }
    // Only a blank number is filled in, so a typed one stays. If no number can be given, the
    // message is shown and the settings are still loaded.
    if (doc->text().trimmed().isEmpty()) {
        try {
            doc->setText(
                journal::NextDocumentNumber(c, s.CurrentCompany, s.CurrentBranch, date->year(), date->month()));
        } catch (const journal::JournalError& e) {
            dialogs::showMessage(e.message());
        }
    }
    // Reached only with an accepted date. If the file does not load, the accounts and histories
    // stay as they are.
    IniFile ini(iniPath());
    if (ini.load())
        showSettings(integration::ReadBpeSettings(ini));
}

// Runs on leaving either date, so clearing one of them and leaving it disables the search again.
void TT_i_bpe::d1Exit()
{
    Procurar->setEnabled(journal::typedDate(d1) && journal::typedDate(d2));
}

// Finds the slot by the edit's address and uses its index for the two panels. An edit that is not
// among the accounts is ignored.
void TT_i_bpe::deb1Exit(TTextEdit* edit)
{
    const auto it = std::find(accounts.begin(), accounts.end(), edit);
    if (it == accounts.end())
        return;
    const size_t line = size_t(it - accounts.begin());
    // The plan used below is set by datExit from the posting date, so no account is checked
    // without one.
    if (!journal::typedDate(dat)) {
        dialogs::showMessage(kNoDate);
        dat->setFocus();
        return;
    }
    // Emptied before the check, so that a blank or refused code never keeps the description of the
    // account before it.
    classifiers[line]->clear();
    descriptions[line]->clear();
    const QString code = edit->text().trimmed();
    if (code.isEmpty())
        return;
    const journal::PostingAccount a =
        journal::ValidatePostingAccount(registers::sharedConnection(), session().CurrentPlan, code);
    if (!a.ok()) {
        dialogs::showMessage(a.message);
        edit->clear();
        edit->setFocus();
        return;
    }
    classifiers[line]->setText(a.classifier);
    descriptions[line]->setText(a.description);
}

// Also the last step of a successful posting, and the follow-up handed to the selector. The plan
// stays, both in pco and in the session, until datExit replaces it.
void TT_i_bpe::LimparClick()
{
    for (EditBase* e : std::initializer_list<EditBase*> {dat, doc, lot, d1, d2})
        e->clear();
    for (size_t i = 0; i < accounts.size(); ++i) {
        accounts[i]->clear();
        classifiers[i]->clear();
        descriptions[i]->clear();
        amounts[i]->setValue(Currency());
    }
    for (QLineEdit* h : histories)
        h->clear();
    sizeAccountEdits();
    // The way back is the normal order of work: d1Exit enables the search, and the search enables
    // the integration.
    Procurar->setEnabled(false);
    Integrar->setEnabled(false);
    dat->setFocus();
}

void TT_i_bpe::ProcurarClick()
{
    // Accounts loaded by showSettings have not been checked and have empty panels until this runs.
    // A refused account is cleared and the search still goes on; IntegrarClick looks for missing
    // accounts later.
    for (int line : integration::BpeAccountCheckOrder())
        deb1Exit(accounts[size_t(line)]);
    const std::optional<QDate> from = journal::typedDate(d1);
    const std::optional<QDate> to = journal::typedDate(d2);
    if (!from || !to)
        return;
    // The period's sums replace what the amounts held: a second search shows the same figures.
    const std::array<Currency, kBpeLines> sums =
        integration::ReadBpeLineAmounts(registers::sharedConnection(), session().CurrentCompany, *from, *to);
    for (size_t i = 0; i < amounts.size(); ++i)
        amounts[i]->setValue(sums[i]);
    // Enabled whatever the sums are, even if all of them are zero.
    Integrar->setEnabled(true);
}

// Empties the account and its panels but leaves the amount, so that the user only has to give
// another account. line is the slot's index from 0 and is not checked.
void TT_i_bpe::refuseAccount(int line)
{
    TTextEdit* edit = accounts[size_t(line)];
    edit->clear();
    classifiers[size_t(line)]->clear();
    descriptions[size_t(line)]->clear();
    edit->setFocus();
}

// The checks run from the cheapest to the one that needs the database, and nothing is written
// until all have passed. The amounts come from the fields, so a figure changed after the search is
// posted as changed.
void TT_i_bpe::IntegrarClick()
{
    integration::BpeDocumentInput input;
    for (size_t i = 0; i < accounts.size(); ++i) {
        input.accounts[i] = accounts[i]->text();
        input.amounts[i] = amounts[i]->value();
    }
    for (size_t h = 0; h < histories.size(); ++h)
        input.histories[h] = histories[h]->text();
    // The index found picks both the message of the slot and the edit that gets the focus.
    if (const std::optional<int> line = integration::FirstBpeLineWithoutAccount(input)) {
        dialogs::showMessage(QString::fromUtf8(BpeSlots()[size_t(*line)].missingAccount));
        accounts[size_t(*line)]->setFocus();
        return;
    }
    const std::optional<QDate> date = journal::typedDate(dat);
    if (!date) {
        dialogs::showMessage(kNoDate);
        dat->setFocus();
        return;
    }
    QList<integration::PreviewRow> rows = integration::BpeRows(input);
    if (integration::BpeRowsUnbalanced(rows)) {
        dialogs::showMessage(kDifference);
        return;
    }
    const SessionState& s = session();
    integration::PreviewDocument d;
    d.company = s.CurrentCompany;
    d.branch = s.CurrentBranch;
    d.date = *date;
    d.number = doc->text().trimmed();
    d.batch = lot->text().trimmed();
    d.plan = s.CurrentPlan;
    d.classifierMask = s.ClassifierMask;
    const integration::IntegrationVariant variant = integration::BpeVariant();
    Connection& c = registers::sharedConnection();
    // Each row gets the same list of source keys, made from the company and the period.
    // PostPreview receives them with the rows, together with InsertSourceLink.
    if (const std::optional<QDate> from = journal::typedDate(d1), to = journal::typedDate(d2); from && to) {
        const QList<integration::SourceKey> days = integration::BpePeriodKeys(d.company, *from, *to);
        for (integration::PreviewRow& row : rows)
            row.sources = days;
    }
    // Asked before the settings are written, so a number already taken changes neither the file
    // nor the journal.
    if (integration::PreviewDocumentExists(c, d, integration::ExistenceKey::NumberOnly)) {
        dialogs::showMessage(variant.takenMessage);
        return;
    }
    // Remembered before the posting, so that they stay even when it fails. A file that cannot be
    // written keeps its old settings; the posting goes on.
    IniFile ini(iniPath());
    // If the file does not load, nothing is saved and the posting still follows.
    if (ini.load()) {
        integration::WriteBpeSettings(ini, settingsOfFields());
        try {
            ini.save();
        } catch (const std::runtime_error&) {
        }
    }
    // A database error leaves here for the application's handler, which rolls back and shows it.
    const journal::PostingResult result = integration::PostPreview(c, d, rows, variant, integration::InsertSourceLink);
    // A refusal keeps all that was typed, apart from a refused account, and moves the focus to the
    // field concerned, so the user can correct it and integrate again.
    if (!result.stored) {
        dialogs::showMessage(result.message);
        switch (result.field) {
        case journal::PostingField::Date:
            dat->setFocus();
            break;
        case journal::PostingField::Number:
            doc->setFocus();
            break;
        case journal::PostingField::Batch:
            lot->setFocus();
            break;
        case journal::PostingField::Lines: {
            // The refused line among the posted rows, back to its slot.
            int posted = -1;
            // lineIndex counts posted rows only, while refuseAccount wants the slot, so this
            // relies on rows being in slot order. If rows 0, 2 and 3 are posted and lineIndex is
            // 1, posted reaches 1 at i = 2, and slot 2 is cleared.
            for (int i = 0; i < rows.size(); ++i)
                if (rows[i].posted() && ++posted == result.lineIndex)
                    refuseAccount(i);
            break;
        }
        case journal::PostingField::None:
            break;
        }
        return;
    }
    dialogs::showMessage(kStored + result.number);
    // Clearing also disables Integrar, so a second click cannot send the same figures again.
    LimparClick();
}
