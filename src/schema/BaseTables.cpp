#include "schema/Schema.h"

namespace schema {

namespace {
using T = Type;

// The payroll module's monthly rows: named columns, then forty event slots (code, a column this
// system never reads, amount) that the payroll readers take by position from position 18 on.
QList<Column> payrollColumns()
{
    QList<Column> columns = {
        {QStringLiteral("F_EMP"), T::Char, 3},
        {QStringLiteral("F_COD"), T::Char, 6},
        {QStringLiteral("F_ANO"), T::Char, 4},
        {QStringLiteral("F_MES"), T::Char, 2},
        {QStringLiteral("F_CCU"), T::Varchar, 10},
        {QStringLiteral("F_CDE"), T::Varchar, 10},
        {QStringLiteral("F_TPR"), T::Number, 14, 2},
        {QStringLiteral("F_BIR"), T::Number, 14, 2},
        {QStringLiteral("F_BIN"), T::Number, 14, 2},
        {QStringLiteral("F_BIA"), T::Number, 14, 2},
    };
    // Our names for the payroll module's columns before the first slot, which this system never reads.
    for (int i = 1; i <= 8; ++i)
        columns.append({QStringLiteral("F_AUX%1").arg(i), T::Number, 14, 2});
    // Only the slot codes may begin with F_CV: a reader finds the slots by that prefix.
    for (int slot = 1; slot <= 40; ++slot) {
        const QString n = QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0'));
        columns.append({QStringLiteral("F_CV") + n, T::Char, 3});
        columns.append({QStringLiteral("F_RF") + n, T::Number, 12, 4});
        columns.append({QStringLiteral("F_VL") + n, T::Number, 14, 2});
    }
    return columns;
}

QList<Column> payrollPostingColumns()
{
    QList<Column> columns = {{QStringLiteral("C_EMP"), T::Char, 3}, {QStringLiteral("C_PCO"), T::Char, 3}};
    const QString letters = QStringLiteral("ABCDEFG");
    for (const QChar letter : letters)
        columns.append({QStringLiteral("C_HIS_") + letter, T::Varchar, 60});
    for (const QChar letter : letters)
        columns.append({QStringLiteral("C_CON_") + letter, T::Char, 5});
    columns.append({QStringLiteral("C_AGR"), T::Char, 1});
    columns.append({QStringLiteral("C_FER"), T::Char, 1});
    columns.append({QStringLiteral("C_RES"), T::Char, 1});
    return columns;
}

} // namespace

const QList<Table>& baseTables()
{
    static const QList<Table> tables = {
        // Companies: identity, address, accountant, legal representative, tax regime and chart plan.
        {QStringLiteral("CTBEMPR2"),
         {{QStringLiteral("E_CO"), T::Char, 3},
          {QStringLiteral("E_NO"), T::Varchar, 40},
          {QStringLiteral("E_NO2"), T::Varchar, 80},
          {QStringLiteral("E_FANTASIA"), T::Varchar, 40},
          {QStringLiteral("E_CRT"), T::Number, 1, 0},
          {QStringLiteral("E_FUN"), T::Date},
          {QStringLiteral("E_REG"), T::Varchar, 20},
          {QStringLiteral("E_CGC"), T::Char, 18},
          {QStringLiteral("E_IES"), T::Varchar, 14},
          {QStringLiteral("E_CO2"), T::Char, 3},
          {QStringLiteral("E_LOG"), T::Varchar, 40},
          {QStringLiteral("E_NUMERO"), T::Number, 5, 0},
          {QStringLiteral("E_BAI"), T::Varchar, 20},
          {QStringLiteral("E_COMPL"), T::Varchar, 20},
          {QStringLiteral("E_CID"), T::Varchar, 20},
          {QStringLiteral("E_CEP"), T::Char, 8},
          {QStringLiteral("E_EST"), T::Varchar, 20},
          {QStringLiteral("E_UF"), T::Char, 2},
          {QStringLiteral("E_MUN"), T::Char, 7},
          {QStringLiteral("E_DDD"), T::Char, 2},
          {QStringLiteral("E_TEL"), T::Varchar, 13},
          {QStringLiteral("E_FAX"), T::Varchar, 13},
          {QStringLiteral("E_TEX"), T::Varchar, 11},
          {QStringLiteral("E_EMAIL"), T::Varchar, 60},
          {QStringLiteral("E_PREV_ALIQ"), T::Number, 12, 4},
          {QStringLiteral("E_IMU"), T::Varchar, 20},
          {QStringLiteral("E_UAL"), T::Varchar, 20},
          {QStringLiteral("E_IIN"), T::Varchar, 20},
          {QStringLiteral("E_DAT"), T::Date},
          {QStringLiteral("E_RNO"), T::Varchar, 40},
          {QStringLiteral("E_RCI"), T::Char, 14},
          {QStringLiteral("E_CNAE"), T::Char, 7},
          {QStringLiteral("E_PCO"), T::Char, 3},
          {QStringLiteral("E_NOC"), T::Varchar, 40},
          {QStringLiteral("E_CONT_CNPJ"), T::Char, 18},
          {QStringLiteral("E_CIC"), T::Char, 14},
          {QStringLiteral("E_CRC"), T::Varchar, 20},
          {QStringLiteral("E_CONT_DAT1"), T::Date},
          {QStringLiteral("E_CONT_DAT2"), T::Date},
          {QStringLiteral("E_CONT_LOG"), T::Varchar, 60},
          {QStringLiteral("E_CONT_NUM"), T::Char, 6},
          {QStringLiteral("E_CONT_BAI"), T::Varchar, 20},
          {QStringLiteral("E_CONT_CEP"), T::Char, 8},
          {QStringLiteral("E_CONT_CID"), T::Varchar, 20},
          {QStringLiteral("E_CONT_EST"), T::Char, 2},
          {QStringLiteral("E_CONT_DDD1"), T::Char, 2},
          {QStringLiteral("E_CONT_TEL1"), T::Varchar, 15},
          {QStringLiteral("E_CONT_DDD2"), T::Char, 2},
          {QStringLiteral("E_CONT_TEL2"), T::Varchar, 15},
          {QStringLiteral("E_CONT_EMAIL"), T::Varchar, 60},
          {QStringLiteral("E_ATIVA1"), T::Char, 1},
          {QStringLiteral("E_ATIVA2"), T::Char, 1},
          {QStringLiteral("E_LUCRO"), T::Number, 2, 0},
          {QStringLiteral("E_MATRIZ_SN"), T::Char, 1},
          {QStringLiteral("E_MATRIZ_EMP"), T::Char, 3}},
         {QStringLiteral("E_CO")}},

        // Accounting parameters of a company: flags, integration choices, group names, code masks.
        {QStringLiteral("CTBPARA2"),
         {{QStringLiteral("C_COD"), T::Char, 3},
          {QStringLiteral("C_ADD"), T::Char, 1},
          {QStringLiteral("C_DVC"), T::Char, 1},
          {QStringLiteral("C_NAD"), T::Char, 1},
          {QStringLiteral("C_TIM"), T::Char, 1},
          {QStringLiteral("C_ULT"), T::Number, 4, 0},
          {QStringLiteral("E_SFC"), T::Char, 1},
          {QStringLiteral("E_COM"), T::Date},
          {QStringLiteral("E_ALR"), T::Char, 1},
          {QStringLiteral("E_OSC"), T::Char, 1},
          {QStringLiteral("E_TOL"), T::Number, 4, 0},
          {QStringLiteral("E_REQ"), T::Char, 1},
          {QStringLiteral("G_COM"), T::Date},
          {QStringLiteral("G_ALR"), T::Char, 1},
          {QStringLiteral("G_TOL"), T::Number, 4, 0},
          {QStringLiteral("G_MOS"), T::Varchar, 20},
          {QStringLiteral("G_MOP"), T::Varchar, 20},
          {QStringLiteral("G_AUT"), T::Number, 4, 0},
          {QStringLiteral("C_NOR"), T::Char, 3},
          {QStringLiteral("C_CON"), T::Char, 3},
          {QStringLiteral("C_NOR2"), T::Char, 3},
          {QStringLiteral("C_CON2"), T::Char, 3},
          {QStringLiteral("C_PAGTOS"), T::Char, 1},
          {QStringLiteral("C_LIVROE"), T::Char, 1},
          {QStringLiteral("C_INTL"), T::Char, 1},
          {QStringLiteral("C_GRUPO"), T::Char, 1},
          {QStringLiteral("C_ICMS"), T::Char, 1},
          {QStringLiteral("CTB_NAT1"), T::Varchar, 20},
          {QStringLiteral("CTB_NAT2"), T::Varchar, 20},
          {QStringLiteral("CTB_NAT3"), T::Varchar, 20},
          {QStringLiteral("CTB_NAT4"), T::Varchar, 20},
          {QStringLiteral("CTB_NAT5"), T::Varchar, 20},
          {QStringLiteral("CTB_NAT6"), T::Varchar, 20},
          {QStringLiteral("C_TIP_DOC"), T::Char, 2},
          // Kept here rather than with the company: it is a setting of the integrations.
          {QStringLiteral("MULTI_EMPRESA"), T::Char, 1},
          {QStringLiteral("MASK_FOR"), T::Char, 6},
          {QStringLiteral("MASK_CT_CONT1"), T::Char, 5},
          {QStringLiteral("MASK_CT_CONT2"), T::Char, 15},
          {QStringLiteral("MASK_CPG_CONT1"), T::Char, 5},
          {QStringLiteral("C_HIS_INT_NFS"), T::Char, 3},
          {QStringLiteral("C_HIS_INT_REC"), T::Char, 3},
          {QStringLiteral("C_HIS_INT_PRO"), T::Char, 3},
          {QStringLiteral("C_HIS_INT_PAG"), T::Char, 3},
          {QStringLiteral("C_HIS_INT_TRA"), T::Char, 3}},
         {QStringLiteral("C_COD")}},

        // Branches of a company; "000" is the head office.
        {QStringLiteral("CTBFILIAL"),
         {{QStringLiteral("F_EMP"), T::Char, 3},
          {QStringLiteral("F_COD"), T::Char, 3},
          {QStringLiteral("F_NOM"), T::Varchar, 40},
          {QStringLiteral("F_LOG"), T::Varchar, 40},
          {QStringLiteral("F_BAI"), T::Varchar, 20},
          {QStringLiteral("F_CID"), T::Varchar, 20},
          {QStringLiteral("F_CEP"), T::Char, 8},
          {QStringLiteral("F_EST"), T::Char, 2},
          {QStringLiteral("F_DDD"), T::Char, 2},
          {QStringLiteral("F_TEL"), T::Varchar, 13},
          {QStringLiteral("F_FAX"), T::Varchar, 13},
          {QStringLiteral("F_CEL"), T::Varchar, 11},
          {QStringLiteral("F_FUN"), T::Date},
          {QStringLiteral("F_REG"), T::Varchar, 20},
          {QStringLiteral("F_CGC"), T::Char, 18},
          {QStringLiteral("F_IES"), T::Varchar, 14}},
         {QStringLiteral("F_EMP"), QStringLiteral("F_COD")}},

        // Company logo as JPEG bytes, one row per company.
        {QStringLiteral("LOGOMAR"),
         {{QStringLiteral("L_COD"), T::Char, 3}, {QStringLiteral("L_IMA"), T::Blob}},
         {QStringLiteral("L_COD")}},

        // Chart plans.
        {QStringLiteral("CTBPLANO"),
         {{QStringLiteral("PC_CO"), T::Char, 3}, {QStringLiteral("PC_DE"), T::Varchar, 30}},
         {QStringLiteral("PC_CO")}},

        // Accounts of a chart plan with their tax and SPED attributes.
        {QStringLiteral("CTBCONTA"),
         {{QStringLiteral("C_PC"), T::Char, 3},
          {QStringLiteral("C_CO"), T::Char, 5},
          {QStringLiteral("C_CL"), T::Char, 15},
          {QStringLiteral("C_DE"), T::Varchar, 40},
          // The nature's index as text, "-1" when none was chosen.
          {QStringLiteral("C_NA"), T::Char, 2},
          {QStringLiteral("C_LA"), T::Char, 1},
          {QStringLiteral("C_CC"), T::Char, 1},
          {QStringLiteral("C_IR"), T::Char, 3},
          {QStringLiteral("C_SPED_CONTA"), T::Varchar, 19},
          {QStringLiteral("C_NA2"), T::Number, 2, 0},
          {QStringLiteral("C_NA3"), T::Number, 2, 0},
          {QStringLiteral("C_NA4"), T::Number, 2, 0},
          {QStringLiteral("C_NA5"), T::Number, 2, 0},
          {QStringLiteral("C_AL1"), T::Number, 12, 4},
          {QStringLiteral("C_AL2"), T::Number, 12, 4},
          {QStringLiteral("C_TIPO"), T::Number, 2, 0},
          {QStringLiteral("C_ID_BENS"), T::Number, 2, 0},
          {QStringLiteral("C_ID_TIPO"), T::Number, 2, 0},
          {QStringLiteral("C_SPED_EFD"), T::Char, 1},
          {QStringLiteral("C_CPRB"), T::Char, 1},
          {QStringLiteral("C_CPRB_TAB"), T::Char, 8},
          {QStringLiteral("C_CONTA_INTEG"), T::Varchar, 10}},
         {QStringLiteral("C_PC"), QStringLiteral("C_CO")}},

        // Fiscal years of a company and the chart plan each one uses.
        {QStringLiteral("CTBEXERC"),
         {{QStringLiteral("E_EMP"), T::Char, 3},
          {QStringLiteral("E_ANO"), T::Number, 4, 0},
          {QStringLiteral("E_DATI"), T::Date},
          {QStringLiteral("E_DATF"), T::Date},
          {QStringLiteral("E_SIT"), T::Char, 2},
          {QStringLiteral("E_PCO"), T::Char, 3}},
         {QStringLiteral("E_EMP"), QStringLiteral("E_ANO")}},

        // Accounting months of a fiscal year with their status.
        {QStringLiteral("CTBMESCO"),
         {{QStringLiteral("M_EMP"), T::Char, 3},
          {QStringLiteral("M_ANO"), T::Number, 4, 0},
          // A number, so that "03" and 3 name the same month whichever way a statement binds it.
          {QStringLiteral("M_MES"), T::Number, 2, 0},
          {QStringLiteral("M_DATI"), T::Date},
          {QStringLiteral("M_DATF"), T::Date},
          {QStringLiteral("M_SIT"), T::Char, 2}},
         {QStringLiteral("M_EMP"), QStringLiteral("M_ANO"), QStringLiteral("M_MES")}},

        // Yearly balances per company, branch and account: opening balance and month movements.
        {QStringLiteral("CTBSALD2"),
         {{QStringLiteral("S_EMP"), T::Char, 3},         {QStringLiteral("S_ANO"), T::Number, 4, 0},
          {QStringLiteral("S_CON"), T::Char, 5},         {QStringLiteral("S_SANT"), T::Number, 14, 2},
          {QStringLiteral("S_DEB01"), T::Number, 14, 2}, {QStringLiteral("S_DEB02"), T::Number, 14, 2},
          {QStringLiteral("S_DEB03"), T::Number, 14, 2}, {QStringLiteral("S_DEB04"), T::Number, 14, 2},
          {QStringLiteral("S_DEB05"), T::Number, 14, 2}, {QStringLiteral("S_DEB06"), T::Number, 14, 2},
          {QStringLiteral("S_DEB07"), T::Number, 14, 2}, {QStringLiteral("S_DEB08"), T::Number, 14, 2},
          {QStringLiteral("S_DEB09"), T::Number, 14, 2}, {QStringLiteral("S_DEB10"), T::Number, 14, 2},
          {QStringLiteral("S_DEB11"), T::Number, 14, 2}, {QStringLiteral("S_DEB12"), T::Number, 14, 2},
          {QStringLiteral("S_CRE01"), T::Number, 14, 2}, {QStringLiteral("S_CRE02"), T::Number, 14, 2},
          {QStringLiteral("S_CRE03"), T::Number, 14, 2}, {QStringLiteral("S_CRE04"), T::Number, 14, 2},
          {QStringLiteral("S_CRE05"), T::Number, 14, 2}, {QStringLiteral("S_CRE06"), T::Number, 14, 2},
          {QStringLiteral("S_CRE07"), T::Number, 14, 2}, {QStringLiteral("S_CRE08"), T::Number, 14, 2},
          {QStringLiteral("S_CRE09"), T::Number, 14, 2}, {QStringLiteral("S_CRE10"), T::Number, 14, 2},
          {QStringLiteral("S_CRE11"), T::Number, 14, 2}, {QStringLiteral("S_CRE12"), T::Number, 14, 2},
          {QStringLiteral("S_FIL"), T::Char, 3}},
         {QStringLiteral("S_EMP"), QStringLiteral("S_FIL"), QStringLiteral("S_ANO"), QStringLiteral("S_CON")}},

        // Cost centres of a company.
        {QStringLiteral("CTBCUSTO"),
         {{QStringLiteral("CC_EM"), T::Char, 3},
          {QStringLiteral("CC_CO"), T::Char, 4},
          {QStringLiteral("CC_DE"), T::Varchar, 30}},
         {QStringLiteral("CC_EM"), QStringLiteral("CC_CO")}},

        // Standard histories shared by all companies: debit text, complement flag, credit text.
        {QStringLiteral("CTBHISTO"),
         {{QStringLiteral("H_CO"), T::Char, 3},
          {QStringLiteral("H_DE"), T::Varchar, 80},
          {QStringLiteral("H_CP"), T::Char, 1},
          {QStringLiteral("H_DE2"), T::Varchar, 80}},
         {QStringLiteral("H_CO")}},

        // The SPED referential chart and each account's validity.
        {QStringLiteral("SPED_PLANO"),
         {{QStringLiteral("SP_COD"), T::Varchar, 19},
          {QStringLiteral("SP_DES"), T::Varchar, 30},
          {QStringLiteral("SP_VG1"), T::Date},
          {QStringLiteral("SP_VG2"), T::Date}},
         {QStringLiteral("SP_COD")}},

        // Journal document headers.
        {QStringLiteral("CTBDOCUM"),
         {{QStringLiteral("D_EMP"), T::Char, 3},
          {QStringLiteral("D_ANO"), T::Number, 4, 0},
          {QStringLiteral("D_MES"), T::Number, 2, 0},
          {QStringLiteral("D_DAT"), T::Date},
          {QStringLiteral("D_DOC"), T::Char, 3},
          {QStringLiteral("D_LOT"), T::Char, 2},
          // Our name for a column the writers fill by position, always with an empty text.
          {QStringLiteral("D_OBS"), T::Varchar, 60},
          {QStringLiteral("D_FIL"), T::Char, 3}},
         {QStringLiteral("D_EMP"),
          QStringLiteral("D_FIL"),
          QStringLiteral("D_ANO"),
          QStringLiteral("D_MES"),
          QStringLiteral("D_DOC")}},

        // Journal entry lines; no key, as the two lines of a single-entry pair share their sequence number.
        {QStringLiteral("CTBLANC2"),
         {{QStringLiteral("L_EMP"), T::Char, 3},
          {QStringLiteral("L_ANO"), T::Number, 4, 0},
          {QStringLiteral("L_MES"), T::Number, 2, 0},
          {QStringLiteral("L_DAT"), T::Date},
          {QStringLiteral("L_DOC"), T::Char, 3},
          {QStringLiteral("L_LOT"), T::Char, 2},
          {QStringLiteral("L_CON"), T::Char, 5},
          // Our name for a column the writers fill by position, always with "0".
          {QStringLiteral("L_TIP"), T::Char, 1},
          {QStringLiteral("L_D_C"), T::Char, 1},
          {QStringLiteral("L_VAL"), T::Number, 14, 2},
          {QStringLiteral("L_HIS"), T::Varchar, 60},
          {QStringLiteral("L_CCU"), T::Char, 4},
          {QStringLiteral("L_SEQ"), T::Number, 5, 0},
          {QStringLiteral("L_HIS2"), T::Varchar, 60},
          {QStringLiteral("L_HIS3"), T::Varchar, 60},
          {QStringLiteral("L_PAR"), T::Char, 5},
          {QStringLiteral("L_FIL"), T::Char, 3}},
         {}},

        // Entries book headers; no key: the stock integrations write their rows beside the typed ones.
        {QStringLiteral("CTBENTRA"),
         {{QStringLiteral("E_EMP"), T::Char, 3},
          {QStringLiteral("E_DAT"), T::Date},
          {QStringLiteral("E_ESP"), T::Char, 2},
          {QStringLiteral("E_SER"), T::Varchar, 3},
          {QStringLiteral("E_NUM"), T::Char, 10},
          {QStringLiteral("E_FOR"), T::Char, 6},
          {QStringLiteral("E_EST"), T::Char, 2},
          {QStringLiteral("E_VAL"), T::Number, 14, 2},
          // Five wide: the stock integrations write the whole access code, not its first four digits.
          {QStringLiteral("E_CON"), T::Char, 5},
          {QStringLiteral("E_FIS"), T::Char, 4},
          {QStringLiteral("E_BDC"), T::Number, 14, 2},
          {QStringLiteral("E_ALI"), T::Number, 12, 4},
          {QStringLiteral("E_IMC"), T::Number, 14, 2},
          {QStringLiteral("E_ION"), T::Number, 14, 2},
          {QStringLiteral("E_OUT"), T::Number, 14, 2},
          {QStringLiteral("E_OBS"), T::Varchar, 20},
          {QStringLiteral("E_ANO"), T::Number, 4, 0},
          {QStringLiteral("E_MES"), T::Number, 2, 0},
          {QStringLiteral("E_DOC"), T::Char, 3},
          {QStringLiteral("E_SIT"), T::Char, 1},
          // Our name for the branch column, which the writers fill by position.
          {QStringLiteral("E_FIL"), T::Char, 3},
          {QStringLiteral("E_REB"), T::Number, 14, 2},
          {QStringLiteral("I_BDC"), T::Number, 14, 2},
          {QStringLiteral("I_ALI"), T::Number, 12, 4},
          {QStringLiteral("I_IMC"), T::Number, 14, 2},
          {QStringLiteral("I_ION"), T::Number, 14, 2},
          {QStringLiteral("I_OUT"), T::Number, 14, 2},
          {QStringLiteral("I_REB"), T::Number, 14, 2}},
         {}},

        // The invoices an integration (the entries-book copy or a stock posting) put into the entries
        // book, one each: its key makes the database refuse a second desk's row of the same invoice,
        // which the book, having no key, would take. The book row's date, journal number and branch
        // let its deleters find the claim. Desks of the release before signatures insert into it by
        // position, eight values: it keeps this shape.
        {QStringLiteral("CTBENTRA_INTEGRADAS"),
         {{QStringLiteral("E_EMP"), T::Char, 3},
          {QStringLiteral("E_FOR"), T::Char, 6},
          {QStringLiteral("E_NUM"), T::Char, 10},
          {QStringLiteral("E_DAT"), T::Date},
          {QStringLiteral("E_ANO"), T::Number, 4, 0},
          {QStringLiteral("E_MES"), T::Number, 2, 0},
          {QStringLiteral("E_DOC"), T::Char, 3},
          {QStringLiteral("E_FIL"), T::Char, 3}},
         {QStringLiteral("E_EMP"), QStringLiteral("E_FOR"), QStringLiteral("E_NUM")}},

        // The signature of a claimed row as its integration wrote it (EntriesBookRowSignature), one
        // per claim, naming the claim's date, journal number and branch: it counts only while the
        // claim still names them. A claim without one (saved by the user, or written by a desk of
        // the release before signatures) is the user's.
        {QStringLiteral("CTBENTRA_ASSINATURAS"),
         {{QStringLiteral("E_EMP"), T::Char, 3},
          {QStringLiteral("E_FOR"), T::Char, 6},
          {QStringLiteral("E_NUM"), T::Char, 10},
          {QStringLiteral("E_DAT"), T::Date},
          {QStringLiteral("E_DOC"), T::Char, 3},
          {QStringLiteral("E_FIL"), T::Char, 3},
          {QStringLiteral("E_SIG"), T::Varchar, 40}},
         {QStringLiteral("E_EMP"), QStringLiteral("E_FOR"), QStringLiteral("E_NUM")}},

        // Items of a typed entries-book document.
        {QStringLiteral("CTBENTRA_ITEM"),
         {{QStringLiteral("X_EMP"), T::Char, 3},
          {QStringLiteral("X_DAT"), T::Date},
          {QStringLiteral("X_FOR"), T::Char, 6},
          {QStringLiteral("X_NUM"), T::Char, 10},
          {QStringLiteral("X_SEQ"), T::Number, 4, 0},
          {QStringLiteral("X_CST"), T::Number, 1, 0},
          {QStringLiteral("X_COD"), T::Varchar, 10},
          {QStringLiteral("X_QTD"), T::Number, 12, 3},
          {QStringLiteral("X_UNI"), T::Number, 14, 2},
          {QStringLiteral("X_VAL"), T::Number, 14, 2},
          {QStringLiteral("X_DES"), T::Number, 14, 2},
          {QStringLiteral("X_BIC"), T::Number, 14, 2},
          {QStringLiteral("X_BIS"), T::Number, 14, 2},
          {QStringLiteral("X_IPI"), T::Number, 14, 2},
          {QStringLiteral("X_ICM"), T::Number, 12, 4}},
         {QStringLiteral("X_EMP"),
          QStringLiteral("X_DAT"),
          QStringLiteral("X_FOR"),
          QStringLiteral("X_NUM"),
          QStringLiteral("X_SEQ")}},

        // Municipal service documents: headers and items.
        {QStringLiteral("CTBDOCFIS"),
         {{QStringLiteral("DF_EMP"), T::Char, 3},
          {QStringLiteral("DF_FIL"), T::Char, 3},
          {QStringLiteral("DF_DAT"), T::Date},
          {QStringLiteral("DF_DOC"), T::Varchar, 20},
          {QStringLiteral("DF_TIP"), T::Char, 1},
          {QStringLiteral("DF_EMI"), T::Char, 1},
          {QStringLiteral("DF_SIT"), T::Char, 2},
          {QStringLiteral("DF_PAG"), T::Char, 1},
          {QStringLiteral("DF_VBR"), T::Number, 14, 2},
          {QStringLiteral("DF_VDE"), T::Number, 14, 2},
          {QStringLiteral("DF_VTO"), T::Number, 14, 2},
          {QStringLiteral("DF_BPI"), T::Number, 14, 2},
          {QStringLiteral("DF_VPI"), T::Number, 14, 2},
          {QStringLiteral("DF_BCO"), T::Number, 14, 2},
          {QStringLiteral("DF_VCO"), T::Number, 14, 2},
          {QStringLiteral("DF_VIS"), T::Number, 14, 2}},
         {QStringLiteral("DF_EMP"), QStringLiteral("DF_FIL"), QStringLiteral("DF_DAT"), QStringLiteral("DF_DOC")}},
        {QStringLiteral("CTBDOCDET"),
         {{QStringLiteral("DD_EMP"), T::Char, 3},
          {QStringLiteral("DD_FIL"), T::Char, 3},
          {QStringLiteral("DD_DAT"), T::Date},
          {QStringLiteral("DD_DOC"), T::Varchar, 20},
          {QStringLiteral("DD_SEQ"), T::Number, 4, 0},
          {QStringLiteral("DD_COD"), T::Varchar, 20},
          {QStringLiteral("DD_DES"), T::Varchar, 60},
          {QStringLiteral("DD_VBR"), T::Number, 14, 2},
          {QStringLiteral("DD_VDE"), T::Number, 14, 2},
          {QStringLiteral("DD_VTO"), T::Number, 14, 2},
          {QStringLiteral("DD_PIS"), T::Char, 2},
          {QStringLiteral("DD_BPI"), T::Number, 14, 2},
          {QStringLiteral("DD_API"), T::Number, 8, 4},
          {QStringLiteral("DD_VPI"), T::Number, 14, 2},
          {QStringLiteral("DD_COF"), T::Char, 2},
          {QStringLiteral("DD_BCO"), T::Number, 14, 2},
          {QStringLiteral("DD_ACO"), T::Number, 8, 4},
          {QStringLiteral("DD_VCO"), T::Number, 14, 2}},
         {QStringLiteral("DD_EMP"),
          QStringLiteral("DD_FIL"),
          QStringLiteral("DD_DAT"),
          QStringLiteral("DD_DOC"),
          QStringLiteral("DD_SEQ")}},

        // Exits book headers.
        {QStringLiteral("CTBSAIDA"),
         {{QStringLiteral("S_EMP"), T::Char, 3},
          {QStringLiteral("S_DAT"), T::Date},
          {QStringLiteral("S_ESP"), T::Char, 2},
          {QStringLiteral("S_SER"), T::Varchar, 3},
          {QStringLiteral("S_NUM"), T::Varchar, 10},
          {QStringLiteral("S_VAL"), T::Number, 14, 2},
          {QStringLiteral("S_CON"), T::Char, 5},
          {QStringLiteral("S_FIS"), T::Char, 4},
          {QStringLiteral("S_BDC"), T::Number, 14, 2},
          {QStringLiteral("S_ALI"), T::Number, 12, 4},
          {QStringLiteral("S_IMD"), T::Number, 14, 2},
          {QStringLiteral("S_ION"), T::Number, 14, 2},
          {QStringLiteral("S_OUT"), T::Number, 14, 2},
          {QStringLiteral("S_OBS"), T::Varchar, 20},
          {QStringLiteral("S_FOR"), T::Char, 6},
          {QStringLiteral("S_SIT"), T::Char, 1},
          {QStringLiteral("S_PES"), T::Char, 1},
          {QStringLiteral("S_DES"), T::Varchar, 40},
          {QStringLiteral("S_DOC1"), T::Varchar, 18},
          {QStringLiteral("S_DOC2"), T::Varchar, 14},
          {QStringLiteral("S_EST"), T::Char, 2},
          // Our name for the branch column, which the writers fill by position.
          {QStringLiteral("S_FIL"), T::Char, 3},
          {QStringLiteral("S_REB"), T::Number, 14, 2},
          {QStringLiteral("I_BDC"), T::Number, 14, 2},
          {QStringLiteral("I_ALI"), T::Number, 12, 4},
          {QStringLiteral("I_IMC"), T::Number, 14, 2},
          {QStringLiteral("I_ION"), T::Number, 14, 2},
          {QStringLiteral("I_OUT"), T::Number, 14, 2},
          {QStringLiteral("I_REB"), T::Number, 14, 2},
          {QStringLiteral("S_CHA"), T::Char, 44}},
         {QStringLiteral("S_EMP"), QStringLiteral("S_DAT"), QStringLiteral("S_NUM")}},

        // Items of an exits-book document, with their descriptions.
        {QStringLiteral("CTBSAIDA_ITEM"),
         {{QStringLiteral("X_EMP"), T::Char, 3},
          {QStringLiteral("X_DAT"), T::Date},
          {QStringLiteral("X_NUM"), T::Varchar, 10},
          {QStringLiteral("X_SEQ"), T::Number, 4, 0},
          {QStringLiteral("X_CST"), T::Number, 1, 0},
          {QStringLiteral("X_COD"), T::Varchar, 10},
          {QStringLiteral("X_QTD"), T::Number, 12, 3},
          {QStringLiteral("X_UNI"), T::Number, 14, 2},
          {QStringLiteral("X_VAL"), T::Number, 14, 2},
          {QStringLiteral("X_DES"), T::Number, 14, 2},
          {QStringLiteral("X_BIC"), T::Number, 14, 2},
          {QStringLiteral("X_BIS"), T::Number, 14, 2},
          {QStringLiteral("X_IPI"), T::Number, 14, 2},
          {QStringLiteral("X_ICM"), T::Number, 12, 4},
          {QStringLiteral("X_ITE"), T::Varchar, 120}},
         {QStringLiteral("X_EMP"), QStringLiteral("X_DAT"), QStringLiteral("X_NUM"), QStringLiteral("X_SEQ")}},

        // Work rows of the SINTEGRA file, one per future record; inserted positionally. S_RES is our name
        // for the column always written empty; S_RUN marks the rows of one generation, so that two
        // generations for one company never mix or remove each other's rows.
        {QStringLiteral("CTBSINTEGRA"),
         {{QStringLiteral("S_EMP"), T::Char, 3},       {QStringLiteral("S_REG"), T::Char, 2},
          {QStringLiteral("S_DAT"), T::Date},          {QStringLiteral("S_CNP"), T::Varchar, 18},
          {QStringLiteral("S_INS"), T::Varchar, 14},   {QStringLiteral("S_DOC"), T::Varchar, 6},
          {QStringLiteral("S_SEQ"), T::Number, 4, 0},  {QStringLiteral("S_EST"), T::Varchar, 2},
          {QStringLiteral("S_ESP"), T::Varchar, 2},    {QStringLiteral("S_SER"), T::Varchar, 3},
          {QStringLiteral("S_FIS"), T::Varchar, 4},    {QStringLiteral("S_TIP"), T::Varchar, 1},
          {QStringLiteral("S_VAL"), T::Number, 18, 4}, {QStringLiteral("S_BDC"), T::Number, 18, 4},
          {QStringLiteral("S_IMC"), T::Number, 18, 4}, {QStringLiteral("S_ION"), T::Number, 18, 4},
          {QStringLiteral("S_OUT"), T::Number, 18, 4}, {QStringLiteral("S_ALI"), T::Number, 18, 4},
          {QStringLiteral("S_SIT"), T::Varchar, 1},    {QStringLiteral("S_CST"), T::Varchar, 1},
          {QStringLiteral("S_COD"), T::Varchar, 10},   {QStringLiteral("S_QTD"), T::Number, 18, 4},
          {QStringLiteral("S_RES"), T::Varchar, 1},    {QStringLiteral("S_RUN"), T::Varchar, 36}},
         {}},

        // Work table of the stock invoice integration: its current preview and its last posted document.
        {QStringLiteral("CTB_INT_NF"),
         {{QStringLiteral("IN_EMP"), T::Char, 3},
          {QStringLiteral("IN_TIP"), T::Char, 1},
          {QStringLiteral("IN_DAT"), T::Date},
          {QStringLiteral("IN_PE1"), T::Date},
          {QStringLiteral("IN_PE2"), T::Date},
          {QStringLiteral("IN_DOC"), T::Char, 3},
          {QStringLiteral("IN_LOT"), T::Char, 2},
          {QStringLiteral("IN_CON"), T::Char, 5},
          {QStringLiteral("IN_DES"), T::Varchar, 40},
          {QStringLiteral("IN_HIS"), T::Varchar, 180},
          {QStringLiteral("IN_VLR"), T::Number, 14, 2},
          {QStringLiteral("IN_D_C"), T::Char, 1},
          {QStringLiteral("IN_SEQ"), T::Number, 4, 0}},
         {}},

        // Users of all modules, with their password and menu permissions.
        {QStringLiteral("USUARIOS"),
         {{QStringLiteral("U_COD"), T::Char, 10},
          {QStringLiteral("U_NOM"), T::Varchar, 40},
          {QStringLiteral("U_SEN"), T::Char, 10},
          {QStringLiteral("U_LIB"), T::Char, 1},
          {QStringLiteral("U_SI1"), T::Varchar, 160}},
         {QStringLiteral("U_COD")}},

        // Clients of the commercial module.
        {QStringLiteral("PROCLIEN"),
         {{QStringLiteral("C_EMP"), T::Char, 3},
          {QStringLiteral("C_COD"), T::Char, 6},
          {QStringLiteral("C_DES"), T::Varchar, 50},
          {QStringLiteral("C_PES"), T::Char, 1},
          {QStringLiteral("C_IDE1"), T::Varchar, 10},
          {QStringLiteral("C_IDE2"), T::Varchar, 5},
          {QStringLiteral("C_IDE3"), T::Date},
          {QStringLiteral("C_CPF"), T::Char, 14},
          {QStringLiteral("C_NAS"), T::Date},
          {QStringLiteral("C_CNP"), T::Char, 18},
          {QStringLiteral("C_EST"), T::Varchar, 25},
          {QStringLiteral("C_MUN"), T::Varchar, 25},
          {QStringLiteral("C_VEN"), T::Char, 3},
          {QStringLiteral("C_CAD"), T::Date},
          // Our names for three columns the client register fills by position ("N", "N", 0).
          {QStringLiteral("C_IND1"), T::Char, 1},
          {QStringLiteral("C_IND2"), T::Char, 1},
          {QStringLiteral("C_NUM1"), T::Number, 14, 2},
          // The client's account, read by the integrations; the register fills it by position with "N".
          {QStringLiteral("C_PLANO_CONTA"), T::Char, 5}},
         {QStringLiteral("C_EMP"), QStringLiteral("C_COD")}},

        // Addresses of a client, numbered per client.
        {QStringLiteral("PROENDER"),
         {{QStringLiteral("E_EMP"), T::Char, 3},
          {QStringLiteral("E_CLI"), T::Char, 6},
          {QStringLiteral("E_NUM"), T::Number, 4, 0},
          {QStringLiteral("E_TIP"), T::Char, 1},
          {QStringLiteral("E_LOG"), T::Varchar, 60},
          {QStringLiteral("E_BAI"), T::Varchar, 20},
          {QStringLiteral("E_CID"), T::Varchar, 20},
          {QStringLiteral("E_CEP"), T::Char, 8},
          {QStringLiteral("E_EST"), T::Char, 2},
          {QStringLiteral("E_CON"), T::Varchar, 30},
          {QStringLiteral("E_TE1"), T::Varchar, 20},
          {QStringLiteral("E_TE2"), T::Varchar, 20},
          {QStringLiteral("E_TE3"), T::Varchar, 20},
          {QStringLiteral("E_EMA"), T::Varchar, 60},
          {QStringLiteral("E_MAL"), T::Char, 1},
          {QStringLiteral("E_ENT"), T::Char, 1},
          // Our names for two columns the client register fills by position ("N", 0).
          {QStringLiteral("E_IND1"), T::Char, 1},
          {QStringLiteral("E_VAL1"), T::Number, 14, 2},
          {QStringLiteral("E_MUN"), T::Char, 7},
          {QStringLiteral("E_END_NUM"), T::Varchar, 7}},
         {QStringLiteral("E_EMP"), QStringLiteral("E_CLI"), QStringLiteral("E_NUM")}},

        // Municipalities with their seven-digit official codes.
        {QStringLiteral("PROMUNICIPIO"),
         {{QStringLiteral("M_ESTADO"), T::Char, 2},
          {QStringLiteral("M_CODIGO"), T::Char, 7},
          {QStringLiteral("M_DESCRICAO"), T::Varchar, 60}},
         {QStringLiteral("M_CODIGO")}},

        // CFOP codes: description, direction, ICMS flag and the equivalent code of the other direction.
        {QStringLiteral("PRONATUR"),
         {{QStringLiteral("N_COD"), T::Char, 4},
          {QStringLiteral("N_DES"), T::Varchar, 160},
          {QStringLiteral("N_COM"), T::Char, 1},
          {QStringLiteral("N_ICMS"), T::Char, 1},
          {QStringLiteral("N_DEPARA"), T::Char, 4}},
         {QStringLiteral("N_COD")}},

        // Invoices of the production module.
        {QStringLiteral("PRONF"),
         {{QStringLiteral("NF_EMP"), T::Char, 3},
          {QStringLiteral("NF_EMI"), T::Date},
          {QStringLiteral("NF_SIT"), T::Char, 1},
          {QStringLiteral("NF_SEQ"), T::Number, 3, 0},
          {QStringLiteral("NF_CLI"), T::Char, 6},
          {QStringLiteral("NF_CFOP"), T::Char, 4},
          {QStringLiteral("NF_NUM"), T::Number, 9, 0},
          {QStringLiteral("NF_TOT"), T::Number, 14, 2},
          {QStringLiteral("NF_FRETE"), T::Number, 14, 2},
          {QStringLiteral("NF_SEGURO"), T::Number, 14, 2},
          {QStringLiteral("NF_OUTRAS"), T::Number, 14, 2},
          {QStringLiteral("NF_DESCONTO"), T::Number, 14, 2}},
         {}},

        // Invoice-bills of the production module.
        {QStringLiteral("PRONFFATURA"),
         {{QStringLiteral("FF_EMP"), T::Char, 3},
          {QStringLiteral("FF_EMI"), T::Date},
          {QStringLiteral("FF_SIT"), T::Char, 1},
          {QStringLiteral("FF_SEQ"), T::Number, 3, 0},
          {QStringLiteral("FF_CLI"), T::Char, 6},
          {QStringLiteral("FF_NUM"), T::Number, 9, 0},
          {QStringLiteral("FF_TOT6"), T::Number, 14, 2}},
         {}},

        // Receipts of the production module.
        {QStringLiteral("PROFATUR"),
         {{QStringLiteral("F_EMP"), T::Char, 3},
          {QStringLiteral("F_PAG"), T::Date},
          {QStringLiteral("F_CLI"), T::Char, 6},
          {QStringLiteral("F_BANCO"), T::Char, 3},
          {QStringLiteral("F_NUM"), T::Number, 9, 0},
          {QStringLiteral("F_PAR"), T::Number, 3, 0},
          {QStringLiteral("F_VLR"), T::Number, 14, 2},
          {QStringLiteral("F_JUR"), T::Number, 14, 2},
          {QStringLiteral("F_DSC"), T::Number, 14, 2},
          {QStringLiteral("F_ISS_RETIDO"), T::Number, 14, 2}},
         {}},

        // Production parameters of a company: whose client register its receipts use.
        {QStringLiteral("PROPARAM"),
         {{QStringLiteral("P_EMP"), T::Char, 3}, {QStringLiteral("P_EMP_ORIGEM"), T::Char, 3}},
         {QStringLiteral("P_EMP")}},

        // Freight bills of the cargo module.
        {QStringLiteral("CARCONHECIMENTO"),
         {{QStringLiteral("C_EMP"), T::Char, 3},
          {QStringLiteral("C_EMISSAO"), T::Date},
          {QStringLiteral("C_SITUACAO"), T::Char, 1},
          {QStringLiteral("C_CFOP"), T::Char, 4},
          {QStringLiteral("C_VALOR_FRETE"), T::Number, 14, 2},
          {QStringLiteral("C_DESTINATARIO"), T::Char, 6},
          {QStringLiteral("C_NUMERO"), T::Number, 9, 0}},
         {}},

        // Work table of the production and cargo integrations' printed preview: the rows of the last
        // print of any of the three forms, written by position.
        {QStringLiteral("INTEGRACOES"),
         {{QStringLiteral("I_CON"), T::Char, 5},
          {QStringLiteral("I_DES"), T::Varchar, 40},
          {QStringLiteral("I_VLR"), T::Number, 14, 2},
          {QStringLiteral("I_D_C"), T::Char, 1},
          {QStringLiteral("I_HIS"), T::Varchar, 180}},
         {}},

        // Suppliers of the stock module, with their own account.
        {QStringLiteral("ESTFORNE"),
         {{QStringLiteral("F_CO"), T::Char, 6},
          {QStringLiteral("F_NO"), T::Varchar, 80},
          {QStringLiteral("F_FA"), T::Varchar, 40},
          {QStringLiteral("F_SI"), T::Char, 1},
          {QStringLiteral("F_CG"), T::Char, 18},
          {QStringLiteral("F_IE"), T::Varchar, 20},
          {QStringLiteral("F_UF"), T::Char, 2},
          {QStringLiteral("F_MUN"), T::Char, 7},
          {QStringLiteral("F_EN"), T::Varchar, 60},
          {QStringLiteral("F_NUM"), T::Varchar, 10},
          {QStringLiteral("F_BA"), T::Varchar, 30},
          {QStringLiteral("F_CC"), T::Char, 5},
          {QStringLiteral("F_SPED"), T::Char, 1}},
         {QStringLiteral("F_CO")}},

        // A supplier's accounting account per company and chart plan.
        {QStringLiteral("ESTFORNE_ASSOC"),
         {{QStringLiteral("FA_EMP"), T::Char, 3},
          {QStringLiteral("FA_FOR"), T::Char, 6},
          {QStringLiteral("FA_PCO"), T::Char, 3},
          {QStringLiteral("FA_CCO"), T::Char, 5}},
         {}},

        // Incoming invoices of the stock module, with their integration flag.
        {QStringLiteral("ESTENTRA"),
         {{QStringLiteral("D_EMP"), T::Char, 3},       {QStringLiteral("D_ALM"), T::Char, 3},
          {QStringLiteral("D_TIP"), T::Char, 1},       {QStringLiteral("D_FOR"), T::Char, 6},
          {QStringLiteral("D_DOC"), T::Char, 10},      {QStringLiteral("D_SER"), T::Varchar, 3},
          {QStringLiteral("D_EMI"), T::Date},          {QStringLiteral("D_ENT"), T::Date},
          {QStringLiteral("D_CON"), T::Char, 5},       {QStringLiteral("D_CFOP"), T::Char, 4},
          {QStringLiteral("D_ICM"), T::Number, 12, 4}, {QStringLiteral("D_TIPO"), T::Number, 1, 0},
          {QStringLiteral("D_VAL"), T::Number, 14, 2}, {QStringLiteral("D_IPI"), T::Number, 14, 2},
          {QStringLiteral("V_FRE"), T::Number, 14, 2}, {QStringLiteral("V_SEG"), T::Number, 14, 2},
          {QStringLiteral("V_OUT"), T::Number, 14, 2}, {QStringLiteral("D_DES"), T::Number, 14, 2},
          {QStringLiteral("V_ICM"), T::Number, 14, 2}, {QStringLiteral("D_ICMS2"), T::Number, 14, 2},
          {QStringLiteral("D_ICMS3"), T::Char, 1},     {QStringLiteral("D_CHA"), T::Char, 44},
          {QStringLiteral("D_INTEG"), T::Char, 1}},
         {}},

        // Stock movements: the items of the stock documents.
        {QStringLiteral("ESTMOVIM"),
         {{QStringLiteral("M_EMP"), T::Char, 3},
          {QStringLiteral("M_ALM"), T::Char, 3},
          {QStringLiteral("M_DAT"), T::Date},
          {QStringLiteral("M_TIP"), T::Char, 1},
          {QStringLiteral("M_FOR"), T::Char, 6},
          {QStringLiteral("M_DOC"), T::Char, 10},
          {QStringLiteral("M_MAT"), T::Varchar, 20},
          {QStringLiteral("M_QTD"), T::Number, 12, 4},
          {QStringLiteral("M_VAL"), T::Number, 14, 4},
          {QStringLiteral("M_DES"), T::Number, 14, 2},
          {QStringLiteral("M_CFOP"), T::Char, 4}},
         {}},

        // Materials of the stock module and their stock group.
        {QStringLiteral("ESTMATER"),
         {{QStringLiteral("M_CO"), T::Varchar, 20},
          {QStringLiteral("M_DE"), T::Varchar, 60},
          {QStringLiteral("M_GC"), T::Varchar, 10}},
         {}},

        // Stock groups and their two accounting accounts: the stock account and the second one the
        // stock invoice integration may post items to.
        {QStringLiteral("ESTGCONT"),
         {{QStringLiteral("GC_CO"), T::Varchar, 10},
          {QStringLiteral("GC_C1"), T::Char, 5},
          {QStringLiteral("GC_C2"), T::Char, 5}},
         {}},

        // Warehouses of the stock module.
        {QStringLiteral("ESTALMOX"),
         {{QStringLiteral("A_CO"), T::Char, 3},
          {QStringLiteral("A_NO"), T::Varchar, 40},
          {QStringLiteral("A_EMP"), T::Char, 3}},
         {}},

        // Month closings of the stock module per warehouse and stock group.
        {QStringLiteral("ESTFECHAMENTO"),
         {{QStringLiteral("EF_DAT"), T::Date},
          {QStringLiteral("EF_ALM"), T::Char, 3},
          {QStringLiteral("EF_GCO"), T::Varchar, 10},
          {QStringLiteral("EF_SFI"), T::Number, 14, 2},
          {QStringLiteral("EF_ENT_QTD"), T::Number, 12, 4},
          {QStringLiteral("EF_ENT_VLR"), T::Number, 14, 2},
          {QStringLiteral("EF_SAI_QTD"), T::Number, 12, 4},
          {QStringLiteral("EF_SAI_VLR"), T::Number, 14, 2}},
         {}},

        // Document types of the payables module and when each is posted.
        {QStringLiteral("CPGHISTO"),
         {{QStringLiteral("H_CO"), T::Char, 2},
          {QStringLiteral("H_DE"), T::Varchar, 40},
          {QStringLiteral("H_SIG"), T::Varchar, 10},
          {QStringLiteral("H_SU"), T::Varchar, 10},
          {QStringLiteral("H_CL"), T::Varchar, 10},
          {QStringLiteral("H_FOR"), T::Number, 1, 0},
          {QStringLiteral("H_ANTECIPA"), T::Char, 1}},
         {QStringLiteral("H_CO")}},

        // Cash and bank movements of the financial module, with their integration flag.
        {QStringLiteral("CPGCAIXA"),
         {{QStringLiteral("M_EMP"), T::Char, 3},
          {QStringLiteral("M_DAT"), T::Date},
          {QStringLiteral("M_BAN"), T::Char, 3},
          {QStringLiteral("M_CON"), T::Char, 5},
          {QStringLiteral("M_DOC"), T::Varchar, 20},
          {QStringLiteral("M_PAR"), T::Number, 3, 0},
          {QStringLiteral("M_VAL"), T::Number, 14, 2},
          {QStringLiteral("M_FOR"), T::Char, 6},
          {QStringLiteral("M_CPG"), T::Varchar, 20},
          {QStringLiteral("M_CHE"), T::Varchar, 15},
          {QStringLiteral("M_DES"), T::Varchar, 60},
          {QStringLiteral("M_INTEG"), T::Char, 1}},
         {QStringLiteral("M_EMP"),
          QStringLiteral("M_DAT"),
          QStringLiteral("M_BAN"),
          QStringLiteral("M_CON"),
          QStringLiteral("M_DOC"),
          QStringLiteral("M_PAR")}},

        // Transfers between banks, with their integration flag.
        {QStringLiteral("CPGTRANS"),
         {{QStringLiteral("T_EMP"), T::Char, 3},
          {QStringLiteral("T_DAT"), T::Date},
          {QStringLiteral("T_DOC"), T::Varchar, 20},
          {QStringLiteral("T_BAD"), T::Char, 3},
          {QStringLiteral("T_BAS"), T::Char, 3},
          {QStringLiteral("T_VAL"), T::Number, 14, 2},
          {QStringLiteral("T_DES"), T::Varchar, 60},
          {QStringLiteral("T_INTEG"), T::Char, 1}},
         {QStringLiteral("T_EMP"), QStringLiteral("T_DAT"), QStringLiteral("T_DOC")}},

        // Payable instalments, with their provision and payment integration flags.
        {QStringLiteral("CPGDOCUM"),
         {{QStringLiteral("D_EMP"), T::Char, 3},
          {QStringLiteral("D_FOR"), T::Char, 6},
          {QStringLiteral("D_DOC"), T::Varchar, 20},
          {QStringLiteral("D_PAR"), T::Number, 3, 0},
          {QStringLiteral("D_HIS"), T::Char, 2},
          {QStringLiteral("D_EMI"), T::Date},
          {QStringLiteral("D_DIG"), T::Date},
          {QStringLiteral("D_VEN"), T::Date},
          {QStringLiteral("D_PAG"), T::Date},
          {QStringLiteral("D_VAL"), T::Number, 14, 2},
          {QStringLiteral("D_JUR"), T::Number, 14, 2},
          {QStringLiteral("D_DSC"), T::Number, 14, 2},
          {QStringLiteral("D_MUL"), T::Number, 14, 2},
          {QStringLiteral("D_CON"), T::Char, 5},
          {QStringLiteral("D_BAN"), T::Char, 3},
          {QStringLiteral("D_DES"), T::Varchar, 60},
          {QStringLiteral("D_INTEG_PROV"), T::Char, 1},
          {QStringLiteral("D_INTEG_PAGT"), T::Char, 1}},
         {QStringLiteral("D_EMP"), QStringLiteral("D_FOR"), QStringLiteral("D_DOC"), QStringLiteral("D_PAR")}},

        // Banks and cash boxes of the financial module, with the bank's own accounting account.
        {QStringLiteral("CPGBANCO"),
         {{QStringLiteral("B_EM"), T::Char, 3},
          {QStringLiteral("B_CO"), T::Char, 3},
          {QStringLiteral("B_CAIXA"), T::Char, 1},
          {QStringLiteral("B_CTB1"), T::Char, 5}},
         {QStringLiteral("B_EM"), QStringLiteral("B_CO")}},

        // Financial accounts: their type ("3" payments) and how their cash movements integrate.
        {QStringLiteral("CPGCONTA"),
         {{QStringLiteral("C_EM"), T::Char, 3},
          {QStringLiteral("C_CO"), T::Char, 5},
          {QStringLiteral("C_TIPO"), T::Char, 1},
          {QStringLiteral("C_INTEGRA"), T::Char, 1}},
         {QStringLiteral("C_EM"), QStringLiteral("C_CO")}},

        // Kinds of values retained from or added to a payable, per chart plan.
        {QStringLiteral("CPGVALORES"),
         {{QStringLiteral("V_COD"), T::Char, 3},
          {QStringLiteral("V_PCO"), T::Char, 3},
          {QStringLiteral("V_CON"), T::Char, 5},
          {QStringLiteral("V_FOR"), T::Number, 1, 0},
          {QStringLiteral("V_SINAL"), T::Char, 1},
          {QStringLiteral("V_NAT"), T::Number, 2, 0}},
         {}},

        // The retained or added values of one payable instalment.
        {QStringLiteral("CPGVALORES_DETALHES"),
         {{QStringLiteral("O_EMP"), T::Char, 3},
          {QStringLiteral("O_FOR"), T::Char, 6},
          {QStringLiteral("O_DOC"), T::Varchar, 20},
          {QStringLiteral("O_PAR"), T::Number, 3, 0},
          {QStringLiteral("O_COD"), T::Char, 3},
          {QStringLiteral("O_VLR"), T::Number, 14, 2}},
         {}},

        // Work table of the payables integration's printed preview.
        {QStringLiteral("CTB_INT_PAGTO"),
         {{QStringLiteral("IP_EMP"), T::Char, 3},
          {QStringLiteral("IP_TIP"), T::Char, 1},
          {QStringLiteral("IP_DAT"), T::Date},
          {QStringLiteral("IP_PE1"), T::Date},
          {QStringLiteral("IP_PE2"), T::Date},
          {QStringLiteral("IP_DOC"), T::Char, 3},
          {QStringLiteral("IP_LOT"), T::Char, 2},
          {QStringLiteral("IP_CON"), T::Char, 5},
          {QStringLiteral("IP_DES"), T::Varchar, 40},
          {QStringLiteral("IP_HIS"), T::Varchar, 120},
          {QStringLiteral("IP_VLR"), T::Number, 14, 2},
          {QStringLiteral("IP_D_C"), T::Char, 1}},
         {}},

        // A financial account's two accounting accounts per chart plan.
        {QStringLiteral("CPGCONTA_ASSOC"),
         {{QStringLiteral("CA_CON"), T::Char, 5},
          {QStringLiteral("CA_PCO"), T::Char, 3},
          {QStringLiteral("CA_CON1"), T::Char, 5},
          {QStringLiteral("CA_CON2"), T::Char, 5}},
         {}},

        // A bank's accounting account per chart plan.
        {QStringLiteral("CPGBANCO_ASSOC"),
         {{QStringLiteral("BA_BAN"), T::Char, 3},
          {QStringLiteral("BA_PCO"), T::Char, 3},
          {QStringLiteral("BA_CON"), T::Char, 5}},
         {}},

        // Payrolls of closed months.
        {QStringLiteral("FOLMOVIM"), payrollColumns(), {}},

        // Payroll of the current month, in the layout of the closed months.
        {QStringLiteral("FOLTEMPO"), payrollColumns(), {}},

        // The account of each payroll event per company, chart plan and group.
        {QStringLiteral("FOLASSOC_EVENTOS"),
         {{QStringLiteral("A_EMP"), T::Char, 3},
          {QStringLiteral("A_PCO"), T::Char, 3},
          {QStringLiteral("A_EVE"), T::Char, 3},
          {QStringLiteral("A_CCU"), T::Varchar, 4},
          {QStringLiteral("A_CON"), T::Char, 5}},
         {}},

        // Bus-ticket sales and cancellations imported from BP-e files.
        {QStringLiteral("BIL_RJWS"),
         {{QStringLiteral("RJ_empresa"), T::Char, 3},
          {QStringLiteral("RJ_dataVenda"), T::Date},
          // Our name for the position of the file in its import run, written by position.
          {QStringLiteral("RJ_ordemArquivo"), T::Number, 6, 0},
          {QStringLiteral("RJ_agencia"), T::Number, 5, 0},
          {QStringLiteral("RJ_bilheteiro"), T::Varchar, 5},
          {QStringLiteral("RJ_horaVenda"), T::Char, 5},
          {QStringLiteral("RJ_numBpe"), T::Number, 7, 0},
          {QStringLiteral("RJ_codigoVenda"), T::Char, 1},
          {QStringLiteral("RJ_chave"), T::Char, 44},
          {QStringLiteral("RJ_codigoAnulacao"), T::Char, 1},
          // Our name for a text column the import fills by position, always empty.
          {QStringLiteral("RJ_complemento"), T::Varchar, 20},
          {QStringLiteral("RJ_dataViagem"), T::Date},
          {QStringLiteral("RJ_horaViagem"), T::Char, 5},
          {QStringLiteral("RJ_codigoCST"), T::Char, 2},
          {QStringLiteral("RJ_linha"), T::Number, 3, 0},
          {QStringLiteral("RJ_origem"), T::Number, 4, 0},
          {QStringLiteral("RJ_destino"), T::Number, 4, 0},
          {QStringLiteral("RJ_poltrona"), T::Number, 2, 0},
          {QStringLiteral("RJ_servico"), T::Number, 6, 0},
          {QStringLiteral("RJ_tarifa"), T::Number, 14, 2},
          {QStringLiteral("RJ_taxaEmbarque"), T::Number, 14, 2},
          {QStringLiteral("RJ_valorBCICMS"), T::Number, 14, 2},
          {QStringLiteral("RJ_valorBruto"), T::Number, 14, 2},
          {QStringLiteral("RJ_tipoDesconto"), T::Varchar, 10},
          {QStringLiteral("RJ_desconto"), T::Number, 14, 2},
          {QStringLiteral("RJ_valorDesconto"), T::Number, 14, 2},
          {QStringLiteral("RJ_valorICMS"), T::Number, 14, 2},
          {QStringLiteral("RJ_valorPago"), T::Number, 14, 2},
          {QStringLiteral("RJ_formaPagto0"), T::Char, 2},
          {QStringLiteral("RJ_formaPagto1"), T::Char, 2},
          {QStringLiteral("RJ_formaPagto2"), T::Char, 2},
          {QStringLiteral("RJ_vlrFormaPagto0"), T::Number, 14, 2},
          {QStringLiteral("RJ_vlrFormaPagto1"), T::Number, 14, 2},
          {QStringLiteral("RJ_vlrFormaPagto2"), T::Number, 14, 2},
          // Our name for a text column the import fills by position, always with "0".
          {QStringLiteral("RJ_indicador"), T::Char, 1}},
         {QStringLiteral("RJ_empresa"), QStringLiteral("RJ_chave"), QStringLiteral("RJ_codigoVenda")}},

        // Cash movements of the ticket offices. D_DAT carries the movement's time of day as well: a
        // DATE column keeps it on every server (TIMESTAMP, DATETIME, Oracle's DATE, SQLite's text).
        {QStringLiteral("BILDETALHES"),
         {{QStringLiteral("D_EMP"), T::Char, 3},
          {QStringLiteral("D_TIP"), T::Number, 2, 0},
          {QStringLiteral("D_DAT"), T::Date},
          {QStringLiteral("D_BIL"), T::Char, 6},
          {QStringLiteral("D_CON"), T::Char, 5},
          {QStringLiteral("D_SEQ"), T::Number, 6, 0},
          {QStringLiteral("D_VLR"), T::Number, 14, 2}},
         {}},

        // Thirteenth-salary payrolls (month "13"), in the layout of the monthly ones.
        {QStringLiteral("FOLDECIM"), payrollColumns(), {}},

        // Payroll events: the flags of the taxes they enter and their class.
        {QStringLiteral("FOLEVENT"),
         {{QStringLiteral("E_COD"), T::Char, 3},
          {QStringLiteral("E_DES"), T::Varchar, 40},
          {QStringLiteral("E_INS"), T::Char, 1},
          {QStringLiteral("E_IRR"), T::Char, 1},
          {QStringLiteral("E_IRRF_FERIAS"), T::Char, 1},
          {QStringLiteral("E_FGT"), T::Char, 1},
          {QStringLiteral("E_CLASS1"), T::Number, 3, 0}},
         {QStringLiteral("E_COD")}},

        // Payroll cost centres and their accounting group.
        {QStringLiteral("FOLCCUST"),
         {{QStringLiteral("C_CO"), T::Varchar, 10},
          {QStringLiteral("C_DE"), T::Varchar, 40},
          // A letter "A" to "G"; the integration tells a letter with a trailing blank apart.
          {QStringLiteral("C_CL"), T::Varchar, 2}},
         {QStringLiteral("C_CO")}},

        // The payroll integration's parameters per company and chart plan: each group's history
        // and counter account, and the aggregation, vacation and separate-lines flags.
        {QStringLiteral("FOLASSOC_CTB"), payrollPostingColumns(), {QStringLiteral("C_EMP"), QStringLiteral("C_PCO")}},

        // Work table of the payroll integration's report: the group grids' lines of one company and user.
        {QStringLiteral("CTB_TEMP_FOLHA1"),
         {{QStringLiteral("T_EMP"), T::Char, 3},
          {QStringLiteral("T_USU"), T::Varchar, 10},
          {QStringLiteral("T_GRU"), T::Char, 1},
          {QStringLiteral("T_SEQ"), T::Number, 6, 0},
          {QStringLiteral("T_CON"), T::Char, 5},
          {QStringLiteral("T_DES"), T::Varchar, 40},
          {QStringLiteral("T_VLR"), T::Number, 14, 2},
          {QStringLiteral("T_D_C"), T::Char, 1},
          {QStringLiteral("T_HIS"), T::Varchar, 60},
          // One "[code]" of up to five characters per event of the line.
          {QStringLiteral("T_EVE"), T::Varchar, 4000}},
         {}},

        // Employees of the payroll companies.
        {QStringLiteral("FOLFUNCI"),
         {{QStringLiteral("FP_EMP"), T::Char, 3},
          {QStringLiteral("FP_COD"), T::Char, 6},
          {QStringLiteral("FP_NOM"), T::Varchar, 60},
          {QStringLiteral("FP_CAT"), T::Char, 3},
          {QStringLiteral("FP_CIC"), T::Char, 14},
          {QStringLiteral("FP_PIS"), T::Char, 14},
          {QStringLiteral("FP_D13"), T::Date},
          {QStringLiteral("FP_D11"), T::Date},
          {QStringLiteral("FP_DDE"), T::Date},
          {QStringLiteral("FP_CBO"), T::Char, 6},
          {QStringLiteral("FP_OCO"), T::Char, 2},
          {QStringLiteral("FP_FUN"), T::Char, 4}},
         {QStringLiteral("FP_EMP"), QStringLiteral("FP_COD")}},

        // Job functions of the employees.
        {QStringLiteral("FOLFUNCA"),
         {{QStringLiteral("F_CO"), T::Char, 4}, {QStringLiteral("F_DE"), T::Varchar, 40}},
         {QStringLiteral("F_CO")}},
    };
    return tables;
}

const QList<Index>& baseIndexes()
{
    static const QList<Index> indexes = {
        // The register refuses a classifier that another account of the plan bears; roll-ups find parents by it.
        {QStringLiteral("CTBCONTA_01"),
         QStringLiteral("CTBCONTA"),
         {QStringLiteral("C_PC"), QStringLiteral("C_CL")},
         true},
        // Lines are read by document in sequence order; they have no key of their own.
        {QStringLiteral("CTBLANC2_01"),
         QStringLiteral("CTBLANC2"),
         {QStringLiteral("L_EMP"),
          QStringLiteral("L_FIL"),
          QStringLiteral("L_ANO"),
          QStringLiteral("L_MES"),
          QStringLiteral("L_DOC"),
          QStringLiteral("L_SEQ")}},
        // A generation reads its own rows in the file's order.
        {QStringLiteral("CTBSINTEGRA_01"),
         QStringLiteral("CTBSINTEGRA"),
         {QStringLiteral("S_RUN"), QStringLiteral("S_REG"), QStringLiteral("S_DAT")}},
        // The entries book is read by document and by company and period; it has no key of its own.
        {QStringLiteral("CTBENTRA_01"),
         QStringLiteral("CTBENTRA"),
         {QStringLiteral("E_EMP"), QStringLiteral("E_DAT"), QStringLiteral("E_FOR"), QStringLiteral("E_NUM")}},
    };
    return indexes;
}

} // namespace schema
