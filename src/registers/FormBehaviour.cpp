#include "registers/FormBehaviour.h"

#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "frame/Contabil.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "platform/WriteRetry.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>

#include <stdexcept>

namespace registers {

Connection& sharedConnection()
{
    if (TMenuPrinc* main = MenuPrinc())
        return main->ZConnection1;
    throw std::logic_error("no main window: the forms need its database connection");
}

namespace {

void copyItems(const QComboBox* from, QComboBox* to, const QString& current)
{
    to->clear();
    for (int i = 0; i < from->count(); ++i)
        to->addItem(from->itemText(i));
    for (int i = 0; i < to->count(); ++i) {
        if (to->itemText(i).left(3) == current) {
            to->setCurrentIndex(i);
            return;
        }
    }
    to->setCurrentIndex(-1);
}

TMenuPrinc& mainWindow()
{
    if (TMenuPrinc* main = MenuPrinc())
        return *main;
    throw std::logic_error("no main window");
}

} // namespace

void ReloadCurrentCompany()
{
    TMenuPrinc& main = mainWindow();
    SessionState& s = session();
    const QString branch = s.CurrentBranch.text();
    main.cod_emp->setText(s.CurrentCompany.text());
    main.cod_empExit();
    for (int i = 0; i < main.todas_as_filiais->count(); ++i) {
        if (main.todas_as_filiais->itemText(i).left(3) == branch) {
            main.todas_as_filiais->setCurrentIndex(i);
            s.CurrentBranch = branch;
            break;
        }
    }
}

CompanyBranchSelector::CompanyBranchSelector(QComboBox* companies,
                                             QComboBox* branches,
                                             CompanyFollowUp companyFollowUp,
                                             BranchFollowUp branchFollowUp,
                                             std::function<void()> limpar,
                                             std::function<void()> activate)
    : QObject(companies)
    , m_companies(companies)
    , m_branches(branches)
    , m_companyFollowUp(companyFollowUp)
    , m_branchFollowUp(branchFollowUp)
    , m_limpar(std::move(limpar))
    , m_activate(std::move(activate))
{
    // Only the user's choice counts, not the selection the copy makes.
    connect(m_companies, &QComboBox::activated, this, &CompanyBranchSelector::todas_as_empresasClick);
    if (m_branches)
        connect(m_branches, &QComboBox::activated, this, &CompanyBranchSelector::todas_as_filiaisClick);
}

void CompanyBranchSelector::FormActivate()
{
    copyItems(mainWindow().todas_as_empresas, m_companies, session().CurrentCompany);
    if (m_branches)
        copyBranches();
}

void CompanyBranchSelector::copyBranches()
{
    copyItems(mainWindow().todas_as_filiais, m_branches, session().CurrentBranch);
}

void CompanyBranchSelector::todas_as_empresasClick()
{
    TMenuPrinc& main = mainWindow();
    main.cod_emp->setText(m_companies->currentText().left(3));
    main.cod_empExit();
    switch (m_companyFollowUp) {
    case CompanyFollowUp::Nothing:
        break;
    case CompanyFollowUp::ReloadBranchesAndClear:
        if (m_branches)
            copyBranches();
        [[fallthrough]];
    case CompanyFollowUp::Clear:
        if (m_limpar)
            m_limpar();
        break;
    case CompanyFollowUp::Reactivate:
        if (m_activate)
            m_activate();
        break;
    }
}

void CompanyBranchSelector::todas_as_filiaisClick()
{
    SessionState& s = session();
    s.CurrentBranch = StripAndZeroPad(m_branches->currentText().left(3), 3);
    QComboBox* mainBranches = mainWindow().todas_as_filiais;
    for (int i = 0; i < mainBranches->count(); ++i) {
        if (mainBranches->itemText(i).left(3) == s.CurrentBranch.text()) {
            mainBranches->setCurrentIndex(i);
            break;
        }
    }
    if (m_branchFollowUp == BranchFollowUp::Clear && m_limpar)
        m_limpar();
}

QPushButton* MakeActionButton(QWidget* parent, const char* name, const QString& caption, bool enabled)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setEnabled(enabled);
    b->setAutoDefault(true);
    return b;
}

