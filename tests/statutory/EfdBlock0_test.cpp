/*
 * Checks block 0 of the EFD file: the company, the accountant, and the participants, units, items,
 * natures and observations that the period's documents name. Most tests go through run(), which
 * reads entries and exits, gathers their references, has block 0 written from them and reads the
 * finished file back. The references must be complete before the writing starts, because they
 * decide which lines are declared. Other tests call the loaders directly, compare with the golden
 * file, or run the whole generation to see what a failure leaves on disk.
 */
#include "statutory/EfdBlock0.h"
#include "statutory/EfdBlocks.h"

#include "platform/DatabaseErrors.h"

#include "EfdFixture.h"
#include "SpedLayoutChecker.h"
#include "support/Files.h"
#include "support/RefData.h"
#include "support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace statutory;
using namespace testsupport;

namespace {

const QString FileName = QStringLiteral("SPED_EFD_0324.TXT");

class EfdBlock0 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        insertCompany(c(), {QStringLiteral("001"), QStringLiteral("EMPRESA"), QString(), QString()});
        buildEfdBooks(c());
    }

    Connection& c() { return db.connection(); }

    // With no month given, the period is March 2024, that of the golden file.
    EfdParams params(const QString& company = QStringLiteral("001")) { return efdParams(c(), company); }

    // What the period's documents name, as a run gives it to block 0.
    EfdReferences references(const EfdParams& p)
    {
        QStringList errors;
        EfdReferences r;
        // Both readers hand over one document at a time, and r gathers what the entries and then
        // the exits name. Entries also need the company's state, exits do not.
        ReadEfdEntries(c(), p, errors, [&](const EfdEntry& e) { AddEfdReferences(r, e, p.companyUf); });
        ReadEfdExits(c(), p, errors, [&](const EfdExit& e) { AddEfdReferences(r, e); });
        return r;
    }

    // Block 0 alone, as the first block of a file.
    QStringList run(const EfdParams& p)
    {
        StatutoryFileWriter writer(out.path(), FileName);
        writer.open();
        WriteEfdBlock0(c(), p, references(p), writer);
        // Must come before the file is read back: lines of a run that breaks off never reach this
        // name, as the test with an earlier file shows.
        writer.finish();
        return statutoryFileLines(path());
    }

    QString path() const { return QDir(out.path()).filePath(FileName); }

    const QDate March1 {2024, 3, 1};
    const QDate March31 {2024, 3, 31};
    TestDatabase db;
    QTemporaryDir out;
};

} // namespace

TEST_F(EfdBlock0, SuppliersAreTheMarkedOnesOncePerCode)
{
    const QList<EfdParticipant> suppliers = LoadEfdSuppliers(c(), QStringLiteral("001"), March1, March31);
    // Asserted, not just expected, because the lines below index the list.
    ASSERT_EQ(suppliers.size(), 2);
    // Two March entries of A-0001, one line; A-0002 is not marked; April is outside.
    EfdParticipant first;
    first.code = QStringLiteral("A-0001");
    first.name = QStringLiteral("INDÚSTRIA PAULISTA S/A");
    first.cnpj = QStringLiteral("98765432000198");
    first.stateRegistration = QStringLiteral("12345678"); // typed "12.345.67-8"
    first.municipality = QStringLiteral("3550308");
    first.street = QStringLiteral("RUA DOS ANDRADAS");
    first.number = QStringLiteral("500");
    first.district = QStringLiteral("SANTA IFIGÊNIA");
    // Compares the whole record, so the fields not set above, such as the CPF, must be empty in
    // the loaded one too.
    EXPECT_EQ(suppliers[0], first);
    EXPECT_EQ(suppliers[1].code, QStringLiteral("A-0003"));
    EXPECT_TRUE(suppliers[1].stateRegistration.isEmpty()); // "ISENTO"
    EXPECT_TRUE(suppliers[1].cpf.isEmpty());
}

