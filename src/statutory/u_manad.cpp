#include "statutory/u_manad.h"

#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/MaskEdit.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/FormBehaviour.h"
#include "statutory/ManadBlocks.h"
#include "statutory/StatutoryFrame.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace statutory;

namespace {

// Returns the widget it received, so that creating, naming and assigning fit in one expression.
template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QCheckBox* box(QWidget* parent, const char* name, const QString& caption, bool ticked, bool enabled)
{
    auto* b = named(new QCheckBox(caption, parent), name);
    b->setChecked(ticked);
    b->setEnabled(enabled);
    return b;
}

} // namespace

TManad::TManad(QWidget* parent)
    : StatutoryDialog(parent)
{
    setObjectName(QStringLiteral("TManad"));
    setWindowTitle(QStringLiteral("MANAD - Manual Normativo de Arquivos Digitais - Versão 1.0.0.2"));
    frame = new StatutoryFrame(this, [] {});
    // This form counts its stages on a bar of its own; the frame's step label stays out of sight.
    frame->status0->setObjectName(QStringLiteral("status0Label"));
    frame->status0->setVisible(false);
    frame->erros->setVisible(false);
    frame->arquivo->setMaxLength(10);
    frame->arquivo->setText(QStringLiteral("MANAD.TXT"));

    // The first two characters of each entry are the code that params() sends: "61", "62" or "90".
    // The wording after them can change freely, but the code must stay in front.
    finalidade = named(new QComboBox(this), "finalidade");
    finalidade->addItems({QStringLiteral("61 Solicitação de Auditor-Fiscal da Secretaria da Receita Previdenciária "
                                         "através de MPF"),
                          QStringLiteral("62 Entrega na Secretaria de Receita Previdenciária - Movimento anual de "
                                         "órgão público, conforme intimação"),
                          QStringLiteral("90 Dados Internos UF")});
    finalidade->setCurrentIndex(0);
    c1 = named(new TTextEdit(this), "c1");
    c1->setMaxLength(7);
    c2 = named(new TTextEdit(this), "c2");
    c2->setMaxLength(7);
    bl0 = box(this, "bl0", QStringLiteral("0 (zero) - Abertura, identificação e referências"), true, false);
    bli = box(this, "bli", QStringLiteral("I - Lançamentos Contábeis"), true, true);
    blk = box(this, "blk", QStringLiteral("K - Informações da Previdência Social"), true, true);
    bll = box(this, "bll", QStringLiteral("L - Sistema Orçamentário e Financeiro dos Órgãos Públicos"), false, false);
    bl9 = box(this, "bl9", QStringLiteral("9 - Controle e encerramento do arquivo digital"), true, false);
    status0 = named(new QProgressBar(this), "status0");
    // The range fits stage numbers from 0 to 8. QProgressBar ignores a value outside its range, so
    // a ninth stage would leave the bar where it was until this limit is raised.
    status0->setRange(0, 8);
    status0->setValue(0);
    // Serves as storage more than display: it stays hidden, receives one event per line in
    // ProcessarClick() and is split again in params().
    eventos = named(new QPlainTextEdit(this), "eventos");
    eventos->setReadOnly(true);
    eventos->setVisible(false);
    cancelar = named(new QPushButton(QStringLiteral("&Cancelar"), this), "cancelar");

    auto* grid = new QGridLayout;
    int row = 0;
    // The captured row moves on with each call, so the order of the calls below is the order on
    // the form.
    auto add = [&](const QString& caption, QWidget* w) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(w, row, 1);
        ++row;
    };
    add(QStringLiteral("Empresa:"), frame->todas_as_empresas);
    add(QStringLiteral("Filial:"), frame->todas_as_filiais);
    add(QStringLiteral("Data Inicial:"), frame->com1);
    add(QStringLiteral("Data Final:"), frame->com2);
    add(QStringLiteral("Código Município:"), frame->municipio);
    add(QStringLiteral("Finalidade:"), finalidade);
    add(QStringLiteral("Centro de Custo Inicial:"), c1);
    add(QStringLiteral("Centro de Custo Final:"), c2);

    auto* blocks = new QGroupBox(QStringLiteral(" Blocos "), this);
    auto* blocksLayout = new QVBoxLayout(blocks);
    // Follows the order of the blocks in their captions. Adding the boxes to this layout also
    // makes the group their parent in place of the dialog.
    for (QCheckBox* b : {bl0, bli, blk, bll, bl9})
        blocksLayout->addWidget(b);

    auto* destination = new QGroupBox(QStringLiteral(" Localização "), this);
    auto* destinationLayout = new QGridLayout(destination);
    destinationLayout->addWidget(new QLabel(QStringLiteral("Pasta:"), destination), 0, 0);
    destinationLayout->addWidget(frame->diretor, 0, 1);
    destinationLayout->addWidget(frame->escolher, 0, 2);
    destinationLayout->addWidget(new QLabel(QStringLiteral("Nome do Arquivo:"), destination), 1, 0);
    destinationLayout->addWidget(frame->arquivo, 1, 1, 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(frame->Processar);
    buttons->addWidget(cancelar);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(blocks);
    layout->addWidget(destination);
    layout->addWidget(frame->erros);
    layout->addWidget(frame->guia);
    layout->addWidget(status0);
    layout->addWidget(frame->status);
    layout->addWidget(eventos);
    layout->addLayout(buttons);

    // The three disabled boxes are left out because a disabled widget can't receive the focus.
    for (QWidget* w : std::initializer_list<QWidget*> {finalidade, c1, c2, bli, blk})
        w->installEventFilter(enterMovesToNextControlFilter());

    // The four fields that com1Exit() tests each report to it when they are left, so filling them
    // in any order opens the button after the last one.
    connect(frame->com1, &TDataEdit::exited, this, &TManad::com1Exit);
    connect(frame->com2, &TDataEdit::exited, this, &TManad::com1Exit);
    connect(frame->municipio, &TMaskEdit::exited, this, &TManad::com1Exit);
    connect(frame->arquivo, &QLineEdit::editingFinished, this, &TManad::com1Exit);
    connect(frame->Processar, &QPushButton::clicked, this, &TManad::ProcessarClick);
    connect(cancelar, &QPushButton::clicked, this, &TManad::cancelarClick);

    frame->Processar->setEnabled(false);
}

