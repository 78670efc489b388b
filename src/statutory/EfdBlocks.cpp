#include "statutory/EfdBlocks.h"

#include "frame/Generic.h"

#include <QHash>

namespace statutory {

namespace {

const QString Zero0 = QStringLiteral("0");
const QString Zero1 = QStringLiteral("0,0");
const QString Zero2 = QStringLiteral("0,00");
const QString Observation = QStringLiteral("1");
const QString TransportModel = QStringLiteral("67");

QString item()
{
    return QString::fromLatin1(EfdGenericItem);
}

void appendTimes(QStringList& fields, int n, const QString& value)
{
    for (int i = 0; i < n; ++i)
        fields.append(value);
}

// C100 up to the freight indicator: the document as a whole, with its date as document and entry or
// exit date and its value as document and goods value.
QStringList c100Head(const QString& operation,
                     const QString& issuer,
                     const QString& participant,
                     const QString& model,
                     bool cancelled,
                     const QString& series,
                     const QString& number,
                     const QString& key,
                     const QDate& date,
                     Currency value)
{
    const QString amount = FormatSpedAmount(value);
    const QString day = SpedDate(date);
    return {QStringLiteral("C100"),
            operation,
            issuer,
            participant,
            model,
            EfdSituationCode(cancelled),
            series,
            number,
            key,
            day,
            day,
            amount,
            Zero0,
            Zero1,
            Zero1,
            amount,
            Zero0};
}

} // namespace

QString EfdDocumentNumber(const QString& stored, EfdBook book)
{
    QString number = stored.trimmed();
    if (number.size() == 10)
        number = number.mid(1);
    if (book == EfdBook::Entries)
        number = number.left(9).remove(QLatin1Char('.')).left(9);
    return number;
}

QString EfdSituationCode(bool cancelled)
{
    return cancelled ? QStringLiteral("02") : QStringLiteral("00");
}

std::optional<EfdRateDifference> EfdRateDifferenceOf(const EfdEntry& entry, const QString& companyUf)
{
    const Currency eighteen = Currency::fromUnits(18);
    if (entry.cancelled || entry.state.trimmed() == companyUf.trimmed() || entry.rate <= Currency() ||
        eighteen - entry.rate <= Currency() || entry.value <= Currency())
        return std::nullopt;
    EfdRateDifference d;
    d.rate = eighteen - entry.rate + Currency::fromUnits(2);
    d.amount = percentOf(entry.value, d.rate);
    return d;
}

Currency EfdExitIcms(Currency base, Currency rate)
{
    if (base <= Currency() || rate <= Currency())
        return {};
    const Currency exact = percentOf(base, rate);
    return Currency::fromRaw(exact.raw() - exact.raw() % 100);
}

QStringList EfdRecordC100(const EfdEntry& e)
{
    QStringList f = c100Head(QStringLiteral("0"),
                             QStringLiteral("1"),
                             e.supplier,
                             e.model,
                             e.cancelled,
                             e.series,
                             EfdDocumentNumber(e.number, EfdBook::Entries),
                             QString(),
                             e.date,
                             e.value);
    appendTimes(f, 12, Zero1);
    return f;
}

QStringList EfdRecordC170(const EfdEntry& e, const QString& cfop)
{
    QStringList f {QStringLiteral("C170"),
                   QStringLiteral("1"),
                   item(),
                   QString(),
                   QStringLiteral("1,00000"),
                   QStringLiteral("U"),
                   FormatSpedAmount(e.value),
                   Zero2,
                   Zero0,
                   QStringLiteral("000"),
                   cfop,
                   e.cfop.trimmed()};
    appendTimes(f, 6, Zero2);
    appendTimes(f, 3, QString());
    appendTimes(f, 3, Zero2);
    appendTimes(f, 14, QString());
    return f;
}

QStringList EfdRecordC190(const EfdEntry& e, const QString& cfop)
{
    QStringList f {QStringLiteral("C190"), QStringLiteral("000"), cfop, Zero2, FormatSpedAmount(e.value)};
    appendTimes(f, 6, Zero2);
    f.append(QString());
    return f;
}

QStringList EfdRecordC195()
{
    return {QStringLiteral("C195"), Observation, QString()};
}

QStringList EfdRecordC197(const EfdEntry& e, const EfdRateDifference& adjustment)
{
    return {QStringLiteral("C197"),
            QStringLiteral("RJ70000002"),
            QStringLiteral("DIFERENCIAL DE ALIQUOTA"),
            item(),
            FormatSpedAmount(e.value),
            FormatSpedAmount(adjustment.rate),
            FormatSpedAmount(adjustment.amount),
            Zero2};
}

QStringList EfdRecordC100(const EfdExit& e, Currency icms)
{
    QStringList f = c100Head(QStringLiteral("1"),
                             QStringLiteral("0"),
                             e.client,
                             e.model,
                             e.cancelled,
                             e.series,
                             EfdDocumentNumber(e.number, EfdBook::Exits),
                             e.key,
                             e.date,
                             e.value);
    appendTimes(f, 3, Zero1);
    f.append(FormatSpedAmount(e.base));
    f.append(FormatSpedAmount(icms));
    appendTimes(f, 7, Zero1);
    return f;
}

QStringList EfdRecordC190(const EfdExit& e, Currency icms)
{
    QStringList f {QStringLiteral("C190"),
                   QStringLiteral("020"),
                   e.cfop.trimmed(),
                   FormatSpedAmount(e.rate),
                   FormatSpedAmount(e.value),
                   FormatSpedAmount(e.base),
                   FormatSpedAmount(icms)};
    appendTimes(f, 4, Zero2);
    f.append(Observation);
    return f;
}

QStringList EfdRecordD100(const EfdExit& e)
{
    const QString value = FormatSpedAmount(e.value);
    const QString date = SpedDate(e.date);
    const QString municipality = QStringLiteral("3304904");
    return {QStringLiteral("D100"),
            QStringLiteral("1"),
            QStringLiteral("0"),
            e.client,
            e.model,
            EfdSituationCode(e.cancelled),
            e.series,
            QString(),
            EfdDocumentNumber(e.number, EfdBook::Exits),
            e.key,
            date,
            date,
            QStringLiteral("0"),
            QString(),
            value,
            Zero1,
            QStringLiteral("9"),
            value,
            FormatSpedAmount(e.base),
            FormatSpedAmount(e.icms),
            FormatSpedAmount(e.value - e.base),
            QString(),
            QString(),
            municipality,
            municipality};
}

QStringList EfdRecordD190(const EfdExit& e)
{
    return {QStringLiteral("D190"),
            QStringLiteral("020"),
            e.cfop.trimmed(),
            FormatSpedAmount(e.rate),
            FormatSpedAmount(e.value),
            FormatSpedAmount(e.base),
            FormatSpedAmount(e.icms),
            Zero2,
            Observation};
}

QStringList EfdRecordE100(const QDate& start, const QDate& end)
{
    return {QStringLiteral("E100"), SpedDate(start), SpedDate(end)};
}

QStringList EfdRecordE110(const EfdTotals& t)
{
    const QString debits = FormatSpedAmount(t.exitsIcms);
    QStringList f {QStringLiteral("E110"), debits};
    appendTimes(f, 8, Zero0);
    f << debits << Zero0 << debits << Zero0 << FormatSpedAmount(t.rateDifferenceAmount);
    return f;
}

QStringList EfdRecordE116(Currency value, const QDate& due, const QString& revenueCode, const QDate& start)
{
    return {QStringLiteral("E116"),
            QStringLiteral("000"),
            FormatSpedAmount(value),
            SpedDate(due),
            revenueCode,
            QString(),
            QString(),
            QString(),
            QString(),
            start.isValid() ? start.toString(QStringLiteral("MMyyyy")) : QString()};
}

QStringList EfdRecordH005(const QDate& end)
{
    return {QStringLiteral("H005"), SpedDate(end), Zero2, QStringLiteral("01")};
}

QStringList EfdRecord1010()
{
    QStringList f {QStringLiteral("1010")};
    appendTimes(f, 13, QStringLiteral("N"));
    return f;
}

const QList<Block9Entry>& EfdBlock9Entries()
{
    static const QList<Block9Entry> entries = [] {
        QList<Block9Entry> list;
        // The variable records that are listed also when the file has none.
        const QStringList atZero {QStringLiteral("0150"),
                                  QStringLiteral("0400"),
                                  QStringLiteral("C100"),
                                  QStringLiteral("C170"),
                                  QStringLiteral("C190"),
                                  QStringLiteral("C195"),
                                  QStringLiteral("C197"),
                                  QStringLiteral("D190")};
        for (const char* type : {"9001", "0000", "0001", "0005", "0100", "0150", "0190", "0200", "0400", "0460", "0990",
                                 "1001", "1010", "1990", "B001", "B990", "C001", "C100", "C170", "C190", "C195", "C197",
                                 "C990", "D001", "D100", "D190", "D990", "E001", "E100", "E110", "E116", "E990", "G001",
                                 "G990", "H001", "H005", "H990", "K001", "K990", "9900", "9990", "9999"}) {
            const QString t = QString::fromLatin1(type);
            list.append({t, atZero.contains(t)});
        }
        return list;
    }();
    return entries;
}

QString EfdMissingClientError(const EfdExit& exit)
{
    return QStringLiteral("Saída %1 de %2: o cliente %3 não tem cadastro na empresa; o documento não foi gravado "
                          "no arquivo.")
        .arg(exit.number.trimmed(), exit.date.toString(QStringLiteral("dd/MM/yyyy")), exit.client);
}

namespace {

// The entries of marked suppliers, in the file's order.
class EntryRead
{
public:
    EntryRead(Connection& c, const EfdParams& p)
        : m_query(c.query(QStringLiteral("SELECT E_DAT, E_ESP, E_SER, E_NUM, E_FOR, E_EST, E_VAL, E_FIS, E_ALI, "
                                         "E_SIT FROM CTBENTRA, ESTFORNE WHERE E_EMP=? AND E_DAT>=? AND E_DAT<=? "
                                         "AND F_CO=E_FOR AND F_SPED=? ORDER BY E_EMP, E_DAT, E_FOR, E_NUM"),
                          {p.company, p.start, p.end, QStringLiteral("S")}))
    {
    }

