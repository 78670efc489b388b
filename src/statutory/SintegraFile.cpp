/*
 * Builds a text file of 126-position records about fiscal documents and their products.
 * RunSintegraGeneration reads the work rows and product data inside a snapshot, stores the rows in
 * CTBSINTEGRA under a run key, and has WriteSintegraFile read them back in file order. Each row
 * goes to the record function of its type, which assembles the line through RecordBuilder and
 * throws SintegraValueError when a value does not fit. The counts kept while writing feed the
 * closing record 90, so it has to come last. The stored rows are removed when the run ends, even
 * after an exception.
 */
#include "statutory/SintegraFile.h"

#include "frame/Generic.h"
#include "platform/ReadSnapshot.h"
#include "platform/Windows1252.h"

#include <QHash>
#include <QMap>

namespace statutory {

// The base class holds the message as UTF-8 for what(); m_message keeps the QString for display.
SintegraValueError::SintegraValueError(const QString& message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

namespace {

// Includes the two positions of the record type. It is checked in finish and also passed to
// appendLine with each record.
constexpr int RecordLength = 126;

// Field names used by more than one record. They appear in refusal messages and in the entries for
// texts that had to be fitted to the code page.
const QString Cnpj = QStringLiteral("CNPJ");
const QString Registration = QStringLiteral("Inscrição Estadual");
const QString Uf = QStringLiteral("UF");
const QString Model = QStringLiteral("Modelo");
const QString Series = QStringLiteral("Série");
const QString Number = QStringLiteral("Número");
const QString Situation = QStringLiteral("Situação");
const QString ProductCode = QStringLiteral("Código do Produto");

// Builds one record field by field; a value that does not fit its field refuses the record.
class RecordBuilder
{
public:
    // The text starts with the type, so the first field added begins at position 3. The document
    // only serves error messages and may be empty.
    RecordBuilder(const QString& type, const QString& document, QStringList* problems)
        : m_type(type)
        , m_document(document)
        , m_problems(problems)
        , m_text(type)
    {
    }

    // Adds the value as it stands, with no fitting and no width check. The caller must pass the
    // exact width; a mistake shows up only as a wrong total in finish.
    RecordBuilder& raw(const QString& value)
    {
        m_text += value;
        return *this;
    }
    // Fitted to the code page before it is cut, so that the width counted is the width written.
    RecordBuilder& text(const QString& value, int width, const QString& field)
    {
        m_text += PadRightCut(FitStatutoryText(value, m_type, field, m_problems), width);
        return *this;
    }
    // Numbers are refused when too wide, while texts are cut: a number without some of its digits
    // would be a different number.
    RecordBuilder& digits(const QString& value, int width, const QString& field)
    {
        const QString d = StripAndZeroPad(value, width);
        if (d.size() > width)
            refuse(QStringLiteral("%1 não cabe em %2 posições").arg(field).arg(width));
        // A numeric field of the layout takes digits only ("S/N" for a street number, a phone with
        // its punctuation): the file would be refused by the tax authority's validator.
        for (QChar ch : d) {
            if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
                refuse(QStringLiteral("%1 deve conter apenas algarismos").arg(field));
        }
        m_text += d;
        return *this;
    }
    // The width limits the value: a three-position field takes up to 999, and 1000 is refused. A
    // minus sign fails the digits check.
    RecordBuilder& count(qint64 value, int width, const QString& field)
    {
        return digits(QString::number(value), width, field);
    }
    // Cents of an amount, hundredths of a rate: the value times 100, any finer fraction dropped.
    RecordBuilder& amount(Currency value, int width, const QString& field) { return scaled(value, 100, width, field); }
    // Thousandths of a quantity.
    RecordBuilder& quantity(Currency value, int width, const QString& field) { return scaled(value, 10, width, field); }
    // An invalid date becomes eight blanks, which keeps the later fields in their columns.
    RecordBuilder& date(const QDate& value)
    {
        m_text += value.isValid() ? value.toString(QStringLiteral("yyyyMMdd")) : QString(8, QLatin1Char(' '));
        return *this;
    }

    // Measured as written: in bytes of the code page.
    QString finish() const
    {
        // The builder's widths are counted in QString positions, but the file is measured in
        // bytes, so the encoded text is what has to reach 126.
        const qsizetype length = encoding::EncodeWindows1252(m_text).size();
        if (length != RecordLength)
            refuse(QStringLiteral("o registro tem %1 posições").arg(length));
        return m_text;
    }

private:
    // The raw value is in ten-thousandths. 1234.5678 is 12345678, which gives 123456 with divisor
    // 100 and 1234567 with divisor 10; a rate of 18 gives 1800. Negative values are refused first,
    // because these fields have no place for a sign.
    RecordBuilder& scaled(Currency value, int divisor, int width, const QString& field)
    {
        if (value.isNegative())
            refuse(QStringLiteral("%1 negativo não pode ser gravado").arg(field));
        // Integer division of ten-thousandths truncates toward zero, as the layout wants.
        return digits(QString::number(value.raw() / divisor), width, field);
    }

    // Throws in every case, so the checks above need no return after calling it. The document is
    // left out of the message for records that have none.
    [[noreturn]] void refuse(const QString& what) const
    {
        QString where = QStringLiteral("Registro ") + m_type;
        if (!m_document.isEmpty())
            where += QStringLiteral(", documento ") + m_document;
        throw SintegraValueError(where + QStringLiteral(": ") + what + QStringLiteral("."));
    }

    QString m_type;
    QString m_document;
    // Belongs to the caller and must outlive the builder; it is only handed on to
    // FitStatutoryText.
    QStringList* m_problems;
    QString m_text;
};

QString documentOf(const SintegraWorkRow& row)
{
    // The same six characters the record prints as its number, so an error message can be matched
    // with the line in the file.
    return row.number.left(6);
}

// Partner, date, state, model, series, number and CFOP: positions 3 to 55 of records 50 and 70.
RecordBuilder& documentHead(RecordBuilder& r, const SintegraWorkRow& row)
{
    // The widths are 14 + 14 + 8 + 2 + 2 + 3 + 6 + 4 = 53. The builder is returned by reference,
    // so the caller continues the same chain at position 56.
    return r.text(row.cnpj.left(14), 14, Cnpj)
        .text(row.registration.left(14), 14, Registration)
        .date(row.date)
        .text(row.uf, 2, Uf)
        .text(row.model.left(2), 2, Model)
        .text(row.series, 3, Series)
        .text(row.number.left(6), 6, Number)
        .digits(row.cfop, 4, QStringLiteral("CFOP"));
}

} // namespace

// After the type, the widths are 14 + 14 + 35 + 30 + 2 + 10 + 8 + 8 + 1 + 1 + 1 = 124. The
// agreement, nature and purpose take one digit each, so a value above 9 is refused.
QString SintegraRecord10(const SintegraIdentity& id, QStringList* problems)
{
    RecordBuilder r(QStringLiteral("10"), QString(), problems);
    r.text(CnpjDigits(id.cnpj), 14, Cnpj)
        .text(id.stateRegistration, 14, Registration)
        .text(id.companyName, 35, QStringLiteral("Nome do Contribuinte"))
        .text(id.city, 30, QStringLiteral("Município"))
        .text(id.uf, 2, Uf)
        .raw(QStringLiteral("0000000000"))
        .date(id.start)
        .date(id.end)
        .count(id.agreement, 1, QStringLiteral("Identificação do Convênio"))
        .count(id.nature, 1, QStringLiteral("Natureza das Operações"))
        .count(id.purpose, 1, QStringLiteral("Finalidade"));
    return r.finish();
}

// After the type, the widths are 34 + 5 + 22 + 15 + 8 + 28 + 12 = 124. The street number, postal
// code and phone must arrive without punctuation: "01310-100" would stop the run.
QString SintegraRecord11(const SintegraIdentity& id, QStringList* problems)
{
    RecordBuilder r(QStringLiteral("11"), QString(), problems);
    r.text(id.street, 34, QStringLiteral("Logradouro"))
        .digits(id.number, 5, QStringLiteral("Número"))
        .text(id.complement, 22, QStringLiteral("Complemento"))
        .text(id.district, 15, QStringLiteral("Bairro"))
        .digits(id.postalCode, 8, QStringLiteral("CEP"))
        .text(id.contact, 28, QStringLiteral("Nome do Contato"))
        .digits(id.phone, 12, QStringLiteral("Telefone"));
    return r.finish();
}

// The common head ends at position 55; 1 + 5 x 13 + 4 + 1 = 71 more positions complete the 126.
QString SintegraRecord50(const SintegraWorkRow& row, QStringList* problems)
{
    RecordBuilder r(QStringLiteral("50"), documentOf(row), problems);
    documentHead(r, row)
        .text(row.issuer, 1, QStringLiteral("Emitente"))
        .amount(row.value, 13, QStringLiteral("Valor Total"))
        .amount(row.base, 13, QStringLiteral("Base de Cálculo do ICMS"))
        .amount(row.tax, 13, QStringLiteral("Valor do ICMS"))
        .amount(row.exempt, 13, QStringLiteral("Isenta ou Não Tributada"))
        .amount(row.other, 13, QStringLiteral("Outras"))
        .amount(row.rate, 4, QStringLiteral("Alíquota do ICMS"))
        .text(row.situation, 1, Situation);
    return r.finish();
}

// Does not use documentHead because this record has no model field. It carries no base or rate
// either: value, tax, exempt and other are written, followed by 20 blanks that keep the situation
// at position 126.
QString SintegraRecord51(const SintegraWorkRow& row, QStringList* problems)
{
    RecordBuilder r(QStringLiteral("51"), documentOf(row), problems);
    r.text(row.cnpj.left(14), 14, Cnpj)
        .text(row.registration.left(14), 14, Registration)
        .date(row.date)
        .text(row.uf, 2, Uf)
        .text(row.series, 3, Series)
        .text(row.number.left(6), 6, Number)
        .digits(row.cfop, 4, QStringLiteral("CFOP"))
        .amount(row.value, 13, QStringLiteral("Valor Total"))
        .amount(row.tax, 13, QStringLiteral("Valor do IPI"))
        .amount(row.exempt, 13, QStringLiteral("Isenta ou Não Tributada do IPI"))
        .amount(row.other, 13, QStringLiteral("Outras do IPI"))
        .raw(QString(20, QLatin1Char(' ')))
        .text(row.situation, 1, Situation);
    return r.finish();
}

// The amount members change meaning in this record: base is the discount, tax the ICMS base,
// exempt the base under substitution and other the IPI amount. Whatever fills the work rows has to
// follow the same assignment.
QString SintegraRecord54(const SintegraWorkRow& row, QStringList* problems)
{
    RecordBuilder r(QStringLiteral("54"), documentOf(row), problems);
    // The tax situation is the stored cst between two zeros, so "4" becomes "040"; a code that
    // makes the result longer than three digits is refused. The item number has three positions,
    // which limits a document to item 999.
    r.text(row.cnpj.left(14), 14, Cnpj)
        .text(row.model.left(2), 2, Model)
        .text(row.series, 3, Series)
        .text(row.number.left(6), 6, Number)
        .digits(row.cfop, 4, QStringLiteral("CFOP"))
        .digits(QStringLiteral("0") + row.cst + QStringLiteral("0"), 3, QStringLiteral("Situação Tributária"))
        .count(row.sequence, 3, QStringLiteral("Número do Item"))
        .text(row.code, 14, ProductCode)
        .quantity(row.quantity, 11, QStringLiteral("Quantidade"))
        .amount(row.value, 12, QStringLiteral("Valor do Produto"))
        .amount(row.base, 12, QStringLiteral("Desconto"))
        .amount(row.tax, 12, QStringLiteral("Base de Cálculo do ICMS"))
        .amount(row.exempt, 12, QStringLiteral("Base de Cálculo do ICMS ST"))
        .amount(row.other, 12, QStringLiteral("Valor do IPI"))
        .amount(row.rate, 4, QStringLiteral("Alíquota do ICMS"));
    return r.finish();
}

// Shares the head of record 50, but only the total has 13 positions; the other four amounts have
// 14. With the fixed "1" and the situation, 13 + 56 + 2 = 71 positions follow the head.
QString SintegraRecord70(const SintegraWorkRow& row, QStringList* problems)
{
    RecordBuilder r(QStringLiteral("70"), documentOf(row), problems);
    documentHead(r, row)
        .amount(row.value, 13, QStringLiteral("Valor Total"))
        .amount(row.base, 14, QStringLiteral("Base de Cálculo do ICMS"))
        .amount(row.tax, 14, QStringLiteral("Valor do ICMS"))
        .amount(row.exempt, 14, QStringLiteral("Isenta ou Não Tributada"))
        .amount(row.other, 14, QStringLiteral("Outras"))
        .raw(QStringLiteral("1"))
        .text(row.situation, 1, Situation);
    return r.finish();
}

// The constant fields still take their full width: 8 + 8 + 14 + 8 + 53 + 6 + 5 + 4 + 5 + 13 = 124
// after the type. The dates are those of the whole period, not of the product's documents.
QString SintegraRecord75(const SintegraProduct& product, const QDate& start, const QDate& end, QStringList* problems)
{
    RecordBuilder r(QStringLiteral("75"), QString(), problems);
    r.date(start)
        .date(end)
        .text(product.code, 14, ProductCode)
        .raw(QString(8, QLatin1Char(' '))) // NCM: the books keep none
        .text(product.description, 53, QStringLiteral("Descrição"))
        .text(product.unit, 6, QStringLiteral("Unidade"))
        .raw(QStringLiteral("00000")) // IPI rate: the books keep the amount only
        .amount(product.icmsRate, 4, QStringLiteral("Alíquota do ICMS"))
        .raw(QStringLiteral("00000"))          // reduction of the ICMS base
        .raw(QStringLiteral("0000000000000")); // ICMS base under substitution
    return r.finish();
}

// Each type gets a pair of two digits and an eight-digit count, and a type without records is
// still listed with zero. Six pairs take 60 positions after the 30 of the type and the
// identification.
QString SintegraRecord90(const SintegraIdentity& id, const SintegraCounts& counts, QStringList* problems)
{
    RecordBuilder r(QStringLiteral("90"), QString(), problems);
    r.text(CnpjDigits(id.cnpj), 14, Cnpj).text(id.stateRegistration, 14, Registration);
    const QString total = QStringLiteral("Total de Registros");
    r.raw(QStringLiteral("50")).count(counts.r50, 8, total);
    r.raw(QStringLiteral("51")).count(counts.r51, 8, total);
    r.raw(QStringLiteral("54")).count(counts.r54, 8, total);
    r.raw(QStringLiteral("70")).count(counts.r70, 8, total);
    r.raw(QStringLiteral("75")).count(counts.r75, 8, total);
    // The 3 stands for the records 10, 11 and 90 itself. With 2 records 50, 1 record 51, 3 records
    // 54 and 2 records 75, the total is 8 + 3 = 11. The first operand is widened so that the sum
    // is made in 64 bits.
    r.raw(QStringLiteral("99"))
        .count(qint64(counts.r50) + counts.r51 + counts.r54 + counts.r70 + counts.r75 + 3, 8, total);
    r.raw(QString(35, QLatin1Char(' '))).raw(QStringLiteral("1"));
    return r.finish();
}

// Returns nothing when the company has no row, which a caller can tell apart from a row with empty
// fields.
std::optional<SintegraCompanyFields> LoadSintegraCompanyFields(Connection& c, const QString& company)
{
    Query q = c.query(QStringLiteral("Select * from CTBEMPR2 NOHOLDLOCK WHERE E_CO=?"), {company});
    if (!q.next())
        return std::nullopt;
    SintegraCompanyFields f;
    f.cnpj = q.text(QStringLiteral("E_CGC"));
    f.stateRegistration = q.text(QStringLiteral("E_IES"));
    f.street = q.text(QStringLiteral("E_LOG")).left(34);
    f.district = q.text(QStringLiteral("E_BAI")).left(15);
    f.city = q.text(QStringLiteral("E_CID"));
    // Postal code and phone are returned as stored. Record 11 accepts only digits in those two
    // fields, so any punctuation has to be removed before they get there.
    f.postalCode = q.text(QStringLiteral("E_CEP"));
    f.phone = q.text(QStringLiteral("E_TEL"));
    f.contact = q.text(QStringLiteral("E_RNO")).left(28);
    return f;
}

// The description comes from ESTMATER when it has one and otherwise from an invoice; the unit
// comes only from an invoice. A product found in neither place is no error: its code is returned
// with an empty description and unit.
SintegraProduct LoadSintegraProduct(Connection& c, const QString& company, const QString& code)
{
    SintegraProduct p;
    p.code = code;
    {
        // The inner block ends this query before the next one is opened on the same connection.
        Query q = c.query(QStringLiteral("SELECT M_DE FROM ESTMATER WHERE M_CO=?"), {code});
        if (q.next())
            p.description = q.text(0).trimmed();
    }
    // The latest imported invoice that names the code.
    Query q = c.query(QStringLiteral("SELECT NFP_DESC, NFP_COM_PC FROM CTBNF_PRODUTOS WHERE NFP_EMP=? AND NFP_CODIGO=? "
                                     "ORDER BY NFP_CHAVE DESC, NFP_SEQ"),
                      {company, code});
    if (q.next()) {
        // The text was trimmed, so a description of blanks counts as missing and the invoice's
        // takes its place.
        if (p.description.isEmpty())
            p.description = q.text(0).trimmed();
        p.unit = q.text(1).trimmed();
    }
    return p;
}

// A period ending in March 2024 gives "ICMS0324.TXT".
QString SintegraFileName(const QDate& end)
{
    return QStringLiteral("ICMS") + end.toString(QStringLiteral("MMyy")) + QStringLiteral(".TXT");
}

// Expects an open writer and leaves finish to the caller. The rows must already be stored under
// runKey; with none, the file still gets records 10, 11 and 90.
SintegraCounts WriteSintegraFile(Connection& c,
                                 const QString& company,
                                 const QString& runKey,
                                 const SintegraIdentity& id,
                                 StatutoryFileWriter& writer,
                                 const StatutoryProgress& progress,
                                 const SintegraProductSource& product)
{
    SintegraCounts counts;
    QStringList* problems = writer.problemSink();
    // Being sorted by key, the map gives one record 75 for each code, in ascending order, however
    // often the code occurs in the items.
    QMap<QString, Currency> products; // code -> ICMS rate of its first record 54
    writer.appendLine(QStringLiteral("10"), SintegraRecord10(id, problems), RecordLength);
    writer.appendLine(QStringLiteral("11"), SintegraRecord11(id, problems), RecordLength);
    // Sorting by S_REG right after the company puts the record types in blocks, as the file needs
    // them; date, partner and document order the lines within a block. S_RUN keeps the rows of
    // other runs out.
    Query q = c.query(QStringLiteral("Select * from CTBSINTEGRA NOHOLDLOCK WHERE S_EMP=? AND S_RUN=? "
                                     "ORDER BY S_EMP,S_REG,S_DAT,S_CNP,S_INS,S_DOC,S_SEQ"),
                      {company, runKey});
    while (q.next()) {
        progress.next();
        // Declared inside the loop so that no value of the previous row can carry over.
        SintegraWorkRow row;
        row.type = q.text(QStringLiteral("S_REG"));
        row.date = q.date(QStringLiteral("S_DAT"));
        row.cnpj = q.text(QStringLiteral("S_CNP"));
        row.registration = q.text(QStringLiteral("S_INS"));
        row.number = q.text(QStringLiteral("S_DOC"));
        row.sequence = int(q.integer(QStringLiteral("S_SEQ")));
        row.uf = q.text(QStringLiteral("S_EST"));
        row.model = q.text(QStringLiteral("S_ESP"));
        row.series = q.text(QStringLiteral("S_SER"));
        row.cfop = q.text(QStringLiteral("S_FIS"));
        row.issuer = q.text(QStringLiteral("S_TIP"));
        row.value = q.money(QStringLiteral("S_VAL"));
        row.base = q.money(QStringLiteral("S_BDC"));
        row.tax = q.money(QStringLiteral("S_IMC"));
        row.exempt = q.money(QStringLiteral("S_ION"));
        row.other = q.money(QStringLiteral("S_OUT"));
        row.rate = q.money(QStringLiteral("S_ALI"));
        row.situation = q.text(QStringLiteral("S_SIT"));
        row.cst = q.text(QStringLiteral("S_CST"));
        row.code = q.text(QStringLiteral("S_COD"));
        row.quantity = q.money(QStringLiteral("S_QTD"));
        // A row of any other type is neither written nor counted. Each counter rises after
        // appendLine has returned, so the totals of record 90 follow the lines handed to the
        // writer.
        if (row.type == QLatin1String("50")) {
            writer.appendLine(row.type, SintegraRecord50(row, problems), RecordLength);
            ++counts.r50;
        } else if (row.type == QLatin1String("51")) {
            writer.appendLine(row.type, SintegraRecord51(row, problems), RecordLength);
            ++counts.r51;
        } else if (row.type == QLatin1String("54")) {
            writer.appendLine(row.type, SintegraRecord54(row, problems), RecordLength);
            ++counts.r54;
            // Later items do not replace the rate: a product sold first at 18 and then at 12 is
            // listed with 18.
            if (!products.contains(row.code))
                products.insert(row.code, row.rate);
        } else if (row.type == QLatin1String("70")) {
            writer.appendLine(row.type, SintegraRecord70(row, problems), RecordLength);
            ++counts.r70;
        }
    }
    // Has to wait for the end of the rows, when the set of codes is complete.
    for (auto it = products.cbegin(); it != products.cend(); ++it) {
        // The caller's source is used when there is one; without it the product is read through c
        // at this moment.
        SintegraProduct record = product ? product(it.key()) : LoadSintegraProduct(c, company, it.key());
        // Set after the lookup, since LoadSintegraProduct fills no rate.
        record.icmsRate = it.value();
        writer.appendLine(QStringLiteral("75"), SintegraRecord75(record, id.start, id.end, problems), RecordLength);
        ++counts.r75;
    }
    // Record 90 includes the number of records 75, so it can be built only after the loop above.
    writer.appendLine(QStringLiteral("90"), SintegraRecord90(id, counts, problems), RecordLength);
    return counts;
}

namespace {

// Positions in a work row's values (SintegraWorkValues).
constexpr int WorkRowType = 1;
// Both indexes depend on the order in which ReadSintegraWorkRows fills a row; a column inserted
// before them means changing these constants too.
constexpr int WorkRowCode = 20;

// The rows of a run go when the run ends, however it ends.
class RunRows
{
public:
    // Takes over rows that are already stored. The connection is only referenced and must outlive
    // this object.
    RunRows(Connection& c, QString key)
        : m_c(c)
        , m_key(std::move(key))
    {
    }
    ~RunRows()
    {
        // A destructor that throws ends the program, above all while another exception is on its
        // way, so a failed removal stays here.
        try {
            RemoveSintegraRun(m_c, m_key);
        } catch (...) {
            // The run's own failure is the one to report; its rows are read by no other run.
        }
    }
    // A copy would remove the rows when it was destroyed, while the original was still in use.
    RunRows(const RunRows&) = delete;
    RunRows& operator=(const RunRows&) = delete;
    const QString& key() const { return m_key; }

private:
    Connection& m_c;
    QString m_key;
};

} // namespace

// Works in three steps: read under the snapshot, store the rows, write the file from them. On
// success the counts are returned; on an exception problems is left untouched.
SintegraCounts RunSintegraGeneration(Connection& c,
                                     const SintegraBuildParams& params,
                                     const SintegraIdentity& id,
                                     const QString& folder,
                                     const QString& fileName,
                                     const StatutoryProgress& progress,
                                     QStringList* problems)
{
    // The books and the products of one state of the database, read before the run's rows are
    // stored: the rows go in a short transaction of the window's connection, which alone reads them
    // back, and no other desk waits for the length of the file.
    SintegraWorkValues values;
    // Filled under the snapshot, so that the product data comes from the same state as the rows
    // although records 75 are written after the snapshot has closed.
    QHash<QString, SintegraProduct> products;
    {
        // The block ends the snapshot before the first row is stored. What the file needs from the
        // books must therefore be in values and products by then.
        ReadSnapshot snapshot(c, StatutoryReadCacheKiB);
        values = ReadSintegraWorkRows(snapshot.connection(), params, progress);
        for (const QVariantList& row : std::as_const(values)) {
            const QString code = row.at(WorkRowCode).toString();
            // Only records 54 lead to a record 75, so other rows need no product. The contains
            // test saves repeated queries for a code that occurs in many items.
            if (row.at(WorkRowType).toString() == QLatin1String("54") && !products.contains(code))
                products.insert(code, LoadSintegraProduct(snapshot.connection(), params.company, code));
        }
    }
    // Declared before the writer, so it is destroyed after it: the rows outlast the writing and go
    // even if open or a record fails.
    const RunRows rows(c, StoreSintegraWorkRows(c, values));
    StatutoryFileWriter writer(folder, fileName);
    writer.open();
    // Reads the rows through c, the connection that stored them, and not through the snapshot,
    // which is gone.
    const SintegraCounts counts =
        WriteSintegraFile(c, params.company, rows.key(), id, writer, progress, [&products](const QString& code) {
            // value returns an empty product for a code it does not hold, so the codes read back
            // must match those collected above.
            return products.value(code);
        });
    // The problems are copied only after finish has succeeded, and only for a caller that passed a
    // list.
    writer.finish();
    if (problems)
        *problems = writer.problems();
    return counts;
}

} // namespace statutory
