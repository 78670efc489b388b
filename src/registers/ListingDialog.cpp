#include "registers/ListingDialog.h"

#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "frame/Help.h"
#include "frame/TextReportWriter.h"
#include "platform/DatabaseErrors.h"
#include "platform/Dialogs.h"
#include "registers/FormBehaviour.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace registers {

ListingDialog::ListingDialog(const QString& className, const QString& caption, int helpContext, QWidget* parent)
    : QWidget(parent)
    , m_className(className)
{
    setObjectName(className);
    setWindowTitle(caption);
    setWindowFlag(Qt::Window, true);
    frame::setHelpContext(this, helpContext);

    auto* layout = new QVBoxLayout(this);
    m_fields = new QFormLayout;
    layout->addLayout(m_fields);

    tipo_imp = new QComboBox(this);
    tipo_imp->setObjectName(QStringLiteral("tipo_imp"));
    tipo_imp->addItems({QStringLiteral("Impressão Gráfica"), QStringLiteral("Impressão Texto")});
    tipo_imp->setCurrentIndex(0);
    layout->addWidget(tipo_imp);

    pagi = new QLabel(QStringLiteral("Imprimindo Página:     0"), this);
    pagi->setObjectName(QStringLiteral("pagi"));
    layout->addWidget(pagi);

    auto* buttons = new QHBoxLayout;
    const auto button = [this, buttons](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    Imprimir = button("Imprimir", QStringLiteral("&Imprimir"));
    Visualizar = button("Visualizar", QStringLiteral("&Visualizar"));
    Cancelar = button("Cancelar", QStringLiteral("&Cancelar"));
    layout->addLayout(buttons);
    Imprimir->setEnabled(false);
    Visualizar->setEnabled(false);

    connect(Imprimir, &QPushButton::clicked, this, [this] { ButtonClick(Imprimir); });
    connect(Visualizar, &QPushButton::clicked, this, [this] { ButtonClick(Visualizar); });
    connect(Cancelar, &QPushButton::clicked, this, &QWidget::close);
}

void ListingDialog::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void ListingDialog::FormActivate()
{
    const bool rows = hasRows(sharedConnection());
    Imprimir->setEnabled(rows);
    Visualizar->setEnabled(rows);
    if (focusesCancel())
        Cancelar->setFocus();
}

void ListingDialog::showPage(int page)
{
    pagi->setText(QStringLiteral("Imprimindo Página:     ") + QString::number(page));
}

void ListingDialog::ButtonClick(QObject* Sender)
{
    Connection& c = sharedConnection();
    const bool show = Sender == Visualizar;
    if (tipo_imp->currentIndex() != 1) {
        report::PrintChoices choices;
        choices.destination = report::destinationFor(Sender, Visualizar);
        printGraphic(c, choices);
        return;
    }
    QString path;
    try {
        path = writeText(c);
    } catch (const EZSQLException&) {
        throw;
    } catch (const EZDatabaseError&) {
        throw;
    } catch (const std::runtime_error& e) {
        // A spool file that cannot be written must not pass for an empty listing.
        dialogs::showMessage(QString::fromStdString(e.what()));
        return;
    }
    if (show)
        showTextReportFile(path, windowTitle());
    else
        printTextReportFile(path, windowTitle());
}

void ListingDialog::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (event->isAccepted())
        FormClose();
}

void ListingDialog::FormClose()
{
    if (frame::formInstance(m_className) == this)
        frame::setFormInstance(m_className, nullptr);
    deleteLater();
}

QString ListingDialog::writeText(Connection&)
{
    throw std::logic_error("this listing has no text printing");
}

SimpleListingDialog::SimpleListingDialog(
    const QString& className, const QString& caption, int helpContext, SimpleListing listing, QWidget* parent)
    : ListingDialog(className, caption, helpContext, parent)
    , m_listing(std::move(listing))
{
}

ListingReportParams SimpleListingDialog::reportParams() const
{
    const SessionState& s = session();
    ListingReportParams p;
    p.companyName = m_listing.companyName2 ? s.CompanyName2.text() : s.CompanyName.text();
    p.company = s.CurrentCompany;
    p.today = QDate::currentDate();
    return p;
}

bool SimpleListingDialog::hasRows(Connection& c)
{
    return ListingHasRows(m_listing.query(c, session().CurrentCompany));
}

void SimpleListingDialog::printGraphic(Connection& c, const report::PrintChoices& choices)
{
    const std::unique_ptr<report::ReportForm> form = m_listing.report(c, reportParams());
    form->run(choices, this);
}

QString SimpleListingDialog::writeText(Connection& c)
{
    const QString path = WriteTextListing(
        c, m_listing.text, session().CurrentCompany, sessionTextReportParams(), [this](int page) { showPage(page); });
    session().CondensedPrint = false;
    return path;
}

} // namespace registers