TEST_F(EfdBlock0, ClientsCarryTheirDocumentsByPersonTypeAndTheirFirstAddress)
{
    const QList<EfdParticipant> clients = LoadEfdClients(c(), QStringLiteral("001"), March1, March31);
    struct Case
    {
        const char* code;
        const char* cnpj;
        const char* cpf;
        const char* ie;
        const char* municipality;
        const char* street;
        const char* number;
        const char* district;
    };
    // C-0009 has no client row of the company: left out.
    const Case cases[] = {
        {"C-0001", "11222333000181", "", "84123456", "3303302", "RUA DA CONCEIÇÃO", "45", "CENTRO"},
        {"C-0002", "", "98765432100", "", "3304557", "AVENIDA ATLÂNTICA", "1702", "COPACABANA"},
        {"C-0003", "22333444000155", "", "", "", "", "", ""},
    };
    // The loop indexes clients by the position of the case, so both the count and the order must
    // agree.
    ASSERT_EQ(clients.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& k = cases[i];
        const EfdParticipant& p = clients[qsizetype(i)];
        SCOPED_TRACE(k.code);
        EXPECT_EQ(p.code, QString::fromLatin1(k.code));
        EXPECT_EQ(p.cnpj, QString::fromLatin1(k.cnpj));
        EXPECT_EQ(p.cpf, QString::fromLatin1(k.cpf));
        EXPECT_EQ(p.stateRegistration, QString::fromLatin1(k.ie));
        EXPECT_EQ(p.municipality, QString::fromLatin1(k.municipality));
        // Street names here have accents and the source text is UTF-8; the other columns are plain
        // ASCII, for which fromLatin1 gives the same result.
        EXPECT_EQ(p.street, QString::fromUtf8(k.street));
        EXPECT_EQ(p.number, QString::fromLatin1(k.number));
        EXPECT_EQ(p.district, QString::fromLatin1(k.district));
    }
}

TEST_F(EfdBlock0, NaturesAreDistinctCfopsOfMarkedSuppliersInTheRegister)
{
    // CFOP 1556, used by a March entry of A-0003, gives no nature because the register does not
    // hold it.
    EXPECT_EQ(
        LoadEfdNatures(c(), QStringLiteral("001"), March1, March31),
        (QList<EfdNature> {{QStringLiteral("1102"), QStringLiteral("COMPRA PARA COMERCIALIZAÇÃO")},
                           {QStringLiteral("2102"), QStringLiteral("COMPRA PARA COMERCIALIZAÇÃO - FORA DO ESTADO")}}));
}

TEST_F(EfdBlock0, CfopEquivalenceFromTheRegister)
{
    const QStringList equivalence = LoadCfopEquivalence(c());
    EXPECT_EQ(equivalence.size(), 3);
    // A code is replaced only when the register gives it an equivalent, so 2102 becomes 1102.
    // Otherwise it comes back unchanged, as the next two checks show.
    EXPECT_EQ(TranslateCfop(equivalence, QStringLiteral("2102")), QStringLiteral("1102"));
    EXPECT_EQ(TranslateCfop(equivalence, QStringLiteral("1102")), QStringLiteral("1102")); // blank equivalent
    EXPECT_EQ(TranslateCfop(equivalence, QStringLiteral("1556")), QStringLiteral("1556")); // not in the register
}

TEST_F(EfdBlock0, Block0IsTheGoldenFilesFirstBlock)
{
    const QStringList golden = statutoryFileLines(QStringLiteral(STATUTORY_GOLDEN_DIR "/SPED_EFD_0324.TXT"));
    ASSERT_GE(golden.size(), 15);
    // The closing record counts itself, so a count of 15 at index 14 proves that the first 15
    // lines are exactly block 0. If the golden file gains a line there, this fails and the slice
    // below must change with it.
    EXPECT_EQ(golden[14], QStringLiteral("|0990|15|"));
    EXPECT_EQ(run(params()), golden.mid(0, 15));
}

// The second layer: the same file against the official layouts in the reference folder.
class RefDataEfdBlock0 : public EfdBlock0
{
};

TEST_F(RefDataEfdBlock0, TheGoldenBlock0FitsTheLayouts)
{
    REQUIRE_REFDATA();
    const QStringList lines = run(params());
    const EfdLayoutChecker checker = EfdLayoutChecker::load(QDir(refDataFolder()).filePath(QStringLiteral("layouts")));
    // A checker that loaded no layouts could not vouch for the lines, so the test stops here.
    ASSERT_FALSE(checker.isEmpty());
    const QStringList problems = checker.check(lines);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QStringLiteral("\n")).toStdString();
    // The checker catches a field out of place and a wrong number.
    EXPECT_FALSE(checker.checkLine(QStringLiteral("|0150|A-0001|NOME|01058||98765432000198|||||||||")).isEmpty());
    // The wrong number is 0.00, with a point where the file's amounts have a comma. The 0990 line
    // after it has one field too many.
    EXPECT_FALSE(checker.checkLine(QStringLiteral("|0200|1|DIVERSOS|||U|99|||||0.00||")).isEmpty());
    EXPECT_FALSE(checker.checkLine(QStringLiteral("|0990|15|1|")).isEmpty());
}

