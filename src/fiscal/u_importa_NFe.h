#pragma once

#include "fiscal/XmlFolderForm.h"

// "Importar Arquivos XML (NFe)": stores the authorised NF-e and CT-e files of a folder for the
// current company, and checks which of them it already holds.
class TT_xml_NFe : public fiscal::XmlFolderForm
{
    Q_OBJECT

public:
    explicit TT_xml_NFe(QWidget* parent = nullptr);

    TIntEdit* tot1 = nullptr;
    TIntEdit* tot2 = nullptr;
    TIntEdit* tot3 = nullptr;

    void importarClick();
    void verificarClick();
};
