#pragma once

#include "reports/TermDialog.h"

// "Emissão do Termo de Abertura"
class Tctb_abertura : public reports::TermDialog
{
    Q_OBJECT

public:
    explicit Tctb_abertura(QWidget* parent = nullptr);

    void folhasExit() { fieldsExit(); }
};
