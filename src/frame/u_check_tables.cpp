#include "frame/u_check_tables.h"

#include "frame/Contabil.h"
#include "platform/Dialogs.h"
#include "platform/WindowPlacement.h"
#include "schema/SchemaUpgrade.h"
#include "schema/UpgradeScript.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScopeGuard>

#include <stdexcept>

namespace {

constexpr int kClientWidth = 465;
constexpr int kClientHeight = 350;
constexpr int kTitleHeight = 62;
constexpr int kBottomHeight = 52;

Connection& mainConnection()
{
    TMenuPrinc* main = MenuPrinc();
    if (!main)
        throw std::logic_error("Tcheck_tables needs the main window's connection");
    return main->ZConnection1;
}

// The background of the result table: the form's colour fading to silver downwards.
class GradientPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, palette().color(QPalette::Window));
        gradient.setColorAt(1, QColor(0xC0, 0xC0, 0xC0));
        painter.fillRect(rect(), gradient);
    }
};

template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

TMyLabel3D* label3D(QWidget* parent, const char* name, const QString& text, T3DEffect effect, int pointSize)
{
    auto* label = named(new TMyLabel3D(parent), name);
    label->setText(text);
    label->setAStyle3D(effect);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(pointSize);
    label->setFont(font);
    return label;
}

QLabel* plainLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    auto* label = named(new QLabel(text, parent), name);
    label->setGeometry(geometry);
    return label;
}

} // namespace

Tcheck_tables::Tcheck_tables(QWidget* parent)
    : Tcheck_tables(mainConnection(), parent)
{
}

Tcheck_tables::Tcheck_tables(Connection& connection, QWidget* parent)
    : QDialog(parent)
    , m_connection(connection)
{
    setObjectName(QStringLiteral("Tcheck_tables"));
    setWindowTitle(QStringLiteral("Verificação de Tabelas e Índices"));
    placement::centreWhenShown(this);
    setFixedSize(kClientWidth, kClientHeight);

    auto* title = named(new QWidget(this), "titlePanel");
    title->setGeometry(0, 0, kClientWidth, kTitleHeight);
    titulo = label3D(title, "titulo", QStringLiteral("Check Tabelas e Índices"), T3DEffect::Raised3d, 14);
    titulo->setGeometry(10, 4, kClientWidth - 20, 30);
    cabeca = label3D(title, "cabeca", QString(), T3DEffect::Raised3d, 10);
    cabeca->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cabeca->setGeometry(10, 36, kClientWidth - 20, 22);

    const int tableHeight = kClientHeight - kTitleHeight - kBottomHeight;
    auto* table = named(new GradientPanel(this), "tablePanel");
    table->setGeometry(0, kTitleHeight, kClientWidth, tableHeight);
    resultado = label3D(table, "resultado", QStringLiteral("RESULTADO  DA  VERIFICAÇÃO"), T3DEffect::Raised3d, 11);
    resultado->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    resultado->setGeometry(10, 8, kClientWidth - 20, 24);
    acao = label3D(table, "acao", QStringLiteral("AÇÃO"), T3DEffect::Resit3d, 10);
    acao->setGeometry(20, 44, 200, 22);
    realizada = label3D(table, "realizada", QStringLiteral("REALIZADA"), T3DEffect::Resit3d, 10);
    realizada->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    realizada->setGeometry(240, 44, 100, 22);
    ok = label3D(table, "ok", QStringLiteral("OK"), T3DEffect::Resit3d, 10);
    ok->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ok->setGeometry(350, 44, 80, 22);

    struct Row
    {
        QLabel*& caption;
        const char* captionName;
        QString text;
        QLabel*& ran;
        const char* ranName;
        QLabel*& failed;
        const char* failedName;
    };
    const Row rows[] = {
        {criacao_tabelas, "criacao_tabelas", QStringLiteral("Criação de Tabelas"), ct1, "ct1", ct2, "ct2"},
        {criacao_indices, "criacao_indices", QStringLiteral("Criação de Índices"), ci1, "ci1", ci2, "ci2"},
        {alteracao_tabelas, "alteracao_tabelas", QStringLiteral("Alteração de Tabelas"), at1, "at1", at2, "at2"},
        {atualizacoes, "atualizacoes", QStringLiteral("Atualizações (Update)"), up1, "up1", up2, "up2"},
    };
    int y = 76;
    for (const Row& row : rows) {
        row.caption = plainLabel(table, row.captionName, row.text, QRect(20, y, 200, 20));
        row.ran = plainLabel(table, row.ranName, QStringLiteral("0"), QRect(240, y, 100, 20));
        row.failed = plainLabel(table, row.failedName, QStringLiteral("0"), QRect(350, y, 80, 20));
        y += 30;
    }
    for (QLabel* counter : counterLabels()) {
        counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        counter->hide();
    }

    auto* bottom = named(new QWidget(this), "bottomPanel");
    bottom->setGeometry(0, kClientHeight - kBottomHeight, kClientWidth, kBottomHeight);
    status = plainLabel(bottom, "status", QString(), QRect(8, 2, kClientWidth - 16, 18));
    SpeedButton1 = named(new QPushButton(QStringLiteral("Verificar agora"), bottom), "SpeedButton1");
    SpeedButton1->setGeometry(kClientWidth - 232, 22, 130, 26);
    ver = named(new QPushButton(QStringLiteral("Ver"), bottom), "ver");
    ver->setGeometry(kClientWidth - 96, 22, 88, 26);

    Memo1 = named(new QPlainTextEdit(this), "Memo1");
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->hide();

    // Covers the title and the table while shown, leaving the buttons reachable to hide it again.
    oracle = named(new QPlainTextEdit(this), "oracle");
    oracle->setGeometry(0, 0, kClientWidth, kClientHeight - kBottomHeight);
    oracle->setReadOnly(true);
    oracle->setLineWrapMode(QPlainTextEdit::NoWrap);
    oracle->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    oracle->setPlainText(schema::upgradeScriptText());
    oracle->hide();

    connect(SpeedButton1, &QPushButton::clicked, this, &Tcheck_tables::SpeedButton1Click);
    connect(ver, &QPushButton::clicked, this, &Tcheck_tables::verClick);
}

