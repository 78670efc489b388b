#pragma once

#include "registers/LookupForm.h"

class QComboBox;
class QLineEdit;

// "Consulta de Fornecedores": the suppliers of the stock module, of every company.
class TT_fornec2 : public registers::TLookup
{
    Q_OBJECT

public:
    explicit TT_fornec2(QWidget* parent = nullptr);

    QLineEdit* razao = nullptr;
    QComboBox* si = nullptr; // "<todos>", "Cancelado", "Liberado", "Suspenso"

    void FormActivate() override;

protected:
    registers::LookupStatement statement(int column) const override;
};
