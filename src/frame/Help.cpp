#include "frame/Help.h"

#include "frame/Generic.h"
#include "platform/Dialogs.h"
#include "platform/Launcher.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QVariant>
#include <QWidget>

namespace frame {

namespace {

const char* const kHelpContext = "helpContext";

QString& helpFileName()
{
    static QString name;
    return name;
}

HelpViewer& viewerForTests()
{
    static HelpViewer viewer;
    return viewer;
}

// The topic for F1 where the key was pressed: the highlighted item of an open menu, else the
// focused control or the nearest of its parents that has one.
int contextAt(QObject* receiver)
{
    if (auto* menu = qobject_cast<QMenu*>(receiver)) {
        for (QObject* o = menu->activeAction(); o; o = o->parent()) {
            if (auto* action = qobject_cast<QAction*>(o); action && helpContext(action) > 0)
                return helpContext(action);
            if (auto* m = qobject_cast<QMenu*>(o); m && helpContext(m->menuAction()) > 0)
                return helpContext(m->menuAction());
        }
        return 0;
    }
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (helpContext(w) > 0)
            return helpContext(w);
    return 0;
}

class HelpKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1 ||
            !watched->isWidgetType())
            return false;
        openHelp(contextAt(watched));
        return true;
    }
};

} // namespace

QString helpFile()
{
    return helpFileName();
}

void setHelpFile(const QString& name)
{
    helpFileName() = name;
}

void setHelpContext(QObject* object, int context)
{
    object->setProperty(kHelpContext, context);
}

int helpContext(const QObject* object)
{
    return object ? object->property(kHelpContext).toInt() : 0;
}

void openHelp(int context)
{
    const QString path = QDir(session().ExeDir).filePath(helpFile());
    // A generic viewer opens the file; the topic can only be passed to a viewer that takes one.
    const bool opened = viewerForTests() ? viewerForTests()(path, context) : launcher::openWithDesktop(path);
    if (!opened)
        dialogs::showMessage(QStringLiteral("Não foi possível abrir o arquivo de ajuda %1.").arg(helpFile()));
}

void setHelpViewerForTests(HelpViewer viewer)
{
    viewerForTests() = std::move(viewer);
}

void installHelpKey()
{
    static HelpKeyFilter* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new HelpKeyFilter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace frame
