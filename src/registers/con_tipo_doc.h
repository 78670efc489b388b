#pragma once

#include "registers/LookupForm.h"

// "Consulta de Tipo de Documento": the document types of the payables module.
class TT_con_tipo_doc : public registers::TLookup
{
    Q_OBJECT

public:
    explicit TT_con_tipo_doc(QWidget* parent = nullptr);

protected:
    registers::LookupStatement statement(int column) const override;
};
