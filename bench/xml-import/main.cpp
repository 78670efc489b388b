// NF-e import rate against the floor of reading the same files: writes authorised NF-e files made
// from the reference samples (each with its own valid key and the company's CNPJ), imports them
// through the import form into a fresh database as the user runs it (the form's file list, counters
// and problem list), reads and checks every file without storing through the import's own reader
// (the same threads, the same hand-over in list order), and checks that the stored rows are the
// parsed ones.

#include "controls/Inteiro.h"
#include "fiscal/FiscalFixture.h"
#include "fiscal/FiscalValues.h"
#include "fiscal/NFeImport.h"
#include "fiscal/XmlReader.h"
#include "fiscal/u_importa_NFe.h"
#include "frame/Generic.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "support/BenchData.h"
#include "support/Builders.h"
#include "support/RefData.h"
#include "support/RunConditions.h"
#include "support/Session.h"
#include "support/TestDatabase.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

const QString Company = QStringLiteral("001");
const QByteArray CompanyCnpj = "11222333000181";

// Access key with its check digit: modulo 11 over the first 43 digits, weights 2 to 9 from the right.
QByteArray withCheckDigit(const QByteArray& first43)
{
    QList<int> digits;
    QList<int> weights;
    for (qsizetype i = 0; i < first43.size(); ++i) {
        digits.append(first43[i] - '0');
        weights.append(2 + int((first43.size() - 1 - i) % 8));
    }
    return first43 + QByteArray::number(Mod11CheckDigit(digits, weights));
}

struct Sample
{
    QByteArray bytes;
    QByteArray key;
};

// The authorised NF-e samples, issued by the company: its CNPJ in place of the issuer's.
QList<Sample> samples()
{
    const QDir dir(QDir(testsupport::refDataFolder()).filePath(QStringLiteral("xml/nfe")));
    QList<Sample> result;
    const QStringList names = dir.entryList({QStringLiteral("nfe*_proc*.xml")}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QByteArray bytes = file.readAll();
        fiscal::XmlDocument doc;
        doc.loadData(bytes);
        const fiscal::NFeParseResult parsed = fiscal::ParseNFeDocument(doc);
        if (parsed.status != fiscal::NFeParseResult::Status::Parsed)
            continue;
        const QByteArray issuer =
            doc.elementsByTagName(QStringLiteral("emit")).first().child(QStringLiteral("CNPJ")).text().toLatin1();
        const QByteArray key = parsed.record.key.toLatin1();
        QByteArray ownKey = key;
        ownKey.replace(6, 14, CompanyCnpj);
        bytes.replace(key, ownKey);
        bytes.replace("<CNPJ>" + issuer + "</CNPJ>", "<CNPJ>" + CompanyCnpj + "</CNPJ>");
        result.append({bytes, ownKey});
    }
    if (result.isEmpty())
        throw std::runtime_error("no authorised NF-e sample in the reference data");
    return result;
}

// The i-th file: a sample under a key of its own (the number field holds i).
QByteArray fileFor(const QList<Sample>& all, int i)
{
    const Sample& s = all[i % all.size()];
    QByteArray key = s.key.left(43);
    key.replace(25, 9, QByteArray::number(i + 1).rightJustified(9, '0'));
    QByteArray bytes = s.bytes;
    return bytes.replace(s.key, withCheckDigit(key));
}

const char* outcome(fiscal::XmlDocument::LoadResult result)
{
    using R = fiscal::XmlDocument::LoadResult;
    switch (result) {
    case R::Loaded:
        return "read";
    case R::TooDeep:
        return "refused, too deep";
    case R::TooLarge:
        return "refused, too large";
    default:
        return "refused";
    }
}

