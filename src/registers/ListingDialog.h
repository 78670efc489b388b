#pragma once

#include "platform/Connection.h"
#include "platform/report/ReportForm.h"
#include "registers/ListingReports.h"
#include "registers/RegisterListings.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;

namespace registers {

// What the print dialogs of the register listings share: the choice between graphic and text
// printing, the page label, the "&Imprimir", "&Visualizar" and "&Cancelar" buttons and their one
// handler. Opened by the menu once: closing frees the dialog and forgets the instance, so each
// opening starts fresh.
class ListingDialog : public QWidget
{
    Q_OBJECT

public:
    ListingDialog(const QString& className, const QString& caption, int helpContext, QWidget* parent);

    QComboBox* tipo_imp;
    QLabel* pagi;
    QPushButton* Imprimir;
    QPushButton* Visualizar;
    QPushButton* Cancelar;

    // Enables printing when the register has a row (the accounts dialog waits for its year).
    virtual void FormActivate();
    // "&Imprimir" and "&Visualizar": the sender decides between printing and showing.
    void ButtonClick(QObject* Sender);

protected:
    // Holds the dialog's own fields, above the shared controls.
    QFormLayout* fields() const { return m_fields; }
    // Whether the register has a row to print.
    virtual bool hasRows(Connection& c) = 0;
    // Whether the focus goes to "&Cancelar" on activation.
    virtual bool focusesCancel() const { return true; }
    // The graphic branch: the report form built from the dialog's choices, run once.
    virtual void printGraphic(Connection& c, const report::PrintChoices& choices) = 0;
    // The text branch: writes the spool file and returns its path. A dialog without text printing
    // keeps its type box on "Impressão Gráfica" and never gets here.
    virtual QString writeText(Connection& c);
    void showPage(int page);

    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormClose();

    QString m_className;
    QFormLayout* m_fields;
};

// A listing of a whole register (or of the current company's cost centres) with a text file.
struct SimpleListing
{
    TextListing text;
    bool companyName2 = false; // the report's company label is CompanyName2
    bool focusesCancel = true;
    std::function<Query(Connection& c, const QString& company)> query;
    std::function<std::unique_ptr<report::ReportForm>(Connection& c, const ListingReportParams& params)> report;
};

class SimpleListingDialog : public ListingDialog
{
    Q_OBJECT

public:
    SimpleListingDialog(
        const QString& className, const QString& caption, int helpContext, SimpleListing listing, QWidget* parent);

    // What the report form gets: the company label, the company and today's date.
    ListingReportParams reportParams() const;

protected:
    bool hasRows(Connection& c) override;
    bool focusesCancel() const override { return m_listing.focusesCancel; }
    void printGraphic(Connection& c, const report::PrintChoices& choices) override;
    QString writeText(Connection& c) override;

private:
    SimpleListing m_listing;
};

} // namespace registers
