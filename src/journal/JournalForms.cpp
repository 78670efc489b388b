#include "journal/JournalForms.h"

#include "frame/FormRegistry.h"
#include "journal/Dig_l.h"
#include "journal/Dig_l2.h"
#include "journal/Doc2.h"
#include "journal/Partida.h"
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

} // namespace

void registerJournalForms()
{
    frame::registerForm(QStringLiteral("TT_Digl"), [](QWidget* parent) { return new TT_Digl(parent); });
    frame::registerForm(QStringLiteral("TTdoc2"), [](QWidget* parent) { return new TTdoc2(parent); });
    frame::registerForm(QStringLiteral("TT_Digl2"), [](QWidget* parent) { return new TT_Digl2(parent); });
    frame::registerForm(QStringLiteral("TT_partida"), [](QWidget* parent) { return new TT_partida(parent); });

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
