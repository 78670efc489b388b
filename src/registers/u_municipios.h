#pragma once

#include "registers/LookupForm.h"

class QComboBox;

// "Consulta Municípios": municipalities with their seven-digit codes, by state.
class TT_municipios : public registers::TLookup
{
    Q_OBJECT

public:
    explicit TT_municipios(QWidget* parent = nullptr);

    QComboBox* uf = nullptr; // "<todos>" and the 27 state codes; "RJ" when the form opens

protected:
    registers::LookupStatement statement(int column) const override;
};
