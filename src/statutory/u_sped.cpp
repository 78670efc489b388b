/*
 * Dialog that collects the settings of an ECD file for one fiscal year and runs its generation.
 * Leaving the year field drives the form: it derives plan, period and file name, then loads the
 * book and document numbers stored for that year and the documents of the year before. A run
 * copies form, session and company identity into one EcdParams, has it checked, passes it to the
 * generator and shows the errors returned. Apart from the layout, list choices travel as the
 * leading characters of their captions, so those captions carry data.
 */
#include "statutory/u_sped.h"

#include "controls/CharEdit.h"
#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/MaskEdit.h"
#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "registers/FormBehaviour.h"
#include "registers/Periods.h"
#include "statutory/EcdGeneration.h"
#include "statutory/StatutoryFrame.h"

#include <QAbstractItemView>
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
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QVBoxLayout>

using namespace statutory;

namespace {

template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The lists' long entries would make the form wider than a laptop screen: a list is at most 30
// characters wide, and its open list as wide as its longest entry.
constexpr int kListCharacters = 30;

// The entries must be added before the popup is measured, because sizeHintForColumn(0) looks at
// them. The scroll bar's width is added so that it does not cover the end of the longest entry.
QComboBox* list(QWidget* parent, const char* name, const QStringList& items, int current)
{
    auto* box = named(new QComboBox(parent), name);
    box->addItems(items);
    box->setCurrentIndex(current);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(kListCharacters);
    box->view()->setMinimumWidth(box->view()->sizeHintForColumn(0) +
                                 box->view()->verticalScrollBar()->sizeHint().width());
    return box;
}

// The caption itself is the source of the value: "1 Abertura " gives "1" with the default length.
// With nothing selected the result is an empty string.
QString code(const QComboBox* box, int length = 1)
{
    return box->currentText().left(length);
}

} // namespace

