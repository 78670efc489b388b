/*
 * Holds the data the schema upgrade works from: one SQL script in the Oracle dialect, and short
 * lists of table and column changes that later steps apply with checks of their own. Each list is
 * built at the first call and handed out by reference, so all callers share one copy. Order
 * carries meaning in the script: a column is added before the UPDATE that fills it, and C_CPRB
 * gets its value before the update of C_CPRB_TAB reads it. Each UPDATE touches only rows where its
 * column IS NULL, so a second run leaves entered values alone.
 */
#include "schema/UpgradeScript.h"

namespace schema {

namespace {

// Written in the Oracle dialect; the upgrade rewrites types for Firebird and SQL Server as it runs.
// Each column stands on a line of its own because the rewrite treats one type per line.
const char* const kScript = R"(
CREATE TABLE SPED_DOCS (
SD_EMP          CHAR(3) NOT NULL,
SD_ANO          NUMBER(4,0) NOT NULL,
SD_LIV          CHAR(10),
SD_DOC1         CHAR(3),
SD_DOC2         CHAR(3),
SD_DOC3         CHAR(3),
PRIMARY KEY (SD_EMP,SD_ANO));

ALTER TABLE CTBEXERC ADD E_PCO CHAR(3);

ALTER TABLE CTBPARA2 ADD MASK_FOR CHAR(6);
UPDATE CTBPARA2 SET MASK_FOR='A-9999' WHERE MASK_FOR IS NULL;
ALTER TABLE CTBPARA2 ADD MASK_CT_CONT1 CHAR(5);
UPDATE CTBPARA2 SET MASK_CT_CONT1='9999' WHERE MASK_CT_CONT1 IS NULL;
ALTER TABLE CTBPARA2 ADD MASK_CT_CONT2 CHAR(15);
UPDATE CTBPARA2 SET MASK_CT_CONT2='9.9.99.99.9999' WHERE MASK_CT_CONT2 IS NULL;

ALTER TABLE CTBEMPR2 ADD E_ATIVA1 CHAR(1);
ALTER TABLE CTBEMPR2 ADD E_ATIVA2 CHAR(1);
UPDATE CTBEMPR2 SET E_ATIVA1='S' WHERE E_ATIVA1 IS NULL;
UPDATE CTBEMPR2 SET E_ATIVA2='S' WHERE E_ATIVA2 IS NULL;

ALTER TABLE CTBPARA2 ADD MASK_CPG_CONT1 CHAR(5);
UPDATE CTBPARA2 SET MASK_CPG_CONT1='9999' WHERE MASK_CPG_CONT1 IS NULL;

ALTER TABLE CTB_INT_NF ADD IN_SEQ NUMBER(4,0);

ALTER TABLE CTBPARA2 ADD C_HIS_INT_NFS CHAR(3);
ALTER TABLE CTBPARA2 ADD C_HIS_INT_REC CHAR(3);
ALTER TABLE CTBPARA2 ADD C_HIS_INT_PRO CHAR(3);
ALTER TABLE CTBPARA2 ADD C_HIS_INT_PAG CHAR(3);
ALTER TABLE CTBPARA2 ADD C_HIS_INT_TRA CHAR(3);

ALTER TABLE CPGCAIXA ADD M_INTEG CHAR(1);
UPDATE CPGCAIXA SET M_INTEG='N' WHERE M_INTEG IS NULL;

ALTER TABLE CPGDOCUM ADD D_INTEG_PROV CHAR(1);
UPDATE CPGDOCUM SET D_INTEG_PROV='N' WHERE D_INTEG_PROV IS NULL;
ALTER TABLE CPGDOCUM ADD D_INTEG_PAGT CHAR(1);
UPDATE CPGDOCUM SET D_INTEG_PAGT='N' WHERE D_INTEG_PAGT IS NULL;

ALTER TABLE CPGTRANS ADD T_INTEG CHAR(1);
UPDATE CPGTRANS SET T_INTEG='N' WHERE T_INTEG IS NULL;

CREATE TABLE CTBSALDO_GRUPO (
SG_EMP          CHAR(3) NOT NULL,
SG_CON          CHAR(5) NOT NULL,
SG_DAT          DATE NOT NULL,
SG_QTD          NUMBER(12,2),
SG_VLR          NUMBER(12,2),
PRIMARY KEY (SG_EMP,SG_CON,SG_DAT));

CREATE TABLE CTBANALITICO_TEMP (
AT_EMP          CHAR(3) NOT NULL,
AT_CON          CHAR(5) NOT NULL,
AT_FOR          CHAR(6) NOT NULL,
AT_DOC          CHAR(10) NOT NULL,
AT_EMI          DATE,
AT_ENT          DATE,
AT_VLR          NUMBER(12,2),
AT_NUM          NUMBER(3,0),
PRIMARY KEY (AT_EMP,AT_CON,AT_FOR,AT_DOC));

CREATE TABLE CTBDOCUM_INTEGRADOS (
CTB_EMP         CHAR(3) NOT NULL,
CTB_FIL         CHAR(3) NOT NULL,
CTB_ANO         NUMBER(4,0) NOT NULL,
CTB_MES         NUMBER(2,0) NOT NULL,
CTB_DOC         CHAR(3) NOT NULL,
CTB_DAT         DATE,
CTB_LOT         CHAR(2),
TABELAS         CHAR(8) NOT NULL,
T_EMP           CHAR(3),
T_ALM           CHAR(3),
T_TIP           CHAR(1),
T_FOR           CHAR(6),
T_DOC           CHAR(20),
T_DAT           DATE,
T_BAN           CHAR(3),
T_CON           CHAR(5),
T_PAR           NUMBER(3,0));
CREATE INDEX CTBDOCUM_INTEGRADOS_01 ON CTBDOCUM_INTEGRADOS(CTB_EMP,CTB_FIL,CTB_ANO,CTB_MES,CTB_DOC);

ALTER TABLE CTBCONTA ADD C_ID_BENS NUMBER(2,0);
UPDATE CTBCONTA SET C_ID_BENS=0 WHERE C_ID_BENS IS NULL;
ALTER TABLE CTBCONTA ADD C_ID_TIPO NUMBER(2,0);
UPDATE CTBCONTA SET C_ID_TIPO=0 WHERE C_ID_TIPO IS NULL;
ALTER TABLE CTBCONTA ADD C_SPED_EFD CHAR(1);
UPDATE CTBCONTA SET C_SPED_EFD='N' WHERE C_SPED_EFD IS NULL;

CREATE TABLE CTBREINF_PROTOCOL (
PR_EMP          CHAR(3) NOT NULL,
PR_REG          CHAR(6) NOT NULL,
PR_COD          CHAR(6) NOT NULL,
PR_DAT          DATE NOT NULL,
PR_HOR          CHAR(8) NOT NULL,
PR_SEQ          CHAR(17) NOT NULL,
PR_PROTOCOL     VARCHAR(40),
PR_STATUS       CHAR(1),
PR_RECIBO       VARCHAR(40),
PRIMARY KEY (PR_EMP,PR_REG,PR_COD,PR_DAT,PR_HOR,PR_SEQ));

CREATE TABLE CTBREINF_NF_COMPL (
NFC_EMP         CHAR(3) NOT NULL,
NFC_ALM         CHAR(3) NOT NULL,
NFC_FOR         CHAR(6) NOT NULL,
NFC_DOC         CHAR(10) NOT NULL,
NFC_EMI         DATE,
NFC_SER         CHAR(3),
NFC_TIP         CHAR(9),
NFC_IND         CHAR(1),
NFC_VLR1        NUMBER(15,2),
NFC_VLR2        NUMBER(15,2),
NFC_VLR3        NUMBER(15,2),
NFC_VLR4        NUMBER(15,2),
NFC_VLR5        NUMBER(15,2),
NFC_VLR6        NUMBER(15,2),
NFC_VLR7        NUMBER(15,2),
NFC_VLR8        NUMBER(15,2),
NFC_VLR9        NUMBER(15,2),
PRIMARY KEY (NFC_EMP,NFC_ALM,NFC_FOR,NFC_DOC));

CREATE TABLE REINF_TABELA09 (
T09_COD         CHAR(8) NOT NULL,
T09_DES         VARCHAR(200),
T09_ALI         NUMBER(12,2),
T09_DAT         DATE,
PRIMARY KEY (T09_COD));

ALTER TABLE CTBCONTA ADD C_CPRB CHAR(1);
UPDATE CTBCONTA SET C_CPRB='N' WHERE C_CPRB IS NULL;
ALTER TABLE CTBCONTA ADD C_CPRB_TAB CHAR(8);
UPDATE CTBCONTA SET C_CPRB_TAB='00000060' WHERE C_CPRB='S' AND C_CPRB_TAB IS NULL;

ALTER TABLE CTBEMPR2 ADD E_LUCRO NUMBER(2,0);
UPDATE CTBEMPR2 SET E_LUCRO=0 WHERE E_LUCRO IS NULL;

CREATE TABLE CTBNF (
NF_EMP          CHAR(03) NOT NULL,
NF_CHAVE        CHAR(44) NOT NULL,
NF_TIPDOC       CHAR(03) NOT NULL,
NF_UF           CHAR(02) NOT NULL,
NF_ACESSO       CHAR(08) NOT NULL,
NF_NAT          VARCHAR(60) NOT NULL,
NF_MODEL        CHAR(02) NOT NULL,
NF_SERIE        CHAR(03) NOT NULL,
NF_NUM          CHAR(09) NOT NULL,
NF_EMISSAO      DATE NOT NULL,
NF_CFOP         CHAR(04),
NF_TPOPE        CHAR(01),
NF_IDDEST       CHAR(01),
NF_MUNICIP      CHAR(07),
NF_DIGITO       CHAR(01),
NF_FINALID      CHAR(01),
NF_CNPJ         CHAR(14),
NF_CPF          CHAR(11),
NF_NOME         VARCHAR(60),
NF_IE           CHAR(14),
NF_CRT          CHAR(01),
NF_ICMS_BAS     NUMBER(12,2),
NF_ICMS_VAL     NUMBER(12,2),
NF_ICMS_DES     NUMBER(12,2),
NF_ICMS_BST     NUMBER(12,2),
NF_ICMS_VST     NUMBER(12,2),
NF_TOTAL        NUMBER(12,2),
NF_FRETE        NUMBER(12,2),
NF_SEGURO       NUMBER(12,2),
NF_DESCONTO     NUMBER(12,2),
NF_TOT_II       NUMBER(12,2),
NF_TOT_IPI      NUMBER(12,2),
NF_TOT_PIS      NUMBER(12,2),
NF_TOT_COFI     NUMBER(12,2),
NF_TOT_OUT      NUMBER(12,2),
NF_TOT_NF       NUMBER(12,2),
NF_TOT_TRIB     NUMBER(12,2),
PRIMARY KEY (NF_EMP,NF_CHAVE));

CREATE TABLE CTBNF_PRODUTOS (
NFP_EMP         CHAR(03) NOT NULL,
NFP_CHAVE       CHAR(44) NOT NULL,
NFP_SEQ         NUMBER(3,0) NOT NULL,
NFP_CODIGO      CHAR(60) NOT NULL,
NFP_DESC        VARCHAR(120),
NFP_CFOP        CHAR(04),
NFP_COM_PC      CHAR(06),
NFP_COM_QTD     NUMBER(12,4),
NFP_COM_UNI     NUMBER(12,2),
NFP_COM_TOT     NUMBER(12,2),
NFP_TRI_PC      CHAR(06),
NFP_TRI_QTD     NUMBER(12,4),
NFP_TRI_UNI     NUMBER(12,2),
NFP_COMPOE      CHAR(1),
PRIMARY KEY (NFP_EMP,NFP_CHAVE,NFP_SEQ));

CREATE TABLE CTBNF_ICMS (
NFI_EMP         CHAR(03) NOT NULL,
NFI_CHAVE       CHAR(44) NOT NULL,
NFI_SEQ         NUMBER(3,0) NOT NULL,
NFI_ORIGEM      CHAR(01),
NFI_CST         CHAR(02),
NFI_BASE        NUMBER(12,2),
NFI_ALIQ        NUMBER(12,4),
NFI_VALOR       NUMBER(12,2),
PRIMARY KEY (NFI_EMP,NFI_CHAVE,NFI_SEQ));

CREATE TABLE CTBNSU (
N_EMP           CHAR(3) NOT NULL,
N_NSU_MAX       NUMBER(7,0),
N_NSU_ULT       NUMBER(7,0),
N_ULT_DAT       DATE,
N_ULT_HOR       CHAR(8),
PRIMARY KEY (N_EMP));

CREATE TABLE CTBNFe (
N_EMP           CHAR(3) NOT NULL,
N_CHE           CHAR(1) NOT NULL,
N_CHA           CHAR(44) NOT NULL,
N_NSU           CHAR(15) NOT NULL,
N_STA           CHAR(1) NOT NULL,
N_TIP           CHAR(6) NOT NULL,
N_CNP           CHAR(14) NOT NULL,
N_NOM           VARCHAR(80),
N_ARQ           VARCHAR(80),
N_SIT           CHAR(1),
N_MOD           CHAR(02),
N_DEM           DATE,
N_DRE           DATE,
N_DEV           DATE,
N_VLR           NUMBER(15,2),
N_XML           BLOB,
N_MANIF_USU     CHAR(10),
N_MANIF_DAT     DATE,
N_MANIF_HOR     CHAR(8),
N_MANIF_EVE     CHAR(6),
N_MANIF_XML     BLOB,
N_NFE           BLOB,
N_CHEMA         CHAR(9),
PRIMARY KEY (N_EMP,N_CHA));

ALTER TABLE PRONATUR ADD N_DEPARA CHAR(4);
UPDATE PRONATUR SET N_DEPARA='' WHERE N_DEPARA IS NULL;

ALTER TABLE CTBSAIDA_ITEM ADD X_ITE VARCHAR(120);

CREATE TABLE CTBLOGIN_INTEG (
USU             CHAR(10) NOT NULL,
NOM             VARCHAR(30),
SEN             CHAR(10),
VER             CHAR(3),
PRIMARY KEY (USU));

CREATE TABLE CTBREINF_4010 (
RI_EMP          CHAR(3) NOT NULL,
RI_COM          CHAR(7) NOT NULL,
RI_13           CHAR(1) NOT NULL,
RI_CPF          CHAR(11) NOT NULL,
RI_NOM          VARCHAR(60),
RI_DE1_CPF      CHAR(11),
RI_DE1_TIP      NUMBER(2,0),
RI_DE1_DES      VARCHAR(30),
RI_DE2_CPF      CHAR(11),
RI_DE2_TIP      NUMBER(2,0),
RI_DE2_DES      VARCHAR(30),
RI_DE3_CPF      CHAR(11),
RI_DE3_TIP      NUMBER(2,0),
RI_DE3_DES      VARCHAR(30),
RI_DE4_CPF      CHAR(11),
RI_DE4_TIP      NUMBER(2,0),
RI_DE4_DES      VARCHAR(30),
RI_DE5_CPF      CHAR(11),
RI_DE5_TIP      NUMBER(2,0),
RI_DE5_DES      VARCHAR(30),
RI_REN_COD      CHAR(5),
RI_REN_DAT      DATE,
RI_VLR_BRU      NUMBER(8,2),
RI_VLR_TRI      NUMBER(8,2),
RI_VLR_IR       NUMBER(8,2),
RI_RRA          CHAR(1),
PRIMARY KEY (RI_EMP,RI_COM,RI_13,RI_CPF));

CREATE TABLE CTBREINF_4020 (
RI_EMP          CHAR(3) NOT NULL,
RI_COM          CHAR(7) NOT NULL,
RI_CNPJ         CHAR(14) NOT NULL,
RI_NOM          VARCHAR(60),
RI_REN_COD      CHAR(5),
RI_REN_DAT      DATE,
RI_VLR_BRU      NUMBER(8,2),
RI_VLR_BAS      NUMBER(8,2),
RI_VLR_IR       NUMBER(8,2),
RI_AGR_BAS      NUMBER(8,2),
RI_AGREG        NUMBER(8,2),
RI_CSL_BAS      NUMBER(8,2),
RI_CSLL         NUMBER(8,2),
RI_COF_BAS      NUMBER(8,2),
RI_COFINS       NUMBER(8,2),
RI_PIS_BAS      NUMBER(8,2),
RI_PIS          NUMBER(8,2),
PRIMARY KEY (RI_EMP,RI_COM,RI_CNPJ));

ALTER TABLE CTBEMPR2 ADD E_MATRIZ_SN CHAR(1);
ALTER TABLE CTBEMPR2 ADD E_MATRIZ_EMP CHAR(3);
UPDATE CTBEMPR2 SET E_MATRIZ_SN='0' WHERE E_MATRIZ_SN IS NULL;
UPDATE CTBEMPR2 SET E_MATRIZ_EMP=E_CO WHERE E_MATRIZ_EMP IS NULL;
)";

} // namespace

