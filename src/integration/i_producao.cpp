/*
 * Serves several integrations with one form class, each described by an entry of ProductionForms
 * that gives the caption, the variant, the builder of the rows and whether a credit account is
 * asked for. The constructor adds the form's own fields to the shared integration controls and
 * hands IntegrationFormCycle a set of hooks. The cycle then calls back into the form to build the
 * preview, check, print and clear. The builder gets its input from request, which reads the fields
 * at that moment, and printing takes the rows from the cycle's preview.
 */
#include "integration/i_producao.h"

#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/XStringGrid.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "integration/uqr_integracoes.h"
#include "journal/EntryFormParts.h"
#include "platform/Dialogs.h"
#include "platform/WindowPlacement.h"
#include "registers/FormBehaviour.h"
#include "registers/ReportDialog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

using namespace integration;

namespace {

// Given both to the grid's construction and to the cycle, which have to agree on it.
constexpr int kDesignRows = 14;
constexpr int kWidth = 751;

// Built on the first call and kept. The constructor sets the widths by position, so the order here
// is the order of the grid's columns.
const QList<journal::GridColumn>& productionGridColumns()
{
    static const QList<journal::GridColumn> columns = {{"", 13},
                                                       {"CONTA", 55},
                                                       {"DESCRIÇÃO", 494},
                                                       {"VALOR", 120},
                                                       {"D/C", 30},
                                                       {"HISTÓRICO", 557},
                                                       {"C/CUSTO", 54},
                                                       {"CLASSIFICADOR", 100}};
    return columns;
}

QLabel* panel(QWidget* parent, const char* name, int width)
{
    auto* p = journal::named(new QLabel(parent), name);
    p->setFrameShape(QFrame::Panel);
    p->setFrameShadow(QFrame::Sunken);
    p->setMinimumWidth(width);
    return p;
}

} // namespace

namespace integration {

// The entries are filled by position, so a new member of ProductionFormTraits has to be added at
// the same place in each of them. The flag asks for the credit account box, and the last number is
// the window's height: 556 with the box, 543 without it.
const QList<ProductionFormTraits>& ProductionForms()
{
    static const QList<ProductionFormTraits> forms = {
        {QStringLiteral("TT_i_producao_nf"),
         QStringLiteral("Integração com Módulo de Produção - Nf e Nf-Fatura"),
         ProductionInvoicesVariant,
         QStringLiteral("C"),
         BuildProductionInvoicePreview,
         true,
         556},
        {QStringLiteral("TT_i_producao_recebimentos"),
         QStringLiteral("Integração com Módulo de Produção - Recebimentos"),
         ProductionReceiptsVariant,
         QStringLiteral("D"),
         BuildProductionReceiptPreview,
         false,
         543},
        {QStringLiteral("TT_i_cargas"),
         QStringLiteral("Integração com Módulo de Cargas - NF/NF-Fatura/CT"),
         CargoVariant,
         QStringLiteral("C"),
         BuildFreightBillPreview,
         true,
         556},
    };
    return forms;
}

// The pointer leads into the static list and stays valid while the program runs; an unknown class
// gives null.
const ProductionFormTraits* FindProductionForm(const QString& formClass)
{
    for (const ProductionFormTraits& spec : ProductionForms())
        if (spec.formClass == formClass)
            return &spec;
    return nullptr;
}

// The lambda holds its own copy of the entry, and each call of it makes a new form.
void registerProductionForms()
{
    for (const ProductionFormTraits& spec : ProductionForms())
        frame::registerForm(spec.formClass, [spec](QWidget* parent) { return new TT_i_producao(spec, parent); });
}

} // namespace integration

