#include "fiscal/u_i_importaXML.h"

#include "controls/Inteiro.h"
#include "fiscal/BPeImport.h"
#include "fiscal/FiscalValues.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QPushButton>

TT_i_importaXML::TT_i_importaXML(QWidget* parent)
    : XmlFolderForm(
          QStringLiteral("TT_i_importaXML"), QStringLiteral("Importar Arquivos XML (Bilhetes de Passagem)"), parent)
{
    tot1 = addCounter("tot1", QStringLiteral("  Novas Vendas"));
    tot2 = addCounter("tot2", QStringLiteral("  Novos Cancelamentos"));
    tot3 = addCounter("tot3", QStringLiteral("  Cancelamentos sem Venda Registrada"));
    tot4 = addCounter("tot4", QStringLiteral("  Registro já incluído"));
    tot5 = addCounter("tot5", QStringLiteral("  Problemas no XML"));
    somente = new QCheckBox(QStringLiteral("Processar APENAS os Cancelamentos"), this);
    somente->setObjectName(QStringLiteral("somente"));
    addOption(somente);
    Incluir = verificar;
    Incluir->setObjectName(QStringLiteral("Incluir"));
    C1 = new QAction(QStringLiteral("Copiar"), erros);
    C1->setObjectName(QStringLiteral("C1"));
    erros->setContextMenuPolicy(Qt::ActionsContextMenu);
    erros->addAction(C1);
    finishLayout();
    connect(importar, &QPushButton::clicked, this, &TT_i_importaXML::importarClick);
    connect(Incluir, &QPushButton::clicked, this, &TT_i_importaXML::IncluirClick);
    connect(C1, &QAction::triggered, this, &TT_i_importaXML::C1Click);
}

void TT_i_importaXML::importarClick()
{
    if (m_running)
        return;
    const Running running(*this);
    diretorChange();
    for (TIntEdit* counter : {tot1, tot2, tot3, tot4, tot5})
        counter->setValue(0);
    erros->clear();
    Connection& c = connection();
    // The files the list shows; the problem lines are kept only where the user sees them.
    fiscal::ImportBPeFolder(
        c,
        company(),
        fiscal::CompanyCnpjRoots(c, company()),
        somente->isChecked(),
        diretor->text().trimmed(),
        arquivos->files(),
        [this](int index) { selectFile(index); },
        [this](const fiscal::BPeRunTotals& totals) {
            tot1->setValue(totals.newSales);
            tot2->setValue(totals.newCancellations);
            tot3->setValue(totals.cancellationsWithoutSale);
            tot4->setValue(totals.alreadyStored);
            tot5->setValue(totals.problems);
            addProblemLines(totals.lines);
        });
    showSelectedFile();
    dialogs::showMessage(QStringLiteral("Fim da impotação."));
}

void TT_i_importaXML::IncluirClick()
{
    if (m_running)
        return;
    const Running running(*this);
    erros->clear();
    Connection& c = connection();
    QString previousKey;
    for (int i = 0; i < arquivos->count(); ++i) {
        selectFile(i);
        if (fiscal::CheckBPeFileImported(c, company(), arquivos->fileName(i), previousKey))
            erros->appendPlainText(arquivos->fileName(i));
    }
    showSelectedFile();
    dialogs::showMessage(QStringLiteral("Fim da Consulta."));
}

void TT_i_importaXML::C1Click()
{
    QApplication::clipboard()->setText(erros->toPlainText());
}
