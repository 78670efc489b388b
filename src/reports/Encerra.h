#pragma once

#include "reports/TermDialog.h"

// "Emissão do Termo de Encerramento"
class Tctb_encerra : public reports::TermDialog
{
    Q_OBJECT

public:
    explicit Tctb_encerra(QWidget* parent = nullptr);

    void emissaoExit() { fieldsExit(); }
};
