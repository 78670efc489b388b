#pragma once

#include "platform/Currency.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

// The laid-out report: what goes where on which page, in report units (1/96 inch) from the
// sheet's top left corner. Painting and every export read only this.
namespace report {

enum class ElementKind { Text, Line, Frame, Picture };

enum class BandKind {
    Title,
    PageHeader,
    ColumnHeader,
    CarryHeader, // "Transporte": top of every page after the first
    GroupHeader,
    Detail,
    GroupFooter,
    Summary,
    CarryFooter, // "A Transportar": foot of every page that another page follows
    PageFooter,
};

struct PlacedElement
{
    QString name;
    ElementKind kind = ElementKind::Text;
    QRectF rect; // on the sheet
    QString text;
    QString family;
    double pointSize = 8;
    bool bold = false;
    bool italic = false;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    double penWidth = 1;
    QImage picture;
    std::optional<Currency> amount;
};

struct PlacedBand
{
    BandKind kind = BandKind::Detail;
    QString name;
    QRectF rect; // on the sheet
    QList<PlacedElement> elements;

    // The text of the element of that name, or an empty text when the band has none.
    QString text(const QString& elementName) const;
};

struct Page
{
    int number = 0; // as the report numbers it
    QList<PlacedBand> bands;

    QList<PlacedBand> bandsNamed(const QString& name) const;
    QStringList texts() const;
};

struct PageModel
{
    QString title;
    QSizeF pageSize; // the sheet, in report units
    bool landscape = false;
    QList<Page> pages;
};

} // namespace report