// Files built to hurt the reader: one nested 200,000 elements deep with a key at every level of the
// protocol (a look-up per key that walks up the tree takes minutes there), one nested as deep as the
// reader takes, and 10 MB files of the shapes that cost the tree most. Each is read from a file as
// the import reads it; prints the time of each and how far the process's peak memory rose while it
// was read, against the file's size.
void hostileFiles(const QString& folder)
{
    struct Hostile
    {
        std::string name;
        QByteArray bytes;
    };
    std::vector<Hostile> files;
    files.push_back({"nested 200000 deep", testsupport::deeplyNestedNFe(200000)});
    files.push_back({"nested " + std::to_string(fiscal::XmlDocument::MaxDepth - 3) + " deep",
                     testsupport::deeplyNestedNFe(fiscal::XmlDocument::MaxDepth - 3)});
    const qint64 room = 10 * 1024 * 1024 - 64;
    const struct
    {
        const char* name;
        QByteArray unit;
    } shapes[] = {
        {"empty elements", "<a/>"},
        {"elements with a text", "<a>1</a>"},
        {"elements with an attribute", "<a b=\"1\"/>"},
        {"NF-e items",
         "<det nItem=\"1\"><prod><cProd>1</cProd><xProd>PRODUTO</xProd><CFOP>5102</CFOP>"
         "<qCom>1.0000</qCom><vProd>10.00</vProd></prod></det>"},
    };
    for (const auto& shape : shapes) {
        QByteArray bytes = "<r>";
        bytes.reserve(room + 64);
        while (bytes.size() + shape.unit.size() < room)
            bytes += shape.unit;
        bytes += "</r>";
        files.push_back({shape.name, bytes});
    }
    const QString path = QDir(folder).filePath(QStringLiteral("hostile.xml"));
    for (Hostile& file : files) {
        testsupport::writeFile(path, file.bytes);
        const qint64 size = file.bytes.size();
        file.bytes = QByteArray();
        bench::resetPeakResident();
        const long before = bench::currentResidentKilobytes();
        fiscal::XmlDocument doc;
        fiscal::XmlDocument::LoadResult result {};
        double read = 0;
        const double load = bench::secondsOf([&] { result = doc.load(path); });
        if (result == fiscal::XmlDocument::LoadResult::Loaded)
            read = bench::secondsOf([&] { fiscal::ParseNFeDocument(doc); });
        const long peak = bench::peakResidentKilobytes() - before;
        std::printf("%s (%lld bytes): %s, load %.3f s, look-ups %.3f s, peak memory +%ld kB, %.1f times the file\n",
                    file.name.c_str(),
                    qlonglong(size),
                    outcome(result),
                    load,
                    read,
                    peak,
                    double(peak) * 1024.0 / double(size));
    }
    QFile::remove(path);
}

// Every value of a document as text, in the tables' column order, rendered as the value read or
// stored takes it: amounts and numbers as decimals of four places, dates as ISO dates, texts without
// trailing blanks (a CHAR column comes back without them). `like` is the parsed value at the same
// place, which says how to render a value read back from the database.
QByteArray canonical(const QVariant& value, const QVariant& like)
{
    const int type = like.typeId();
    if (type == QMetaType::QDate)
        return Query::asDate(value).toString(Qt::ISODate).toLatin1();
    const QMetaType money = QMetaType::fromType<Currency>();
    if (type == QMetaType::Int || type == QMetaType::LongLong || like.metaType() == money) {
        if (value.metaType() == money)
            return value.value<Currency>().toText(4).toLatin1();
        return Currency::fromVariant(value).toText(4).toLatin1();
    }
    QString text = Query::asText(value);
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text.toUtf8();
}

void addRow(QCryptographicHash& hash, const QVariantList& values, const QVariantList& like)
{
    QByteArray row;
    for (qsizetype i = 0; i < like.size(); ++i)
        row += canonical(values.value(i), like[i]) + '\x1f';
    hash.addData(row + '\n');
}

// What the parse read: each document's header, items and ICMS lines, in file order.
struct Parsed
{
    std::vector<fiscal::NFeRecord> records;
    QByteArray digest() const
    {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const fiscal::NFeRecord& r : records) {
            addRow(hash, r.header, r.header);
            for (const QVariantList& p : r.products)
                addRow(hash, p, p);
            for (const QVariantList& i : r.icms)
                addRow(hash, i, i);
        }
        return hash.result().toHex();
    }
};

// The floor: every file read and checked as the import reads it, through the import's own reader
// (its reading threads, ahead of the caller, the files handed over in list order and given back
// where the import gives back a stored batch), nothing looked up or stored; what was read is kept
// only when asked for (outside the timed runs).
int parseOnly(const QString& folder, Parsed* keep = nullptr)
{
    int read = 0;
    fiscal::ReadNFeFilesAsImported(
        folder, fiscal::ListXmlFiles(folder), [&](fiscal::XmlDocument::LoadResult loaded, fiscal::NFeParseResult& r) {
            if (loaded != fiscal::XmlDocument::LoadResult::Loaded)
                throw std::runtime_error("a generated file was not read");
            if (r.status != fiscal::NFeParseResult::Status::Parsed)
                throw std::runtime_error("a generated file was not read as an authorised NF-e");
            ++read;
            if (keep)
                keep->records.push_back(std::move(r.record));
        });
    return read;
}