// Cuts the literal into lines once; the static is initialised by a single thread even when several
// arrive together. mid(1) and chopped(1) must come before split, or the list would begin and end
// with an empty line: "\nA;\n\nB;\n" becomes "A;\n\nB;" and then the three lines "A;", "" and
// "B;". fromLatin1 takes one byte as one character, so the script has to stay plain ASCII.
const QStringList& upgradeScriptLines()
{
    // The raw literal opens and closes with a line break that belongs to no line of the script.
    static const QStringList lines = QString::fromLatin1(kScript).mid(1).chopped(1).split(QLatin1Char('\n'));
    // The lines keep their padding and their ';' because splitting into statements and changing
    // types happen during the run. SG_VLR NUMBER(12,2) reads the same here for every server and
    // becomes MONEY only when a run on SQL Server rewrites it.
    return lines;
}

// Joins the shared lines anew on each call, so the caller owns the result. It shows the script
// before any dialect rewrite: on Firebird the run sends other type names than this text has.
QString upgradeScriptText()
{
    return upgradeScriptLines().join(QLatin1Char('\n'));
}

// widenColumns compares each entry with the width the database holds, so an entry can stay here
// for good: E_CON at 4 is made 5, at 5 or more it is left. The entries leave heldAsChar at its
// default of false. They take effect after the script, so no script statement may count on the
// wider column.
const QList<ColumnWidening>& columnWidenings()
{
    // The account columns of the fiscal books once held four characters; a five-digit access code
    // must be stored whole.
    static const QList<ColumnWidening> widenings = {
        {QStringLiteral("CTBENTRA"), QStringLiteral("E_CON"), 5},
        {QStringLiteral("CTBSAIDA"), QStringLiteral("S_CON"), 5},
    };
    return widenings;
}

