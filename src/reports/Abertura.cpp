#include "reports/Abertura.h"

Tctb_abertura::Tctb_abertura(QWidget* parent)
    : TermDialog(QStringLiteral("Tctb_abertura"),
                 QStringLiteral("Emissão do Termo de Abertura"),
                 5300,
                 reports::TermKind::Opening,
                 parent)
{
}
