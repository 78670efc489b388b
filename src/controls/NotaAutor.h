#pragma once

#include "controls/EditCommon.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>

class QLabel;
class QScrollArea;
class QTimer;

// The hidden credits dialog "Nota do Autor" of the edit controls: a scroll box whose
// texts a 100 ms timer scrolls up in a loop; a click on the box closes it. Each control class has
// its variant (title size, scroll range and the point where the scrolling starts over, the blanks
// of the update line). The edit that opens it owns it.
class NotaAutor : public QDialog
{
    Q_OBJECT

public:
    NotaAutor(controls::EditKind kind, QWidget* owner);

    controls::EditKind kind() const { return m_kind; }
    QScrollArea* scrollBox() const { return m_scrollBox; }
    QTimer* timer() const { return m_timer; }
    const QList<QLabel*>& labels() const { return m_labels; }
    QLabel* picture() const { return m_picture; }

    // The scroll box's vertical range (910 for the text edit's dialog, 830 for the others) and
    // the position past which the scrolling starts over at 0 (632 and 552).
    int scrollRange() const { return m_range; }
    int resetLimit() const { return m_resetLimit; }
    int scrollPosition() const { return m_position; }

    // Modal, or whatever a test has put in its place.
    void showModal();

    // The texts the producer supplies: the author's name, e-mail address and development tool.
    static void setProducerTexts(const QString& author, const QString& email, const QString& tool);
    // Replaces the modal showing (for tests); an empty function puts it back.
    static void setShowForTests(std::function<void(NotaAutor&)> show);

public slots:
    // One timer tick: the position moves down by 4 and starts over at 0 once past the limit.
    void tick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* addLabel(int x, int y, int w, int h, const QString& text);

    controls::EditKind m_kind;
    QScrollArea* m_scrollBox = nullptr;
    QWidget* m_content = nullptr;
    QTimer* m_timer = nullptr;
    QList<QLabel*> m_labels;
    QLabel* m_picture = nullptr;
    int m_range = 0;
    int m_resetLimit = 0;
    int m_position = 0;
    bool m_pressed = false;
};
