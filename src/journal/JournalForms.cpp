#include "journal/JournalForms.h"

#include "frame/FormRegistry.h"
#include "journal/Dig_l.h"
#include "journal/Doc2.h"
#include "journal/Exc.h"
#include "journal/Exc2.h"
#include "registers/LookupAnswers.h"

namespace journal {

namespace {

TT_Digl* entryForm()
{
    return frame::instanceOf<TT_Digl>(QStringLiteral("TT_Digl"));
}

// An answer into a field of a journal form's global instance, followed by that field's exit handler.
template <typename Form>
registers::LookupAnswer formAnswer(const char* formClass,
                                   const char* keyField,
                                   TTextEdit* Form::*edit,
                                   void (Form::*exitHandler)(),
                                   bool focusOnReturn)
{
    const QString name = QString::fromLatin1(formClass);
    registers::EditAnswer a;
    a.keyField = QString::fromLatin1(keyField);
    a.edit = [name, edit]() -> QWidget* {
        Form* f = frame::instanceOf<Form>(name);
        return f ? f->*edit : nullptr;
    };
    a.exitHandler = [name, exitHandler](QObject*) {
        if (Form* f = frame::instanceOf<Form>(name))
            (f->*exitHandler)();
    };
    if (focusOnReturn)
        a.focusOnReturn = a.edit;
    return registers::answerInto(a);
}

registers::LookupAnswer
entryFormAnswer(const char* keyField, TTextEdit* TT_Digl::*edit, void (TT_Digl::*exitHandler)(), bool focusOnReturn)
{
    return formAnswer<TT_Digl>("TT_Digl", keyField, edit, exitHandler, focusOnReturn);
}

// The document lookup's answer to a form that lists a posted document: number and batch written,
// then the batch focused, so that leaving it lists the document.
template <typename Form> void registerDocumentAnswer(const char* formClass, const char* letter)
{
    const QString name = QString::fromLatin1(formClass);
    registerDocumentLookupDate(QString::fromLatin1(letter), [name]() -> std::optional<QDate> {
        Form* f = frame::instanceOf<Form>(name);
        return f ? f->documentDate() : std::nullopt;
    });
    registers::LookupAnswer document;
    document.ok = [name](const registers::LookupRow& row, QObject*, QWidget*) {
        Form* f = frame::instanceOf<Form>(name);
        if (!f || row.isEmpty())
            return;
        f->D_LAN->setText(row.value(QStringLiteral("D_DOC")));
        f->D_LOT->setText(row.value(QStringLiteral("D_LOT")));
        f->D_LOT->setFocus(Qt::OtherFocusReason);
    };
    registers::registerLookupAnswer(QStringLiteral("TTdoc2"), QString::fromLatin1(letter), document);
}

} // namespace

void registerJournalForms()
{
    frame::registerForm(QStringLiteral("TT_Digl"), [](QWidget* parent) { return new TT_Digl(parent); });
    frame::registerForm(QStringLiteral("TTdoc2"), [](QWidget* parent) { return new TTdoc2(parent); });

    registers::registerLookupAnswer(QStringLiteral("TTcco2"),
                                    QStringLiteral("B"),
                                    entryFormAnswer("C_CO", &TT_Digl::D_CON, &TT_Digl::D_CONExit, true));
    registers::registerLookupAnswer(QStringLiteral("TThis2"),
                                    QStringLiteral("B"),
                                    entryFormAnswer("H_CO", &TT_Digl::D_CHI, &TT_Digl::D_CHIExit, false));
    registers::registerLookupAnswer(QStringLiteral("TTcce2"),
                                    QStringLiteral("B"),
                                    entryFormAnswer("CC_CO", &TT_Digl::D_CCU, &TT_Digl::D_CCUExit, true));

    registerDocumentLookupDate(QStringLiteral("A"), []() -> std::optional<QDate> {
        TT_Digl* f = entryForm();
        return f ? f->documentDate() : std::nullopt;
    });
    registers::LookupAnswer document;
    document.ok = [](const registers::LookupRow& row, QObject*, QWidget*) {
        TT_Digl* f = entryForm();
        if (!f || row.isEmpty())
            return;
        f->D_LAN->setText(row.value(QStringLiteral("D_DOC")));
        f->D_LOT->setText(row.value(QStringLiteral("D_LOT")));
        // Leaving the batch then loads the chosen document.
        f->D_LOT->setFocus(Qt::OtherFocusReason);
    };
    registers::registerLookupAnswer(QStringLiteral("TTdoc2"), QStringLiteral("A"), document);

    frame::registerForm(QStringLiteral("TT_Exclusao"), [](QWidget* parent) { return new TT_Exclusao(parent); });
    frame::registerForm(QStringLiteral("TT_Exclusao2"), [](QWidget* parent) { return new TT_Exclusao2(parent); });
    registerDocumentAnswer<TT_Exclusao>("TT_Exclusao", "B");
    registerDocumentAnswer<TT_Exclusao2>("TT_Exclusao2", "C");
    registers::registerLookupAnswer(
        QStringLiteral("TTcco2"),
        QStringLiteral("I"),
        formAnswer<TT_Exclusao2>("TT_Exclusao2", "C_CO", &TT_Exclusao2::con_n, &TT_Exclusao2::con_nExit, false));
}

} // namespace journal