const QList<ColumnWidening>& varcharWidenings()
{
    // The fourth value is heldAsChar, set for FOLCCUST alone. Blanks at the end of an old CHAR
    // value there are padding, while in the new VARCHAR(2) a trailing blank is part of the value:
    // "A " and "A" are then two groups, so padding must not be taken over as data.
    static const QList<ColumnWidening> widenings = {
        // State registrations once held 10 characters; one of 12 or 13 digits must be stored whole.
        {QStringLiteral("CTBEMPR2"), QStringLiteral("E_IES"), 14},
        {QStringLiteral("CTBFILIAL"), QStringLiteral("F_IES"), 14},
        // The payroll cost centres' group was CHAR(1), which drops the trailing blank the payroll
        // integration tells apart from the letter alone.
        {QStringLiteral("FOLCCUST"), QStringLiteral("C_CL"), 2, true},
    };
    return widenings;
}

// An ALTER TABLE in the script would be counted as failed on a database that already has the
// column; from this list it is added only where lacking, and nothing is counted. No UPDATE gives a
// default afterwards, so code reading GC_C2 must accept NULL.
const QList<AddedColumn>& addedColumns()
{
    // The stock invoice integration posts an invoice's items to either account of their group.
    static const QList<AddedColumn> columns = {
        {QStringLiteral("ESTGCONT"), {QStringLiteral("GC_C2"), Type::Char, 5}},
    };
    return columns;
}

