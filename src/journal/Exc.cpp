/*
 * Deletes the whole listed document after a confirmation. The delete button follows the state of
 * the form: listed() enables it and LimparClick disables it again. FecharClick hands the
 * document's key to ReverseJournalDocument, then clears the form and reports the deletion in the
 * status line, which stays until another document is listed.
 */
#include "journal/Exc.h"

#include "frame/Generic.h"
#include "journal/EntryFormParts.h"
#include "journal/PostJournalDocument.h"
#include "journal/ReverseJournalDocument.h"
#include "platform/Dialogs.h"
#include "registers/FormBehaviour.h"

#include <QLabel>
#include <QPushButton>

TT_Exclusao::TT_Exclusao(QWidget* parent)
    : PostedDocumentForm(QStringLiteral("TT_Exclusao"),
                         QStringLiteral("Exclusão de Documentos"),
                         {QStringLiteral("Nº do Documento:"),
                          QStringLiteral("Mes Contabil não encontrado..."),
                          QStringLiteral("B"),
                          false},
                         parent)
{
    Fechar = journal::actionButton(this, "Fechar", QStringLiteral("&Excluir"), false);
    addButton(Fechar);
    QWidget::setTabOrder(D_LOT, Fechar);
    // The cleared form alone does not tell a deletion from a Limpar.
    situacao = journal::named(new QLabel(this), "situacao");
    situacao->setFrameShape(QFrame::Panel);
    situacao->setFrameShadow(QFrame::Sunken);
    addRow(situacao);
    connect(Fechar, &QPushButton::clicked, this, &TT_Exclusao::FecharClick);
    // Runs last, once the button it disables exists.
    LimparClick();
}

void TT_Exclusao::FormActivate()
{
    // FecharClick passes this warehouse on to the reversal.
    session().StockWarehouse = QStringLiteral("001");
    PostedDocumentForm::FormActivate();
}

QString TT_Exclusao::sideText(journal::Side side) const
{
    return side == journal::Side::Debit ? QStringLiteral(" D") : QStringLiteral(" C");
}

// The third part keeps its blanks. An empty second part leaves two blanks between the others: "A",
// "" and "B" give "A  B".
QString TT_Exclusao::historyText(const journal::ListedLine& line) const
{
    return line.history1.trimmed() + QLatin1Char(' ') + line.history2.trimmed() + QLatin1Char(' ') + line.history3;
}

void TT_Exclusao::FecharClick()
{
    if (!m_key)
        return;
    // A posted document is the books: one click must not destroy it unasked.
    if (!ConfirmOperation(OpExclusion))
        return;
    // Key and date are copied now because the form is cleared before the status text is built from
    // them.
    const journal::PostedDocumentKey deleted = *m_key;
    const QString date = D_DAT->text();
    try {
        journal::ReverseJournalDocument(
            registers::sharedConnection(), deleted, {m_plan, session().ClassifierMask, session().StockWarehouse});
    } catch (const journal::JournalError& e) {
        // Refused (corrected book rows, or another desk's writes): the document stays listed.
        dialogs::showMessage(e.message());
        return;
    }
    LimparClick();
    situacao->setText(QStringLiteral("Documento Nº %1 de %2 excluído.").arg(deleted.number, date));
}

void TT_Exclusao::listed()
{
    situacao->clear();
    Fechar->setEnabled(true);
}

void TT_Exclusao::LimparClick()
{
    PostedDocumentForm::LimparClick();
    // The button is null until the constructor's body creates it, so an earlier call must pass
    // over it.
    if (Fechar)
        Fechar->setEnabled(false);
}
