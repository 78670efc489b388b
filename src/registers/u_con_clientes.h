#pragma once

#include "registers/LookupForm.h"

class QLineEdit;

// "Consulta Clientes": the clients of the current company, filtered by name, CNPJ or CPF.
class Tcon_clientes : public registers::TLookup
{
    Q_OBJECT

public:
    explicit Tcon_clientes(QWidget* parent = nullptr);

    QLineEdit* des = nullptr;
    QLineEdit* cnpj = nullptr; // "99.999.999/9999-99"
    QLineEdit* cpf = nullptr;  // "999.999.999-99"

protected:
    registers::LookupStatement statement(int column) const override;
};