// Without entries no line names the item, its unit or a nature: block 0 has five lines plus the
// clients and the observation of the exits.
TEST_F(EfdBlock0, APeriodWithoutEntriesDeclaresNoItemUnitOrNature)
{
    c().exec(QStringLiteral("DELETE FROM CTBENTRA"));
    const QStringList lines = run(params());
    EXPECT_TRUE(linesOfType(lines, "0400").isEmpty());
    EXPECT_TRUE(linesOfType(lines, "0190").isEmpty());
    EXPECT_TRUE(linesOfType(lines, "0200").isEmpty());
    const QStringList participants = linesOfType(lines, "0150");
    ASSERT_EQ(participants.size(), 3);
    EXPECT_TRUE(participants.first().startsWith(QStringLiteral("|0150|C-0001|")));
    // The five fixed lines are 0000, 0001, 0005, 0100 and 0990; three clients and one observation
    // make nine.
    EXPECT_EQ(lines.size(), 5 + 3 + 1);
    EXPECT_EQ(linesOfType(lines, "0460"), QStringList {QStringLiteral("|0460|1|OBSERVACAO|")});
}

// May: the participants the documents name and no other (the client of a cancelled exit only, the
// consumer of an NFC-e), the producer with his CPF; the one nature of the invoices' item lines.
TEST_F(EfdBlock0, ParticipantsAndNaturesAreThoseTheDocumentsName)
{
    const QStringList lines = run(efdParams(c(), QStringLiteral("001"), 5));
    QStringList codes;
    // Field 0 is the record type and field 1 the participant's code, as spedFields does not count
    // the opening bar.
    for (const QString& l : linesOfType(lines, "0150"))
        codes.append(spedFields(l).value(1));
    // The order is part of the check: suppliers come before clients.
    EXPECT_EQ(codes, (QStringList {"A-0001", "A-0004", "A-0005", "C-0001"}));
    EXPECT_EQ(linesOfType(lines, "0150").value(2),
              QStringLiteral("|0150|A-0005|JOSÉ DA SILVA PRODUTOR|01058||11144477735||3302403||ESTRADA DO SÍTIO|S/N||"
                             "ZONA RURAL|"));
    EXPECT_EQ(linesOfType(lines, "0400"), QStringList {QStringLiteral("|0400|1102|COMPRA PARA COMERCIALIZAÇÃO|")});
}

TEST_F(EfdBlock0, ClosingCountsAreThoseOfTheFile)
{
    // The changes add up, as nothing restores the books between cases: "no books" deletes only the
    // entries because the case before it has already deleted the exits. Reordering the cases would
    // change what they test.
    struct Case
    {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"fixture", [] {}},
        {"no exits", [this] { c().exec(QStringLiteral("DELETE FROM CTBSAIDA")); }},
        {"no books", [this] { c().exec(QStringLiteral("DELETE FROM CTBENTRA")); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.change();
        EfdBlock0Result result;
        {
            // The inner scope destroys the writer before the file is read, while result outlives
            // it for the comparisons.
            StatutoryFileWriter writer(out.path(), FileName);
            writer.open();
            result = WriteEfdBlock0(c(), params(), references(params()), writer);
            writer.finish();
        }
        const QStringList lines = statutoryFileLines(path());
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.last(), QStringLiteral("|0990|%1|").arg(lines.size()));
        EXPECT_EQ(result.lines, int(lines.size()));
        EXPECT_EQ(result.participants, int(linesOfType(lines, "0150").size()));
        EXPECT_EQ(result.natures, int(linesOfType(lines, "0400").size()));
        EXPECT_EQ(result.units, int(linesOfType(lines, "0190").size()));
        EXPECT_EQ(result.items, int(linesOfType(lines, "0200").size()));
        EXPECT_EQ(result.observations, int(linesOfType(lines, "0460").size()));
        // The fixture's 15 lines are 5 participants, 1 unit, 1 item, 2 natures and 1 observation,
        // plus the five fixed ones.
        EXPECT_EQ(result.lines,
                  result.participants + result.units + result.items + result.natures + result.observations + 5);
        // The equivalences come from the CFOP register, so deleting the books leaves them as they
        // were.
        EXPECT_EQ(LoadCfopEquivalence(c()).size(), 3);
    }
}