TT_sped::TT_sped(QWidget* parent)
    : StatutoryDialog(parent)
{
    setObjectName(QStringLiteral("TT_sped"));
    setWindowTitle(QStringLiteral("Sistema Público de Escrituração Digital - SPED Contabil - ECD"));
    frame = new StatutoryFrame(this, [this] {
        // The session's plan stands here until exercicioExit replaces it with the plan of the
        // chosen fiscal year.
        pco_sped->setText(session().CurrentPlan);
        FormActivate();
    });

    exercicio = named(new TTextEdit(this), "exercicio");
    exercicio->setMaxLength(4);
    pco_sped = named(new QLineEdit(this), "pco_sped");
    pco_sped->setReadOnly(true);
    pco_sped->setMaxLength(3);
    consolidar = named(new QCheckBox(QStringLiteral("Consolidar Filial"), this), "consolidar");
    livro = named(new QLineEdit(this), "livro");
    // Up to ten digits. The pattern also accepts an empty field, so a missing book number is left
    // to the check at the start of a run.
    livro->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,10}")), livro));
    auto document = [this](const char* name) {
        auto* e = named(new TTextEdit(this), name);
        e->setMaxLength(3);
        return e;
    };
    doc1 = document("doc1");
    doc2 = document("doc2");
    doc3 = document("doc3");
    // These fields are filled by LoadSaveSpedDocs. The maximum length also cuts text set by code,
    // so a longer stored value would be shown and passed on with three characters.
    auto previous = [this](const char* name) {
        auto* e = named(new QLineEdit(this), name);
        e->setReadOnly(true);
        e->setMaxLength(3);
        return e;
    };
    doc1_ant = previous("doc1_ant");
    doc2_ant = previous("doc2_ant");
    doc3_ant = previous("doc3_ant");
    // Stays on the first entry because the box is disabled, yet params() still reads its code.
    for1 = list(this, "for1", EcdBookForms(), 0);
    for1->setEnabled(false);
    ins1 = list(this, "ins1", EcdRegistrationEntities(), int(EcdRegistrationEntities().size()) - 1);
    ins2 = named(new QLineEdit(this), "ins2");
    ins2->setMaxLength(20);
    cir = list(this, "cir", EcdReferentialInstitutions(), 0);
    QStringList layouts;
    // The captions must keep the order of EcdLayoutVersions(), because params() passes the chosen
    // position as the layout. Sorting or filtering them here would select another version.
    for (const EcdLayoutVersion& v : EcdLayoutVersions())
        layouts.append(v.caption);
    lay1 = list(this, "lay1", layouts, DefaultEcdLayout);
    lay2 = list(this, "lay2", EcdPurposes(), 0);
    lay3 = list(this, "lay3", EcdCompanySizes(), 0);
    lay4 = named(new QLineEdit(this), "lay4");
    lay4->setMaxLength(40);
    lay5 = named(new QLineEdit(this), "lay5");
    lay6 = list(this, "lay6", EcdNireIndicators(), 1);
    lay2a = list(this, "lay2a", EcdStartSituations(), 0);
    config1 = list(this, "config1", EcdCentralisation(), 0);
    config2 = list(this, "config2", EcdChartChange(), 0);
    config3 = list(this, "config3", EcdReferentialCharts(), 0);
    reg1 = named(new QLineEdit(this), "reg1");
    reg1->setMaxLength(11);
    reg2 = named(new TDataEdit(this), "reg2");
    reg2->setTag(1);

    // The period and the book on the left, the file's layout choices on the right.
    auto* bookGrid = new QGridLayout;
    auto* layoutGrid = new QGridLayout;
    // add and addRow reach grid and row by reference. Pointing grid at layoutGrid and setting row
    // back to 0 further down makes the same two lambdas fill the right-hand column.
    QGridLayout* grid = bookGrid;
    int row = 0;
    auto add = [&](const QString& caption, QWidget* w, int span = 1) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        grid->addWidget(w, row, 1, 1, span);
        ++row;
    };
    auto addRow = [&](const QString& caption, std::initializer_list<QWidget*> widgets) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        auto* line = new QHBoxLayout;
        for (QWidget* w : widgets)
            line->addWidget(w);
        line->addStretch();
        grid->addLayout(line, row, 1, 1, 3);
        ++row;
    };
    add(QStringLiteral("Empresa:"), frame->todas_as_empresas, 3);
    add(QStringLiteral("Filial:"), frame->todas_as_filiais, 3);
    addRow(QStringLiteral("Exercício:"),
           {exercicio, new QLabel(QStringLiteral("Plano de Contas:"), this), pco_sped, consolidar});
    addRow(QStringLiteral("Período:"), {frame->com1, new QLabel(QStringLiteral("a"), this), frame->com2});
    addRow(QStringLiteral("Município:"), {frame->municipio});
    addRow(QStringLiteral("Nº do Livro:"), {livro});
    addRow(QStringLiteral("Lançamentos em 31/12 para Apuração de Resultado (documentos):"), {doc1, doc2, doc3});
    addRow(QStringLiteral("Lançamentos Exercício Anterior (documentos):"), {doc1_ant, doc2_ant, doc3_ant});
    add(QStringLiteral("Forma de Escrituração:"), for1, 3);
    addRow(QStringLiteral("Instituição responsábel:"), {ins1, new QLabel(QStringLiteral("Código:"), this), ins2});
    add(QStringLiteral("Código da Instituição:"), cir, 3);
    // The empty row after the last one takes the spare height, so the rows above stay together at
    // the top.
    bookGrid->setRowStretch(row, 1);
    grid = layoutGrid;
    row = 0;
    add(QStringLiteral("Layout:"), lay1, 3);
    add(QStringLiteral("Finalidade:"), lay2, 3);
    add(QStringLiteral("Empresa:"), lay3, 3);
    addRow(QStringLiteral("Hash Subst:"), {lay4, new QLabel(QStringLiteral("NIRE Subst:"), this), lay5});
    add(QStringLiteral("Indicador:"), lay6, 3);
    add(QStringLiteral("Situação:"), lay2a, 3);
    add(QStringLiteral("Tipo Escrituração:"), config1, 3);
    add(QStringLiteral("Plano Contas:"), config2, 3);
    add(QStringLiteral("Referencial:"), config3, 3);
    addRow(QStringLiteral("Nº Junta Comercial:"), {reg1, new QLabel(QStringLiteral("Arquivamento:"), this), reg2});
    layoutGrid->setRowStretch(row, 1);

    auto* destination = new QGroupBox(QStringLiteral("Destino"), this);
    auto* destinationLayout = new QGridLayout(destination);
    destinationLayout->addWidget(new QLabel(QStringLiteral("Pasta:"), destination), 0, 0);
    destinationLayout->addWidget(frame->diretor, 0, 1);
    destinationLayout->addWidget(frame->escolher, 0, 2);
    destinationLayout->addWidget(new QLabel(QStringLiteral("Arquivo:"), destination), 1, 0);
    destinationLayout->addWidget(frame->arquivo, 1, 1, 1, 2);
    // The error list spans the same two rows and three columns as the folder and file name
    // controls, so it needs no extra room but lies over them while visible.
    destinationLayout->addWidget(frame->erros, 0, 0, 2, 3);

    auto* progressLine = new QHBoxLayout;
    progressLine->addWidget(frame->status0);
    progressLine->addWidget(frame->guia, 1);
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    columns->addLayout(bookGrid);
    columns->addLayout(layoutGrid);
    layout->addLayout(columns);
    layout->addWidget(destination);
    layout->addLayout(progressLine);
    layout->addWidget(frame->status);
    layout->addWidget(frame->Processar);

    for (QWidget* w : std::initializer_list<QWidget*> {exercicio, consolidar, livro,   doc1,    doc2,    doc3, ins1,
                                                       ins2,      cir,        lay1,    lay2,    lay3,    lay4, lay5,
                                                       lay6,      lay2a,      config1, config2, config3, reg1, reg2})
        w->installEventFilter(enterMovesToNextControlFilter());

    connect(exercicio, &TTextEdit::exited, this, &TT_sped::exercicioExit);
    connect(lay2a, &QComboBox::activated, this, &TT_sped::lay2aClick);
    // ins1Click looks at ins1 alone, so a choice in one of the other four lists just applies the
    // same state to ins2 again.
    for (QComboBox* box : {ins1, lay1, config1, config2, config3})
        connect(box, &QComboBox::activated, this, &TT_sped::ins1Click);
    connect(frame->Processar, &QPushButton::clicked, this, &TT_sped::ProcessarClick);

    frame->Processar->setEnabled(false);
    StatutoryFrame::paintEditable(pco_sped, false);
    for (QLineEdit* e : {doc1_ant, doc2_ant, doc3_ant})
        StatutoryFrame::paintEditable(e, false);
    // activated is emitted for a choice by the user, not for an index set by code. Both handlers
    // are therefore called once by hand to bring com1 and ins2 in line with the default entries.
    lay2aClick();
    ins1Click();
}

