#pragma once

#include "platform/Connection.h"
#include "platform/Currency.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What every statutory file shares: the period check, the amount, date and record forms, the state
// code of the company register's state names, the destination's file-name check and the company
// identity that the files' opening records carry.
namespace statutory {

// The page cache of a file's own reading connection (ReadSnapshot) on SQLite. The connection is new
// at each file, so its cache starts empty whatever its size; the operating system's cache holds the
// pages read again, and a 64 MB cache measured no faster than this one.
inline constexpr int StatutoryReadCacheKiB = 4096;

// The period of one file, as typed ("dd/mm/yyyy"): same year, the first day of a month to the last
// day of a month. Nothing else is tested (a start after the end passes). The message of the first
// failure, or nothing.
std::optional<QString> CheckStatutoryPeriod(const QString& start, const QString& end);

// The commercial-board step of the files that carry the company's registration, after the period:
// the registration number not blank, then its date filled ("dd/mm/yyyy" as typed).
enum class BoardField { Number, Date };
struct BoardCheckFailure
{
    BoardField field;
    QString message;
    bool operator==(const BoardCheckFailure&) const = default;
};
std::optional<BoardCheckFailure> CheckCommercialBoard(const QString& number, const QString& dateText);

// An amount of a statutory file: "0,00" for zero; otherwise the absolute value with two decimals
// (halves away from zero) and a decimal comma, "0" for a non-zero amount below half a cent. The sign
// is never written: see SpedIndicator.
QString FormatSpedAmount(Currency amount);
// The same text held in place, for records written by the many thousands.
class SpedAmountText
{
public:
    explicit SpedAmountText(Currency amount);
    QStringView view() const { return QStringView(m_text + m_start, std::end(m_text)); }

private:
    char16_t m_text[24];
    qsizetype m_start = 0;
};
// The debit/credit indicator beside an amount: "D" for zero or positive (debit), "C" for negative.
QString SpedIndicator(Currency amount);

// The two-letter code of a state name as the company register stores it (exact comparison); a
// name the register does not store, the empty one included, gives "RJ".
QString StateNameToUf(const QString& name);

// The 14 digits of a CNPJ stored "99.999.999/9999-99" (characters 1-2, 4-6, 8-10, 12-15, 17-18).
QString CnpjDigits(const QString& storedCnpj);

// The 11 digits of a CPF stored "999.999.999-99" (characters 1-3, 5-7, 9-11, 13-14), trimmed.
QString CpfDigits(const QString& storedCpf);

// "ddmmyyyy"; an invalid date gives an empty field.
QString SpedDate(const QDate& date);
// "dd/mm/yyyy" typed in a date edit, as "ddmmyyyy" (the slashes dropped, blanks trimmed).
QString SpedDateFromText(const QString& text);

// The field separator has no escape in these layouts: a "|" inside a text becomes a blank, and so
// does a line break, so that every record keeps its field count and stays on one line.
QString SpedText(const QString& text);
// "|REC|f1|f2|...|": the record code and its fields, each followed by "|"; texts pass through
// SpedText.
QString SpedRecord(const QStringList& fields);

// A field's text as a windows-1252 file can hold it: composed to NFC, and every character the code
// page still lacks written "?". Each replacement adds one line to problems (when given) naming the
// record type, the field (empty: the record as a whole) and the text as it came:
// Registro I250, campo 8: caractere "≤" gravado como "?" em "VALOR ≤ 100"
QString FitStatutoryText(const QString& text, const QString& record, const QString& field, QStringList* problems);

// A file name typed for a chosen folder: it must name a file in that folder and nothing else. The
// message when it does not, or nothing.
std::optional<QString> CheckStatutoryFileName(const QString& name);

// The company's data that the opening records carry, from its CTBEMPR2 row.
struct StatutoryIdentity
{
    bool found = false;
    QString cnpjDigits;   // 14 digits at most
    QString uf;           // StateNameToUf of E_EST; "RJ" without a row
    QString postalCode;   // trimmed, 9 characters at most
    QString city;         // trimmed, 20 characters at most
    QString municipality; // E_MUN trimmed
    QString boardNumber;  // E_REG: its first 11 characters, trimmed
    QDate boardDate;      // E_FUN
    // Address and contact as stored (not trimmed), each cut to the width the files keep.
    QString street;                  // E_LOG, 60
    QString houseNumber;             // E_NUMERO as a whole number's decimal text ("0" when empty), 10
    QString district;                // E_BAI, 60
    QString areaCode;                // E_DDD, 2
    QString phone;                   // E_TEL, 13
    QString email;                   // E_EMAIL, 60
    QString stateRegistration;       // E_IES trimmed
    QString storedStateRegistration; // E_IES as stored
    QString storedUf;                // E_UF as stored
    QString municipalRegistration;   // E_IMU trimmed
    int profitRegime = 0;            // E_LUCRO
    bool operator==(const StatutoryIdentity&) const = default;
};
StatutoryIdentity LoadStatutoryIdentity(Connection& connection, const QString& company);

// What a generation shows while it runs; each member may be empty.
struct StatutoryProgress
{
    std::function<void(const QString&)> step;  // the step counter ("1/6")
    std::function<void(const QString&)> guide; // the caption of the record being built
    std::function<void(int rows)> begin;       // a step that reads that many rows starts
    std::function<void()> advance;             // one more row done

    void showStep(const QString& text) const
    {
        if (step)
            step(text);
    }
    void showGuide(const QString& text) const
    {
        if (guide)
            guide(text);
    }
    void start(int rows) const
    {
        if (begin)
            begin(rows);
    }
    void next() const
    {
        if (advance)
            advance();
    }
};

} // namespace statutory