    bool next(EfdEntry& e)
    {
        if (!m_query.next())
            return false;
        const Query& q = m_query;
        e.date = Query::asDate(q.value(0));
        e.model = q.text(1).left(2);
        e.series = q.text(2).trimmed();
        e.number = q.text(3);
        e.supplier = q.text(4).trimmed();
        e.state = q.text(5).trimmed();
        e.value = q.money(6);
        e.cfop = q.text(7).trimmed();
        e.rate = q.money(8);
        e.cancelled = q.text(9).trimmed() == QLatin1String("S");
        return true;
    }

private:
    Query m_query;
};

// The exits of one block in the file's order, each with its client row of the company. An exit
// whose client has no row is not the file's: it is listed in the error list and skipped, so the
// list tells which documents a short file lacks.
class ExitRead
{
public:
    enum class Block { C, D };

    ExitRead(Connection& c, const EfdParams& p, Block block, QStringList& errors)
        : m_query(c.query(sql(block), {p.company, p.start, p.end, TransportModel}))
        , m_errors(errors)
    {
    }

    bool next(EfdExit& e)
    {
        while (m_query.next()) {
            const Query& q = m_query;
            e.date = Query::asDate(q.value(0));
            e.model = q.text(1).left(2);
            e.series = q.text(2).trimmed();
            e.number = q.text(3);
            e.client = q.text(4).trimmed();
            e.value = q.money(5);
            e.cfop = q.text(6).trimmed();
            e.base = q.money(7);
            e.rate = q.money(8);
            e.icms = q.money(9);
            e.cancelled = q.text(10).trimmed() == QLatin1String("S");
            e.key = q.text(11).trimmed();
            if (!q.value(12).isNull())
                return true;
            m_errors.append(EfdMissingClientError(e));
        }
        return false;
    }

private:
    static QString sql(Block block)
    {
        return QStringLiteral("SELECT S_DAT, S_ESP, S_SER, S_NUM, S_FOR, S_VAL, S_FIS, S_BDC, S_ALI, S_IMD, S_SIT, "
                              "S_CHA, C_COD FROM CTBSAIDA LEFT JOIN PROCLIEN ON C_EMP=S_EMP AND C_COD=S_FOR WHERE "
                              "S_EMP=? AND S_DAT>=? AND S_DAT<=? AND ") +
            (block == Block::C ? QStringLiteral("(S_ESP IS NULL OR S_ESP<>?)") : QStringLiteral("S_ESP=?")) +
            QStringLiteral(" ORDER BY S_EMP, S_DAT, S_FOR, S_NUM");
    }