// The order matters: the shared controls come first, then the form's own fields, then the layout
// that places them, and last the cycle, whose hooks use all of these.
TT_i_producao::TT_i_producao(const ProductionFormTraits& spec, QWidget* parent)
    : QWidget(parent)
    , m_spec(spec)
{
    setObjectName(spec.formClass);
    setWindowTitle(spec.caption);
    placement::centreWhenShown(this);
    const IntegrationVariant variant = spec.variant();
    const PreviewColumns columns;
    c = MakeIntegrationControls(this, productionGridColumns(), columns, kDesignRows, variant);
    c.identificacao->setObjectName(QStringLiteral("GroupBox2"));
    c.origem->setObjectName(QStringLiteral("GroupBox4"));
    // Has to come before the widths: the header does not make a section narrower than its minimum,
    // and the first column is only 13 wide.
    c.Lanca->horizontalHeader()->setMinimumSectionSize(0);
    for (int column = 0; column < productionGridColumns().size(); ++column)
        c.Lanca->setColumnWidth(column, productionGridColumns()[column].width);
    QFont bold = c.Lanca->horizontalHeader()->font();
    bold.setBold(true);
    c.Lanca->horizontalHeader()->setFont(bold);
    c.Lanca->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);

    his = journal::named(new QLineEdit(c.origem), "his");
    his->setMaxLength(50);
    his->installEventFilter(enterMovesToNextControlFilter());
    todas_doc = journal::named(new QComboBox(c.origem), "todas_doc");
    todas_doc->installEventFilter(enterMovesToNextControlFilter());

    // Without a credit account, con, its panels and the box stay null, so code shared by all the
    // forms tests con first. conExit needs no test because it is connected only here.
    if (spec.creditAccount) {
        GroupBox1 = journal::named(new QGroupBox(QStringLiteral(" Conta a Crédito "), this), "GroupBox1");
        con = journal::named(new TTextEdit(GroupBox1), "con");
        con->installEventFilter(enterMovesToNextControlFilter());
        des_con1 = panel(GroupBox1, "des_con1", 220);
        des_con2 = panel(GroupBox1, "des_con2", 100);
        BitBtn2 = journal::named(new QToolButton(GroupBox1), "BitBtn2");
        BitBtn2->setText(QStringLiteral("..."));
        BitBtn2->setToolTip(QStringLiteral("Consulta Conta Contábil"));
        auto* grid = new QGridLayout(GroupBox1);
        grid->addWidget(new QLabel(QStringLiteral("Conta:"), GroupBox1), 0, 0);
        grid->addWidget(con, 0, 1);
        grid->addWidget(BitBtn2, 0, 2);
        grid->addWidget(des_con1, 0, 3);
        grid->addWidget(des_con2, 0, 4);
        grid->setColumnStretch(3, 1);
        connect(con, &EditBase::exited, this, &TT_i_producao::conExit);
    }

    // The credit account is a strip of its own under the identification and the period: beside them
    // the fixed width would leave the date fields too narrow for their masks.
    QVBoxLayout* layout = IntegrationLayout(this, c, nullptr);
    // Positions count from 0, so the box becomes the third item of the layout.
    if (GroupBox1)
        layout->insertWidget(2, GroupBox1);
    // Rows 2 and 3 of the period's grid take the form's own fields. The cast gives null if the box
    // has no grid layout, and the fields are then not placed.
    if (auto* period = qobject_cast<QGridLayout*>(c.origem->layout())) {
        period->addWidget(new QLabel(QStringLiteral("Histórico:"), c.origem), 2, 0);
        period->addWidget(his, 2, 1, 1, 3);
        period->addWidget(new QLabel(QStringLiteral("Empresa:"), c.origem), 3, 0);
        period->addWidget(todas_doc, 3, 1, 1, 3);
    }
    // The chain is d2, his, todas_doc, then con where it exists, then Procurar. The cast gives
    // both branches of the condition one common type.
    QWidget::setTabOrder(c.d2, his);
    QWidget::setTabOrder(his, todas_doc);
    QWidget::setTabOrder(todas_doc, con ? static_cast<QWidget*>(con) : c.Procurar);
    if (con)
        QWidget::setTabOrder(con, c.Procurar);
    // cycle is read when the signal comes, not now, so it may be created further down.
    connect(his, &QLineEdit::editingFinished, this, [this] { cycle->datExit(his); });

    IntegrationHooks hooks;
    hooks.letter = spec.letter;
    // The request is made afresh for each build, so the rows follow what the fields hold at that
    // time.
    hooks.build = [this](Connection& db, const PreviewContext& context) { return m_spec.build(db, request(context)); };
    // Tests the history alone; a history of blanks counts as not filled.
    hooks.ownFieldsFilled = [this] { return !his->text().trimmed().isEmpty(); };
    if (spec.creditAccount) {
        // conExit lets a blank account pass, so that the user can leave the field; it is refused
        // here, with the focus put back on it.
        hooks.extraChecks = [this] {
            if (!con->text().trimmed().isEmpty())
                return true;
            dialogs::showMessage(QStringLiteral("Indique a conta de Crédito"));
            con->setFocus();
            return false;
        };
    }
    hooks.print = [this] { ImprimirClick(); };
    // todas_doc keeps its choice. The two panels exist whenever con does, so one test covers all
    // three.
    hooks.clearOwnFields = [this] {
        his->clear();
        if (con) {
            con->clear();
            des_con1->clear();
            des_con2->clear();
        }
    };
    hooks.searchOncePerPreview = true;
    hooks.marker = InsertSourceLink; // a document posted once is refused by a second run
    // The hooks are moved into the cycle and must not be used after this line.
    cycle = new IntegrationFormCycle(this, c, variant, columns, kDesignRows, std::move(hooks));
    setFixedSize(kWidth, spec.height);
}

