/*
 * Builds the fields of the print dialog for a term of opening or closing and turns them into the
 * TermParams that the graphic and the text output share. Leaving one of the three edits decides
 * anew whether printing is enabled. checkBeforePrint loads the company and stores the term in
 * m_term, and graphicReport and writeText read it from there, so they may run only after a check
 * that returned true. The kind picks the report class for the graphic form and travels inside the
 * parameters for the text.
 */
#include "reports/TermDialog.h"

#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "frame/Generic.h"
#include "frame/TextReportWriter.h"
#include "journal/FormParts.h"
#include "registers/CompanyRules.h"
#include "registers/FormBehaviour.h"
#include "reports/uqr_abertura.h"
#include "reports/uqr_encerra.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace reports {

namespace {

using journal::formparts::codeField;
using journal::formparts::named;

} // namespace

TermDialog::TermDialog(
    const QString& className, const QString& caption, int helpContext, TermKind kind, QWidget* parent)
    : ReportDialog(className,
                   caption,
                   helpContext,
                   registers::ReportDialogButtons {
                       QStringLiteral("visualizar"), QStringLiteral("imprimir"), QStringLiteral("cancelar")},
                   parent)
    , m_kind(kind)
{
    // The terms belong to the company: no branch is chosen.
    todas_as_filiais->hide();

    auto* issue = named(new QGroupBox(QStringLiteral(" Emissão "), this), "GroupBox1");
    auto* issueLayout = new QFormLayout(issue);
    emissao = named(new TDataEdit(issue), "emissao");
    issueLayout->addRow(QStringLiteral("Indique a Data:"), emissao);
    fields()->addRow(issue);
    folhas = codeField(this, "folhas", 4);
    fields()->addRow(QStringLiteral("Número de Folhas:"), folhas);
    livro = codeField(this, "livro", 4);
    fields()->addRow(QStringLiteral("Nº do Livro:"), livro);
    auto* book = named(new QGroupBox(QStringLiteral(" Livro "), this), "GroupBox2");
    auto* bookLayout = new QVBoxLayout(book);
    livro1 = named(new QRadioButton(QStringLiteral("Livro Diário"), book), "livro1");
    livro2 = named(new QRadioButton(QStringLiteral("Livro Razão"), book), "livro2");
    // The two buttons share a parent and so exclude each other. With one checked from the start,
    // termParams needs to ask only livro1.
    livro1->setChecked(true);
    bookLayout->addWidget(livro1);
    bookLayout->addWidget(livro2);
    fields()->addRow(book);
    consolidar = named(new QCheckBox(QStringLiteral("Consolidar Empresas"), this), "consolidar");
    consolidar->setEnabled(false);
    fields()->addRow(consolidar);

    for (QWidget* w : std::initializer_list<QWidget*> {emissao, folhas, livro, livro1, livro2})
        w->installEventFilter(enterMovesToNextControlFilter());
    // Each call starts from the widget the one before ended on; the chain gives date, sheets, book
    // number, then the choice of book.
    setTabOrder(emissao, folhas);
    setTabOrder(folhas, livro);
    setTabOrder(livro, livro1);

    // Connected after the three edits exist, since fieldsExit reads them all whichever one was
    // left.
    for (EditBase* e : std::initializer_list<EditBase*> {emissao, folhas, livro})
        connect(e, &EditBase::exited, this, &TermDialog::fieldsExit);
}

void TermDialog::FormActivate()
{
    ReportDialog::FormActivate();
    // The focus is set last, after whatever the base class does on activation.
    emissao->setFocus();
}

void TermDialog::fieldsExit()
{
    // Blanks count as empty. Only the date is checked for its content; the two numbers just have
    // to be there.
    setPrintEnabled(!livro->text().trimmed().isEmpty() && !folhas->text().trimmed().isEmpty() &&
                    dateOfField(emissao).isValid());
}

std::optional<TermParams> TermDialog::termParams() const
{
    const std::optional<frame::CompanyRecord> company =
        registers::LoadCompany(registers::sharedConnection(), session().CurrentCompany);
    if (!company)
        return std::nullopt;
    TermParams p;
    p.kind = m_kind;
    p.book = livro1->isChecked() ? TermBook::Journal : TermBook::Ledger;
    // Date, sheets and book number go on as the typed texts, not as a QDate or numbers.
    p.date = emissao->text();
    p.sheets = folhas->text();
    p.bookNumber = livro->text();
    TermCompany& e = p.company;
    e.name = company->name;
    e.name2 = company->name2;
    e.street = company->street;
    e.registration = company->registrationNumber;
    // An absent registration date becomes an empty text, which leaves its place in the term blank.
    e.registrationDate = company->registrationDate.isValid()
        ? company->registrationDate.toString(QStringLiteral("dd/MM/yyyy"))
        : QString();
    e.cnpj = company->cnpj;
    e.city = company->city;
    e.accountant = company->accountantName;
    e.accountantCrc = company->accountantCrc;
    e.representative = company->representativeName;
    e.representativeCpf = company->representativeCpf;
    return p;
}

// Replaces the term at each attempt, so nothing of an earlier run is printed, not even when the
// company can no longer be found.
bool TermDialog::checkBeforePrint()
{
    // A company without its row prints nothing and says nothing.
    m_term = termParams();
    return m_term.has_value();
}

std::unique_ptr<report::ReportForm> TermDialog::graphicReport()
{
    if (m_kind == TermKind::Opening)
        return std::make_unique<Tqr_abertura>(*m_term);
    return std::make_unique<Tqr_encerra>(*m_term);
}

QString TermDialog::writeText()
{
    return writeTermText(sessionTextReportParams(impressao->isChecked()), *m_term);
}

void TermDialog::FormCloseQuery()
{
    emissao->clear();
    livro->clear();
    folhas->clear();
    // fieldsExit is not called here, so the buttons are switched off directly to match the emptied
    // edits. The choice of book is kept.
    setPrintEnabled(false);
}

} // namespace reports
