#pragma once

#include "fiscal/XmlFolderForm.h"

class QAction;
class QCheckBox;

// "Importar Arquivos XML (Bilhetes de Passagem)": stores the ticket sales and cancellations of a
// folder for the current company, and checks which tickets it already holds.
class TT_i_importaXML : public fiscal::XmlFolderForm
{
    Q_OBJECT

public:
    explicit TT_i_importaXML(QWidget* parent = nullptr);

    TIntEdit* tot1 = nullptr;
    TIntEdit* tot2 = nullptr;
    TIntEdit* tot3 = nullptr;
    TIntEdit* tot4 = nullptr;
    TIntEdit* tot5 = nullptr;
    QCheckBox* somente = nullptr;
    QAction* C1 = nullptr;
    // The check button, named as this form names it.
    QPushButton* Incluir = nullptr;

    void importarClick();
    void IncluirClick();
    void C1Click();
};
