#pragma once

#include "frame/TextReportWriter.h"
#include "platform/Connection.h"

#include <QString>

#include <functional>
#include <optional>

// The rows and text lines of the register listings (plans, accounts, cost centres, companies and
// histories), shared by their print dialogs and report forms.
namespace registers {

Query PlanListingQuery(Connection& c);
Query CostCentreListingQuery(Connection& c, const QString& company);
Query CompanyListingQuery(Connection& c);
Query HistoryListingQuery(Connection& c);
// The accounts of a plan by classifier, of one nature (C_NA) when nature is given.
Query AccountListingQuery(Connection& c, const QString& plan, std::optional<int> nature);

// Whether a listing query returns a row: printing is enabled only then.
bool ListingHasRows(Query query);

enum class TextListing { Plans, CostCentres, Companies, Histories };

// The header layout (spool extension, title, column titles, style) of a text listing.
TextReportLayout TextListingLayout(TextListing listing);
// One detail line of a text listing from the current row of its query.
QString TextListingLine(TextListing listing, const Query& row);

// Writes the spool file of a text listing; its path. company is the cost centres' company.
// A spool file that cannot be written throws std::runtime_error naming it.
QString WriteTextListing(Connection& c,
                         TextListing listing,
                         const QString& company,
                         const TextReportParams& params,
                         const std::function<void(int page)>& pageStarted = {});

// The cells of the SPED columns of the accounts listing.
// "RATEIO" of C_NA2: blank for -1, "NC" for 0 to 2, "C" for 3.
QString AccountApportionmentText(int na2);
// "OPER" of C_NA3: blank for -1, else the index.
QString AccountOperationText(int na3);
// The PIS and COFINS CST code of an index of the CST list (0 gives "01", 32 gives "99"); blank
// outside the list.
QString CstCodeOfIndex(int index);

// Where the description of an account of that level begins in the listing's detail band, in
// report units; 124 under any other mask, or without a level.
double AccountDescriptionPosition(const QString& mask, std::optional<int> level);

} // namespace registers
