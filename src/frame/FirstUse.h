#pragma once

#include "platform/Connection.h"

#include <QDialog>
#include <QLineEdit>

#include <optional>

class QWidget;

namespace frame {

// What the first start of a new embedded database asks for: the first company and its user.
struct FirstUseData
{
    QString companyCode;
    QString companyName;
    QString userCode;
    QString userName;
    QString password;
    QString passwordAgain;
    bool operator==(const FirstUseData&) const = default;
};

// The first problem of the answers as the message to show, or an empty text when they serve.
QString CheckFirstUse(const FirstUseData& data);

// Creates the database file with the base tables and the upgraded schema; on failure removes
// what it made and throws.
void CreateNewDatabase(const ConnectionParams& params);
// Removes a SQLite database file with its journal files.
void RemoveDatabaseFiles(const QString& path);

// Writes the first company (with its parameter row and head office) and the first user, who
// receives every permission, in one transaction. Throws on invalid data or a failed write.
void CreateFirstCompanyAndUser(Connection& connection, const FirstUseData& data);

// Asks for the answers: the dialog, or standard input (one answer a line, in the order of the
// struct) when messages go to standard error. Nothing when the user gives up.
std::optional<FirstUseData> AskFirstUse(QWidget* parent);

// The dialog "Nova base de dados".
class TNovaBase : public QDialog
{
    Q_OBJECT

public:
    explicit TNovaBase(QWidget* parent = nullptr);

    QLineEdit* cod_emp = nullptr;
    QLineEdit* des_emp = nullptr;
    QLineEdit* cod_usu = nullptr;
    QLineEdit* des_usu = nullptr;
    QLineEdit* senha = nullptr;
    QLineEdit* senha_conf = nullptr;

    FirstUseData data() const;
    void OkClick();
};

} // namespace frame
