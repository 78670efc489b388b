#include "frame/FirstUse.h"

#include "controls/EnterMovesToNextControl.h"
#include "frame/CompanyCreation.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "platform/Digits.h"
#include "schema/SchemaUpgrade.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTextStream>
#include <QVBoxLayout>

#include <stdexcept>

namespace frame {

namespace {

// Every permission-controlled menu position granted.
const QString kAllPermissions = QString(160, QLatin1Char('1'));

QString companyCode(const FirstUseData& d)
{
    return StripAndZeroPad(d.companyCode, 3);
}

// Stored as the login compares it: blanks removed, upper case, zero-filled on the left to 10.
QString storedPassword(const QString& typed)
{
    return StripAndZeroPad(typed.toUpper(), 10);
}

} // namespace

QString CheckFirstUse(const FirstUseData& d)
{
    const QString code = d.companyCode.trimmed();
    bool digits = !code.isEmpty() && code.size() <= 3;
    for (const QChar c : code)
        digits = digits && isAsciiDigit(c);
    if (!digits || companyCode(d) == QLatin1String("000"))
        return QStringLiteral("Informe o código da empresa (de 001 a 999).");
    if (d.companyName.trimmed().isEmpty())
        return QStringLiteral("Informe a razão social da empresa.");
    if (d.companyName.trimmed().size() > 40)
        return QStringLiteral("A razão social da empresa tem no máximo 40 caracteres.");
    const QString user = d.userCode.trimmed();
    if (user.isEmpty() || user.contains(QLatin1Char(' ')) || user.size() > 10)
        return QStringLiteral("Informe o código do usuário (até 10 caracteres, sem espaços).");
    if (d.userName.trimmed().isEmpty())
        return QStringLiteral("Informe o nome do usuário.");
    if (d.password.trimmed().isEmpty() || d.password.contains(QLatin1Char(' ')) || d.password.size() > 10)
        return QStringLiteral("Informe a senha (até 10 caracteres, sem espaços).");
    if (d.password.toUpper() != d.passwordAgain.toUpper())
        return QStringLiteral("As senhas digitadas não conferem.");
    return {};
}

void RemoveDatabaseFiles(const QString& path)
{
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    QFile::remove(path + QStringLiteral("-journal"));
}

void CreateNewDatabase(const ConnectionParams& params)
{
    Connection::createDatabase(params);
    try {
        Connection c(QStringLiteral("new-database"));
        c.open(params);
        schema::createCompleteSchema(c);
        c.close();
    } catch (...) {
        RemoveDatabaseFiles(params.database);
        throw;
    }
    // The database belongs to the user who runs the program.
    QFile::setPermissions(params.database, QFile::ReadOwner | QFile::WriteOwner);
}

void CreateFirstCompanyAndUser(Connection& c, const FirstUseData& d)
{
    const QString problem = CheckFirstUse(d);
    if (!problem.isEmpty())
        throw std::invalid_argument(problem.toStdString());
    const QString code = companyCode(d);
    const QString name = d.companyName.trimmed();
    CompanyRecord company;
    company.code = code;
    company.name = name;
    company.name2 = name;
    company.certificateCompany = code;
    Transaction tx(c);
    InsertCompanyRows(c, company, std::nullopt);
    c.exec(QStringLiteral("INSERT INTO USUARIOS (U_COD, U_NOM, U_SEN, U_LIB, U_SI1) VALUES (?, ?, ?, ?, ?)"),
           {StripAndSpacePad(d.userCode.toUpper(), 10),
            d.userName.trimmed(),
            storedPassword(d.password),
            QStringLiteral("S"),
            kAllPermissions});
    tx.commit();
}

TNovaBase::TNovaBase(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TNovaBase"));
    setWindowTitle(QStringLiteral("Nova base de dados"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("A base de dados ainda não existe e será criada agora.\n"
                                            "Informe a primeira empresa e o primeiro usuário."),
                             this);
    layout->addWidget(intro);
    auto* form = new QFormLayout;
    layout->addLayout(form);
    auto edit = [this, form](const char* name, const QString& label, int maxLength) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(maxLength);
        e->installEventFilter(enterMovesToNextControlFilter());
        form->addRow(label, e);
        return e;
    };
    cod_emp = edit("cod_emp", QStringLiteral("Empresa:"), 3);
    cod_emp->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), cod_emp));
    des_emp = edit("des_emp", QStringLiteral("Razão Social:"), 40);
    cod_usu = edit("cod_usu", QStringLiteral("Usuário:"), 10);
    des_usu = edit("des_usu", QStringLiteral("Nome do Usuário:"), 40);
    senha = edit("senha", QStringLiteral("Senha:"), 10);
    senha->setEchoMode(QLineEdit::Password);
    senha_conf = edit("senha_conf", QStringLiteral("Confirme a Senha:"), 10);
    senha_conf->setEchoMode(QLineEdit::Password);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TNovaBase::OkClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

FirstUseData TNovaBase::data() const
{
    return {cod_emp->text(), des_emp->text(), cod_usu->text(), des_usu->text(), senha->text(), senha_conf->text()};
}

void TNovaBase::OkClick()
{
    const QString problem = CheckFirstUse(data());
    if (problem.isEmpty()) {
        accept();
        return;
    }
    dialogs::showMessage(problem);
}

std::optional<FirstUseData> AskFirstUse(QWidget* parent)
{
    if (dynamic_cast<dialogs::StderrBackend*>(&dialogs::backend())) {
        QTextStream in(stdin);
        QTextStream err(stderr);
        const QStringList prompts = {QStringLiteral("Empresa"),
                                     QStringLiteral("Razão Social"),
                                     QStringLiteral("Usuário"),
                                     QStringLiteral("Nome do Usuário"),
                                     QStringLiteral("Senha"),
                                     QStringLiteral("Confirme a Senha")};
        QStringList answers;
        for (const QString& p : prompts) {
            err << QStringLiteral("Nova base de dados: ") << p << QStringLiteral("?") << Qt::endl;
            const QString line = in.readLine();
            if (line.isNull())
                return std::nullopt;
            answers << line;
        }
        FirstUseData d {answers[0], answers[1], answers[2], answers[3], answers[4], answers[5]};
        const QString problem = CheckFirstUse(d);
        if (!problem.isEmpty()) {
            dialogs::showMessage(problem);
            return std::nullopt;
        }
        return d;
    }
    TNovaBase dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.data();
}

} // namespace frame
