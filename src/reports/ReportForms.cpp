#include "reports/ReportForms.h"

#include "frame/FormRegistry.h"
#include "reports/U_balanc.h"

namespace reports {

void registerReportForms()
{
    frame::registerForm(QStringLiteral("Tctb_balanc"), [](QWidget* parent) { return new Tctb_balanc(parent); });
}

} // namespace reports
