#include "frame/CompanyCreation.h"

#include "support/Builders.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace testsupport;

namespace {

frame::CompanyRecord company005()
{
    frame::CompanyRecord e;
    e.code = QStringLiteral("005");
    e.name = QStringLiteral("CINCO LTDA");
    e.name2 = QStringLiteral("CINCO LTDA");
    e.street = QStringLiteral("RUA DA PAZ");
    e.cep = QStringLiteral("20010000");
    e.stateName = QStringLiteral("SAO PAULO");
    e.uf = QStringLiteral("SP");
    e.cnpj = QStringLiteral("11.222.333/0001-81");
    e.registrationDate = QDate(2020, 3, 4);
    return e;
}

int rowsOf(Connection& c, const QString& sql)
{
    return c.scalar(sql, {QStringLiteral("005")}).toInt();
}

} // namespace

TEST(CompanyCreation, WritesOneRowInEachTableWithTheDefaults)
{
    TestDatabase db;
    Connection& c = db.connection();
    frame::CreateCompany(c, company005(), QByteArray("\xFF\xD8jpeg"));

    EXPECT_EQ(rowsOf(c, QStringLiteral("SELECT COUNT(*) FROM CTBEMPR2 WHERE E_CO = ?")), 1);
    EXPECT_EQ(rowsOf(c, QStringLiteral("SELECT COUNT(*) FROM CTBPARA2 WHERE C_COD = ?")), 1);
    EXPECT_EQ(rowsOf(c, QStringLiteral("SELECT COUNT(*) FROM CTBFILIAL WHERE F_EMP = ?")), 1);
    EXPECT_EQ(rowsOf(c, QStringLiteral("SELECT COUNT(*) FROM LOGOMAR WHERE L_COD = ?")), 1);

    Query p = c.query(QStringLiteral("SELECT * FROM CTBPARA2 WHERE C_COD = ?"), {QStringLiteral("005")});
    ASSERT_TRUE(p.next());
    const struct
    {
        const char* column;
        const char* value;
    } texts[] = {{"C_ADD", "1"},
                 {"C_DVC", "1"},
                 {"C_NAD", "1"},
                 {"C_TIM", "1"},
                 {"E_SFC", "1"},
                 {"E_ALR", "1"},
                 {"E_OSC", "0"},
                 {"E_REQ", "0"},
                 {"G_ALR", "1"},
                 {"G_MOS", "REAL"},
                 {"G_MOP", "REAIS"},
                 {"C_NOR", "#18"},
                 {"C_CON", "#15"},
                 {"C_NOR2", "#18"},
                 {"C_CON2", "#15"},
                 {"MASK_CT_CONT1", "9999"},
                 {"MASK_CT_CONT2", "9.9.99.99.9999"},
                 {"MASK_FOR", "A-9999"},
                 {"MASK_CPG_CONT1", "9999"},
                 {"CTB_NAT1", ""},
                 {"C_HIS_INT_NFS", ""},
                 {"C_LIVROE", ""}};
    for (const auto& t : texts)
        EXPECT_EQ(p.text(QString::fromLatin1(t.column)), QString::fromLatin1(t.value)) << t.column;
    for (const char* zero : {"C_ULT", "E_TOL", "G_TOL", "G_AUT"}) {
        EXPECT_FALSE(p.isNull(QString::fromLatin1(zero))) << zero;
        EXPECT_EQ(p.integer(QString::fromLatin1(zero)), 0) << zero;
    }
    EXPECT_EQ(p.date(QStringLiteral("E_COM")), QDate(1990, 1, 1));
    EXPECT_EQ(p.date(QStringLiteral("G_COM")), QDate(1990, 1, 1));

    Query e = c.query(QStringLiteral("SELECT * FROM CTBEMPR2 WHERE E_CO = ?"), {QStringLiteral("005")});
    ASSERT_TRUE(e.next());
    EXPECT_EQ(e.text(QStringLiteral("E_PCO")), QStringLiteral("000"));
    EXPECT_EQ(e.text(QStringLiteral("E_ATIVA1")), QStringLiteral("S"));
    EXPECT_EQ(e.text(QStringLiteral("E_MATRIZ_SN")), QStringLiteral("0"));
    EXPECT_EQ(e.text(QStringLiteral("E_MATRIZ_EMP")), QStringLiteral("005"));
    EXPECT_EQ(e.text(QStringLiteral("E_UF")), QStringLiteral("SP"));

    // The head office in the table's own column order, with the fixed state "RJ".
    Query f = c.query(QStringLiteral("SELECT * FROM CTBFILIAL WHERE F_EMP = ?"), {QStringLiteral("005")});
    ASSERT_TRUE(f.next());
    EXPECT_EQ(f.text(1), QStringLiteral("000"));
    EXPECT_EQ(f.text(2), QStringLiteral("MATRIZ"));
    EXPECT_EQ(f.text(3), QStringLiteral("RUA DA PAZ"));
    EXPECT_EQ(f.text(6), QStringLiteral("20010000"));
    EXPECT_EQ(f.text(7), QStringLiteral("RJ"));
    EXPECT_EQ(Query::asDate(f.value(12)), QDate(2020, 3, 4));
    EXPECT_EQ(f.text(14), QStringLiteral("11.222.333/0001-81"));

    EXPECT_EQ(
        c.scalar(QStringLiteral("SELECT L_IMA FROM LOGOMAR WHERE L_COD = ?"), {QStringLiteral("005")}).toByteArray(),
        QByteArray("\xFF\xD8jpeg"));
}

TEST(CompanyCreation, AFailureInsideLeavesNoRow)
{
    TestDatabase db;
    Connection& c = db.connection();
    // A head office already there makes the third insert fail.
    insertBranch(c, {QStringLiteral("005"), QStringLiteral("000"), QStringLiteral("ORFA")});
    EXPECT_THROW(frame::CreateCompany(c, company005(), std::nullopt), EZSQLException);
    EXPECT_FALSE(c.inTransaction());
    EXPECT_EQ(rowsOf(c, QStringLiteral("SELECT COUNT(*) FROM CTBEMPR2 WHERE E_CO = ?")), 0);
    EXPECT_EQ(rowsOf(c, QStringLiteral("SELECT COUNT(*) FROM CTBPARA2 WHERE C_COD = ?")), 0);
    EXPECT_EQ(rowsOf(c, QStringLiteral("SELECT COUNT(*) FROM LOGOMAR WHERE L_COD = ?")), 0);
}

TEST(CompanyCreation, RowsAreWrittenOnlyInsideATransaction)
{
    TestDatabase db;
    EXPECT_THROW(frame::InsertCompanyRows(db.connection(), company005(), std::nullopt), std::logic_error);
    EXPECT_EQ(rowsOf(db.connection(), QStringLiteral("SELECT COUNT(*) FROM CTBEMPR2 WHERE E_CO = ?")), 0);
}

TEST(CompanyCreation, NoPictureStoresANullImage)
{
    TestDatabase db;
    frame::CreateCompany(db.connection(), company005(), std::nullopt);
    EXPECT_TRUE(db.connection()
                    .scalar(QStringLiteral("SELECT L_IMA FROM LOGOMAR WHERE L_COD = ?"), {QStringLiteral("005")})
                    .isNull());
}
