/*
 * Edits one row of a preview grid that belongs to another form. Each showing takes the pending
 * hand-over, finds the grid's columns by its letter and loads the row's cells into the edits.
 * Leaving the account edit validates the account and enables the two action buttons once it is
 * accepted. Reclassifying or removing goes back through the opener in the hand-over, by row
 * number, so the opener and its row order must stay as they were while the dialog is open.
 */
#include "integration/u_reclass.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/XStringGrid.h"
#include "fiscal/BookDocumentForm.h"
#include "frame/Contabil.h"
#include "frame/Generic.h"
#include "journal/EntryFormParts.h"
#include "journal/PostJournalDocument.h"
#include "platform/Dialogs.h"
#include "registers/FormBehaviour.h"
#include "registers/LookupAnswers.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QVBoxLayout>

using journal::named;

namespace {

// The field stays disabled: its text comes from the row loaded or from the account check.
QLineEdit* shownEdit(QWidget* parent, const char* name)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setEnabled(false);
    return e;
}

} // namespace

TT_reclass::TT_reclass(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TT_reclass"));
    setWindowTitle(QStringLiteral("Reclassificação de Contas"));

    todas_as_empresas = named(new QComboBox(this), "todas_as_empresas");
    todas_as_empresas->setEnabled(false);
    con = named(new TTextEdit(this), "con");
    SpeedButton1 = named(new QPushButton(QStringLiteral("?"), this), "SpeedButton1");
    SpeedButton1->setToolTip(QStringLiteral("Consulta Conta Contábil"));
    registers::MakeSpeedButton(SpeedButton1);
    cla = shownEdit(this, "cla");
    des = shownEdit(this, "des");
    his = named(new QLineEdit(this), "his");
    his->setMaxLength(180);
    val = named(new TCurrencyEdit(this), "val");
    // The second part of the format applies to negative amounts, which appear in parentheses.
    val->setDisplayFormat(QStringLiteral(",0.00;(,0.00)"));
    val->setMaxLength(15);
    dc = named(new QLabel(this), "dc");
    cfop = named(new QLineEdit(this), "cfop");
    cfop->setMaxLength(4);
    cfop->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), cfop));
    des_fis = named(new QLabel(this), "des_fis");
    des_fis->setFrameShape(QFrame::Panel);
    des_fis->setFrameShadow(QFrame::Sunken);
    alterar = named(new QPushButton(QStringLiteral("&Reclassificação"), this), "alterar");
    Excluir = named(new QPushButton(QStringLiteral("&Excluir"), this), "Excluir");
    BitBtn2 = named(new QPushButton(QStringLiteral("&Volta"), this), "BitBtn2");
    for (QWidget* w : std::initializer_list<QWidget*> {con, val, his, cfop})
        w->installEventFilter(enterMovesToNextControlFilter());

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Conta:"), this), 0, 0);
    grid->addLayout(registers::KeyFieldRow(con, SpeedButton1), 0, 1);
    grid->addWidget(cla, 0, 2);
    grid->addWidget(des, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Histórico:"), this), 1, 0);
    grid->addWidget(his, 1, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Valor:"), this), 2, 0);
    grid->addWidget(val, 2, 1);
    grid->addWidget(dc, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("CFOP:"), this), 3, 0);
    grid->addWidget(cfop, 3, 1);
    grid->addWidget(des_fis, 3, 2, 1, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {alterar, Excluir, BitBtn2})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(todas_as_empresas);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(con, &TTextEdit::exited, this, &TT_reclass::conExit);
    connect(cfop, &QLineEdit::editingFinished, this, &TT_reclass::cfopExit);
    connect(SpeedButton1, &QPushButton::clicked, this, &TT_reclass::SpeedButton1Click);
    connect(alterar, &QPushButton::clicked, this, &TT_reclass::alterarClick);
    connect(Excluir, &QPushButton::clicked, this, &TT_reclass::ExcluirClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TT_reclass::BitBtn2Click);
    enableButtons(false);
}

void TT_reclass::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TT_reclass::enableButtons(bool enabled)
{
    alterar->setEnabled(enabled);
    Excluir->setEnabled(enabled);
}

