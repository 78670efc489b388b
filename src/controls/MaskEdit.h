#pragma once

#include "controls/EditCommon.h"

// A masked edit for codes with literals (CNPJ, CPF, CEP): the mask is in the classic notation of
// EditMask, its literals stay in the text, and every character the mask accepts can be typed. The
// exit changes nothing; the form reads the text as it stands.
class TMaskEdit : public EditBase
{
    Q_OBJECT
    Q_PROPERTY(QString editMask READ editMask WRITE setEditMask)

public:
    explicit TMaskEdit(QWidget* parent = nullptr);

    QString editMask() const { return mask().source(); }
    void setEditMask(const QString& editMask) { setMask(editMask); }
    // The text without its literals and blanks ("20010-000" gives "20010000").
    QString digits() const;
    // Whether no input position holds a character.
    bool isBlank() const { return digits().isEmpty(); }

protected:
    QChar filterKey(QChar key) const override;
    bool exitSteps() override;
};
