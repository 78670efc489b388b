#include "registers/Tctb_conta.h"

#include "controls/CharEdit.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/Inteiro.h"
#include "frame/Generic.h"
#include "registers/PeriodFields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

using namespace registers;

namespace {
// The natures in C_NA order; the last item keeps every account.
const QStringList Natures = {QStringLiteral("ATIVO"),
                             QStringLiteral("PASSIVO"),
                             QStringLiteral("RECEITA"),
                             QStringLiteral("DESPESA"),
                             QStringLiteral("CUSTO"),
                             QStringLiteral("APURACAO"),
                             QStringLiteral("<todas>")};
} // namespace

Tctb_conta::Tctb_conta(QWidget* parent)
    : ListingDialog(QStringLiteral("Tctb_conta"), QStringLiteral("Emissão do Cadastro de Conta Contábil"), 4400, parent)
{
    Ecodi = new TTextEdit(this);
    Ecodi->setObjectName(QStringLiteral("Ecodi"));
    Ecodi->setMaxLength(4);
    Eplano = new QLineEdit(this);
    Eplano->setObjectName(QStringLiteral("Eplano"));
    Eplano->setReadOnly(true);
    Eplano->setFocusPolicy(Qt::NoFocus);
    n_pag = new TIntEdit(this);
    n_pag->setObjectName(QStringLiteral("n_pag"));
    n_pag->setMaxLength(3);
    n_pag->setValue(1);
    natureza = new QComboBox(this);
    natureza->setObjectName(QStringLiteral("natureza"));
    natureza->addItems(Natures);
    natureza->setCurrentIndex(int(Natures.size()) - 1);

    fields()->addRow(QStringLiteral("Exercício:"), Ecodi);
    fields()->addRow(QStringLiteral("Plano de Contas:"), Eplano);
    fields()->addRow(QStringLiteral("Nº Primeira Página:"), n_pag);
    fields()->addRow(QStringLiteral("Natureza:"), natureza);
    for (QWidget* w : {static_cast<QWidget*>(Ecodi), static_cast<QWidget*>(n_pag)})
        w->installEventFilter(enterMovesToNextControlFilter());

    // Only the graphic listing exists for the accounts.
    tipo_imp->setCurrentIndex(0);
    tipo_imp->setEnabled(false);

    connect(Ecodi, &TTextEdit::exited, this, &Tctb_conta::EcodiExit);
}

void Tctb_conta::FormActivate() { }

void Tctb_conta::EcodiExit()
{
    LookupFiscalYear(Ecodi, Eplano, fiscalYearVariant(QStringLiteral("Tctb_conta.EcodiExit")));
    const bool plan = !Eplano->text().trimmed().isEmpty();
    Imprimir->setEnabled(plan);
    Visualizar->setEnabled(plan);
}

bool Tctb_conta::hasRows(Connection&)
{
    return !Eplano->text().trimmed().isEmpty();
}

AccountListingParams Tctb_conta::reportParams() const
{
    const SessionState& s = session();
    AccountListingParams p;
    p.companyName = s.CompanyName;
    p.plan = s.CurrentPlan;
    const int nature = natureza->currentIndex();
    if (nature >= 0 && nature < int(Natures.size()) - 1)
        p.nature = nature;
    p.classifierMask = s.ClassifierMask;
    p.today = QDate::currentDate();
    return p;
}

int Tctb_conta::firstPageNumber() const
{
    return report::firstPageNumberFrom(n_pag->text(), 1, 1);
}

void Tctb_conta::printGraphic(Connection& c, const report::PrintChoices& choices)
{
    report::PrintChoices withFirstPage = choices;
    withFirstPage.firstPageNumber = firstPageNumber();
    Tqr_conta form(c, reportParams());
    form.run(withFirstPage, this);
}
