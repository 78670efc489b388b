#pragma once

#include "statutory/EfdBlock0.h"
#include "statutory/StatutoryRules.h"
#include "support/Builders.h"

#include <QDate>
#include <QVariant>

// Company 001 for the EFD ICMS/IPI tests, with March 2024 books and accented names:
// - suppliers A-0001 (marked, two entries of March and one of April, a state registration typed
//   with dots and a dash), A-0002 (not marked "S": left out), A-0003 (marked, a "|" in its name,
//   "ISENTO" as registration, an entry whose CFOP is missing from the CFOP register);
// - clients C-0001 (company, two exits, two addresses: the first one by number is written),
//   C-0002 (person), C-0003 (company without an address) and an exit of C-0009, who has no client
//   row of the company;
// - CFOPs 1102 (blank equivalent), 2102 (equivalent 1102) and 5102;
// - the March documents of blocks C and D described where they are inserted, and the May ones of
//   every model the file sorts apart;
// - company 002 with an identity of its own and no books.
namespace testsupport {

inline void insertEfdSupplier(Connection& c, const QStringList& v)
{
    c.exec(QStringLiteral("INSERT INTO ESTFORNE (F_CO, F_NO, F_CG, F_IE, F_UF, F_MUN, F_EN, F_NUM, F_BA, F_SPED) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
}

// An entries-book row of company 001, series "1".
struct EfdEntryRow
{
    QDate date;
    const char* supplier = "";
    const char* number = "";
    const char* cfop = "";
    const char* state = "";
    double value = 0;
    double rate = 12; // E_ALI
    const char* situation = "N";
    const char* model = "01";
};

inline void insertEfdEntry(Connection& c, const EfdEntryRow& r)
{
    c.exec(QStringLiteral("INSERT INTO CTBENTRA (E_EMP, E_DAT, E_ESP, E_SER, E_NUM, E_FOR, E_EST, E_VAL, E_FIS, E_ALI, "
                          "E_SIT, E_DOC, E_FIL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {QStringLiteral("001"),
            r.date,
            QString::fromLatin1(r.model),
            QStringLiteral("1"),
            QString::fromLatin1(r.number),
            QString::fromLatin1(r.supplier),
            QString::fromLatin1(r.state),
            r.value,
            QString::fromLatin1(r.cfop),
            r.rate,
            QString::fromLatin1(r.situation),
            QStringLiteral("000"),
            QStringLiteral("000")});
}

// An exits-book row of company 001, series "1", branch "001".
struct EfdExitRow
{
    QDate date;
    const char* client = "";
    const char* number = "";
    double value = 0;
    double base = 0; // S_BDC
    double rate = 0; // S_ALI
    double icms = 0; // S_IMD
    const char* model = "55";
    const char* cfop = "5102";
    const char* situation = "N";
    const char* key = ""; // S_CHA
};

inline void insertEfdExit(Connection& c, const EfdExitRow& r)
{
    c.exec(QStringLiteral("INSERT INTO CTBSAIDA (S_EMP, S_DAT, S_ESP, S_SER, S_NUM, S_VAL, S_FIS, S_BDC, S_ALI, S_IMD, "
                          "S_FOR, S_SIT, S_FIL, S_CHA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {QStringLiteral("001"),
            r.date,
            QString::fromLatin1(r.model),
            QStringLiteral("1"),
            QString::fromLatin1(r.number),
            r.value,
            QString::fromLatin1(r.cfop),
            r.base,
            r.rate,
            r.icms,
            QString::fromLatin1(r.client),
            QString::fromLatin1(r.situation),
            QStringLiteral("001"),
            QString::fromLatin1(r.key)});
}

inline void insertEfdClient(Connection& c, const QStringList& v)
{
    c.exec(QStringLiteral("INSERT INTO PROCLIEN (C_EMP, C_COD, C_DES, C_PES, C_CPF, C_CNP, C_EST) VALUES (?, ?, ?, ?, "
                          "?, ?, ?)"),
           {QStringLiteral("001"), v[0], v[1], v[2], v[3], v[4], v[5]});
}

inline void insertEfdAddress(Connection& c, const char* client, int number, const QStringList& v)
{
    c.exec(QStringLiteral("INSERT INTO PROENDER (E_EMP, E_CLI, E_NUM, E_TIP, E_MUN, E_LOG, E_END_NUM, E_BAI) VALUES "
                          "(?, ?, ?, ?, ?, ?, ?, ?)"),
           {QStringLiteral("001"), QString::fromLatin1(client), number, QStringLiteral("A"), v[0], v[1], v[2], v[3]});
}

inline void buildEfdCompany(Connection& c)
{
    setCompanyIdentity(c,
                       QStringLiteral("001"),
                       {QStringLiteral("AÇÚCAR E CAFÉ SÃO JOSÉ LTDA"),
                        QStringLiteral("12.345.678/0001-95"),
                        QStringLiteral(" 84123456 "),
                        QStringLiteral("RIO DE JANEIRO"),
                        QStringLiteral("3304557"),
                        QStringLiteral("20040020"),
                        QStringLiteral("RUA DA ASSEMBLÉIA"),
                        10,
                        QStringLiteral("CENTRO"),
                        QStringLiteral("21"),
                        QStringLiteral("22223333"),
                        QStringLiteral("fiscal@acucar.com.br")});
    setCompanyAccountant(c,
                         QStringLiteral("001"),
                         {QStringLiteral("JOÃO CONTADOR"),
                          QStringLiteral("123.456.789-09"),
                          QStringLiteral("RJ-123456/O"),
                          QStringLiteral("11.222.333/0001-81"),
                          QStringLiteral("20011000"),
                          QStringLiteral("AVENIDA RIO BRANCO"),
                          QStringLiteral("100"),
                          QStringLiteral("CENTRO"),
                          QStringLiteral("21"),
                          QStringLiteral("33334444"),
                          QStringLiteral("contador@escritorio.com.br")});
}

// The March documents of both books (and one April document of each).
inline void insertEfdDocuments(Connection& c)
{
    // In order of the file: 100 of the company's own state (no adjustment), 101 from SP at 12%
    // (adjustment 8% = 40.00), 300 at 18% (none), "1.502" at 7% (13% = 32.50, written 1502), the
    // cancelled "0000004321" (written 000004321, situation 02, no adjustment); 200 is of an
    // unmarked supplier and 102 of April.
    insertEfdEntry(c, {QDate(2024, 3, 5), "A-0001", "100", "1102", "RJ", 1000.00});
    insertEfdEntry(c, {QDate(2024, 3, 12), "A-0001", "101", "2102", "SP", 500.00});
    insertEfdEntry(c, {QDate(2024, 3, 10), "A-0002", "200", "1102", "MG", 300.00});
    insertEfdEntry(c, {QDate(2024, 3, 20), "A-0003", "300", "1556", "MG", 80.00, 18});
    insertEfdEntry(c, {QDate(2024, 3, 26), "A-0001", "1.502", "2102", "SP", 250.00, 7});
    insertEfdEntry(c, {QDate(2024, 3, 28), "A-0003", "0000004321", "1102", "MG", 120.00, 12, "S"});
    insertEfdEntry(c, {QDate(2024, 4, 2), "A-0001", "102", "1102", "SP", 200.00});

    // Block C: 501 at 18% (360.00), 502 on a reduced base (100.00 x 17.5% = 17.50), 503 (10.01 x
    // 17% = 1.7017, written 1.70), 504 at 0%, 505 of C-0009 (no client row: left out and listed),
    // the cancelled 507 (its identification only, nothing added to the totals); block D: the
    // transport document 601; 506 is of April.
    insertEfdExit(c,
                  {QDate(2024, 3, 8),
                   "C-0001",
                   "501",
                   2000.00,
                   2000.00,
                   18,
                   360.00,
                   "55",
                   "5102",
                   "N",
                   "33240312345678000195550010000005011000005010"});
    insertEfdExit(c,
                  {QDate(2024, 3, 9),
                   "C-0001",
                   "502",
                   150.00,
                   100.00,
                   17.5,
                   17.50,
                   "55",
                   "5102",
                   "N",
                   "33240312345678000195550010000005021000005026"});
    insertEfdExit(c,
                  {QDate(2024, 3, 15),
                   "C-0002",
                   "503",
                   99.90,
                   10.01,
                   17,
                   1.70,
                   "55",
                   "5102",
                   "N",
                   "33240312345678000195550010000005031000005031"});
    insertEfdExit(c,
                  {QDate(2024, 3, 18),
                   "C-0003",
                   "601",
                   1200.00,
                   1000.00,
                   12,
                   120.00,
                   "67",
                   "5353",
                   "N",
                   "33240312345678000195670010000006011000006012"});
    insertEfdExit(c,
                  {QDate(2024, 3, 22),
                   "C-0003",
                   "504",
                   45.00,
                   45.00,
                   0,
                   0,
                   "55",
                   "5102",
                   "N",
                   "33240312345678000195550010000005041000005047"});
    insertEfdExit(c, {QDate(2024, 3, 25), "C-0009", "505", 10.00, 10.00, 18, 1.80});
    insertEfdExit(c,
                  {QDate(2024, 3, 29),
                   "C-0002",
                   "507",
                   300.00,
                   300.00,
                   18,
                   54.00,
                   "55",
                   "5102",
                   "S",
                   "33240312345678000195550010000005071000005073"});
    insertEfdExit(c,
                  {QDate(2024, 4, 3),
                   "C-0002",
                   "506",
                   70.00,
                   70.00,
                   18,
                   12.60,
                   "55",
                   "5102",
                   "N",
                   "33240412345678000195550010000005061000005061"});
}

// An imported XML document of company 001: its key, type ("NFe", "CTe"), model, number, issuer
// (a CNPJ, with the CPF an empty text, not NULL, as the import stores it) and series as the XML
// gives it.
inline void insertEfdImportedDocument(Connection& c,
                                      const QString& key,
                                      const char* type,
                                      const char* model,
                                      const char* number,
                                      const QString& cnpj,
                                      const char* series = "1")
{
    c.exec(QStringLiteral("INSERT INTO CTBNF (NF_EMP, NF_CHAVE, NF_TIPDOC, NF_UF, NF_ACESSO, NF_NAT, NF_MODEL, "
                          "NF_SERIE, NF_NUM, NF_EMISSAO, NF_CNPJ, NF_CPF) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {QStringLiteral("001"),
            key,
            QString::fromLatin1(type),
            key.left(2),
            key.mid(35, 8),
            QStringLiteral("COMPRA"),
            QString::fromLatin1(model),
            QString::fromLatin1(series),
            QString::fromLatin1(number),
            QDate(2024, 5, 2),
            cnpj,
            QStringLiteral("")});
}

// The access key of an NF-e of May 2024 from SP: the issuer's CNPJ (14 digits), the model, the series
// and the number where the key carries them (positions 7-20, 21-22, 23-25, 26-34). The file does not
// check the last digit, so it is left 0.
inline QString efdAccessKey(const QString& cnpj, const char* model, const char* series, const char* number)
{
    const QString n = QString::fromLatin1(number).rightJustified(9, QLatin1Char('0'));
    return QStringLiteral("352405") + cnpj + QString::fromLatin1(model) +
        QString::fromLatin1(series).rightJustified(3, QLatin1Char('0')) + n + QStringLiteral("1") + n.mid(1) +
        QStringLiteral("0");
}

// The May 2024 books, every document kind the file sorts apart:
// - entries: the NF-e 7001 of A-0001, whose key is in the imported XML (at 18%: no adjustment);
//   the freight CT-e 8001 (key imported too) and the CTRC 8002 of the carrier A-0004 (block D); the
//   producer's note 45 of A-0005, whose register holds a CPF;
// - exits: the cancelled NF-e 801 of C-0002 (C-0002 has nothing else: no 0150), the model-01 exit
//   "1.234" of C-0001 that carries a key in the book (not written), the CT-e OS 902 of C-0001 and
//   the NFC-e 1201 to the consumer C-0004 (no participant).
inline void insertEfdMayDocuments(Connection& c)
{
    insertEfdSupplier(c,
                      {QStringLiteral("A-0004"),
                       QStringLiteral("TRANSPORTES RODOVIA LTDA"),
                       QStringLiteral("33.444.555/0001-81"),
                       QStringLiteral("77.123.45-6"),
                       QStringLiteral("RJ"),
                       QStringLiteral("3304557"),
                       QStringLiteral("AVENIDA BRASIL"),
                       QStringLiteral("8000"),
                       QStringLiteral("PENHA"),
                       QStringLiteral("S")});
    insertEfdSupplier(c,
                      {QStringLiteral("A-0005"),
                       QStringLiteral("JOSÉ DA SILVA PRODUTOR"),
                       QStringLiteral("111.444.777-35"),
                       QString(),
                       QStringLiteral("RJ"),
                       QStringLiteral("3302403"),
                       QStringLiteral("ESTRADA DO SÍTIO"),
                       QStringLiteral("S/N"),
                       QStringLiteral("ZONA RURAL"),
                       QStringLiteral("S")});
    insertEfdClient(c,
                    {QStringLiteral("C-0004"),
                     QStringLiteral("CONSUMIDOR FINAL"),
                     QStringLiteral("F"),
                     QString(),
                     QString(),
                     QString()});
    insertEfdImportedDocument(c,
                              QStringLiteral("35240598765432000198550010000070011000070011"),
                              "NFe",
                              "55",
                              "7001",
                              QStringLiteral("98765432000198"));
    insertEfdImportedDocument(c,
                              QStringLiteral("33240533444555000181570010000080011000080015"),
                              "CTe",
                              "57",
                              "8001",
                              QStringLiteral("33444555000181"));

    insertEfdEntry(c, {QDate(2024, 5, 6), "A-0001", "7001", "1102", "SP", 400.00, 18, "N", "55"});
    insertEfdEntry(c, {QDate(2024, 5, 10), "A-0004", "8001", "1353", "RJ", 150.00, 12, "N", "57"});
    insertEfdEntry(c, {QDate(2024, 5, 14), "A-0004", "8002", "1353", "RJ", 80.00, 12, "N", "08"});
    insertEfdEntry(c, {QDate(2024, 5, 20), "A-0005", "45", "1102", "RJ", 90.00, 0, "N", "04"});

    insertEfdExit(c,
                  {QDate(2024, 5, 7),
                   "C-0002",
                   "801",
                   300.00,
                   300.00,
                   18,
                   54.00,
                   "55",
                   "5102",
                   "S",
                   "33240512345678000195550010000008011000008013"});
    insertEfdExit(c,
                  {QDate(2024, 5, 9),
                   "C-0001",
                   "1.234",
                   500.00,
                   500.00,
                   18,
                   90.00,
                   "01",
                   "5102",
                   "N",
                   "33240512345678000195010010000012341000012341"});
    insertEfdExit(c,
                  {QDate(2024, 5, 15),
                   "C-0001",
                   "902",
                   800.00,
                   800.00,
                   12,
                   96.00,
                   "67",
                   "5353",
                   "N",
                   "33240512345678000195670010000009021000009020"});
    insertEfdExit(c,
                  {QDate(2024, 5, 21),
                   "C-0004",
                   "1201",
                   50.00,
                   50.00,
                   18,
                   9.00,
                   "65",
                   "5102",
                   "N",
                   "33240512345678000195650010000012011000012015"});
}

inline void buildEfdBooks(Connection& c)
{
    buildEfdCompany(c);
    insertEfdSupplier(c,
                      {QStringLiteral("A-0001"),
                       QStringLiteral("INDÚSTRIA PAULISTA S/A"),
                       QStringLiteral("98.765.432/0001-98"),
                       QStringLiteral("12.345.67-8"),
                       QStringLiteral("SP"),
                       QStringLiteral("3550308"),
                       QStringLiteral("RUA DOS ANDRADAS"),
                       QStringLiteral("500"),
                       QStringLiteral("SANTA IFIGÊNIA"),
                       QStringLiteral("S")});
    insertEfdSupplier(c,
                      {QStringLiteral("A-0002"),
                       QStringLiteral("COMÉRCIO MINEIRO LTDA"),
                       QStringLiteral("44.555.666/0001-77"),
                       QStringLiteral("0620001234567"),
                       QStringLiteral("MG"),
                       QStringLiteral("3106200"),
                       QStringLiteral("RUA DA BAHIA"),
                       QStringLiteral("20"),
                       QStringLiteral("LOURDES"),
                       QStringLiteral("N")});
    insertEfdSupplier(c,
                      {QStringLiteral("A-0003"),
                       QStringLiteral("DISTRIBUIDORA NORTE|SUL"),
                       QStringLiteral("55.444.333/0001-22"),
                       QStringLiteral("ISENTO"),
                       QStringLiteral("MG"),
                       QStringLiteral("3106200"),
                       QStringLiteral("AVENIDA AFONSO PENA"),
                       QStringLiteral("1500"),
                       QStringLiteral("FUNCIONÁRIOS"),
                       QStringLiteral("S")});
    insertCfop(c, {QStringLiteral("1102"), QStringLiteral("COMPRA PARA COMERCIALIZAÇÃO"), QStringLiteral("E")});
    insertCfop(c,
               {QStringLiteral("2102"),
                QStringLiteral("COMPRA PARA COMERCIALIZAÇÃO - FORA DO ESTADO"),
                QStringLiteral("E"),
                QStringLiteral("S"),
                QStringLiteral("1102")});
    insertCfop(c, {QStringLiteral("5102"), QStringLiteral("VENDA DE MERCADORIA"), QStringLiteral("S")});

    insertEfdClient(c,
                    {QStringLiteral("C-0001"),
                     QStringLiteral("CONSTRUTORA NITERÓI LTDA"),
                     QStringLiteral("J"),
                     QString(),
                     QStringLiteral("11.222.333/0001-81"),
                     QStringLiteral("84.123.45-6")});
    insertEfdClient(c,
                    {QStringLiteral("C-0002"),
                     QStringLiteral("MARIA JOSÉ DA CONCEIÇÃO"),
                     QStringLiteral("F"),
                     QStringLiteral("987.654.321-00"),
                     QString(),
                     QStringLiteral("ISENTO")});
    insertEfdClient(c,
                    {QStringLiteral("C-0003"),
                     QStringLiteral("LOJA SEM ENDEREÇO LTDA"),
                     QStringLiteral("J"),
                     QString(),
                     QStringLiteral("22.333.444/0001-55"),
                     QString()});
    insertEfdAddress(
        c,
        "C-0001",
        2,
        {QStringLiteral("3304557"), QStringLiteral("RUA DO DEPÓSITO"), QStringLiteral("9"), QStringLiteral("SAÚDE")});
    insertEfdAddress(c,
                     "C-0001",
                     1,
                     {QStringLiteral("3303302"),
                      QStringLiteral("RUA DA CONCEIÇÃO"),
                      QStringLiteral("45"),
                      QStringLiteral("CENTRO")});
    insertEfdAddress(c,
                     "C-0002",
                     1,
                     {QStringLiteral("3304557"),
                      QStringLiteral("AVENIDA ATLÂNTICA"),
                      QStringLiteral("1702"),
                      QStringLiteral("COPACABANA")});
    insertEfdDocuments(c);
    insertEfdMayDocuments(c);

    insertCompany(c,
                  {QStringLiteral("002"),
                   QStringLiteral("OUTRA EMPRESA"),
                   QStringLiteral("99.888.777/0001-66"),
                   QStringLiteral("220000000")});
    setCompanyIdentity(c,
                       QStringLiteral("002"),
                       {QStringLiteral("OUTRA EMPRESA"),
                        QStringLiteral("99.888.777/0001-66"),
                        QStringLiteral("220000000"),
                        QStringLiteral("SAO PAULO"),
                        QStringLiteral("3550308"),
                        QStringLiteral("01310100"),
                        QStringLiteral("AVENIDA PAULISTA"),
                        1000,
                        QStringLiteral("BELA VISTA"),
                        QStringLiteral("11"),
                        QStringLiteral("55556666"),
                        QStringLiteral("outra@empresa.com.br")});
}

// The run of the fixture's March 2024 (or of another month of 2024), as the form would ask for it.
inline statutory::EfdParams efdParams(Connection& c, const QString& company = QStringLiteral("001"), int month = 3)
{
    statutory::EfdParams p;
    p.company = company;
    p.companyName = QStringLiteral("AÇÚCAR E CAFÉ SÃO JOSÉ LTDA");
    p.start = QDate(2024, month, 1);
    p.end = p.start.addMonths(1).addDays(-1);
    p.due = p.start.addMonths(1).addDays(9);
    p.purpose = QStringLiteral("0");
    p.municipality = QStringLiteral("3304557");
    p.identity = statutory::LoadStatutoryIdentity(c, company);
    return p;
}

// The lines of a SPED file of one record type.
inline QStringList linesOfType(const QStringList& lines, const char* type)
{
    QStringList found;
    for (const QString& l : lines) {
        if (l.section(QLatin1Char('|'), 1, 1) == QLatin1String(type))
            found.append(l);
    }
    return found;
}

} // namespace testsupport