void TManad::FormActivate()
{
    // Saved before the frame is activated, since activation can change the field. For a company
    // without its row the saved text is put back, so a code typed by hand is not lost.
    const QString municipality = frame->municipio->text();
    frame->FormActivate();
    const StatutoryIdentity& id = frame->identity();
    if (id.found) {
        m_cnpj = id.cnpjDigits;
        m_uf = id.uf;
    } else {
        frame->municipio->setText(municipality);
    }
    // Has to come last: the municipality may have just changed, and the button must reflect what
    // the fields hold now.
    com1Exit();
}

// Works the state out afresh from both dates, the municipality and the file name, so it can be
// called at any moment. One blank among the four closes the button again, and a name of spaces
// counts as blank.
void TManad::com1Exit()
{
    frame->Processar->setEnabled(StatutoryFrame::dateFilled(frame->com1->text()) &&
                                 StatutoryFrame::dateFilled(frame->com2->text()) && !frame->municipio->isBlank() &&
                                 !frame->arquivo->text().trimmed().isEmpty());
}

// Leaves through reject(), as Esc does in a QDialog, so both ways out are treated the same.
void TManad::cancelarClick()
{
    reject();
}

// Must be called after ProcessarClick() has filled eventos, because the events are read from that
// field and not from the database. The session, the widgets and the stored company values are read
// and left unchanged.
ManadParams TManad::params() const
{
    const SessionState& s = session();
    ManadParams p;
    p.company = s.CurrentCompany;
    p.branch = s.CurrentBranch;
    p.companyName = s.CompanyName;
    p.plan = s.CurrentPlan;
    p.chartFormat = s.ChartFormat;
    p.start = frame->com1->text();
    p.end = frame->com2->text();
    p.municipality = frame->municipio->text().trimmed();
    p.purpose = finalidade->currentText().left(2);
    p.cnpjDigits = m_cnpj;
    // With no state stored from an activation, "RJ" is used so that the value is not empty.
    p.uf = m_uf.isEmpty() ? QStringLiteral("RJ") : m_uf;
    // The braces fill the producer by position: legal name, CNPJ, phone, e-mail. Reordering these
    // values would put them in the wrong members without an error from the compiler.
    p.producer = {s.ProducerLegalName, s.ProducerCnpj, s.ProducerPhone, s.ProducerEmail};
    p.blockI = bli->isChecked();
    p.blockK = blk->isChecked();
    // Skipping empty parts matters when there are no events: splitting an empty text would
    // otherwise give a list with one blank event instead of an empty list.
    p.events = eventos->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return p;
}

void TManad::ProcessarClick()
{
    StatutoryFrame::Run run(*frame);
    if (run.refused())
        return;
    if (const auto failure = CheckStatutoryPeriod(frame->com1->text(), frame->com2->text())) {
        dialogs::showMessage(*failure);
        return;
    }
    Connection& c = registers::sharedConnection();
    // Stored before params() is called further down, which reads the events from this field. The
    // text is replaced and not extended, so a second run does not repeat the events of the first.
    eventos->setPlainText(LoadManadEvents(c).join(QLatin1Char('\n')));
    if (!frame->checkDestination())
        return;
    StatutoryProgress progress = frame->progress();
    // Replaces one callback in the local copy of the frame's progress and leaves the others as
    // they are. The stage arrives as text: "3" moves the bar to 3 of 8, and text that is not a
    // number gives 0.
    progress.step = [this](const QString& stage) { status0->setValue(stage.toInt()); };
    status0->setValue(0);
    frame->status->setValue(0);
    frame->clearErrors();
    QStringList problems;
    // Both handlers put the stage bar back to 0 and clear guia, so a failed run does not look like
    // one still under way. The bare throw passes the original exception on.
    try {
        problems = RunManadGeneration(c, params(), frame->diretor->text(), frame->arquivo->text(), progress);
    } catch (const StatutoryFileError& e) {
        status0->setValue(0);
        frame->guia->clear();
        dialogs::showMessage(QString::fromStdString(e.what()));
        return;
    } catch (...) {
        // A database error goes on to the application's handler, which shows it; the writer has
        // already dropped its temporary file.
        status0->setValue(0);
        frame->guia->clear();
        throw;
    }
    dialogs::showMessage(QStringLiteral("Fim do Processo. Arquivo MANAD gerado com Sucesso!"));
    frame->guia->clear();
    // Texts written with "?" stay listed on the form, so the register can be corrected.
    if (!problems.isEmpty()) {
        frame->showErrors(problems);
        return;
    }
    // Reached when no problem was reported. The dialog closes here with an accepted result,
    // whereas the return above keeps it open so the list can be read.
    accept();
}
