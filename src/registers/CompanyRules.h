#pragma once

#include "frame/CompanyCreation.h"
#include "platform/Connection.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The company register's reads and writes, its state list and its logo pictures.
namespace registers {

struct StateEntry
{
    QString name; // as stored in E_EST
    QString uf;
};
// The state list of the company register, in its order.
const QList<StateEntry>& CompanyStates();
// The two-letter code of a listed state name; empty for a name not in the list.
QString StateUf(const QString& name);

std::optional<frame::CompanyRecord> LoadCompany(Connection& c, const QString& code);
// The company's logo row: no value when there is none; an empty array for a null or empty image.
std::optional<QByteArray> LoadCompanyLogo(Connection& c, const QString& code);

// Inside the caller's transaction: the company row (its plan included), the head office's address
// and the logo.
void UpdateCompany(Connection& c, const frame::CompanyRecord& company, const frame::CompanyLogo& logo);

// What still refers to the company and would be inherited by a later company with the same code:
// fiscal years, journal documents, balance rows and branches other than the head office. Empty when
// it can go.
QStringList CompanyRemains(Connection& c, const QString& code);
// The refusal shown for what remains.
QString CompanyRemainsMessage(const QStringList& remains);
// Inside the caller's transaction: the head office, the parameters, the logo and the company row.
void DeleteCompany(Connection& c, const QString& code);

// a * b / c with a 64-bit intermediate, rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c);
// Bilinear shrink in 16.16 fixed point into a picture of dw x dh (24-bit RGB). The destination must
// be no wider than the source; an equal size gives a copy.
QImage ResampleBilinear24(const QImage& source, int dw, int dh);
// A picture wider than width shrunk to it, the height in proportion (at least one line); any other
// picture unchanged.
QImage ShrinkLogoToWidth(const QImage& picture, int width);
// The picture as a colour baseline JPEG of quality 90.
QByteArray EncodeLogoJpeg(const QImage& picture);

} // namespace registers
