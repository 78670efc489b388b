/*
 * Collects a period and a choice of statuses, then runs a report with them on screen or on the
 * printer. Both output buttons start disabled, and i_dat1Exit enables them once the two dates are
 * valid. Either button then goes through visualizarClick, which copies the fields into the report
 * parameters and picks the destination from the button pressed. The order of the check boxes ties
 * captions, i_sit and the report's boxes together by index.
 */
#include "fiscal/u_ctb_pos_SEFAZ.h"

#include "controls/Data.h"
#include "controls/EditCommon.h"
#include "controls/EnterMovesToNextControl.h"
#include "fiscal/SefazPosition.h"
#include "fiscal/uqr_SEFAZ.h"
#include "frame/Contabil.h"
#include "frame/Generic.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Tctb_pos_SEFAZ::Tctb_pos_SEFAZ(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Tctb_pos_SEFAZ"));
    setWindowTitle(QStringLiteral("Posição das NFe - SEFAZ"));
    i_dat1 = new TDataEdit(this);
    i_dat1->setObjectName(QStringLiteral("i_dat1"));
    i_dat1->setTag(1);
    i_dat2 = new TDataEdit(this);
    i_dat2->setObjectName(QStringLiteral("i_dat2"));
    i_dat2->setTag(1);

    // Position is the meaning: caption i labels i_sit[i], which becomes params.boxes[i]. The array
    // needs as many captions as i_sit has elements, since the loop below is bounded by i_sit.
    static const char* const captions[] = {"Em aberto",
                                           "Manifestada - Material Recebido",
                                           "Manifestada - Aguardando Material",
                                           "Manifestada - Não Reconhecida",
                                           "Nota Fiscal - Aguardando Integração",
                                           "Nota Fiscal - Integrada",
                                           "Cancelada"};
    auto* statuses = new QGroupBox(QStringLiteral(" Situação (status) "), this);
    auto* statusLayout = new QVBoxLayout(statuses);
    for (size_t i = 0; i < i_sit.size(); ++i) {
        i_sit[i] = new QCheckBox(QString::fromUtf8(captions[i]), statuses);
        i_sit[i]->setObjectName(QStringLiteral("i_sit%1").arg(i));
        // With the boxes ticked from the start, the user narrows the report by unticking.
        i_sit[i]->setChecked(true);
        statusLayout->addWidget(i_sit[i]);
    }
    visualizar = new QPushButton(QStringLiteral("&Visualizar"), this);
    visualizar->setObjectName(QStringLiteral("visualizar"));
    imprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    imprimir->setObjectName(QStringLiteral("imprimir"));
    BitBtn2 = new QPushButton(QStringLiteral("&Cancelar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // No date has been typed yet, so neither output can run.
    visualizar->setEnabled(false);
    imprimir->setEnabled(false);

    auto* dates = new QGridLayout;
    dates->addWidget(new QLabel(QStringLiteral("Emissão Inicial:"), this), 0, 0);
    dates->addWidget(i_dat1, 0, 1);
    dates->addWidget(new QLabel(QStringLiteral("Emissão Final:"), this), 1, 0);
    dates->addWidget(i_dat2, 1, 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {visualizar, imprimir, BitBtn2})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addWidget(statuses);
    layout->addLayout(buttons);

    setTabOrder(i_dat1, i_dat2);
    for (QWidget* w : std::initializer_list<QWidget*> {i_dat1, i_dat2})
        w->installEventFilter(enterMovesToNextControlFilter());
    connect(i_dat1, &TDataEdit::exited, this, &Tctb_pos_SEFAZ::i_dat1Exit);
    connect(i_dat2, &TDataEdit::exited, this, &Tctb_pos_SEFAZ::i_dat1Exit);
    // The button is passed explicitly because both share one handler, which tells them apart by
    // this pointer.
    connect(visualizar, &QPushButton::clicked, this, [this] { visualizarClick(visualizar); });
    connect(imprimir, &QPushButton::clicked, this, [this] { visualizarClick(imprimir); });
    connect(BitBtn2, &QPushButton::clicked, this, &Tctb_pos_SEFAZ::BitBtn2Click);
}

// Runs on leaving either date and sets the buttons both ways: clearing a date and leaving the
// field disables them again.
void Tctb_pos_SEFAZ::i_dat1Exit()
{
    const bool both = dateOfField(i_dat1).isValid() && dateOfField(i_dat2).isValid();
    visualizar->setEnabled(both);
    imprimir->setEnabled(both);
}

// Does not check the dates again, so a caller other than the two buttons must make sure that both
// are valid.
void Tctb_pos_SEFAZ::visualizarClick(QObject* Sender)
{
    TMenuPrinc* main = MenuPrinc();
    if (!main)
        return;
    SefazReportParams params;
    params.company = session().CurrentCompany;
    params.companyName = session().CompanyName;
    params.producerName = ProducerName;
    params.today = controls::today();
    params.from = dateOfField(i_dat1);
    params.to = dateOfField(i_dat2);
    // Copies the ticks by index, so boxes[2] carries "Manifestada - Aguardando Material".
    for (size_t i = 0; i < i_sit.size(); ++i)
        params.boxes[i] = i_sit[i]->isChecked();
    report::PrintChoices choices;
    choices.destination = report::destinationFor(Sender, visualizar);
    // The report is a temporary that lives until run returns; the dialog stays open, and another
    // period can be run afterwards.
    Tqr_SEFAZ(main->ZConnection1, params).run(choices, this);
}

void Tctb_pos_SEFAZ::BitBtn2Click()
{
    close();
}
