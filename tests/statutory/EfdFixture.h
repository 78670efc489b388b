#pragma once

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
// - company 002 with an identity of its own and no books.
namespace testsupport {

inline void insertEfdSupplier(Connection& c, const QStringList& v)
{
    c.exec(QStringLiteral("INSERT INTO ESTFORNE (F_CO, F_NO, F_CG, F_IE, F_UF, F_MUN, F_EN, F_NUM, F_BA, F_SPED) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]});
}

inline void insertEfdEntry(Connection& c,
                           const QDate& date,
                           const char* supplier,
                           const char* number,
                           const char* cfop,
                           const char* state,
                           double value)
{
    c.exec(QStringLiteral("INSERT INTO CTBENTRA (E_EMP, E_DAT, E_ESP, E_SER, E_NUM, E_FOR, E_EST, E_VAL, E_FIS, E_ALI, "
                          "E_SIT, E_DOC, E_FIL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {QStringLiteral("001"),
            date,
            QStringLiteral("01"),
            QStringLiteral("1"),
            QString::fromLatin1(number),
            QString::fromLatin1(supplier),
            QString::fromLatin1(state),
            value,
            QString::fromLatin1(cfop),
            12.0,
            QStringLiteral("N"),
            QStringLiteral("000"),
            QStringLiteral("000")});
}

inline void insertEfdExit(Connection& c, const QDate& date, const char* client, const char* number, double value)
{
    c.exec(QStringLiteral("INSERT INTO CTBSAIDA (S_EMP, S_DAT, S_ESP, S_SER, S_NUM, S_VAL, S_FIS, S_FOR, S_SIT, S_FIL) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {QStringLiteral("001"),
            date,
            QStringLiteral("55"),
            QStringLiteral("1"),
            QString::fromLatin1(number),
            value,
            QStringLiteral("5102"),
            QString::fromLatin1(client),
            QStringLiteral("N"),
            QStringLiteral("001")});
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

// The identity of a company row that already exists.
inline void setEfdCompany(Connection& c, const QString& company, const QStringList& v)
{
    c.exec(QStringLiteral("UPDATE CTBEMPR2 SET E_NO=?, E_CGC=?, E_IES=?, E_EST=?, E_MUN=?, E_CEP=?, E_LOG=?, "
                          "E_NUMERO=?, E_BAI=?, E_DDD=?, E_TEL=?, E_EMAIL=? WHERE E_CO=?"),
           {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7].toInt(), v[8], v[9], v[10], v[11], company});
}

inline void buildEfdCompany(Connection& c)
{
    setEfdCompany(c,
                  QStringLiteral("001"),
                  {QStringLiteral("AÇÚCAR E CAFÉ SÃO JOSÉ LTDA"),
                   QStringLiteral("12.345.678/0001-95"),
                   QStringLiteral(" 84123456 "),
                   QStringLiteral("RIO DE JANEIRO"),
                   QStringLiteral("3304557"),
                   QStringLiteral("20040020"),
                   QStringLiteral("RUA DA ASSEMBLÉIA"),
                   QStringLiteral("10"),
                   QStringLiteral("CENTRO"),
                   QStringLiteral("21"),
                   QStringLiteral("22223333"),
                   QStringLiteral("fiscal@acucar.com.br")});
    c.exec(QStringLiteral("UPDATE CTBEMPR2 SET E_NOC=?, E_CIC=?, E_CRC=?, E_CONT_CNPJ=?, E_CONT_CEP=?, E_CONT_LOG=?, "
                          "E_CONT_NUM=?, E_CONT_BAI=?, E_CONT_DDD1=?, E_CONT_TEL1=?, E_CONT_EMAIL=? WHERE E_CO=?"),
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
            QStringLiteral("contador@escritorio.com.br"),
            QStringLiteral("001")});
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

    insertEfdEntry(c, QDate(2024, 3, 5), "A-0001", "100", "1102", "RJ", 1000.00);
    insertEfdEntry(c, QDate(2024, 3, 12), "A-0001", "101", "2102", "SP", 500.00);
    insertEfdEntry(c, QDate(2024, 3, 10), "A-0002", "200", "1102", "MG", 300.00);
    insertEfdEntry(c, QDate(2024, 3, 20), "A-0003", "300", "1556", "MG", 80.00);
    insertEfdEntry(c, QDate(2024, 4, 2), "A-0001", "102", "1102", "SP", 200.00);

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

    insertEfdExit(c, QDate(2024, 3, 8), "C-0001", "501", 2000.00);
    insertEfdExit(c, QDate(2024, 3, 9), "C-0001", "502", 150.00);
    insertEfdExit(c, QDate(2024, 3, 15), "C-0002", "503", 99.90);
    insertEfdExit(c, QDate(2024, 3, 22), "C-0003", "504", 45.00);
    insertEfdExit(c, QDate(2024, 3, 25), "C-0009", "505", 10.00);
    insertEfdExit(c, QDate(2024, 4, 3), "C-0002", "506", 70.00);

    insertCompany(c,
                  {QStringLiteral("002"),
                   QStringLiteral("OUTRA EMPRESA"),
                   QStringLiteral("99.888.777/0001-66"),
                   QStringLiteral("220000000")});
    setEfdCompany(c,
                  QStringLiteral("002"),
                  {QStringLiteral("OUTRA EMPRESA"),
                   QStringLiteral("99.888.777/0001-66"),
                   QStringLiteral("220000000"),
                   QStringLiteral("SAO PAULO"),
                   QStringLiteral("3550308"),
                   QStringLiteral("01310100"),
                   QStringLiteral("AVENIDA PAULISTA"),
                   QStringLiteral("1000"),
                   QStringLiteral("BELA VISTA"),
                   QStringLiteral("11"),
                   QStringLiteral("55556666"),
                   QStringLiteral("outra@empresa.com.br")});
}

} // namespace testsupport