TEST_F(EfdBlock0, ACompanyWithoutItsRowWritesNoOtherCompanysData)
{
    const QStringList lines = run(params(QStringLiteral("999")));
    const QStringList opening = spedFields(lines.value(0));
    // Positions 6 to 9 of record 0000 are CNPJ, CPF, state and state registration. The state stays
    // RJ without a company row, while the other three must be empty and not borrowed from company
    // 001.
    EXPECT_EQ(opening.mid(6, 4), (QStringList {QString(), QString(), QStringLiteral("RJ"), QString()}));
    // Starts as ten empty fields, so only the two set below may hold text in the written record.
    QStringList address(10);
    address[0] = QStringLiteral("0005");
    address[1] = QStringLiteral("AÇÚCAR E CAFÉ SÃO JOSÉ LTDA");
    EXPECT_EQ(linesOfType(lines, "0005"), QStringList {SpedRecord(address)});
    QStringList accountant(14);
    accountant[0] = QStringLiteral("0100");
    accountant[13] = QStringLiteral("3304557");
    EXPECT_EQ(linesOfType(lines, "0100"), QStringList {SpedRecord(accountant)});
    // The books belong to company 001, so 999 has no document to name a participant.
    EXPECT_TRUE(linesOfType(lines, "0150").isEmpty());
}

TEST_F(EfdBlock0, FailuresLeaveNoFileAndAnEarlierOneUntouched)
{
    QFile earlier(path());
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("anterior\r\n");
    earlier.close();
    // The client addresses are read after the first lines were written.
    c().exec(QStringLiteral("DROP TABLE PROENDER"));
    EXPECT_THROW(RunEfdGeneration(c(), params(), out.path(), FileName), EZSQLException);
    EXPECT_EQ(fileBytes(path()), QByteArray("anterior\r\n"));
    // Hidden files are listed too, so a temporary file left behind by the failed run would show
    // up.
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList {FileName});

    QTemporaryDir locked;
    QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Root is not held back by permission bits, so under root the test uses /proc, where no
    // ordinary file can be created.
    const QString unwritable = geteuid() == 0 ? QStringLiteral("/proc") : locked.path();
    // PROENDER is still dropped here, so getting StatutoryFileError and not EZSQLException also
    // shows that the run fails on the folder before it reads the client addresses.
    EXPECT_THROW(RunEfdGeneration(c(), params(), unwritable, FileName), StatutoryFileError);
    EXPECT_FALSE(QFile::exists(QDir(unwritable).filePath(FileName)));
    // Gives back write permission before locked goes out of scope and removes its folder.
    QFile::setPermissions(locked.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(EfdBlock0, EachStepShowsItsCaptionAndAdvancesTheProgressOnce)
{
    QStringList shown;
    int advanced = 0;
    StatutoryProgress progress;
    progress.guide = [&](const QString& text) { shown.append(text); };
    progress.advance = [&] { ++advanced; };
    StatutoryFileWriter writer(out.path(), FileName);
    writer.open();
    WriteEfdBlock0(c(), params(), references(params()), writer, progress);
    // Record 0150 has two captions because suppliers and clients are separate steps.
    EXPECT_EQ(shown,
              (QStringList {
                  QStringLiteral("REGISTRO TIPO 0000 (abertura do arquivo digital)"),
                  QStringLiteral("REGISTRO TIPO 0001 (abertura do bloco 0)"),
                  QStringLiteral("REGISTRO TIPO 0005 (Dados complementares da Entidade)"),
                  QStringLiteral("REGISTRO TIPO 0100 (Dados do Contabilista)"),
                  QStringLiteral("REGISTRO TIPO 0150 (Cadastro de Participantes) Livro de Entrada"),
                  QStringLiteral("REGISTRO TIPO 0150 (Cadastro de Participantes) Livro de Saída"),
                  QStringLiteral("REGISTRO TIPO 0190 (Identificação das Unidades de Medida)"),
                  QStringLiteral("REGISTRO TIPO 0200 (Identificação das Unidades de Medida)"),
                  QStringLiteral("REGISTRO TIPO 0400 (Natureza da Operação) - Livro de Entrada"),
                  QStringLiteral("REGISTRO TIPO 0460"),
                  QStringLiteral("REGISTRO TIPO 0990 (Encerramento do Bloco 0)"),
              }));
    // Eleven captions and eleven advances: a step that showed its text without advancing, or
    // advanced twice, would break the equality.
    EXPECT_EQ(advanced, int(shown.size()));
}
