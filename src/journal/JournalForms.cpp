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

TT_Digl2* singleEntryForm()
{
    return frame::instanceOf<TT_Digl2>(QStringLiteral("TT_Digl2"));
}

// An answer into a field of a journal form's global instance, followed by that field's exit handler.
template <typename Form>
registers::LookupAnswer formAnswer(
    Form* (*instance)(), const char* keyField, TTextEdit* Form::*edit, void (Form::*exitHandler)(), bool focusOnReturn)
{
    registers::EditAnswer a;
    a.keyField = QString::fromLatin1(keyField);
    a.edit = [instance, edit]() -> QWidget* {
        Form* f = instance();
        return f ? f->*edit : nullptr;
    };
    a.exitHandler = [instance, exitHandler](QObject*) {
        if (Form* f = instance())
            (f->*exitHandler)();
    };
    if (focusOnReturn)
        a.focusOnReturn = a.edit;
    return registers::answerInto(a);
}

registers::LookupAnswer
entryFormAnswer(const char* keyField, TTextEdit* TT_Digl::*edit, void (TT_Digl::*exitHandler)(), bool focusOnReturn)
{
    return formAnswer(&entryForm, keyField, edit, exitHandler, focusOnReturn);
}

// The single-entry journal's lookups answer with letters no other opener uses.
void registerSingleEntryAnswers()
{
    registers::registerLookupAnswer(QStringLiteral("TTcco2"),
                                    TT_Digl2::DebitLookupLetter,
                                    formAnswer(&singleEntryForm, "C_CO", &TT_Digl2::deb, &TT_Digl2::debExit, true));
    registers::registerLookupAnswer(QStringLiteral("TTcco2"),
                                    TT_Digl2::CreditLookupLetter,
                                    formAnswer(&singleEntryForm, "C_CO", &TT_Digl2::cre, &TT_Digl2::creExit, true));
    registers::registerLookupAnswer(QStringLiteral("TThis2"),
                                    TT_Digl2::HistoryLookupLetter,
                                    formAnswer(&singleEntryForm, "H_CO", &TT_Digl2::his, &TT_Digl2::hisExit, false));

    registerDocumentLookupDate(TT_Digl2::DocumentLookupLetter, []() -> std::optional<QDate> {
        TT_Digl2* f = singleEntryForm();
        return f ? f->documentDate() : std::nullopt;
    });
    registers::LookupAnswer document;
    document.ok = [](const registers::LookupRow& row, QObject*, QWidget*) {
        TT_Digl2* f = singleEntryForm();
        if (!f || row.isEmpty())
            return;
        f->doc->setText(row.value(QStringLiteral("D_DOC")));
        f->lote->setText(row.value(QStringLiteral("D_LOT")));
        // The chosen number is then taken as if typed and left.
        f->docExit();
    };
    registers::registerLookupAnswer(QStringLiteral("TTdoc2"), TT_Digl2::DocumentLookupLetter, document);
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
    registerSingleEntryAnswers();
}

} // namespace journal
