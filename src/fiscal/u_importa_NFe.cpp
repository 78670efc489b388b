#include "fiscal/u_importa_NFe.h"

#include "controls/Inteiro.h"
#include "fiscal/FiscalValues.h"
#include "fiscal/NFeImport.h"
#include "platform/Dialogs.h"

#include <QPlainTextEdit>
#include <QPushButton>

TT_xml_NFe::TT_xml_NFe(QWidget* parent)
    : XmlFolderForm(QStringLiteral("TT_xml_NFe"), QStringLiteral("Importar Arquivos XML (NFe)"), parent)
{
    tot1 = addCounter("tot1", QStringLiteral("  NFe Importadas"));
    tot2 = addCounter("tot2", QStringLiteral("  NFe já incluídas"));
    tot3 = addCounter("tot3", QStringLiteral("  Problemas no XML"));
    finishLayout();
    connect(importar, &QPushButton::clicked, this, &TT_xml_NFe::importarClick);
    connect(verificar, &QPushButton::clicked, this, &TT_xml_NFe::verificarClick);
}

void TT_xml_NFe::importarClick()
{
    if (m_running)
        return;
    const Running running(*this);
    diretorChange();
    tot1->setValue(0);
    tot2->setValue(0);
    tot3->setValue(0);
    erros->clear();
    Connection& c = connection();
    // The files the list shows; the problem lines are kept only where the user sees them.
    fiscal::ImportNFeFolder(
        c,
        company(),
        fiscal::CompanyCnpjRoots(c, company()),
        diretor->text().trimmed(),
        arquivos->files(),
        [this](int index) { selectFile(index); },
        [this](const fiscal::NFeRunTotals& totals) {
            tot1->setValue(totals.imported);
            tot2->setValue(totals.alreadyStored);
            tot3->setValue(totals.problems);
            addProblemLines(totals.lines);
        });
    showSelectedFile();
    dialogs::showMessage(QStringLiteral("Fim da impotação."));
}

void TT_xml_NFe::verificarClick()
{
    if (m_running)
        return;
    const Running running(*this);
    erros->clear();
    Connection& c = connection();
    for (int i = 0; i < arquivos->count(); ++i) {
        selectFile(i);
        if (fiscal::CheckNFeFileImported(c, company(), arquivos->fileName(i)))
            erros->appendPlainText(arquivos->fileName(i));
    }
    showSelectedFile();
    dialogs::showMessage(QStringLiteral("Fim da Consulta."));
}
