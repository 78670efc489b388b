#include "frame/FormRegistry.h"

#include "platform/WindowPlacement.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QHash>
#include <QPointer>

#include <memory>

namespace frame {

namespace {

QHash<QString, FormFactory>& factories()
{
    static QHash<QString, FormFactory> f;
    return f;
}

QHash<QString, QPointer<QWidget>>& instances()
{
    static QHash<QString, QPointer<QWidget>> i;
    return i;
}

ModalRunner& modalRunner()
{
    static ModalRunner runner;
    return runner;
}

// Ends a local event loop when the form it watches is hidden or destroyed.
class CloseWatcher : public QObject
{
public:
    CloseWatcher(QWidget* form, QEventLoop& loop)
        : QObject(form)
        , m_loop(loop)
    {
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide)
            m_loop.quit();
        return false;
    }

private:
    QEventLoop& m_loop;
};

// Runs a form modally, once it has been placed over the window it opens from.
void runModal(QWidget* form)
{
    if (modalRunner()) {
        modalRunner()(form);
        return;
    }
    if (auto* dialog = qobject_cast<QDialog*>(form)) {
        dialog->exec();
        return;
    }
    QPointer<QWidget> guard(form);
    const Qt::WindowModality before = form->windowModality();
    form->setWindowFlag(Qt::Window, true);
    form->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    auto* watcher = new CloseWatcher(form, loop);
    QObject::connect(form, &QObject::destroyed, &loop, &QEventLoop::quit);
    form->show();
    form->raise();
    form->activateWindow();
    loop.exec(QEventLoop::DialogExec);
    if (guard) {
        delete watcher;
        guard->setWindowModality(before);
    }
}

} // namespace

void showModal(QWidget* form)
{
    if (!form)
        return;
    // Opened over the window that asked, also when that window stays on top; that window has the
    // keys again when the form closes.
    const QPointer<QWidget> asker = placement::askingWindow();
    placement::stackOver(form, asker);
    runModal(form);
    placement::reactivate(asker);
}

void openModalForm(const QString& className, QWidget* owner)
{
    std::unique_ptr<QWidget> form(createForm(className, owner));
    if (!form)
        return;
    form->setWindowFlag(Qt::Window, true);
    const QPointer<QWidget> asker = owner ? owner->window() : nullptr;
    placement::stackOver(form.get(), asker);
    runModal(form.get());
    form.reset();
    placement::reactivate(asker);
}

void setModalRunnerForTests(ModalRunner runner)
{
    modalRunner() = std::move(runner);
}

void registerForm(const QString& className, FormFactory factory)
{
    factories().insert(className, std::move(factory));
}

bool isFormRegistered(const QString& className)
{
    return factories().contains(className);
}

void unregisterForm(const QString& className)
{
    factories().remove(className);
}

QWidget* createForm(const QString& className, QWidget* parent)
{
    const auto it = factories().constFind(className);
    if (it == factories().constEnd())
        return nullptr;
    QWidget* w = (*it)(parent);
    if (w && w->objectName().isEmpty())
        w->setObjectName(className);
    return w;
}

QWidget* formInstance(const QString& className)
{
    return instances().value(className);
}

void setFormInstance(const QString& className, QWidget* form)
{
    instances().insert(className, form);
}

const QStringList& longLivedForms()
{
    static const QStringList order = {
        QStringLiteral("TT_Digl"),        QStringLiteral("TT_Emp"),       QStringLiteral("TT_cco"),
        QStringLiteral("TT_cce"),         QStringLiteral("TT_Param"),     QStringLiteral("TAboutBox"),
        QStringLiteral("TT_his"),         QStringLiteral("TT_exe1"),      QStringLiteral("TT_sal1"),
        QStringLiteral("TT_mes1"),        QStringLiteral("TT_Exclusao"),  QStringLiteral("TT_Apura"),
        QStringLiteral("TT_i_entra"),     QStringLiteral("TT_i_saida"),   QStringLiteral("TT_reclass"),
        QStringLiteral("TT_livroe"),      QStringLiteral("TT_SdInic"),    QStringLiteral("Tlivro_saida"),
        QStringLiteral("Tlivro_entrada"), QStringLiteral("TT_Exclusao2"), QStringLiteral("TT_Visualizar"),
        QStringLiteral("TT_i_entra2"),    QStringLiteral("Tgerar_ICMS"),  QStringLiteral("TT_Plano1"),
        QStringLiteral("TT_Digl2"),       QStringLiteral("TT_partida"),   QStringLiteral("TCAD_FILIAIS"),
        QStringLiteral("Tqr_int_pagto"),
    };
    return order;
}

void createLongLivedForms(QWidget* mainWindow)
{
    for (const QString& name : longLivedForms()) {
        if (formInstance(name) || !isFormRegistered(name))
            continue;
        QWidget* w = createForm(name, mainWindow);
        if (w) {
            // Owned by the main window but shown as a window of its own.
            w->setWindowFlag(Qt::Window, true);
            w->hide();
        }
        setFormInstance(name, w);
    }
}

void clearFormInstances()
{
    instances().clear();
}

} // namespace frame
