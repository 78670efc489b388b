#include "controls/NotaAutor.h"

#include "platform/WindowPlacement.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPalette>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

struct ProducerTexts
{
    QString author = QStringLiteral("Valmora Software");
    QString email;
    QString tool = QStringLiteral("C++20 e Qt 6");
};

ProducerTexts& producer()
{
    static ProducerTexts p;
    return p;
}

std::function<void(NotaAutor&)>& showHook()
{
    static std::function<void(NotaAutor&)> f;
    return f;
}

QFont pixelFont(const QString& family, int pixels)
{
    QFont f(family);
    f.setPixelSize(pixels);
    return f;
}

} // namespace

NotaAutor::NotaAutor(controls::EditKind kind, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_kind(kind)
{
    using controls::EditKind;
    const bool textEdit = kind == EditKind::Text;
    m_range = textEdit ? 910 : 830;
    m_resetLimit = textEdit ? 632 : 552;

    setObjectName(QStringLiteral("NotaAutor"));
    setWindowTitle(QStringLiteral("Nota do Autor"));
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    move(149, 111);
    setFixedSize(336, 281);

    m_scrollBox = new QScrollArea(this);
    m_scrollBox->setObjectName(QStringLiteral("ScrollBox1"));
    m_scrollBox->setGeometry(0, 0, 353, 281);
    m_scrollBox->setFont(pixelFont(QStringLiteral("Arial"), 13));
    m_scrollBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollBox->setWidgetResizable(true);
    QPalette silver = m_scrollBox->palette();
    silver.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    m_scrollBox->setPalette(silver);
    m_scrollBox->viewport()->setPalette(silver);
    m_scrollBox->viewport()->setAutoFillBackground(true);

    m_content = new QWidget;
    m_content->setPalette(silver);
    m_content->setAutoFillBackground(true);
    m_content->setMinimumHeight(m_range);
    m_scrollBox->setWidget(m_content);

    const QString title = QStringLiteral("Valmora Software Ltda");
    QFont titleFont = pixelFont(QStringLiteral("Century Gothic"), textEdit ? 22 : 23);
    titleFont.setBold(true);
    QLabel* highlight = addLabel(16, 280, 304, 33, title);
    highlight->setFont(titleFont);
    QPalette white = highlight->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    highlight->setPalette(white);
    QLabel* front = addLabel(15, 279, 304, 33, title); // transparent, over the first one
    front->setFont(titleFont);

    addLabel(24, 344, 280, 16, QStringLiteral("Este Sistema foi desenvolvido integralmente por:"));
    QLabel* author = addLabel(76, 384, 176, 16, producer().author);
    QFont bold = author->font();
    bold.setBold(true);
    author->setFont(bold);
    addLabel(92, 400, 132, 16, producer().email);
    QLabel* features = addLabel(24, 464, 91, 16, QStringLiteral("Características:"));
    QFont italic = features->font();
    italic.setItalic(true);
    italic.setUnderline(true);
    features->setFont(italic);
    addLabel(24, 488, 261, 16, producer().tool);
    addLabel(24, 504, 175, 16, QStringLiteral("para ambiente Windows98 ou superior"));
    const QString blanks(kind == EditKind::Currency ? 4 : 6, QLatin1Char(' '));
    addLabel(24, 520, 191, 16, QStringLiteral("Última Atualização:") + blanks + QStringLiteral("Mar 2003"));
    addLabel(24, 536, 67, 16, QStringLiteral("Versão: 2.4"));

    m_picture = new QLabel(m_content);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setAttribute(Qt::WA_NoMousePropagation);
    const QPixmap bitmap(QStringLiteral(":/KTZ_ASS"));
    if (bitmap.isNull()) {
        m_picture->setGeometry(176, 555, 107, 60);
    } else {
        m_picture->setPixmap(bitmap);
        m_picture->setGeometry(176, 555, bitmap.width(), bitmap.height());
    }

    m_scrollBox->viewport()->installEventFilter(this);
    m_content->installEventFilter(this);

    m_timer = new QTimer(this);
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &NotaAutor::tick);
    m_timer->start();
}

QLabel* NotaAutor::addLabel(int x, int y, int w, int h, const QString& text)
{
    auto* label = new QLabel(text, m_content);
    label->setGeometry(x, y, w, h);
    // A click on a label is the label's, not the scroll box's.
    label->setAttribute(Qt::WA_NoMousePropagation);
    m_labels.append(label);
    return label;
}

void NotaAutor::tick()
{
    m_position += 4;
    if (m_position > m_resetLimit)
        m_position = 0;
    m_scrollBox->verticalScrollBar()->setValue(m_position);
}

bool NotaAutor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content || watched == m_scrollBox->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressed = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            auto* w = static_cast<QWidget*>(watched);
            if (m_pressed && me->button() == Qt::LeftButton && w->rect().contains(me->position().toPoint())) {
                m_pressed = false;
                close();
                return true;
            }
            m_pressed = false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void NotaAutor::showModal()
{
    if (showHook())
        showHook()(*this);
    else {
        placement::stackOver(this, placement::askingWindow());
        exec();
    }
}

void NotaAutor::setProducerTexts(const QString& author, const QString& email, const QString& tool)
{
    producer() = {author, email, tool};
}

void NotaAutor::setShowForTests(std::function<void(NotaAutor&)> show)
{
    showHook() = std::move(show);
}
