#include "reports/ReportForms.h"

#include "frame/FormRegistry.h"
#include "reports/C_crit.h"
#include "reports/U_balanc.h"
#include "reports/U_crit.h"

namespace reports {

void registerReportForms()
{
    frame::registerForm(QStringLiteral("Tctb_balanc"), [](QWidget* parent) { return new Tctb_balanc(parent); });
    frame::registerForm(QStringLiteral("Tctb_critica"), [](QWidget* parent) { return new Tctb_critica(parent); });
    frame::registerForm(QStringLiteral("Tcon_critica"), [](QWidget* parent) { return new Tcon_critica(parent); });
}

} // namespace reports