// The same parse on the calling thread alone, file after file: not the floor, but what one
// thread's processor makes of the reading in this run.
int parseOnOneThread(const QString& folder)
{
    int read = 0;
    const QDir dir(folder);
    for (const QString& name : fiscal::ListXmlFiles(folder)) {
        fiscal::XmlDocument doc;
        if (doc.load(dir.filePath(name)) != fiscal::XmlDocument::LoadResult::Loaded)
            throw std::runtime_error("a generated file was not read");
        if (fiscal::ParseNFeDocument(doc).status != fiscal::NFeParseResult::Status::Parsed)
            throw std::runtime_error("a generated file was not read as an authorised NF-e");
        ++read;
    }
    return read;
}

// The same values read back from what the import stored, document by document in the parse's
// order, rendered by the parsed values' types; the stored rows are counted.
QByteArray storedDigest(Connection& c, const Parsed& parsed, qint64& rows)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    rows = 0;
    auto read = [&](const QString& sql, const QString& key, const QList<QVariantList>& like) {
        Query q = c.query(sql, {Company, key});
        qsizetype n = 0;
        while (q.next()) {
            const QVariantList& shape = like.value(n++);
            QVariantList values;
            // The company column is the store's own.
            for (int i = 1; i <= shape.size(); ++i)
                values.append(q.value(i));
            addRow(hash, values, shape.isEmpty() ? values : shape);
            ++rows;
        }
    };
    for (const fiscal::NFeRecord& r : parsed.records) {
        read(QStringLiteral("SELECT * FROM CTBNF WHERE NF_EMP=? AND NF_CHAVE=?"), r.key, {r.header});
        read(QStringLiteral("SELECT * FROM CTBNF_PRODUTOS WHERE NFP_EMP=? AND NFP_CHAVE=? ORDER BY NFP_SEQ"),
             r.key,
             r.products);
        read(
            QStringLiteral("SELECT * FROM CTBNF_ICMS WHERE NFI_EMP=? AND NFI_CHAVE=? ORDER BY NFI_SEQ"), r.key, r.icms);
    }
    return hash.result().toHex();
}

double loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    return f.readAll().split(' ').value(0).toDouble();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// What a side of a run cost besides its wall time: the processor time of the thread that ran it, of
// every thread of the process (the import's reading threads, the database engine's own threads) and
// the blocks read from the disk, so that a run's wall time can be read beside what it waited for.
struct Usage
{
    double thread = 0;
    double process = 0;
    double system = 0; // of the process, in the kernel: page faults and file reads
    long pageFaults = 0;
    long blocksRead = 0;
    long preempted = 0; // times another program took the processor from this one
};

Usage usageNow()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return {bench::threadCpuSeconds(),
            seconds(u.ru_utime) + seconds(u.ru_stime),
            seconds(u.ru_stime),
            u.ru_minflt + u.ru_majflt,
            u.ru_inblock,
            u.ru_nivcsw};
}

struct Side
{
    double seconds = 0;
    Usage used;
};

template <typename Work> Side timeSide(Work&& work)
{
    const Usage before = usageNow();
    Side side;
    side.seconds = bench::secondsOf(work);
    const Usage after = usageNow();
    side.used = {after.thread - before.thread,
                 after.process - before.process,
                 after.system - before.system,
                 after.pageFaults - before.pageFaults,
                 after.blocksRead - before.blocksRead,
                 after.preempted - before.preempted};
    return side;
}

// Every file's bytes read once, untimed, before each side: whatever the other side or another
// program did to the system's file cache, both sides then read the files from memory alike.
void readFilesOnce(const QString& folder)
{
    const QDir dir(folder);
    for (const QString& name : fiscal::ListXmlFiles(folder)) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly) || file.readAll().isEmpty())
            throw std::runtime_error("a generated file was not read");
    }
}

// SQLite's own heap (its page cache, statements and sorts) in kilobytes: what it holds now, and the
// highest since the last call that asked for a reset.
struct SqliteHeap
{
    long used = 0;
    long highest = 0;
};

SqliteHeap sqliteHeap(bool reset)
{
    sqlite3_int64 used = 0;
    sqlite3_int64 highest = 0;
    sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &used, &highest, reset ? 1 : 0);
    return {long(used / 1024), long(highest / 1024)};
}