// The shape given here is compared with the database's, and a difference means the table is made
// again empty. Changing a column here therefore discards the stored rows at the next upgrade, so
// only tables whose rows belong to single runs may be listed. On a new database the script first
// creates CTBANALITICO_TEMP without AT_RUN, and the later step replaces it.
const QList<Table>& reshapedWorkTables()
{
    using T = Type;
    // AT_RUN stands last among the columns but first in the key, so two runs can each store the
    // same AT_EMP, AT_CON, AT_FOR and AT_DOC, which the script's four-column key would refuse. The
    // flag true is set on all five key columns; the script declares the first four of them NOT
    // NULL as well.
    static const QList<Table> tables = [] {
        // The table of statement 30 with the run's key in front of its own.
        Table analytic {QStringLiteral("CTBANALITICO_TEMP"),
                        {{QStringLiteral("AT_EMP"), T::Char, 3, 0, true},
                         {QStringLiteral("AT_CON"), T::Char, 5, 0, true},
                         {QStringLiteral("AT_FOR"), T::Char, 6, 0, true},
                         {QStringLiteral("AT_DOC"), T::Char, 10, 0, true},
                         {QStringLiteral("AT_EMI"), T::Date},
                         {QStringLiteral("AT_ENT"), T::Date},
                         {QStringLiteral("AT_VLR"), T::Number, 12, 2},
                         {QStringLiteral("AT_NUM"), T::Number, 3, 0},
                         {QStringLiteral("AT_RUN"), T::Char, 32, 0, true}},
                        {QStringLiteral("AT_RUN"),
                         QStringLiteral("AT_EMP"),
                         QStringLiteral("AT_CON"),
                         QStringLiteral("AT_FOR"),
                         QStringLiteral("AT_DOC")}};
        // These three are copied from the base schema instead of being written out again, so a
        // column changed there changes the shape compared here too. The result of findBaseTable is
        // dereferenced at once, which requires the base schema to define all three names.
        return QList<Table> {analytic,
                             *findBaseTable(QStringLiteral("CTBSINTEGRA")),
                             *findBaseTable(QStringLiteral("CTB_INT_PAGTO")),
                             *findBaseTable(QStringLiteral("INTEGRACOES"))};
    }();
    return tables;
}

} // namespace schema