// The identity is read after the frame's own activation. An invalid board date becomes an empty
// field, while 5 March 2001 is shown as 05/03/2001.
void TT_sped::FormActivate()
{
    frame->FormActivate();
    const StatutoryIdentity& id = frame->identity();
    if (id.found) {
        reg1->setText(id.boardNumber);
        reg2->setText(id.boardDate.isValid() ? id.boardDate.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    }
}

// What depends on the year is emptied and Processar disabled before any lookup, so a blank or
// unknown year cannot keep the plan or period of the one before. A failed lookup clears the year
// and puts the focus back on it.
void TT_sped::exercicioExit()
{
    pco_sped->clear();
    frame->com1->clear();
    frame->com2->clear();
    frame->arquivo->clear();
    frame->Processar->setEnabled(false);
    const QString year = exercicio->text().trimmed();
    if (year.isEmpty())
        return;
    // Company text 001 and year 2023 give ECD_001_2023.TXT. The extension is part of the field,
    // and ProcessarClick passes the text on unchanged.
    frame->arquivo->setText(QStringLiteral("ECD_") + session().CurrentCompany.text() + QLatin1Char('_') + year +
                            QStringLiteral(".TXT"));
    Connection& c = registers::sharedConnection();
    const auto fiscalYear = registers::FindFiscalYear(c, session().CurrentCompany, year);
    if (!fiscalYear) {
        dialogs::showMessage(QStringLiteral("Exercício Contabil não encontrado."));
        exercicio->clear();
        exercicio->setFocus();
        return;
    }
    pco_sped->setText(fiscalYear->plan);
    // Only the existence of the plan is tested; its description is not used.
    if (!registers::PlanDescription(c, pco_sped->text())) {
        dialogs::showMessage(QStringLiteral("Plano de Contas não encontrado !"));
        pco_sped->clear();
        exercicio->clear();
        exercicio->setFocus();
        return;
    }
    // The period starts as the whole calendar year. com2 must be set before LoadSaveSpedDocs is
    // called, because that method takes the year from it.
    frame->com1->setText(QStringLiteral("01/01/") + year);
    frame->com2->setText(QStringLiteral("31/12/") + year);
    if (!frame->municipio->isBlank()) {
        frame->Processar->setEnabled(true);
        LoadSaveSpedDocs(QStringLiteral("Ler"));
    }
}

// The start date can be edited only for an opening. The comparison uses the whole caption,
// trailing blank included, so it must match the entry in EcdStartSituations() exactly; a reworded
// caption would leave com1 read-only for openings too.
void TT_sped::lay2aClick()
{
    const bool opening = lay2a->currentText() == QLatin1String("1 Abertura ");
    frame->com1->setReadOnly(!opening);
    StatutoryFrame::paintEditable(frame->com1, opening);
}

// ins2 is open for each entry except the one that stands for no registration entity, again
// compared by its full text.
void TT_sped::ins1Click()
{
    const bool registered = ins1->currentText() != EcdNoRegistrationEntity();
    ins2->setEnabled(registered);
    StatutoryFrame::paintEditable(ins2, registered);
}

void TT_sped::LoadSaveSpedDocs(const QString& mode)
{
    Connection& c = registers::sharedConnection();
    // The year is cut from the date's text: "31/12/2023" from position 6 gives 2023. Text without
    // a number there gives 0.
    const int year = frame->com2->text().mid(6, 4).toInt();
    const QString company = session().CurrentCompany;
    // Any other mode reads, as "Ler" is not tested for. The braced values are positional: the book
    // first, then the three documents.
    if (mode == QLatin1String("Gravar")) {
        SaveSpedDocs(c,
                     company,
                     year,
                     {livro->text().trimmed(), doc1->text().trimmed(), doc2->text().trimmed(), doc3->text().trimmed()});
        return;
    }
    // A year without a stored row counts as an empty row, so the fields are blanked instead of
    // keeping the numbers of the year shown before.
    const SpedDocsRow current = ReadSpedDocs(c, company, year).value_or(SpedDocsRow {});
    livro->setText(current.book);
    doc1->setText(current.doc1);
    doc2->setText(current.doc2);
    doc3->setText(current.doc3);
    // For 2023 this is the row of 2022, of which only the documents are shown.
    const SpedDocsRow previous = ReadSpedDocs(c, company, year - 1).value_or(SpedDocsRow {});
    doc1_ant->setText(previous.doc1);
    doc2_ant->setText(previous.doc2);
    doc3_ant->setText(previous.doc3);
}

// Gathers the settings into one value, so the check and the generator work on the same data. Of
// the texts copied here, only the classifier mask and the municipality are trimmed.
EcdParams TT_sped::params() const
{
    const SessionState& s = session();
    EcdParams p;
    p.company = s.CurrentCompany;
    p.branch = s.CurrentBranch;
    p.companyName = s.CompanyName;
    p.classifierMask = s.ClassifierMask.text().trimmed();
    p.plan = pco_sped->text();
    p.consolidate = consolidar->isChecked();
    p.book = livro->text();
    p.doc1 = doc1->text();
    p.doc2 = doc2->text();
    p.doc3 = doc3->text();
    p.previousDoc1 = doc1_ant->text();
    p.previousDoc2 = doc2_ant->text();
    p.previousDoc3 = doc3_ant->text();
    p.bookForm = code(for1);
    // The entity's code is two characters long, unlike the one-character codes of the other lists.
    p.entity = code(ins1, 2);
    p.entityCode = ins2->text();
    p.referentialInstitution = code(cir);
    p.layout = lay1->currentIndex();
    p.purpose = code(lay2);
    p.companySize = code(lay3);
    p.replacedHash = lay4->text();
    p.nireIndicator = code(lay6);
    p.situation = code(lay2a);
    p.centralisation = code(config1);
    p.chartChange = code(config2);
    p.referentialChart = code(config3);
    p.boardNumber = reg1->text();
    p.boardDate = reg2->text();
    p.start = frame->com1->text();
    p.end = frame->com2->text();
    p.municipality = frame->municipio->text().trimmed();
    p.identity = frame->identity();
    return p;
}

// Only StatutoryFileError is handled here. Other exceptions leave the method, and run is destroyed
// on the way out.
void TT_sped::ProcessarClick()
{
    StatutoryFrame::Run run(*frame);
    if (run.refused())
        return;
    frame->status0->clear();
    const EcdParams p = params();
    if (const auto failure = CheckEcdParameters(p)) {
        // A failure in the book form or book number keeps the previous error list; any other
        // failed check clears it before the message. Only the book number gets the focus.
        if (failure->field != EcdCheckField::BookForm && failure->field != EcdCheckField::Book)
            frame->clearErrors();
        dialogs::showMessage(failure->message);
        if (failure->field == EcdCheckField::Book)
            livro->setFocus();
        return;
    }
    // The parameters have passed, so the previous run's errors go now, even if the destination is
    // then refused.
    frame->clearErrors();
    if (!frame->checkDestination())
        return;
    QStringList errors;
    try {
        errors = RunEcdGeneration(
            registers::sharedConnection(), p, frame->diretor->text(), frame->arquivo->text(), frame->progress());
    } catch (const StatutoryFileError& e) {
        frame->status0->clear();
        frame->guia->clear();
        dialogs::showMessage(QString::fromStdString(e.what()));
        return;
    }
    frame->status0->clear();
    dialogs::showMessage(QStringLiteral("Fim do Processo. Arquivo SPED gerado com Sucesso!"));
    // The generator returns these errors instead of throwing them, so a file can be reported as
    // generated and still have entries to look through.
    frame->showErrors(errors);
}