bool Tcheck_tables::event(QEvent* e)
{
    if (e->type() == QEvent::Show || e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

QList<QLabel*> Tcheck_tables::counterLabels() const
{
    return {ct1, ct2, ci1, ci2, at1, at2, up1, up2};
}

void Tcheck_tables::FormActivate()
{
    cabeca->setText(m_connection.protocol());
}

void Tcheck_tables::SpeedButton1Click()
{
    // The repaints below paint at once without taking input; a click that still reaches here
    // while a run is under way (from a nested event loop) is refused.
    if (m_running)
        return;
    m_running = true;
    const auto done = qScopeGuard([this] { m_running = false; });
    Memo1->clear();
    for (QLabel* counter : counterLabels())
        counter->show();

    schema::UpgradeProgress progress;
    progress.statementStarted = [this](const QString& text, const QStringList& statement) {
        Memo1->setPlainText(statement.join(QLatin1Char('\n')));
        status->setText(text);
        status->repaint();
    };
    progress.countersChanged = [this](const schema::UpgradeCounters& c) {
        const int values[] = {c.createTableRan,
                              c.createTableFailed,
                              c.createIndexRan,
                              c.createIndexFailed,
                              c.alterTableRan,
                              c.alterTableFailed,
                              c.updateRan,
                              c.updateFailed};
        const QList<QLabel*> labels = counterLabels();
        for (qsizetype i = 0; i < labels.size(); ++i) {
            const QString text = QString::number(values[i]);
            if (labels[i]->text() != text) {
                labels[i]->setText(text);
                labels[i]->repaint();
            }
        }
    };
    schema::runUpgrade(m_connection, cabeca->text(), oracle->toPlainText().split(QLatin1Char('\n')), progress);
    schema::runStepsAfterScript(m_connection, cabeca->text());

    Memo1->clear();
    status->clear();
    dialogs::showMessage(QStringLiteral("Fim da Verificação"));
}

void Tcheck_tables::verClick()
{
    oracle->setHidden(!oracle->isHidden());
    ver->setText(oracle->isHidden() ? QStringLiteral("Ver") : QStringLiteral("Omitir"));
}
