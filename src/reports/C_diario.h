#pragma once

#include "reports/LineQueryForm.h"

// "Consulta Diário": every entry line of one accounting month with its account's description.
class Tcon_diario : public reports::LineQueryForm
{
    Q_OBJECT

public:
    explicit Tcon_diario(QWidget* parent = nullptr);

    // Only with year and month filled; otherwise the grid keeps the lines it shows.
    void DBGrid1TitleClick(int column) override;
};
