// NF-e import rate against the floor of reading the same files: writes authorised NF-e files made
// from the reference samples (each with its own valid key and the company's CNPJ), imports them
// through the import run into a fresh database, then reads and checks every file without storing.

#include "fiscal/FiscalFixture.h"
#include "fiscal/FiscalValues.h"
#include "fiscal/NFeImport.h"
#include "fiscal/XmlReader.h"
#include "frame/Generic.h"
#include "support/BenchData.h"
#include "support/Builders.h"
#include "support/RefData.h"
#include "support/TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <stdexcept>
#include <string>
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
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
    std::printf("xml-import: %d NF-e files from %lld samples; parse-only median of %d runs, one import per database\n",
                options.lines,
                qlonglong(all.size()),
                options.runs);

    const QStringList files = fiscal::ListXmlFiles(folder.path());
    const double parseSeconds = bench::medianSecondsOf(options.runs, [&] {
        int parsed = 0;
        for (const QString& name : files) {
            fiscal::XmlDocument doc;
            doc.load(QDir(folder.path()).filePath(name));
            parsed += fiscal::ParseNFeDocument(doc).status == fiscal::NFeParseResult::Status::Parsed;
        }
        if (parsed != options.lines)
            throw std::runtime_error("a generated file was not read as an authorised NF-e");
    });
    const double parseRate = options.lines / parseSeconds;
    std::printf("parse only: %.0f files/s\n", parseRate);

    for (const QString& kind : options.databases) {
        // One import per database: a repetition would need a fresh database and as long again.
        auto db = bench::createBenchDatabase(kind);
        Connection& c = db->connection();
        testsupport::insertCompany(
            c, {Company, QStringLiteral("EMPRESA BENCH"), QStringLiteral("11.222.333/0001-81"), {}});
        const QStringList roots = fiscal::CompanyCnpjRoots(c, Company);
        int imported = 0;
        const double importSeconds =
            bench::secondsOf([&] { imported = fiscal::ImportNFeFolder(c, Company, roots, folder.path()).imported; });
        if (imported != options.lines) {
            std::fprintf(stderr, "%s: %d of %d files imported\n", qPrintable(kind), imported, options.lines);
            return 1;
        }
        const double importRate = options.lines / importSeconds;
        std::printf("%s import: %.0f files/s\n", qPrintable(kind), importRate);
        std::printf("%s ratio %.2f\n", qPrintable(kind), importRate / parseRate);
    }
    return 0;
}
