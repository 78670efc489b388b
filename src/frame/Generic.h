#pragma once

#include "platform/Currency.h"

#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// Session state of the whole run and the small routines every subsystem shares.
// Nothing here touches the database.

// Text with a fixed capacity: assigning a longer value keeps its first N characters.
// A shorter value is kept as given; nothing pads it.
template <int N> class BoundedText
{
public:
    static_assert(N > 0);
    static constexpr int capacity = N;

    BoundedText() = default;
    BoundedText(const QString& text)
        : m_text(text.left(N))
    {
    }

    BoundedText& operator=(const QString& text)
    {
        m_text = text.left(N);
        return *this;
    }

    operator const QString&() const { return m_text; }
    const QString& text() const { return m_text; }
    bool isEmpty() const { return m_text.isEmpty(); }

    bool operator==(const QString& other) const { return m_text == other; }
    bool operator==(const BoundedText&) const = default;

private:
    QString m_text;
};

// A company whose stock position starts at a given month.
struct StockCutoff
{
    QString company;
    QDate month; // first day of the first month shown
    bool operator==(const StockCutoff&) const = default;
};

// Everything the forms read about the logged-in user, the current company and the configuration.
// Rules never reach it: they receive the values they need as parameters.
struct SessionState
{
    // Company and branch
    BoundedText<3> CurrentCompany;
    BoundedText<3> CurrentBranch;
    BoundedText<40> CompanyName;
    BoundedText<80> CompanyName2;
    BoundedText<18> CompanyCnpj;
    BoundedText<14> CompanyIe; // the whole E_IES: a reader that needs fewer characters cuts them itself
    BoundedText<2> CompanyUf;
    BoundedText<3> FinanceCompany;
    BoundedText<3> CurrentPlan;
    BoundedText<5> AccountCodeMask;
    BoundedText<15> ClassifierMask;
    BoundedText<12> SupplierCodeMask;
    BoundedText<3> StockWarehouse;

    // User
    BoundedText<10> CurrentUser;
    BoundedText<10> StoredPassword;
    BoundedText<160> UserPermissions;

    // Configuration
    BoundedText<11> SqlDateFormat;
    QString ExeDir; // no limit: a long program folder must still name the spool files' folder
    BoundedText<1> ChartFormat;
    BoundedText<30> PrinterRoute;
    BoundedText<1> PrinterMode;
    BoundedText<30> PrinterNormalCodes;
    BoundedText<30> PrinterCondensedCodes;
    int PageLength = 0;
    BoundedText<5> PageBreakMarker;
    bool CondensedPrint = false;

    // Hand-over between forms
    BoundedText<1> LookupOrigin;
    BoundedText<10> ReclassRow;

    // Per-company options and the producer data of the MANAD file
    QStringList SkipContribPartnerRecords;
    QList<StockCutoff> StockPositionCutoff;
    QString ProducerLegalName;
    QString ProducerCnpj;
    QString ProducerPhone;
    QString ProducerEmail;
};

// The one instance of the run; for forms and the frame only.
SessionState& session();
// Puts every value back to empty, 0 or false.
void resetSession();

// Delimits text values in SQL statements.
inline constexpr QChar Quote {u'\''};
inline const QString ProducerName = QStringLiteral("Valmora Software");

// Operation codes of ConfirmOperation.
inline const QString OpInclusion = QStringLiteral("I");
inline const QString OpExclusion = QStringLiteral("E");

// Blanks removed, then '0' added on the left up to width; a longer text is not cut.
QString StripAndZeroPad(const QString& text, int width);
// Blanks removed, then blanks added on the right up to width; a longer text is not cut.
QString StripAndSpacePad(const QString& text, int width);
// Blanks added on the right and cut to exactly width characters (none for width <= 0).
QString PadRightCut(const QString& text, int width);

// Asks "Você Confirma a Inclusão ?" ("I") or "Você Confirma a Exclusão ?" ("E") with OK and Cancel;
// true for OK. Any other code is a caller's mistake: nothing is asked and the answer is false, so no
// write happens on an unconfirmed operation.
bool ConfirmOperation(const QString& op);

// Modulo-11 check digit of digits weighted by weights (same length): the sum's remainder r
// gives 0 when r is 0 or 1, else 11 - r.
int Mod11CheckDigit(const QList<int>& digits, const QList<int>& weights);

// CPF in the form "999.999.999-99" and CNPJ in "99.999.999/9999-99". The CNPJ's twelve base positions
// may hold upper-case letters (alphanumeric CNPJ), each worth its character code minus 48; the check
// digits are always digits. A text not in the masked form is refused.
//
// Check*: a blank in any digit position accepts the value without a test (an unfilled field).
// Validate*: the digit positions are joined, blanks removed and zero-filled on the left first.
// Each shows its message before returning false.
bool CheckCpfDigits(const QString& cpf);
bool CheckCnpjDigits(const QString& cnpj);
bool ValidateCpf(const QString& cpf);
bool ValidateCnpj(const QString& cnpj);

// Fixed formats with '.' as decimal and ',' as thousands separator whatever the locale, halves
// rounded away from zero, a leading '-' for negatives (never for a value that rounds to zero), and
// blanks added on the left up to width. Nothing is ever cut. A quantity is rounded from its decimal text
// of 15 significant digits, so 0.15 gives "0.2" although the double lies just below it; a quantity that
// is not finite gives its plain text ("nan", "inf").
QString FormatMoneyGrouped(Currency amount, int width); // "#,##0.00"
QString FormatMoneyPlain(Currency amount, int width);   // "#0.00"
QString FormatQty3(double quantity, int width);         // "#0.000"
QString FormatQty1(double quantity, int width);         // "#0.0"
QString FormatGrouped4(Currency amount, int width);     // "#,##0.0000"

// Portuguese month name in a nine-character slot ("Marco    " for "3" or "03"). A number outside
// 1..12 gives nine blanks; a text that is not a whole number (surrounding blanks aside) throws
// std::invalid_argument.
QString MonthName(const QString& month);
