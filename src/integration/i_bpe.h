#pragma once

#include "integration/BpeIntegration.h"

#include <QDialog>

#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TCurrencyEdit;
class TDataEdit;
class TTextEdit;

namespace registers {
class CompanyBranchSelector;
}

// "Integração Bilhetes BPE": the period's ticket sales and cancellations of BIL_RJWS posted as one
// journal document of ten fixed lines, with the accounts and histories last used kept in the INI
// section BPE.
class TT_i_bpe : public QDialog
{
    Q_OBJECT

public:
    explicit TT_i_bpe(QWidget* parent = nullptr);

    QComboBox* todas_as_empresas = nullptr;
    QComboBox* todas_as_filiais = nullptr;
    TDataEdit* dat = nullptr;
    TTextEdit* doc = nullptr;
    TTextEdit* lot = nullptr;
    TTextEdit* pco = nullptr;
    TDataEdit* d1 = nullptr;
    TDataEdit* d2 = nullptr;
    // The ten slots in line order (deb1, cre1, cre1a, deb2, cre2, deb3, deb3a, cre3, deb4, cre4): the
    // account edit, its classifier and description panels and its amount.
    std::array<TTextEdit*, integration::kBpeLines> accounts {};
    std::array<QLabel*, integration::kBpeLines> classifiers {};
    std::array<QLabel*, integration::kBpeLines> descriptions {};
    std::array<TCurrencyEdit*, integration::kBpeLines> amounts {};
    std::array<QLineEdit*, integration::kBpeHistories> histories {}; // his1..his4
    QPushButton* Limpar = nullptr;
    QPushButton* Procurar = nullptr;
    QPushButton* Integrar = nullptr;

    // The account edit named as on the form ("deb3a"), or null.
    TTextEdit* account(const QString& name) const;
    TCurrencyEdit* amount(const QString& name) const;

    void FormActivate();
    // The exit of dat, lot and doc; left is the edit left.
    void datExit(QWidget* left);
    void d1Exit();
    // The exit of an account edit.
    void deb1Exit(TTextEdit* edit);
    void LimparClick();
    void ProcurarClick();
    void IntegrarClick();

protected:
    void changeEvent(QEvent* event) override;

private:
    void sizeAccountEdits();
    QString iniPath() const;
    integration::BpeSettings settingsOfFields() const;
    void showSettings(const integration::BpeSettings& settings);
    void refuseAccount(int line);

    registers::CompanyBranchSelector* m_selector = nullptr;
};