RegisterButtons MakeRegisterButtons(QWidget* parent)
{
    auto button = [parent](const char* name, const QString& caption, bool enabled) {
        return MakeActionButton(parent, name, caption, enabled);
    };
    RegisterButtons b;
    b.Incluir = button("Incluir", QStringLiteral("&Incluir"), false);
    b.Excluir = button("Excluir", QStringLiteral("&Excluir"), false);
    b.Alterar = button("Alterar", QStringLiteral("&Alterar"), false);
    b.Limpar = button("Limpar", QStringLiteral("&Limpar"), true);
    b.Sair = button("Sair", QStringLiteral("&Sair"), true);
    return b;
}

QHBoxLayout* RegisterButtonBar(const RegisterButtons& b)
{
    auto* bar = new QHBoxLayout;
    for (QPushButton* button : {b.Incluir, b.Excluir, b.Alterar, b.Limpar, b.Sair})
        bar->addWidget(button);
    return bar;
}

void MakeSpeedButton(QWidget* button)
{
    button->setFocusPolicy(Qt::NoFocus);
}

QHBoxLayout* KeyFieldRow(QWidget* key, QWidget* lookupButton)
{
    MakeSpeedButton(lookupButton);
    auto* row = new QHBoxLayout;
    row->addWidget(key);
    row->addWidget(lookupButton);
    row->addStretch();
    return row;
}

const QStringList& StateCodes()
{
    static const QStringList codes = {
        QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"), QStringLiteral("BA"),
        QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"), QStringLiteral("MA"),
        QStringLiteral("MG"), QStringLiteral("MS"), QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"),
        QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
        QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"), QStringLiteral("SE"),
        QStringLiteral("SP"), QStringLiteral("TO")};
    return codes;
}

void ShowDateField(TDataEdit* edit, const QDate& date)
{
    if (date.isValid())
        edit->setText(controls::formatDate(date, controls::displayDatePattern()));
    else
        edit->clear();
}

void SetCrudButtons(const RegisterButtons& b, bool incluir, bool excluir, bool alterar)
{
    b.Incluir->setEnabled(incluir && !b.onlyAlterar);
    b.Excluir->setEnabled(excluir && !b.onlyAlterar);
    b.Alterar->setEnabled(alterar);
    if (b.Trocar)
        b.Trocar->setEnabled(alterar);
    if (b.incluir2)
        b.incluir2->setEnabled(incluir || excluir);
    if (b.excluir2)
        b.excluir2->setEnabled(excluir);
    if (b.alterar2)
        b.alterar2->setEnabled(alterar);
}

RegisterFormCycle::RegisterFormCycle(RegisterButtons buttons, RegisterSteps steps)
    : m_buttons(buttons)
    , m_steps(std::move(steps))
{
}

void RegisterFormCycle::KeyExit()
{
    SetCrudButtons(m_buttons, false, false, false);
    if (m_steps.keyIsBlank())
        return;
    Connection& c = sharedConnection();
    // Read before the fields are filled: a change in between makes a save refuse, never slip by.
    recordLoaded(c);
    if (m_steps.load(c))
        SetCrudButtons(m_buttons, false, true, true);
    else
        SetCrudButtons(m_buttons, true, false, false);
}

void RegisterFormCycle::recordLoaded(Connection& c)
{
    m_loaded = m_steps.record ? ReadRecord(c, m_steps.record()) : QStringList();
}

bool RegisterFormCycle::recordUnchanged(Connection& c)
{
    if (!m_steps.record)
        return true;
    const RecordReads reads = m_steps.record();
    if (!reads.lock.isEmpty())
        c.exec(reads.lock, reads.values);
    if (ReadRecord(c, reads) == m_loaded)
        return true;
    dialogs::showMessage(kRecordChangedMessage);
    return false;
}

bool RegisterFormCycle::writeRetrying(Connection& c, const std::function<bool()>& write)
{
    bool written = false;
    // A refusal shows its message and ends the write; only a conflict runs it again.
    if (RunRetryingConflicts(c, [&] {
            written = write();
            return written ? WriteOutcome::Commit : WriteOutcome::RollBack;
        }))
        return written;
    dialogs::showMessage(kRecordChangedMessage);
    return false;
}

