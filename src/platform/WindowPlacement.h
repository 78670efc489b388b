#pragma once

class QSize;
class QString;
class QWidget;

// Where the program's windows open. Messages, questions and modal forms open over the window that
// asked for them, so that they are seen and take the keys typed next even when that window stays
// on top; forms that open centred are centred on the screen of the main window.
namespace placement {

// The window a message or modal form without an owner belongs to: the active window, else the
// active modal window, else the window of the focused widget, else the window last given the keys
// back after a modal window closed (while the window system has not confirmed it); nullptr when
// there is none.
QWidget* askingWindow();

// Makes a window about to be shown stack over asker's window: a window that the asker does not
// own is made transient for it (its parent stays as it is), and it stays on top when the asker's
// window does. Does nothing without an asker.
void stackOver(QWidget* window, QWidget* asker);

// Gives the keyboard back to a window once a modal window over it has closed (nothing when it is
// gone or hidden).
void reactivate(QWidget* window);

// The main window, whose screen the centred windows open on.
void setMainWindow(QWidget* window);
QWidget* mainWindow();

// Moves a window so that its frame is centred on the available area of the main window's screen
// (or of its own screen when there is no main window).
void centreOnScreen(QWidget* window);
// Centres the window every time it is shown (not when it is only restored from a minimised state).
void centreWhenShown(QWidget* window);

// Grows a window that shows more than it opened with (a panel shown over it) to at least the given
// size, as far as the available area of its screen allows with the window manager's frame, and
// moves it where its frame would leave that area. Never shrinks it. Returns its size then.
QSize growToShow(QWidget* window, const QSize& wanted);

// The platform's folder and save-file dialogs, opened over the window that asks; an empty text
// when the user cancels.
QString chooseFolder(QWidget* asker, const QString& title, const QString& start);
QString chooseSaveFile(QWidget* asker, const QString& title, const QString& filter);

} // namespace placement
