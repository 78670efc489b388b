#include "journal/JournalForms.h"

#include "frame/FormRegistry.h"
#include "journal/Apura.h"
#include "journal/Cad_sal.h"
#include "journal/Dig_l.h"
#include "journal/Doc2.h"
#include "journal/Recalc.h"
#include "journal/Sd_inic.h"
#include "registers/LookupAnswers.h"

namespace journal {

namespace {

TT_Digl* entryForm()
{
    return frame::instanceOf<TT_Digl>(QStringLiteral("TT_Digl"));
}

// An answer into a field of the entry form, followed by that field's exit handler.
registers::LookupAnswer
entryFormAnswer(const char* keyField, TTextEdit* TT_Digl::*edit, void (TT_Digl::*exitHandler)(), bool focusOnReturn)
{
    registers::EditAnswer a;
    a.keyField = QString::fromLatin1(keyField);
    a.edit = [edit]() -> QWidget* {
        TT_Digl* f = entryForm();
        return f ? f->*edit : nullptr;
    };
    a.exitHandler = [exitHandler](QObject*) {
        if (TT_Digl* f = entryForm())
            (f->*exitHandler)();
    };
    if (focusOnReturn)
        a.focusOnReturn = a.edit;
    return registers::answerInto(a);
}

// An answer of the account lookup into a field of a long-lived form, followed by its exit handler.
template <typename Form>
registers::LookupAnswer accountAnswer(const char* formClass, TTextEdit* Form::*edit, void (Form::*exitHandler)())
{
    const QString name = QString::fromLatin1(formClass);
    registers::EditAnswer a;
    a.keyField = QStringLiteral("C_CO");
    a.edit = [name, edit]() -> QWidget* {
        Form* f = frame::instanceOf<Form>(name);
        return f ? f->*edit : nullptr;
    };
    a.exitHandler = [name, exitHandler](QObject*) {
        if (Form* f = frame::instanceOf<Form>(name))
            (f->*exitHandler)();
    };
    return registers::answerInto(a);
}

} // namespace

void registerJournalForms()
{
    frame::registerForm(QStringLiteral("TT_Digl"), [](QWidget* parent) { return new TT_Digl(parent); });
    frame::registerForm(QStringLiteral("TTdoc2"), [](QWidget* parent) { return new TTdoc2(parent); });
    frame::registerForm(QStringLiteral("TT_Apura"), [](QWidget* parent) { return new TT_Apura(parent); });
    frame::registerForm(QStringLiteral("TT_SdInic"), [](QWidget* parent) { return new TT_SdInic(parent); });
    frame::registerForm(QStringLiteral("TT_recalc"), [](QWidget* parent) { return new TT_recalc(parent); });
    frame::registerForm(QStringLiteral("TT_sal1"), [](QWidget* parent) { return new TT_sal1(parent); });
    registers::registerLookupAnswer(QStringLiteral("TTcco2"),
                                    QStringLiteral("H"),
                                    accountAnswer("TT_Apura", &TT_Apura::D_CON, &TT_Apura::D_CONExit));
    registers::registerLookupAnswer(QStringLiteral("TTcco2"),
                                    QStringLiteral("K"),
                                    accountAnswer("TT_SdInic", &TT_SdInic::Conta, &TT_SdInic::ContaExit));
    registers::registerLookupAnswer(
        QStringLiteral("TTcco2"), QStringLiteral("C"), accountAnswer("TT_sal1", &TT_sal1::Edesc, &TT_sal1::EdescExit));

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
}

} // namespace journal
