#pragma once

#include "platform/Connection.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QComboBox;
class QDate;
class TDataEdit;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

// What every register and working form shares: the company and branch lists, the register's
// buttons and its load-include-alter-delete cycle, and the year and month fields.
namespace registers {

// The one database connection of the run (the main window's). Throws when there is none.
Connection& sharedConnection();

// Reads the current company into the session again, as choosing it does (TMenuPrinc::cod_empExit),
// after its register changed it; the current branch stays current while the company still has it.
void ReloadCurrentCompany();

// What a form does after the user chose another company in its list.
enum class CompanyFollowUp {
    Nothing,
    Clear,                  // the form's LimparClick
    ReloadBranchesAndClear, // a fresh copy of the branch list, then LimparClick
    Reactivate,             // the form's whole FormActivate again
};
// What a form does after the user chose another branch.
enum class BranchFollowUp { Nothing, Clear };

// The company list (and, where the form has one, the branch list) of a working form, copied from
// the main window's hidden lists. Choosing a company reloads it in the main window; choosing a
// branch makes it current everywhere.
class CompanyBranchSelector : public QObject
{
    Q_OBJECT

public:
    CompanyBranchSelector(QComboBox* companies,
                          QComboBox* branches, // null for a form with a company list only
                          CompanyFollowUp companyFollowUp,
                          BranchFollowUp branchFollowUp,
                          std::function<void()> limpar,
                          std::function<void()> activate = {});

    // The first steps of the form's activation: both lists copied, the current ones selected.
    void FormActivate();
    void todas_as_empresasClick();
    void todas_as_filiaisClick();

private:
    void copyBranches();

