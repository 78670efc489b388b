#pragma once

#include "journal/PostJournalDocument.h"

#include <QDate>
#include <QString>

class TDataEdit;
class TTextEdit;

// The two steps of the document date's exit that every integration form shares, on the shared
// connection and the current company and branch.
namespace integration {

// The posting period of the document date (CheckPostingPeriod): the year's plan is shown in pco and
// becomes CurrentPlan, also when the month is refused (a missing year leaves both as they were); a
// refusal shows its message, clears the date and gives it the focus. True when the date may be
// posted.
bool AcceptDocumentDate(TDataEdit* dat, TTextEdit* pco, const QDate& date);

// The number proposed for a document of the date (NextDocumentNumber, of the current branch or of
// all branches); empty after the message of a month whose numbers are used up.
QString ProposeDocumentNumber(const QDate& date, journal::NumberScope scope);

} // namespace integration
