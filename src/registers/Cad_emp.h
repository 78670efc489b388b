#pragma once

#include "frame/CompanyCreation.h"
#include "registers/FormBehaviour.h"

#include <QByteArray>
#include <QImage>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class TCurrencyEdit;
class TDataEdit;
class TMaskEdit;
class TTextEdit;

// "Cadastro de Empresa": the companies with their head office, parameters row and logo.
class TT_Emp : public QWidget
{
    Q_OBJECT

public:
    explicit TT_Emp(QWidget* parent = nullptr);
    ~TT_Emp() override;

    QTabWidget* PageControl1 = nullptr;
    // "&Informações Gerais"
    TTextEdit* Ecodi = nullptr;
    QToolButton* BitBtn1 = nullptr;
    QLineEdit* Edesc = nullptr;
    QLineEdit* Edesc2 = nullptr;
    QLineEdit* Efan = nullptr;
    QComboBox* crt = nullptr;
    TDataEdit* Efun = nullptr;
    QLineEdit* Ereg = nullptr;
    TMaskEdit* Ecgc = nullptr;
    QLineEdit* Eies = nullptr;
    TTextEdit* Ecodi2 = nullptr;
    QComboBox* luc = nullptr;
    QLineEdit* Elog = nullptr;
    TMaskEdit* Enum = nullptr;
    QLineEdit* Ebai = nullptr;
    QLineEdit* Ecom = nullptr;
    QLineEdit* Ecid = nullptr;
    TMaskEdit* Ecep = nullptr;
    QComboBox* Eest = nullptr;
    TMaskEdit* mun = nullptr;
    QLineEdit* ddd = nullptr;
    QLineEdit* Etel = nullptr;
    QLineEdit* Efax = nullptr;
    QLineEdit* Etex = nullptr;
    QLineEdit* email = nullptr;
    // "&Complementares"
    TCurrencyEdit* prev_aliq = nullptr;
    QLineEdit* Eimu = nullptr;
    QLineEdit* Eual = nullptr;
    QLineEdit* Eiin = nullptr;
    TDataEdit* Edat = nullptr;
    QLineEdit* Erno = nullptr;
    TMaskEdit* Erci = nullptr;
    TMaskEdit* cnae = nullptr;
    QCheckBox* ativa1 = nullptr;
    QCheckBox* ativa2 = nullptr;
    QLabel* foto = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    // "Dados do Contabilista"
    QLineEdit* Enoc = nullptr;
    TMaskEdit* ct_cnpj = nullptr;
    TMaskEdit* Ecic = nullptr;
    QLineEdit* Ecrc = nullptr;
    TDataEdit* ct_dat1 = nullptr;
    TDataEdit* ct_dat2 = nullptr;
    QLineEdit* ct_log = nullptr;
    TMaskEdit* ct_num = nullptr;
    QLineEdit* ct_bai = nullptr;
    TMaskEdit* ct_cep = nullptr;
    QLineEdit* ct_cid = nullptr;
    QComboBox* ct_est = nullptr;
    QLineEdit* ct_ddd1 = nullptr;
    QLineEdit* ct_tel1 = nullptr;
    QLineEdit* ct_ddd2 = nullptr;
    QLineEdit* ct_tel2 = nullptr;
    QLineEdit* ct_email = nullptr;

    const registers::RegisterButtons& buttons() const { return m_cycle->buttons(); }

    void FormActivate();
    void EcodiExit();
    void BitBtn1Click();
    void EdescExit();
    void EcgcExit();
    void ct_cnpjExit();
    void ErciExit();
    void EcicExit();
    void IncluirClick();
    void AlterarClick();
    void ExcluirClick();
    void LimparClick();
    void SairClick();

    // Logo: the file chooser, what it does with the chosen file, and the shrink of the double click.
    void SpeedButton4Click();
    void loadPictureFile(const QString& path);
    void fotoDblClick();
    // The picture shown (null when none) and whether it is held as the JPEG it was read from.
    const QImage& picture() const { return m_picture; }
    bool pictureIsJpeg() const { return m_pictureIsJpeg; }

    // The company as the fields show it.
    frame::CompanyRecord record() const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Logo { None, Empty, Picture };

    void fill(const frame::CompanyRecord& company);
    void clearAsNotFound();
    void setPicture(const QImage& image, const QByteArray& jpeg);
    void clearPicture(Logo state);
    frame::CompanyLogo logoToSave() const;
    void checkCnpj(TMaskEdit* edit);
    void checkCpf(TMaskEdit* edit);

    std::unique_ptr<registers::RegisterFormCycle> m_cycle;
    QString m_plan = QStringLiteral("000");
    Logo m_logo = Logo::None;
    QImage m_picture;
    QByteArray m_jpeg;
    bool m_pictureIsJpeg = false;
};