std::optional<QString> RegisterFormCycle::removalRefusal(Connection& c)
{
    if (m_steps.removalRefusal)
        return m_steps.removalRefusal(c);
    if (m_steps.checkRemovable && !m_steps.checkRemovable(c))
        return QString();
    return std::nullopt;
}

void RegisterFormCycle::IncluirClick()
{
    if (m_steps.checkRequired && !m_steps.checkRequired())
        return;
    if (!ConfirmOperation(OpInclusion)) {
        if (m_steps.clearWhenInclusionCancelled)
            LimparClick();
        return;
    }
    Connection& c = sharedConnection();
    const bool written = writeRetrying(c, [&] {
        if (!recordUnchanged(c))
            return false;
        m_steps.insert(c);
        return true;
    });
    if (written)
        LimparClick();
}

void RegisterFormCycle::ExcluirClick()
{
    Connection& c = sharedConnection();
    if (const std::optional<QString> refused = removalRefusal(c)) {
        if (!refused->isEmpty())
            dialogs::showMessage(*refused);
        return;
    }
    if (!ConfirmOperation(OpExclusion)) {
        if (m_steps.clearWhenDeletionCancelled)
            LimparClick();
        return;
    }
    RecordRemoval removal;
    removal.hold = m_steps.holdBeforeRemoval;
    if (m_steps.record)
        removal.reads = m_steps.record();
    removal.loaded = m_loaded;
    removal.refusal = [this](Connection& c) { return removalRefusal(c); };
    removal.remove = m_steps.remove;
    if (const std::optional<QString> refused = RemoveRecord(c, removal)) {
        if (!refused->isEmpty())
            dialogs::showMessage(*refused);
        return;
    }
    LimparClick();
}

void RegisterFormCycle::AlterarClick()
{
    if (m_steps.checkRequired && !m_steps.checkRequired())
        return;
    Connection& c = sharedConnection();
    const bool written = writeRetrying(c, [&] {
        if (!recordUnchanged(c))
            return false;
        m_steps.update(c);
        return true;
    });
    if (written)
        LimparClick();
}

std::optional<QString> RemoveRecord(Connection& c, const RecordRemoval& removal)
{
    std::optional<QString> refused;
    const bool ended = RunRetryingConflicts(c, [&] {
        refused.reset();
        if (removal.hold)
            removal.hold(c);
        if (removal.reads) {
            if (!removal.reads->lock.isEmpty())
                c.exec(removal.reads->lock, removal.reads->values);
            if (ReadRecord(c, *removal.reads) != removal.loaded) {
                refused = kRecordChangedMessage;
                return WriteOutcome::RollBack;
            }
        }
        // What allowed the deletion is asked again under the locks: another desk may have posted or
        // typed a balance since, and a write that relies on the record waits for them.
        if (removal.refusal) {
            refused = removal.refusal(c);
            if (refused)
                return WriteOutcome::RollBack;
        }
        removal.remove(c);
        return WriteOutcome::Commit;
    });
    if (!ended)
        return kRecordChangedMessage;
    return refused;
}

void RegisterFormCycle::LimparClick()
{
    m_loaded.clear();
    m_steps.clearFields();
    SetCrudButtons(m_buttons, false, false, false);
}

QStringList ReadRecord(Connection& c, const RecordReads& reads)
{
    QStringList record;
    for (const QString& select : reads.selects) {
        QStringList rows;
        Query q = c.query(select, reads.values);
        while (q.next()) {
            QStringList columns;
            for (int i = 0; i < q.fieldCount(); ++i) {
                const QVariant v = q.value(i);
                columns << (v.isNull() ? QString(QChar(1)) : v.toString());
            }
            rows << columns.join(QChar(0x1f));
        }
        // A record of several rows without an order of their own (duplicates of a key).
        rows.sort();
        record << QString::number(rows.size()) << rows;
    }
    return record;
}

} // namespace registers
