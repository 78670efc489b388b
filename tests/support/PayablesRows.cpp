#include "support/PayablesRows.h"

namespace testsupport {

void insertTicketMovement(Connection& c, const TicketMovementRow& row)
{
    c.exec(QStringLiteral("INSERT INTO BILDETALHES (D_EMP, D_TIP, D_DAT, D_BIL, D_CON, D_SEQ, D_VLR) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?)"),
           {row.company, row.type, row.when, row.office, row.account, row.sequence, sqlMoney(row.amount)});
}

void insertFinancialAccount(Connection& c, const QString& company, const QString& code)
{
    c.exec(QStringLiteral("INSERT INTO CPGCONTA (C_EM, C_CO) VALUES (?, ?)"), {company, code});
}

void insertDocumentType(Connection& c, const DocumentTypeRow& row)
{
    c.exec(QStringLiteral("INSERT INTO CPGHISTO (H_CO, H_DE, H_FOR, H_ANTECIPA) VALUES (?, ?, ?, ?)"),
           {row.code, row.description, row.postingForm, row.advance});
}

void insertPayable(Connection& c, const PayableRow& row)
{
    c.exec(QStringLiteral("INSERT INTO CPGDOCUM (D_EMP, D_FOR, D_DOC, D_PAR, D_HIS, D_EMI, D_DIG, D_VEN, D_PAG, "
                          "D_VAL, D_JUR, D_DSC, D_MUL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {row.company,
            row.supplier,
            row.document,
            row.instalment,
            row.type,
            sqlDate(row.issued),
            sqlDate(row.entered),
            sqlDate(row.due),
            sqlDate(row.paid),
            sqlMoney(row.value),
            sqlMoney(row.interest),
            sqlMoney(row.discount),
            sqlMoney(row.advance)});
}

void insertSupplierAccount(
    Connection& c, const QString& company, const QString& supplier, const QString& plan, const QString& account)
{
    c.exec(QStringLiteral("INSERT INTO ESTFORNE_ASSOC (FA_EMP, FA_FOR, FA_PCO, FA_CCO) VALUES (?, ?, ?, ?)"),
           {company, supplier, plan, account});
}

void insertValueKind(Connection& c, const QString& code, const QString& plan, const QString& account, int kind)
{
    c.exec(QStringLiteral("INSERT INTO CPGVALORES (V_COD, V_PCO, V_CON, V_NAT) VALUES (?, ?, ?, ?)"),
           {code, plan, account, kind});
}

void insertPayableValue(Connection& c, const PayableRow& instalment, const QString& code, Currency value)
{
    c.exec(
        QStringLiteral("INSERT INTO CPGVALORES_DETALHES (O_EMP, O_FOR, O_DOC, O_PAR, O_COD, O_VLR) "
                       "VALUES (?, ?, ?, ?, ?, ?)"),
        {instalment.company, instalment.supplier, instalment.document, instalment.instalment, code, sqlMoney(value)});
}

} // namespace testsupport