void TT_reclass::FormActivate()
{
    const SessionState& s = session();
    // The dialog outlives its openings, so the list is rebuilt from the main window; without the
    // clear it would grow each time.
    todas_as_empresas->clear();
    if (TMenuPrinc* main = MenuPrinc()) {
        for (int i = 0; i < main->todas_as_empresas->count(); ++i)
            todas_as_empresas->addItem(main->todas_as_empresas->itemText(i));
    }
    for (int i = 0; i < todas_as_empresas->count(); ++i) {
        // The entries begin with the company code, compared here on three characters. The box is
        // disabled and just shows the current company.
        if (todas_as_empresas->itemText(i).left(3) == s.CurrentCompany.text())
            todas_as_empresas->setCurrentIndex(i);
    }
    const int width = static_cast<int>(s.AccountCodeMask.text().trimmed().size());
    // An empty mask gives a width of 0, for which 4 stands in.
    con->setMaxLength(width > 0 ? width : 4);
    enableButtons(false);

    // Kept for the whole opening: the account lookup puts its own letter into LookupOrigin.
    m_handOver = integration::TakeReclassHandOver();
    // The letter decides which column numbers apply to the opener's grid. Without a hand-over, a
    // known letter or an opener, no row is loaded and the buttons are left disabled.
    m_columns = m_handOver ? integration::ReclassColumnsOfLetter(m_handOver->letter) : std::nullopt;
    if (!m_handOver || !m_columns || !m_handOver->opener)
        return;
    const TXStringGrid* grid = m_handOver->opener->controls().Lanca;
    const int row = m_handOver->row;
    // A row or column outside the grid reads as an empty text, which also covers a column number
    // of -1.
    const auto cell = [grid, row](int col) {
        return row >= 0 && row < grid->rowCount() && col >= 0 && col < grid->columnCount() ? grid->cell(col, row)
                                                                                           : QString();
    };
    val->setValue(integration::ReadAmountCell(cell(m_columns->amount)).value_or(Currency()));
    con->setText(cell(m_columns->account));
    des->setText(cell(m_columns->description));
    dc->setText(cell(m_columns->side));
    his->setText(cell(m_columns->history));
    cla->setText(cell(m_columns->classifier));
    // A negative number means the grid has no CFOP column. Setting the text does not emit
    // editingFinished, so cfopExit is called directly to bring the label up to date.
    if (m_columns->cfop >= 0) {
        cfop->setText(cell(m_columns->cfop));
        cfopExit();
    }
    // A row that already has an account can be acted on at once; otherwise the user starts at the
    // account, and conExit enables the buttons.
    if (!con->text().trimmed().isEmpty()) {
        enableButtons(true);
        alterar->setFocus();
    } else {
        con->setFocus();
    }
}

void TT_reclass::conExit()
{
    if (con->text().trimmed().isEmpty())
        return;
    // Buttons and descriptions are reset before the check, so a rejected account cannot keep the
    // details of the previous one.
    enableButtons(false);
    cla->clear();
    des->clear();
    const journal::PostingAccount account =
        journal::ValidatePostingAccount(registers::sharedConnection(), session().CurrentPlan, con->text().trimmed());
    if (!account.ok()) {
        dialogs::showMessage(account.message);
        con->clear();
        con->setFocus();
        return;
    }
    cla->setText(account.classifier);
    des->setText(account.description);
    enableButtons(true);
}

void TT_reclass::cfopExit()
{
    fiscal::CfopEditExit(cfop, des_fis, fiscal::Book::Entries);
}

void TT_reclass::SpeedButton1Click()
{
    registers::OpenLookupForm(QStringLiteral("TTcco2"), QStringLiteral("L"), this);
}

void TT_reclass::alterarClick()
{
    if (m_handOver && m_handOver->opener && m_columns) {
        integration::IntegrationFormCycle* opener = m_handOver->opener;
        // Works on a copy of the row, so what is not set here, such as the side shown in dc, keeps
        // its value. If the opener yields no row for the number, the dialog closes with nothing
        // changed.
        if (std::optional<integration::PreviewRow> row = opener->previewRow(m_handOver->row)) {
            row->account = con->text().trimmed();
            row->description = des->text();
            row->classifier = cla->text();
            // The amount as the grid shows it: rounded to the cent.
            row->amount = val->value().roundedToCents();
            // Same limit as the edit's maximum length; the two change together.
            row->history = his->text().left(180);
            // The CFOP goes back under the column number it was loaded from.
            if (m_columns->cfop >= 0)
                row->cells.insert(m_columns->cfop, cfop->text());
            opener->reclassifyRow(m_handOver->row, *row);
        }
    }
    close();
}

// Removal needs just the opener and the row number, so it does not ask for the column numbers.
void TT_reclass::ExcluirClick()
{
    if (m_handOver && m_handOver->opener)
        m_handOver->opener->removeRow(m_handOver->row);
    close();
}

void TT_reclass::BitBtn2Click()
{
    close();
}
