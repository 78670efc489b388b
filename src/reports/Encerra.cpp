/*
 * Sets up the shared term dialog for the closing term and its title.
 */
#include "reports/Encerra.h"

Tctb_encerra::Tctb_encerra(QWidget* parent)
    : TermDialog(QStringLiteral("Tctb_encerra"),
                 QStringLiteral("Emissão do Termo de Encerramento"),
                 5400,
                 reports::TermKind::Closing,
                 parent)
{
}
