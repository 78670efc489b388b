#pragma once

#include "journal/PostedDocumentForm.h"

class QLabel;
class QPushButton;

// "Exclusão de Documentos": a posted document of an open month listed and, once confirmed, deleted
// with everything its posting and its integration wrote.
class TT_Exclusao : public journal::PostedDocumentForm
{
    Q_OBJECT

public:
    explicit TT_Exclusao(QWidget* parent = nullptr);

    QPushButton* Fechar = nullptr;
    // The status line: what the last deletion did.
    QLabel* situacao = nullptr;

    void FormActivate() override;
    void FecharClick();
    void LimparClick() override;

protected:
    QString sideText(journal::Side side) const override;
    QString historyText(const journal::ListedLine& line) const override;
    void listed() override;
};