// How far the process's peak memory rose above its start during the import (the form's run
// alone, not the database's creation nor the check of the stored rows), and how much of that was
// the database engine's: on SQLite the rise of its own heap, which the program bounds by its page
// cache; on Firebird the embedded engine's memory has no such figure, so `engine` is -1 and
// `cacheBound` the most its page cache can hold of this database (its buffers, or the file where
// that is smaller).
struct ImportMemory
{
    long total = 0;
    long engine = -1;
    long cacheBound = 0;
    long cacheBuffers = 0;
    long pageSize = 0;
    long fileKilobytes = 0;
};

// What one import cost: its wall time and processor use, and the commits it made with the time
// spent inside them, so that a slow run says whether it waited for the disk's durable writes.
struct Import
{
    Side side;
    qint64 commits = 0;
    double commitSeconds = 0;
    qint64 pagesWritten = -1; // on Firebird, the database's page writes during the import
};

// The database's page writes so far, on Firebird (with forced writes each is a synchronous write,
// most of them at a commit); -1 elsewhere.
qint64 pagesWritten(Connection& c, const QString& kind)
{
    if (kind != QLatin1String("firebird"))
        return -1;
    return c.scalar(QStringLiteral("SELECT MON$PAGE_WRITES FROM MON$IO_STATS WHERE MON$STAT_GROUP = 0")).toLongLong();
}

// One import through the form as the user runs it, into a fresh database; throws unless every
// file was imported and the stored rows are the parsed ones. With `memory`, the import's peak
// memory goes there; with `sqliteCacheKilobytes`, SQLite's page cache is bounded to that instead
// of the program's 64 MB.
Import importOnce(const QString& kind,
                  const QString& folder,
                  int files,
                  const Parsed& parsed,
                  qint64& rows,
                  ImportMemory* memory = nullptr,
                  int sqliteCacheKilobytes = 0)
{
    auto db = bench::createBenchDatabase(kind);
    testsupport::insertCompany(db->connection(),
                               {Company, QStringLiteral("EMPRESA BENCH"), QStringLiteral("11.222.333/0001-81"), {}});
    testsupport::LoggedInSession session(*db, Company);
    dialogs::ScopedRecorder messages;
    TT_xml_NFe form;
    form.show();
    form.diretor->setText(folder);
    if (sqliteCacheKilobytes > 0)
        session.connection().exec(QStringLiteral("PRAGMA cache_size=-%1").arg(sqliteCacheKilobytes));
    long start = 0;
    SqliteHeap heapStart;
    if (memory) {
        bench::resetPeakResident();
        start = bench::currentResidentKilobytes();
        heapStart = sqliteHeap(true);
    }
    Import import;
    const qint64 commitsBefore = session.connection().commitCount();
    const double commitSecondsBefore = session.connection().commitSeconds();
    const qint64 pagesBefore = pagesWritten(session.connection(), kind);
    import.side = timeSide([&] { form.importarClick();
});
import.pagesWritten = kind == QLatin1String("firebird") ? pagesWritten(session.connection(), kind) - pagesBefore : -1;
import.commits = session.connection().commitCount() - commitsBefore;
import.commitSeconds = session.connection().commitSeconds() - commitSecondsBefore;
if (memory) {
    memory->total = bench::peakResidentKilobytes() - start;
    if (kind == QLatin1String("sqlite")) {
        memory->engine = sqliteHeap(false).highest - heapStart.used;
    } else {
        Query q =
            session.connection().query(QStringLiteral("SELECT MON$PAGE_BUFFERS, MON$PAGE_SIZE FROM MON$DATABASE"));
        if (q.next()) {
            memory->cacheBuffers = q.value(0).toLongLong();
            memory->pageSize = q.value(1).toLongLong();
        }
        memory->fileKilobytes = long(QFileInfo(db->params().database).size() / 1024);
        memory->cacheBound = std::min(memory->cacheBuffers * memory->pageSize / 1024, memory->fileKilobytes);
    }
}
if (form.tot1->value() != files || form.tot2->value() != 0 || form.tot3->value() != 0 ||
    !form.erros->toPlainText().isEmpty() || messages->texts() != QStringList {QStringLiteral("Fim da impotação.")})
    throw std::runtime_error(kind.toStdString() + ": " + std::to_string(form.tot1->value()) + " of " +
                             std::to_string(files) + " files imported");
if (storedDigest(session.connection(), parsed, rows) != parsed.digest())
    throw std::runtime_error(kind.toStdString() + ": the stored rows are not the parsed ones");
return import;
}

