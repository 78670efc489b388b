/*
 * Checks a document date against the posting period and proposes a document number for its month.
 * Both steps work on the shared connection with the session's company. The date check also writes
 * the year's plan to the session, where later steps find it.
 */
#include "integration/DocumentDateExit.h"

#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/FormBehaviour.h"

namespace integration {

namespace {

// Tells the missing year apart from other refusals, so it must match the period check's message
// exactly.
const QString kYearNotFound = QStringLiteral("Exercício Contabil não encontrado.");

} // namespace

bool AcceptDocumentDate(TDataEdit* dat, TTextEdit* pco, const QDate& date)
{
    SessionState& s = session();
    const journal::PeriodCheck period =
        journal::CheckPostingPeriod(registers::sharedConnection(), s.CurrentCompany, date);
    if (period.message != kYearNotFound) {
        pco->setText(period.plan);
        s.CurrentPlan = period.plan;
    }
    if (period.ok())
        return true;
    dialogs::showMessage(period.message);
    dat->clear();
    dat->setFocus();
    return false;
}

QString ProposeDocumentNumber(const QDate& date, journal::NumberScope scope)
{
    Connection& c = registers::sharedConnection();
    const SessionState& s = session();
    try {
        // The branch counts only in the second case.
        return scope == journal::NumberScope::AllBranches
            ? journal::NextDocumentNumberAllBranches(c, s.CurrentCompany, date.year(), date.month())
            : journal::NextDocumentNumber(c, s.CurrentCompany, s.CurrentBranch, date.year(), date.month());
    } catch (const journal::JournalError& e) {
        dialogs::showMessage(e.message());
        return {};
    }
}

} // namespace integration
