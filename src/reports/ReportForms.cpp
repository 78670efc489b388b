#include "reports/ReportForms.h"

#include "frame/FormRegistry.h"
#include "reports/U_balanc.h"
#include "reports/U_diario.h"

namespace reports {

void registerReportForms()
{
    frame::registerForm(QStringLiteral("Tctb_balanc"), [](QWidget* parent) { return new Tctb_balanc(parent); });
    frame::registerForm(QStringLiteral("Tctb_diario"), [](QWidget* parent) { return new Tctb_diario(parent); });
}

} // namespace reports