    Query m_query;
    QStringList& m_errors;
};

void writeBlockC(Connection& c,
                 const EfdParams& p,
                 const EfdBlock0Result& block0,
                 StatutoryFileWriter& writer,
                 EfdTotals& totals,
                 QStringList& errors,
                 const StatutoryProgress& progress)
{
    // A CFOP is looked up in the register's equivalence once, not once a line.
    QHash<QString, QString> translated;
    const auto cfopOf = [&](const QString& cfop) {
        auto it = translated.find(cfop);
        if (it == translated.end())
            it = translated.insert(cfop, TranslateCfop(block0.cfopEquivalence, cfop));
        return *it;
    };
    std::optional<SpedBlock> block;
    std::optional<EntryRead> entries;
    std::optional<ExitRead> exits;
    EfdEntry entry;
    EfdExit exit;
    bool haveEntry = false;
    bool haveExit = false;
    EfdStep(progress, "REGISTRO TIPO C001 (Abertura do Bloco C)", [&] {
        // Whether the block holds documents is known from the first row of each read.
        entries.emplace(c, p);
        haveEntry = entries->next(entry);
        exits.emplace(c, p, ExitRead::Block::C, errors);
        haveExit = exits->next(exit);
        block.emplace(writer, QStringLiteral("C"), haveEntry || haveExit);
    });
    EfdStep(progress, "REGISTRO TIPO C100 (Nota Fiscal) - Livro de Entrada", [&] {
        for (; haveEntry; haveEntry = entries->next(entry)) {
            writer.appendRecord(EfdRecordC100(entry));
            const QString cfop = cfopOf(entry.cfop);
            writer.appendRecord(EfdRecordC170(entry, cfop));
            writer.appendRecord(EfdRecordC190(entry, cfop));
            if (const std::optional<EfdRateDifference> adjustment = EfdRateDifferenceOf(entry, p.companyUf)) {
                writer.appendRecord(EfdRecordC195());
                writer.appendRecord(EfdRecordC197(entry, *adjustment));
                totals.rateDifferenceBase += entry.value;
                totals.rateDifferenceAmount += adjustment->amount;
            }
        }
        entries.reset();
    });
    EfdStep(progress, "REGISTRO TIPO C100 (Nota Fiscal) - Livro de Saída", [&] {
        for (; haveExit; haveExit = exits->next(exit)) {
            const Currency icms = EfdExitIcms(exit.base, exit.rate);
            writer.appendRecord(EfdRecordC100(exit, icms));
            writer.appendRecord(EfdRecordC190(exit, icms));
            if (!exit.cancelled) {
                totals.exitsBase += exit.base;
                totals.exitsIcms += icms;
            }
        }
        exits.reset();
    });
    EfdStep(progress, "REGISTRO TIPO C990 (Encerramento do Bloco C)", [&] { block->close(); });
}

void writeBlockD(Connection& c,
                 const EfdParams& p,
                 StatutoryFileWriter& writer,
                 QStringList& errors,
                 const StatutoryProgress& progress)
{
    std::optional<SpedBlock> block;
    std::optional<ExitRead> documents;
    EfdExit exit;
    bool have = false;
    EfdStep(progress, "REGISTRO TIPO D001 (Abertura do Bloco D)", [&] {
        documents.emplace(c, p, ExitRead::Block::D, errors);
        have = documents->next(exit);
        block.emplace(writer, QStringLiteral("D"), have);
    });
    EfdStep(progress, "REGISTRO TIPO D100 (CT-e) - Livro de Saída", [&] {
        for (; have; have = documents->next(exit)) {
            writer.appendRecord(EfdRecordD100(exit));
            writer.appendRecord(EfdRecordD190(exit));
        }
        documents.reset();
    });
    EfdStep(progress, "REGISTRO TIPO D990 (Encerramento do Bloco D)", [&] { block->close(); });
}

void writeBlockE(const EfdParams& p,
                 StatutoryFileWriter& writer,
                 const EfdTotals& totals,
                 const StatutoryProgress& progress)
{
    std::optional<SpedBlock> block;
    EfdStep(progress, "REGISTRO TIPO E001 (Abertura do Bloco E)", [&] {
        block.emplace(writer, QStringLiteral("E"), true);
    });
    EfdStep(progress, "REGISTRO TIPO E100 (Periodo de Apuração do ICMS)", [&] {
        writer.appendRecord(EfdRecordE100(p.start, p.end));
    });
    EfdStep(progress, "REGISTRO TIPO E100 (Apuração do ICMS - Operações Proprias)", [&] {
        writer.appendRecord(EfdRecordE110(totals));
        if (totals.rateDifferenceAmount > Currency())
            writer.appendRecord(EfdRecordE116(
                totals.rateDifferenceAmount, p.due, QString::fromLatin1(EfdRateDifferenceRevenue), p.start));
        if (totals.exitsIcms > Currency())
            writer.appendRecord(
                EfdRecordE116(totals.exitsIcms, p.due, QString::fromLatin1(EfdOwnOperationsRevenue), p.start));
    });
    EfdStep(progress, "REGISTRO TIPO E990 (Encerramento do Bloco E)", [&] { block->close(); });
}

// A block with one fixed record or none: its opening, its records, its closing, a step each.
void writeFixedBlock(StatutoryFileWriter& writer,
                     const StatutoryProgress& progress,
                     const char* letter,
                     const char* opening,
                     const QList<QPair<const char*, QStringList>>& records,
                     const char* closing)
{
    std::optional<SpedBlock> block;
    EfdStep(progress, opening, [&] { block.emplace(writer, QString::fromLatin1(letter), !records.isEmpty()); });
    for (const auto& [caption, fields] : records)
        EfdStep(progress, caption, [&] { writer.appendRecord(fields); });
    EfdStep(progress, closing, [&] { block->close(); });
}

} // namespace

void WriteEfdDocumentBlocks(Connection& c,
                            const EfdParams& p,
                            const EfdBlock0Result& block0,
                            StatutoryFileWriter& writer,
                            EfdTotals& totals,
                            QStringList& errors,
                            const StatutoryProgress& progress)
{
    writeFixedBlock(writer,
                    progress,
                    "B",
                    "REGISTRO TIPO B001 (Abertura do Bloco B)",
                    {},
                    "REGISTRO TIPO B990 (Encerramento do Bloco B)");
    writeBlockC(c, p, block0, writer, totals, errors, progress);
    writeBlockD(c, p, writer, errors, progress);
    writeBlockE(p, writer, totals, progress);
    writeFixedBlock(writer,
                    progress,
                    "G",
                    "REGISTRO TIPO G001 (Abertura do Bloco G)",
                    {},
                    "REGISTRO TIPO G990 (Encerramento do Bloco G)");
    writeFixedBlock(writer,
                    progress,
                    "H",
                    "REGISTRO TIPO H001 (Abertura do Bloco H)",
                    {{"REGISTRO TIPO H005 (Totais do Inventário)", EfdRecordH005(p.end)}},
                    "REGISTRO TIPO H990 (Encerramento do Bloco H)");
    writeFixedBlock(writer,
                    progress,
                    "K",
                    "REGISTRO TIPO K001 (Abertura do Bloco K)",
                    {},
                    "REGISTRO TIPO K990 (Encerramento do Bloco K)");
    writeFixedBlock(writer,
                    progress,
                    "1",
                    "REGISTRO TIPO 1001 (Abertura do Bloco 1)",
                    {{"REGISTRO TIPO 1010 (Obrigatoriedade de Registros do Bloco 1)", EfdRecord1010()}},
                    "REGISTRO TIPO 1990 (Encerramento do Bloco 1)");
}

EfdRunResult RunEfdGeneration(Connection& c,
                              const EfdParams& p,
                              const QString& folder,
                              const QString& fileName,
                              const StatutoryProgress& progress,
                              StatutoryFileWriter::DeviceWrapper wrapper)
{
    EfdRunResult result;
    StatutoryFileWriter writer(folder, fileName, std::move(wrapper));
    writer.open();
    result.block0 = WriteEfdBlock0(c, p, writer, progress);
    WriteEfdDocumentBlocks(c, p, result.block0, writer, result.totals, result.errors, progress);
    EfdStep(progress, "REGISTRO TIPO 9001 (Abertura do Bloco 9)", [&] { WriteSpedBlock9(writer, EfdBlock9Entries()); });
    result.lines = writer.lineCount();
    writer.finish();
    result.errors.append(writer.problems());
    return result;
}

} // namespace statutory
