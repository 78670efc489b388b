#include "reports/ReportForms.h"

#include "frame/FormRegistry.h"
#include "reports/U_balanc.h"
#include "reports/u_demonstra_RD.h"
#include "reports/u_posicao_financeira.h"

namespace reports {

void registerReportForms()
{
    frame::registerForm(QStringLiteral("Tctb_balanc"), [](QWidget* parent) { return new Tctb_balanc(parent); });
    frame::registerForm(QStringLiteral("Tctb_demonstra_RD"),
                        [](QWidget* parent) { return new Tctb_demonstra_RD(parent); });
    frame::registerForm(QStringLiteral("Tctb_posicao_financeira"),
                        [](QWidget* parent) { return new Tctb_posicao_financeira(parent); });
}

} // namespace reports
