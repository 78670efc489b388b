#include "fiscal/u_livros.h"

#include "controls/Data.h"
#include "controls/Inteiro.h"
#include "fiscal/u_saida.h"
#include "registers/FormBehaviour.h"

Tctb_livros::Tctb_livros(QWidget* parent)
    : FiscalBookDialog(QStringLiteral("Tctb_livros"), QStringLiteral("Emissão do Livro de Saídas"), parent)
{
}

bool Tctb_livros::firstPageAccepted() const
{
    return !n_pag->text().trimmed().isEmpty();
}

std::unique_ptr<report::ReportForm> Tctb_livros::graphicReport()
{
    return std::make_unique<Tlivro_saida>(registers::sharedConnection(), reportParams());
}

void Tctb_livros::FormCloseQuery()
{
    d1->clear();
    d2->clear();
    n_pag->clear();
    setPrintEnabled(false);
}