ProductionRequest TT_i_producao::request(const PreviewContext& context) const
{
    ProductionRequest r;
    // The first three characters of the entry are the company's code: an entry starting with 001
    // gives 001. With nothing selected the text is empty, and so is the code.
    r.sourceCompany = todas_doc->currentText().left(3);
    r.from = context.from;
    r.to = context.to;
    r.history = his->text();
    // The plan is worked out by the same function as in conExit, here from the document's company,
    // date and plan, so that the account is looked up in the plan the document will use.
    r.plan = ProductionPlan(
        registers::sharedConnection(), context.document.company, context.document.date, context.document.plan);
    // The credit rows take the account con holds now, read again from the plan; none while con is
    // blank or holds no account that takes entries.
    if (con && !con->text().trimmed().isEmpty())
        r.credit = CheckCreditAccount(registers::sharedConnection(), r.plan, con->text()).account;
    return r;
}

// Runs at every activation, so the list is emptied before it is filled from the main window's
// companies; otherwise the entries would double. Without a main window it stays empty.
void TT_i_producao::FormActivate()
{
    SessionState& s = session();
    cycle->FormActivate();
    todas_doc->clear();
    if (TMenuPrinc* main = MenuPrinc()) {
        for (int i = 0; i < main->todas_as_empresas->count(); ++i)
            todas_doc->addItem(main->todas_as_empresas->itemText(i));
    }
    // A combo box selects the first entry added to an empty list. Resetting it leaves nothing
    // selected when no entry matches the session's company.
    todas_doc->setCurrentIndex(-1);
    for (int i = 0; i < todas_doc->count(); ++i) {
        // Compares only the code at the start of the entry, since the session holds the code
        // alone.
        if (todas_doc->itemText(i).left(3) == s.CurrentCompany.text()) {
            todas_doc->setCurrentIndex(i);
            break;
        }
    }
    if (con)
        con->setMaxLength(static_cast<int>(s.AccountCodeMask.text().trimmed().size()));
}

void TT_i_producao::conExit()
{
    // Emptied first, so that a blank or refused account leaves no description of an earlier one.
    des_con1->clear();
    des_con2->clear();
    if (con->text().trimmed().isEmpty())
        return;
    Connection& connection = registers::sharedConnection();
    const QString plan =
        ProductionPlan(connection, session().CurrentCompany, journal::typedDate(c.dat), session().CurrentPlan);
    const CreditAccountCheck check = CheckCreditAccount(connection, plan, con->text());
    // A refused account is cleared and gets the focus back, so con is left either blank or with an
    // account that passed the check.
    if (!check.account) {
        dialogs::showMessage(check.message);
        con->clear();
        con->setFocus();
        return;
    }
    des_con1->setText(check.account->description);
    des_con2->setText(check.account->classifier);
}

// The work table is refilled before the report is made, because the report receives the connection
// and the labels but not the rows.
void TT_i_producao::ImprimirClick()
{
    Connection& connection = registers::sharedConnection();
    // A database error leaves here for the application's handler; the table is then as it was.
    const IntegrationsTotals totals = RefillIntegrationsWorkTable(connection, cycle->preview().rows);
    IntegrationsReportLabels labels;
    labels.subtitulo = m_spec.caption;
    // The labels do not follow the names of the form's fields: d1 is the posting date, while the
    // period's two dates are joined in d2.
    labels.d1 = c.dat->text();
    labels.d2 = c.d1->text() + QStringLiteral(" ate ") + c.d2->text();
    labels.d3 = c.doc->text();
    labels.d4 = c.lot->text();
    labels.d5 = FormatMoneyGrouped(totals.debits, 0);
    labels.d6 = FormatMoneyGrouped(totals.credits, 0);
    // Zero when the rows balance; debits of 1500 and credits of 1200 give 300.
    labels.d7 = FormatMoneyGrouped(totals.debits - totals.credits, 0);
    Tqr_integracoes report(connection, {session().CompanyName2.text(), QDate::currentDate(), labels});
    registers::ReportDialog::runGraphicReport(report, report::PrintChoices {}, this);
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored, and are left out here.
void TT_i_producao::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormActivate();
}

// Opening the form can lead to FormActivate from here as well as from showEvent, which is harmless
// because it rebuilds its list from nothing.
void TT_i_producao::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

// The cycle's part of closing runs first, while the form and its controls are still in place.
void TT_i_producao::closeEvent(QCloseEvent* event)
{
    cycle->FormCloseQuery();
    QWidget::closeEvent(event);
}