// SQLite's page cache in the second memory import: small enough that the allocator's own cost of the
// engine's pages (their headers, and the gaps that the program's short-lived values leave between
// them), which the heap's figure leaves out, stays small too; the same at every size of folder.
constexpr int BoundedSqliteCacheKilobytes = 8192;

void printMemory(const QString& kind, const ImportMemory& m, const ImportMemory& bounded)
{
    if (m.engine >= 0) {
        std::printf("%s memory: the import's peak above its start %ld kB, of which SQLite's own heap (its page "
                    "cache, at most 65536 kB) %ld kB, the program's own %ld kB; with SQLite's page cache bounded to "
                    "%d kB: peak %ld kB, SQLite's heap %ld kB, the program's own %ld kB\n",
                    qPrintable(kind),
                    m.total,
                    m.engine,
                    m.total - m.engine,
                    BoundedSqliteCacheKilobytes,
                    bounded.total,
                    bounded.engine,
                    bounded.total - bounded.engine);
        return;
    }
    std::printf("%s memory: the import's peak above its start %ld kB, the embedded engine's memory included (its "
                "page cache holds at most %ld kB here: %ld buffers of %ld bytes, the database file %ld kB); the "
                "program's own at least %ld kB\n",
                qPrintable(kind),
                m.total,
                m.cacheBound,
                m.cacheBuffers,
                m.pageSize,
                m.fileKilobytes,
                std::max(0L, m.total - m.cacheBound));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ContabilApplication app(argc, argv);
    const bench::BenchOptions options = bench::parseBenchOptions(argc, argv, "xml-import", 2000);
    if (testsupport::refDataFolder().isEmpty()) {
        std::fprintf(stderr, "xml-import: reference data folder shared/refdata not found\n");
        return 1;
    }
    QTemporaryDir folder;
    hostileFiles(folder.path());
    const QList<Sample> all = samples();
    for (int i = 0; i < options.lines; ++i)
        testsupport::writeFile(
            QDir(folder.path()).filePath(QStringLiteral("NFe%1.xml").arg(i, 6, 10, QLatin1Char('0'))), fileFor(all, i));
    std::printf("xml-import: %d NF-e files from %lld samples; the import through the form (its file list, counters "
                "and problem list) against reading the same files, median of %d runs of each\n",
                options.lines,
                qlonglong(all.size()),
                options.runs);

    try {
        Parsed parsed; // the warm-up, and what every import must store
        if (parseOnly(folder.path(), &parsed) != options.lines)
            throw std::runtime_error("a generated file was not read");
        std::printf("parsed: %s\n", parsed.digest().left(16).constData());
        for (const QString& kind : options.databases) {
            std::vector<double> parseTimes;
            std::vector<double> importTimes;
            std::vector<double> loads;
            std::vector<double> ratios;
            std::vector<double> commitShares;
            // The floor over the import's time less its commits': what R would be if the commits
            // waited for nothing, to tell the disk's share of a low R from the program's.
            std::vector<double> ratiosLessCommits;
            std::vector<double> threadTimes;
            qint64 rows = 0;
            importOnce(kind, folder.path(), options.lines, parsed, rows); // warm-up
            // In turns, so that a busy machine slows both alike; the side that goes first alternates,
            // and each side starts after the files were read once, so that neither finds the file
            // cache or the processor as the other side left it.
            auto parseSide = [&] {
                readFilesOnce(folder.path());
                return timeSide([&] {
                    if (parseOnly(folder.path()) != options.lines)
                        throw std::runtime_error("a generated file was not read");
                });
            };
            auto importSide = [&] {
                readFilesOnce(folder.path());
                return importOnce(kind, folder.path(), options.lines, parsed, rows);
            };
            // The same parse on one thread made for it, file after file: no hand-off, no database.
            // It shows how much a thread's processor varies from run to run (the same work takes up
            // to 1.5 times the processor time in some runs on this machine), which the import's
            // reading threads, and the floor's, share between them. Not part of the ratio.
            auto threadSide = [&] {
                readFilesOnce(folder.path());
                Side side;
                std::exception_ptr error;
                std::thread thread([&] {
                    try {
                        const double cpu = bench::threadCpuSeconds();
                        side.seconds = bench::secondsOf([&] {
                            if (parseOnOneThread(folder.path()) != options.lines)
                                throw std::runtime_error("a generated file was not read");
                        });
                        side.used.thread = bench::threadCpuSeconds() - cpu;
                    } catch (...) {
                        error = std::current_exception();
                    }
                });
                thread.join();
                if (error)
                    std::rethrow_exception(error);
                return side;
            };
            for (int i = 0; i < options.runs; ++i) {
                loads.push_back(loadAverage());
                Side parse;
                Import import;
                if (i % 2 == 0) {
                    parse = parseSide();
                    import = importSide();
                } else {
                    import = importSide();
                    parse = parseSide();
                }
                const Side onThread = threadSide();
                commitShares.push_back(import.commitSeconds / import.side.seconds);
                threadTimes.push_back(onThread.seconds);
                parseTimes.push_back(parse.seconds);
                importTimes.push_back(import.side.seconds);
                ratios.push_back(parseTimes.back() / importTimes.back());
                ratiosLessCommits.push_back(parseTimes.back() / (importTimes.back() - import.commitSeconds));
                std::printf(
                    "  %s run %d (%s first): floor, read as the import reads %.3f s (processor: the taking "
                    "thread %.3f s, the reading threads %.3f s, the process %.3f s in the kernel, %ld page faults, "
                    "%ld blocks read, preempted %ld times), import %.3f s (%lld commits taking %.3f s, %.0f%% of "
                    "it; processor: the form's thread %.3f s, the other threads (the reading threads, the engine's "
                    "own) %.3f s, the process %.3f s in the kernel, %ld page faults, preempted %ld times), ratio "
                    "%.2f against the floor (%.2f less the commits%s); the same parse on one thread of its own %.3f s "
                    "(processor %.3f s) "
                    "(load %.2f)\n",
                    qPrintable(kind),
                    i + 1,
                    i % 2 == 0 ? "floor" : "import",
                    parse.seconds,
                    parse.used.thread,
                    parse.used.process - parse.used.thread,
                    parse.used.system,
                    parse.used.pageFaults,
                    parse.used.blocksRead,
                    parse.used.preempted,
                    import.side.seconds,
                    qlonglong(import.commits),
                    import.commitSeconds,
                    100.0 * import.commitSeconds / import.side.seconds,
                    import.side.used.thread,
                    import.side.used.process - import.side.used.thread,
                    import.side.used.system,
                    import.side.used.pageFaults,
                    import.side.used.preempted,
                    ratios.back(),
                    ratiosLessCommits.back(),
                    import.pagesWritten < 0 ? ""
                                            : qPrintable(QStringLiteral("; %1 pages written").arg(import.pagesWritten)),
                    onThread.seconds,
                    onThread.used.thread,
                    loads.back());
            }
            // The memory of one import more, apart from the timed ones.
            ImportMemory memory;
            importOnce(kind, folder.path(), options.lines, parsed, rows, &memory);
            ImportMemory bounded;
            if (kind == QLatin1String("sqlite"))
                importOnce(kind, folder.path(), options.lines, parsed, rows, &bounded, BoundedSqliteCacheKilobytes);
            const double parseSeconds = median(parseTimes);
            const double importSeconds = median(importTimes);
            std::printf("%s: stored rows identical to the parsed ones (%lld rows)\n", qPrintable(kind), rows);
            std::printf("%s floor (parse only, read as the import reads): %.0f files/s\n",
                        qPrintable(kind),
                        options.lines / parseSeconds);
            std::printf("%s import: %.0f files/s\n", qPrintable(kind), options.lines / importSeconds);
            std::printf("%s ratio R %.2f (the floor's time over the import's, median of the %d runs' ratios; goal "
                        ">= 0.8; load %.2f)\n",
                        qPrintable(kind),
                        median(ratios),
                        options.runs,
                        median(loads));
            std::printf("%s: the commits %.0f%% of the import's time, the ratio less the commits %.2f; the same parse "
                        "on one thread of its own %.3f s against the floor's %.3f s (medians of the runs)\n",
                        qPrintable(kind),
                        100.0 * median(commitShares),
                        median(ratiosLessCommits),
                        median(threadTimes),
                        parseSeconds);
            printMemory(kind, memory, bounded);
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "xml-import: %s\n", e.what());
        return 1;
    }
    return 0;
}