    QComboBox* m_companies;
    QComboBox* m_branches;
    CompanyFollowUp m_companyFollowUp;
    BranchFollowUp m_branchFollowUp;
    std::function<void()> m_limpar;
    std::function<void()> m_activate;
};

// A register's buttons. Incluir, Excluir and Alterar start disabled.
struct RegisterButtons
{
    QPushButton* Incluir = nullptr;
    QPushButton* Excluir = nullptr;
    QPushButton* Alterar = nullptr;
    QPushButton* Limpar = nullptr;
    QPushButton* Sair = nullptr;
    // The members with more controls:
    QPushButton* Trocar = nullptr;   // accounts register: follows alterar
    QPushButton* incluir2 = nullptr; // clients' addresses: enabled when incluir or excluir is
    QPushButton* excluir2 = nullptr; // follows excluir
    QPushButton* alterar2 = nullptr; // follows alterar
    bool onlyAlterar = false;        // CFOP register: Incluir and Excluir stay disabled
};
// A form's action button (Incluir, Abertura, Confirmar, ...): Enter presses it when it has the
// focus, as Space does, so that a register is kept from the keyboard alone.
QPushButton* MakeActionButton(QWidget* parent, const char* name, const QString& caption, bool enabled = true);
// The five buttons with their captions and names, children of parent.
RegisterButtons MakeRegisterButtons(QWidget* parent);
// The five buttons in a row, in their usual order.
QHBoxLayout* RegisterButtonBar(const RegisterButtons& buttons);
// A button that opens a lookup or a helper beside a field: clicked with the mouse only, it never
// takes the keyboard focus, so Enter and Tab go from the field straight to the next edit and the
// focus stays in the field while the lookup runs.
void MakeSpeedButton(QWidget* button);
// A key field with the small button beside it that opens its lookup (made a speed button).
QHBoxLayout* KeyFieldRow(QWidget* key, QWidget* lookupButton);
// The 27 two-letter state codes in alphabetical order, "AC" to "TO".
const QStringList& StateCodes();

// Shows a date in the display pattern; an invalid date empties the field.
void ShowDateField(TDataEdit* edit, const QDate& date);

// The enabled state of Incluir, Excluir and Alterar (and of the buttons that follow them).
void SetCrudButtons(const RegisterButtons& buttons, bool incluir, bool excluir, bool alterar);

// How a register reads its record to see, at write time, that it is still as it was loaded: the
// statement that takes its write lock (an UPDATE setting a column to itself) and the SELECTs of its
// rows (the header, its items), all with the same bound key values.
struct RecordReads
{
    QString lock;
    QStringList selects;
    QVariantList values;
};
// Every row of the selects, every column as the database holds it, rows in a fixed order.
QStringList ReadRecord(Connection& c, const RecordReads& reads);
// Shown when the record changed, or was deleted or included, on another desk after it was loaded.
inline const QString kRecordChangedMessage =
    QStringLiteral("Este registro foi alterado em outra estação depois de carregado. Nada foi gravado: "
                   "carregue-o novamente.");

// A register's deletion as its cycle writes it, without a window: in one transaction run through
// the retry of conflicts, the writers' locks and the record's lock taken and its rows read again (they must read as
// `loaded`), the refusal asked again under the lock, then the rows removed.
struct RecordRemoval
{
    // The locks the deletion takes before the record's, those of the writers that rely on the record
    // (HoldPlanCompanies for an account); may be empty.
    std::function<void(Connection&)> hold;
    std::optional<RecordReads> reads; // none for a register that does not check
    QStringList loaded;
    std::function<std::optional<QString>(Connection&)> refusal; // why it may not go; may be empty
    std::function<void(Connection&)> remove;
};
// The message that refused the deletion (kRecordChangedMessage, the refusal's, or, when other desks
// kept writing the same rows through every retry, kRecordChangedMessage), or nothing once removed.
// An empty message is a refusal that the refusal step has shown itself.
std::optional<QString> RemoveRecord(Connection& c, const RecordRemoval& removal);

// The life of a register form around its key field. The form gives its steps; the cycle runs them
// in order, asks the confirmations and wraps every write in one transaction.
struct RegisterSteps
{
    std::function<bool()> keyIsBlank;                // after the key field's own normalisation
    std::function<bool(Connection&)> load;           // reads the record by its key and fills the fields; found?
    std::function<bool()> checkRequired;             // the form's checks before a write; shows its message
    std::function<bool(Connection&)> checkRemovable; // refuses a deletion (with its message); may be empty
    // Instead of checkRemovable: why a deletion is refused, the message the cycle shows; nothing when
    // it may go.
    std::function<std::optional<QString>(Connection&)> removalRefusal;
    // The deletion's first locks (RecordRemoval::hold); may be empty.
    std::function<void(Connection&)> holdBeforeRemoval;
    std::function<void(Connection&)> insert; // the writes, inside the cycle's transaction
    std::function<void(Connection&)> update;
    std::function<void(Connection&)> remove;
    // The record's reads for the key the form now holds (RecordReads); empty for a register that does
    // not check. Read when the record is loaded (or found missing) and again inside each write's
    // transaction, after the lock: Incluir needs it still missing, Alterar and Excluir still as
    // loaded, else nothing is written and kRecordChangedMessage is shown.
    std::function<RecordReads()> record;
    std::function<void()> clearFields; // empties the fields and focuses the key field
    bool clearWhenInclusionCancelled = false;
    bool clearWhenDeletionCancelled = false;
};

class RegisterFormCycle
{
public:
    RegisterFormCycle(RegisterButtons buttons, RegisterSteps steps);

    const RegisterButtons& buttons() const { return m_buttons; }

    void KeyExit();
    void IncluirClick();
    void ExcluirClick();
    void AlterarClick();
    void LimparClick();
    // Keeps the record as the database holds it now, for a form that loads its key by itself.
    void recordLoaded(Connection& c);

private:
    // Inside the write's transaction: the record still as loaded; otherwise the message is shown.
    bool recordUnchanged(Connection& c);
    // Why the deletion may not go: the message, empty when checkRemovable showed it.
    std::optional<QString> removalRefusal(Connection& c);
    // Runs the write through the retry of conflicts; whether it was committed.
    bool writeRetrying(Connection& c, const std::function<bool()>& write);

    RegisterButtons m_buttons;
    RegisterSteps m_steps;
    QStringList m_loaded;
};

} // namespace registers
