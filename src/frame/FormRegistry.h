#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

// The frame creates and opens forms that live in libraries above it. Each library registers its
// forms here by class name when the program starts; the frame asks the registry.
namespace frame {

using FormFactory = std::function<QWidget*(QWidget* parent)>;

void registerForm(const QString& className, FormFactory factory);
bool isFormRegistered(const QString& className);
// Takes a form class out of the registry (tests that register forms of their own).
void unregisterForm(const QString& className);
// A new instance of a registered form; nullptr when the class is not registered.
QWidget* createForm(const QString& className, QWidget* parent);

// The one global instance of a form class (long-lived forms, and forms kept after first use).
QWidget* formInstance(const QString& className);
void setFormInstance(const QString& className, QWidget* form);

// The long-lived forms that start-up creates, in their order.
const QStringList& longLivedForms();
// Creates each registered long-lived form once, in order, as the global instance.
void createLongLivedForms(QWidget* mainWindow);
// Forgets every instance (the main window destroys the forms it owns).
void clearFormInstances();

// Shows a form modally and returns when it closes: a dialog runs its own loop, any other form gets
// one for as long as it is shown.
void showModal(QWidget* form);
// What showModal does instead, for tests that must not block (an empty function restores it).
using ModalRunner = std::function<void(QWidget* form)>;
void setModalRunnerForTests(ModalRunner runner);

// Creates a new instance of a registered form owned by owner, shows it modally and frees it when it
// closes, also when showing it fails. Nothing happens for a class that is not registered.
void openModalForm(const QString& className, QWidget* owner);

template <typename Form> Form* instanceOf(const QString& className)
{
    return qobject_cast<Form*>(formInstance(className));
}

} // namespace frame
