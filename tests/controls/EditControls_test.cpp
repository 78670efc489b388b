/*
 * Drives the text, integer, money, date, time and masked edits on a small form through real focus
 * changes, key clicks, pastes and mouse clicks, and checks what they show, store and signal. The
 * fixture pins what the controls take from outside (today's date, separators, date pattern) and
 * swaps the sound, the credits dialog and the message boxes for counters and records. A typical
 * test adds edits, shows the form, enters an edit, types or sets text, then leaves to the plain
 * neighbour edit, because trimming, parsing and validation run on the way out. The form has to be
 * shown and active before the first entry, or no focus events arrive. Rule tables carry most of
 * the expected values, with one row for each text and tag.
 */
#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/EnterMovesToNextControl.h"
#include "controls/Hora.h"
#include "controls/Inteiro.h"
#include "controls/MaskEdit.h"
#include "controls/NotaAutor.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Turns a literal into an amount for the tables. A literal that does not convert marks the running
// test as failed but does not stop it, so the caller goes on with whatever the amount then holds.
Currency money(const char* text)
{
    Currency c;
    EXPECT_TRUE(Currency::fromText(QString::fromLatin1(text), c)) << text;
    return c;
}

// A small form: the edit under test, and a plain edit to move the focus to.
class EditControls : public ::testing::Test
{
protected:
    // The separators and the date pattern are shared by all the edits and one test below swaps the
    // separators, so they are set afresh before each test rather than relied on from the one
    // before.
    void SetUp() override
    {
        // The fixed day is what the completed dates rest on: "15/  /    " becomes 15/03/2025 and
        // an empty date becomes 10/03/2025. Changing it means changing those expectations too.
        controls::setTodayForTests(QDate(2025, 3, 10));
        controls::setInformationSoundForTests([this] { ++sounds; });
        controls::setNumberSeparators(QLatin1Char('.'), QLatin1Char(','));
        controls::setDisplayDatePattern(QStringLiteral("dd/mm/yyyy"));
        // Stands in for the modal display of the credits dialog. Without it the key click that
        // completes the letter sequence would wait inside the dialog's own event loop and the test
        // would hang.
        NotaAutor::setShowForTests([this](NotaAutor& d) {
            ++creditsShown;
            lastCredits = &d;
        });
        // The neighbour edit goes into the layout first and stays its last item, since the edits
        // added later are inserted in front of it.
        layout = new QVBoxLayout(&form);
        other = new QLineEdit(&form);
        other->setObjectName(QStringLiteral("other"));
        layout->addWidget(other);
    }

    // The sound and credits hooks hold a pointer to this fixture, which is destroyed right after
    // the test. They are emptied here so that an edit of a later test cannot call into it.
    void TearDown() override
    {
        controls::setTodayForTests(QDate());
        controls::setInformationSoundForTests({});
        NotaAutor::setShowForTests({});
    }

    // Creates an edit owned by the form and wires it to the shared counters. All edits added this
    // way count together, so a test that must tell two edits apart connects its own handlers as
    // well. The text is copied inside the exit signal, which lets a test prove that it was already
    // normalised when the form's handler ran, not just afterwards.
    template <class Edit> Edit* add(int tag = 0, const char* name = "edit")
    {
        auto* e = new Edit(&form);
        e->setObjectName(QString::fromLatin1(name));
        e->setTag(tag);
        // Index count - 1 is the place just before the neighbour edit: with that edit alone in the
        // layout the index is 0, with one more edit it is 1.
        layout->insertWidget(layout->count() - 1, e);
        QObject::connect(e, &EditBase::entered, [this] { ++entries; });
        QObject::connect(e, &EditBase::exited, [this, e] {
            ++exits;
            textAtExit = e->text();
        });
        return e;
    }

    // Focus changes reach a widget only in an active window, so this comes before the first entry.
    // A failed wait ends this helper alone; the test that called it goes on.
    void showForm()
    {
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // The Tab reason matters: a focus change that carries the window activation reason counts as
    // neither an entry nor an exit.
    static void enter(QWidget* w) { w->setFocus(Qt::TabFocusReason); }
    void leave() { other->setFocus(Qt::TabFocusReason); }

    // Code sets the text, then the user enters and leaves the edit.
    void enterSetAndLeave(EditBase* e, const QString& text)
    {
        // Setting the text after the entry bypasses the key filter, so the exit also gets texts
        // that cannot be typed, such as "1.000" in an integer edit, whose filter drops the point.
        enter(e);
        e->setText(text);
        leave();
    }

    QWidget form;
    // The layout and the neighbour edit belong to the form through Qt's parent ownership and go
    // with it; nothing here deletes them.
    QVBoxLayout* layout = nullptr;
    QLineEdit* other = nullptr;
    // Keeps the texts of the messages instead of showing boxes, so a refused date does not stop
    // the test to wait for a click.
    dialogs::ScopedRecorder messages;
    int sounds = 0;
    int entries = 0;
    int exits = 0;
    QString textAtExit;
    int creditsShown = 0;
    // Becomes null by itself when the dialog is deleted, which is how the tests see whether an
    // edit has freed its dialog.
    QPointer<NotaAutor> lastCredits;
};

// ---- construction ----

TEST_F(EditControls, ConstructionShowsTheDefaults)
{
    TTextEdit text;
    EXPECT_EQ(text.size(), QSize(80, 23));
    EXPECT_EQ(text.text(), QString());
    EXPECT_EQ(text.maxLength(), 0);
    EXPECT_TRUE(text.alignment() & Qt::AlignLeft);
    TDataEdit date;
    EXPECT_EQ(date.size(), QSize(80, 23));
    EXPECT_EQ(date.text(), QStringLiteral("  /  /    "));
    // The mask text has three parts: the places, a 1 that keeps the literal slashes in the text,
    // and the blank character, a space. That is why an empty date reads as two slashes among
    // spaces and has ten characters, not none.
    EXPECT_EQ(date.editMask(), QStringLiteral("99/99/9999;1; "));
    TIntEdit integer;
    EXPECT_EQ(integer.size(), QSize(50, 23));
    EXPECT_EQ(integer.text(), QStringLiteral("0"));
    EXPECT_EQ(integer.value(), 0);
    EXPECT_EQ(integer.displayFormat(), QStringLiteral("0"));
    EXPECT_TRUE(integer.alignment() & Qt::AlignRight);
    TCurrencyEdit amount;
    EXPECT_EQ(amount.size(), QSize(100, 23));
    EXPECT_EQ(amount.text(), QStringLiteral("0.00"));
    EXPECT_EQ(amount.value(), Currency());
    // The first section shows zero and positive amounts, the one after the semicolon shows
    // negative amounts in brackets.
    EXPECT_EQ(amount.displayFormat(), QStringLiteral(",0.00;(,0.00)"));
    EXPECT_TRUE(amount.alignment() & Qt::AlignRight);
    THoraEdit time;
    EXPECT_EQ(time.size(), QSize(121, 25));
    EXPECT_EQ(time.text(), QStringLiteral("  :  "));
    // A new edit has an empty credits record, which is not the same as a record of three blanks:
    // the trigger letters do not count until some other character has been typed.
    EXPECT_EQ(text.creditsRecord(), QString());
}

TEST_F(EditControls, MaskedTextKeepsItsLengthWhateverCodeSets)
{
    TDataEdit date;
    // A slash in the text given closes its group, so "1/3/25" leaves the unused place of each
    // group blank. Without slashes the digits simply fill the places in turn, as the next case
    // shows.
    date.setText(QStringLiteral("1/3/25"));
    EXPECT_EQ(date.text(), QStringLiteral("1 /3 /25  "));
    date.setText(QStringLiteral("15032025"));
    EXPECT_EQ(date.text(), QStringLiteral("15/03/2025"));
    date.clear();
    EXPECT_EQ(date.text(), QStringLiteral("  /  /    "));
    // Through the base class too, and letters never reach a digit position.
    static_cast<QLineEdit&>(date).setText(QStringLiteral("ab/03/2025"));
    EXPECT_EQ(date.text(), QStringLiteral("  /03/2025"));
    THoraEdit time;
    time.setText(QStringLiteral("7:5"));
    EXPECT_EQ(time.text(), QStringLiteral("7 :5 "));
}

// ---- shared focus behaviour ----

TEST_F(EditControls, BoldWhileFocusedTextSelectedOnEntryThenOnEnter)
{
    auto* e = add<TTextEdit>(1);
    // The edit starts out italic to show that the entry sets the face to bold alone instead of
    // adding bold to what was there, and that the exit ends in a plain face without bringing the
    // italic back.
    QFont italic = e->font();
    italic.setItalic(true);
    e->setFont(italic);
    e->setText(QStringLiteral("abc"));
    showForm();
    bool boldAtEnter = false;
    QString selectedAtEnter;
    // Bold and selection are read inside the signal, because a check after the entry could not
    // tell whether they were in place before the form's handler ran.
    QObject::connect(e, &EditBase::entered, [&] {
        boldAtEnter = e->font().bold();
        selectedAtEnter = e->selectedText();
    });
    enter(e);
    EXPECT_EQ(entries, 1);
    EXPECT_TRUE(boldAtEnter);
    EXPECT_EQ(selectedAtEnter, QStringLiteral("abc"));
    EXPECT_FALSE(e->font().italic()); // bold alone
    leave();
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(e->font().bold());
    EXPECT_FALSE(e->font().italic());
}

TEST_F(EditControls, EntryOfDateAndNumericEditsSetsTheSeparators)
{
    auto* t = add<TTextEdit>(0, "t");
    auto* n = add<TIntEdit>(0, "n");
    showForm();
    // Swapped on purpose. Entering the text edit leaves the swap alone; entering the integer edit
    // puts back the point for decimals and the comma for thousands.
    controls::setNumberSeparators(QLatin1Char(','), QLatin1Char('.'));
    enter(t);
    EXPECT_EQ(controls::decimalSeparator(), QLatin1Char(','));
    enter(n);
    EXPECT_EQ(controls::decimalSeparator(), QLatin1Char('.'));
    EXPECT_EQ(controls::thousandSeparator(), QLatin1Char(','));
}

TEST_F(EditControls, WindowActivationIsNeitherEntryNorExit)
{
    auto* e = add<TTextEdit>(0);
    e->setMaxLength(3);
    showForm();
    enter(e);
    QTest::keyClicks(e, QStringLiteral("7"));
    // Sent by hand, as when the user switches to another window and back. A true exit would have
    // zero-filled "7" to "007", so the unchanged text shows that none of the exit work ran; the
    // real leave further down does fill it.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(e, &out);
    QFocusEvent in(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(e, &in);
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(e->text(), QStringLiteral("7"));
    leave();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(e->text(), QStringLiteral("007"));
}

TEST_F(EditControls, FormFindsItsEditsByNameAndExitSeesTheNormalisedText)
{
    auto* first = new TTextEdit(&form);
    first->setObjectName(QStringLiteral("cod_emp"));
    first->setMaxLength(3);
    auto* second = new TDataEdit(&form);
    second->setObjectName(QStringLiteral("data"));
    second->setTag(1);
    layout->insertWidget(0, first);
    layout->insertWidget(1, second);
    // With this filter Return moves the focus on like Tab. Qt's default tab order follows creation
    // order, so the code edit must be created before the date edit for Return to land on the date.
    for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(second)})
        w->installEventFilter(enterMovesToNextControlFilter());
    showForm();

    auto* codEmp = form.findChild<TTextEdit*>(QStringLiteral("cod_emp"));
    auto* data = form.findChild<TDataEdit*>(QStringLiteral("data"));
    ASSERT_EQ(codEmp, first);
    ASSERT_EQ(data, second);
    // The search matches type and name together: the name "data" exists, but on a date edit, so
    // looking for a text edit of that name finds nothing.
    EXPECT_EQ(form.findChild<TTextEdit*>(QStringLiteral("data")), nullptr);

    QString seen;
    QObject::connect(codEmp, &EditBase::exited, [&] { seen = codEmp->text(); });
    enter(codEmp);
    QTest::keyClicks(codEmp, QStringLiteral("1"));
    QTest::keyClick(codEmp, Qt::Key_Return);
    EXPECT_TRUE(data->hasFocus());
    EXPECT_EQ(seen, QStringLiteral("001"));
    EXPECT_EQ(codEmp->text(), QStringLiteral("001"));
}

// ---- key filter ----

struct FilterCase
{
    const char* control;
    int tag;
    const char* typed;
    const char* shown;
};

TEST_F(EditControls, KeyFilterByClassAndTag)
{
    // For text edits tag 0 takes digits only, while 1 and -1 let letters and the minus through.
    // The money edit turns a typed comma into the decimal point and drops brackets. In the masked
    // edits a refused key uses up no place: "1a5 0" gives day 15 and then 0 as the first digit of
    // the month.
    const std::vector<FilterCase> cases = {
        {"text", 0, "12ab3", "123"},
        {"text", 1, "ab1", "ab1"},
        {"text", -1, "x-y", "x-y"},
        {"int", 0, "-1a2.", "-12"},
        {"money", 0, "1,5x-", "1.5-"},
        {"money", 0, "(2)", "2"},
        {"date", 0, "1a5 0", "15/0 /    "},
        {"time", 0, "1x2:3", "12:3 "},
    };
    showForm();
    for (const FilterCase& c : cases) {
        const QString control = QString::fromLatin1(c.control);
        EditBase* e = nullptr;
        if (control == QLatin1String("text"))
            e = add<TTextEdit>(c.tag);
        else if (control == QLatin1String("int"))
            e = add<TIntEdit>(c.tag);
        else if (control == QLatin1String("money"))
            e = add<TCurrencyEdit>(c.tag);
        else if (control == QLatin1String("date"))
            e = add<TDataEdit>(c.tag);
        else
            e = add<THoraEdit>(c.tag);
        // A child added to a form that is already on screen stays hidden until it is shown, and a
        // hidden widget cannot take the focus.
        e->show();
        enter(e);
        QTest::keyClicks(e, QString::fromLatin1(c.typed));
        EXPECT_EQ(e->text(), QString::fromLatin1(c.shown)) << c.control << " " << c.typed;
        // Each row gets a new edit, so no text, selection or credits record is carried into the
        // next one.
        delete e;
    }
}

TEST_F(EditControls, FormKeyPressSeesTheFilteredKey)
{
    auto* e = add<TTextEdit>(0);
    showForm();
    // The handler runs for refused keys too and receives them as a null character. Typing "a1" and
    // Backspace therefore gives three calls: null, '1' and the backspace character.
    std::vector<QChar> keys;
    QObject::connect(e, &EditBase::keyPressed, [&](QChar& key) { keys.push_back(key); });
    enter(e);
    QTest::keyClicks(e, QStringLiteral("a1"));
    QTest::keyClick(e, Qt::Key_Backspace);
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_TRUE(keys[0].isNull());
    EXPECT_EQ(keys[1], QLatin1Char('1'));
    EXPECT_EQ(keys[2], QLatin1Char('\b'));
    EXPECT_EQ(e->text(), QString());
}

TEST_F(EditControls, FormKeyPressMayChangeTheKey)
{
    auto* e = add<TTextEdit>(1);
    showForm();
    // The key is passed by reference and what the handler leaves in it is what goes into the text,
    // so a form can alter a key on its way in.
    QObject::connect(e, &EditBase::keyPressed, [](QChar& key) { key = key.toUpper(); });
    enter(e);
    QTest::keyClicks(e, QStringLiteral("ab"));
    EXPECT_EQ(e->text(), QStringLiteral("AB"));
}

// ---- text edit ----

struct ZeroFillCase
{
    int tag;
    int maxLength;
    const char* text;
    const char* expected;
};

TEST_F(EditControls, TextEditTrimsAndZeroFillsByTag)
{
    // Blanks and control characters are trimmed from both ends first, then zeros fill the text up
    // to the maximum length: on the left for tags 0 and 1, on the right for -1, so " 12" and a tab
    // with length 5 become "12000". An empty text stays empty, and a maximum length of 0 means no
    // filling.
    const std::vector<ZeroFillCase> cases = {
        {0, 3, "7", "007"},
        {0, 3, "", ""},
        {0, 3, "   ", ""},
        {1, 2, "A", "0A"},
        {-1, 2, "1", "10"},
        {-1, 5, " 12\t", "12000"},
        {0, 0, "7", "7"},
        {0, 3, "123", "123"},
        {1, 3, "\x01 ab \x02", "0ab"},
    };
    for (const ZeroFillCase& c : cases)
        EXPECT_EQ(TTextEdit::normalised(QString::fromLatin1(c.text), c.tag, c.maxLength),
                  QString::fromLatin1(c.expected))
            << c.tag << " " << c.maxLength << " '" << c.text << "'";

    auto* e = add<TTextEdit>(0);
    e->setMaxLength(3);
    showForm();
    enter(e);
    QTest::keyClicks(e, QStringLiteral("7"));
    leave();
    EXPECT_EQ(e->text(), QStringLiteral("007"));
    EXPECT_EQ(textAtExit, QStringLiteral("007"));
    // Entering again selects the whole text, so a single Backspace removes all of "007".
    enter(e);
    QTest::keyClick(e, Qt::Key_Backspace);
    QTest::keyClicks(e, QStringLiteral("ab"));
    leave();
    EXPECT_EQ(e->text(), QString()); // letters cannot be typed; an empty edit stays empty
}

// ---- integer edit ----

struct IntCase
{
    const char* text;
    bool converts;
    int value;
};

TEST_F(EditControls, IntegerEditParsesOnExit)
{
    // No thousand separator is accepted, so "1.000" fails instead of becoming 1 or 1000. Reading
    // stops at a space, which makes "12 ab" 12, while a minus after a digit is an error. The last
    // two rows mark the upper limit of a 32-bit integer: one more than 2147483647 fails rather
    // than wrapping round.
    const std::vector<IntCase> cases = {
        {"-12", true, -12},
        {"1.000", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"1-2", false, 0},
        {"12 ab", true, 12},
        {"007", true, 7},
        {"2147483647", true, 2147483647},
        {"2147483648", false, 0},
    };
    for (const IntCase& c : cases) {
        int v = 99;
        EXPECT_EQ(TIntEdit::parse(QString::fromLatin1(c.text), v), c.converts) << c.text;
        // Only a successful parse has its result checked; the table says nothing about what the
        // variable holds after a failure.
        if (c.converts) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }

    auto* e = add<TIntEdit>();
    showForm();
    e->setValue(5);
    enterSetAndLeave(e, QStringLiteral("-12"));
    EXPECT_EQ(e->value(), -12);
    EXPECT_EQ(e->text(), QStringLiteral("-12"));
    EXPECT_EQ(sounds, 0);
    // A text that does not convert sounds once and puts the stored value back on show, here the
    // -12 of the previous exit and not the 5 set at the start. The exit signal still runs and the
    // focus moves on, unlike a refused date.
    enterSetAndLeave(e, QStringLiteral("1.000"));
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(e->value(), -12);
    EXPECT_EQ(e->text(), QStringLiteral("-12")); // the previous value shown again
    EXPECT_EQ(exits, 2);
    enterSetAndLeave(e, QString());
    EXPECT_EQ(sounds, 2);
    EXPECT_EQ(e->text(), QStringLiteral("-12"));
}

TEST_F(EditControls, IntegerValueWhileTypingAndSettingTheSameValue)
{
    auto* e = add<TIntEdit>();
    showForm();
    e->setValue(5);
    EXPECT_EQ(e->text(), QStringLiteral("5"));
    enter(e);
    QTest::keyClicks(e, QStringLiteral("7"));
    // The value changes on exit or through code, not with each key. Setting a value compares it
    // with the stored one and ignores the text, so setting 5 again leaves the typed "7" in place,
    // while setting 6 overwrites it.
    EXPECT_EQ(e->value(), 5); // still the previous value while typing
    e->setValue(5);
    EXPECT_EQ(e->text(), QStringLiteral("7")); // same value: nothing happens
    e->setValue(6);
    EXPECT_EQ(e->text(), QStringLiteral("6"));
    e->setDisplayFormat(QStringLiteral("#,##0"));
    EXPECT_EQ(e->text(), QStringLiteral("6")); // always plain digits
    e->setValue(-1234);
    EXPECT_EQ(e->text(), QStringLiteral("-1234"));
}

// ---- money edit ----

struct FormatCase
{
    const char* value;
    const char* pattern;
    const char* shown;
};

TEST_F(EditControls, MoneyFormatsWithDisplayFormat)
{
    // Up to three sections serve positive, negative and zero amounts. An empty negative section
    // falls back to the first one with a minus: -2.5 with "0.0;;..." shows "-2.5". Rounding comes
    // before the sign is decided, so -0.004 shows "0.00" without brackets, and halves round up:
    // 0.005 gives 0.01 and 12.5 gives 13. A comma in the pattern asks for thousand grouping, and
    // other text such as "R$ " is copied as it stands.
    const std::vector<FormatCase> cases = {
        {"1234.5", ",0.00;(,0.00)", "1,234.50"},
        {"-1234.5", ",0.00;(,0.00)", "(1,234.50)"},
        {"0", ",0.00;(,0.00)", "0.00"},
        {"1234567.891", ",0.00;(,0.00)", "1,234,567.89"},
        {"0.005", ",0.00;(,0.00)", "0.01"},
        {"-0.004", ",0.00;(,0.00)", "0.00"},
        {"-5", "#,##0.00", "-5.00"},
        {"999.999", "#,##0.00", "1,000.00"},
        {"12.5", "0", "13"},
        {"0.5", "#.##", ".5"},
        {"3", "0.00;-0.00;\"zero\"", "3.00"},
        {"0", "0.00;-0.00;\"zero\"", "zero"},
        {"-2.5", "0.0;;\"zero\"", "-2.5"},
        {"1.25", "", "1.25"},
        {"100", "R$ ,0.00", "R$ 100.00"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(controls::formatAmount(money(c.value), QString::fromLatin1(c.pattern)), QString::fromLatin1(c.shown))
            << c.value << " " << c.pattern;
}

struct ParseCase
{
    const char* text;
    bool converts;
    const char* value;
};

TEST_F(EditControls, MoneyParsesOnExit)
{
    // Brackets, a leading minus and a trailing minus all mean a negative amount. Commas are
    // skipped as thousand separators; a second decimal point, a lone minus or an empty text does
    // not convert.
    const std::vector<ParseCase> cases = {
        {"(1,234.50)", true, "-1234.5"},
        {"-1,234.5", true, "-1234.5"},
        {"1234.5-", true, "-1234.5"},
        {"1,234.50", true, "1234.5"},
        {".5", true, "0.5"},
        {"-", false, "0"},
        {"", false, "0"},
        {"12.3.4", false, "0"},
        {"abc", false, "0"},
    };
    for (const ParseCase& c : cases) {
        // Starting from 7 shows that a failed parse leaves the caller's amount untouched rather
        // than setting it to zero.
        Currency v = money("7");
        EXPECT_EQ(controls::parseAmount(QString::fromLatin1(c.text), v), c.converts) << c.text;
        EXPECT_EQ(v, c.converts ? money(c.value) : money("7")) << c.text;
    }

    auto* e = add<TCurrencyEdit>();
    showForm();
    enterSetAndLeave(e, QStringLiteral("(1,234.50)"));
    EXPECT_EQ(e->value(), money("-1234.5"));
    EXPECT_EQ(e->text(), QStringLiteral("(1,234.50)"));
    EXPECT_EQ(textAtExit, QStringLiteral("(1,234.50)"));
    enterSetAndLeave(e, QStringLiteral("12.3.4"));
    EXPECT_EQ(sounds, 1);
    EXPECT_EQ(e->value(), money("-1234.5"));
    EXPECT_EQ(e->text(), QStringLiteral("(1,234.50)"));
    EXPECT_EQ(exits, 2);
    enter(e);
    // The comma becomes a point in the key filter only. The parser would skip it as a thousand
    // separator and read "1234,5" as 12345, so this has to be typed, not set by code.
    QTest::keyClicks(e, QStringLiteral("1234,5")); // ',' typed as the decimal separator
    leave();
    EXPECT_EQ(e->value(), money("1234.5"));
    EXPECT_EQ(e->text(), QStringLiteral("1,234.50"));
}

TEST_F(EditControls, MoneyValueSetToTheSameValueDoesNotRedisplay)
{
    auto* e = add<TCurrencyEdit>();
    showForm();
    e->setValue(money("10"));
    EXPECT_EQ(e->text(), QStringLiteral("10.00"));
    enter(e);
    QTest::keyClicks(e, QStringLiteral("3"));
    e->setValue(money("10"));
    EXPECT_EQ(e->text(), QStringLiteral("3"));
    EXPECT_EQ(e->value(), money("10"));
    // The amounts are compared in full, not as displayed: 10.0001 differs from 10 in the fourth
    // decimal, so the typed "3" is replaced, although the result shows as "10.00" all the same.
    // The longer format then brings out the stored digits.
    e->setValue(money("10.0001"));
    EXPECT_EQ(e->text(), QStringLiteral("10.00"));
    e->setDisplayFormat(QStringLiteral("0.0000"));
    EXPECT_EQ(e->text(), QStringLiteral("10.0001"));
}

// ---- date edit ----

struct DateCase
{
    int tag;
    const char* text;
    const char* expected; // nullptr: refused
};

TEST_F(EditControls, DateEditCompletesValidatesAndExpands)
{
    // A missing month or year comes from the fixed day, but a missing day is refused. Two-digit
    // years split after 50: 50 becomes 2050 and 51 becomes 1951. February 29 passes in 2024 and is
    // refused in 2025. An entirely empty date becomes today under tag 0 and stays empty under tag
    // 1.
    const std::vector<DateCase> cases = {
        {0, "15/  /    ", "15/03/2025"},
        {0, "15/04/    ", "15/04/2025"},
        {0, "  /03/2025", nullptr},
        {0, "31/04/2025", nullptr},
        {0, "29/02/2024", "29/02/2024"},
        {0, "29/02/2025", nullptr},
        {0, "01/02/24  ", "01/02/2024"},
        {0, "01/02/51  ", "01/02/1951"},
        {0, "01/02/50  ", "01/02/2050"},
        {0, "01/02/99  ", "01/02/1999"},
        {0, "01/02/1999", "01/02/1999"},
        {0, "00/02/2025", nullptr},
        {0, "01/13/2025", nullptr},
        {0, "  /  /    ", "10/03/2025"},
        {1, "  /  /    ", "  /  /    "},
        {1, "15/  /    ", "15/03/2025"},
    };
    auto* e = add<TDataEdit>();
    showForm();
    for (const DateCase& c : cases) {
        e->setTag(c.tag);
        // One edit serves all the rows, so the counters and the recorded messages start from zero
        // in each; otherwise a refusal would still be counted in the next row.
        sounds = 0;
        exits = 0;
        messages->clear();
        enter(e);
        e->setText(QString::fromLatin1(c.text));
        leave();
        if (c.expected) {
            EXPECT_EQ(e->text(), QString::fromLatin1(c.expected)) << c.text;
            EXPECT_EQ(exits, 1) << c.text;
            EXPECT_EQ(textAtExit, QString::fromLatin1(c.expected)) << c.text;
            EXPECT_TRUE(messages->texts().isEmpty()) << c.text;
            EXPECT_TRUE(other->hasFocus()) << c.text;
        } else {
            // A refusal has four effects that belong together: one message, one sound, an emptied
            // edit that keeps the focus, and no exit signal, so the form's handler does not see a
            // bad date.
            EXPECT_EQ(messages->texts(), QStringList {QStringLiteral("Data informada, incoerente...")}) << c.text;
            EXPECT_EQ(e->text(), QStringLiteral("  /  /    ")) << c.text;
            EXPECT_EQ(sounds, 1) << c.text;
            EXPECT_EQ(exits, 0) << c.text;
            EXPECT_TRUE(e->hasFocus()) << c.text;
            leave(); // now empty: today's date, and the exit runs
            EXPECT_EQ(e->text(), QStringLiteral("10/03/2025")) << c.text;
            EXPECT_EQ(exits, 1) << c.text;
        }
    }
}

TEST_F(EditControls, RefusedDateKeepsTheFocusWithoutExitOrNeighbourEvents)
{
    auto* date = add<TDataEdit>(0, "date");
    auto* next = add<TTextEdit>(0, "next");
    showForm();
    int nextEntries = 0;
    int nextExits = 0;
    QObject::connect(next, &EditBase::entered, [&] { ++nextEntries; });
    QObject::connect(next, &EditBase::exited, [&] { ++nextExits; });
    int dateExits = 0;
    QObject::connect(date, &EditBase::exited, [&] { ++dateExits; });
    enter(date);
    QTest::keyClicks(date, QStringLiteral("31042025"));
    EXPECT_EQ(date->text(), QStringLiteral("31/04/2025"));
    // The refusal happens inside this call: the date edit takes the focus back before the call
    // returns. The neighbour must not signal an entry or an exit for its brief turn, or a form's
    // handlers would run for a field the user never reached.
    next->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(date->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), date);
    EXPECT_EQ(dateExits, 0);
    EXPECT_EQ(nextEntries, 0);
    EXPECT_EQ(nextExits, 0);
    EXPECT_EQ(messages->texts(), QStringList {QStringLiteral("Data informada, incoerente...")});
    // Typing goes on in the date edit; a valid date then leaves normally.
    QTest::keyClicks(date, QStringLiteral("300425"));
    EXPECT_EQ(date->text(), QStringLiteral("30/04/25  "));
    next->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(next->hasFocus());
    EXPECT_EQ(date->text(), QStringLiteral("30/04/2025"));
    EXPECT_EQ(dateExits, 1);
    EXPECT_EQ(nextEntries, 1);
}

TEST_F(EditControls, RefusedDateWithARealMessageBox)
{
    auto* date = add<TDataEdit>(0, "date");
    auto* next = add<TTextEdit>(0, "next");
    showForm();
    int nextEvents = 0;
    QObject::connect(next, &EditBase::entered, [&] { ++nextEvents; });
    QObject::connect(next, &EditBase::exited, [&] { ++nextEvents; });
    // The recorder is swapped for real boxes and kept aside. It is put back before the assertion
    // further down that can end the test early, so that the next test does not meet real boxes.
    auto previous = dialogs::setBackend(std::make_unique<dialogs::InteractiveBackend>());
    QString shown;
    QTimer closer;
    // The box runs its own event loop inside the focus change, so no statement after that change
    // can close it. A timer still fires within that loop and closes whatever modal window it
    // finds.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                shown = box->text();
            modal->close();
        }
    });
    closer.start(50);
    enter(date);
    date->setText(QStringLiteral("31/04/2025"));
    next->setFocus(Qt::TabFocusReason);
    closer.stop();
    dialogs::setBackend(std::move(previous));
    EXPECT_EQ(shown, QStringLiteral("Data informada, incoerente..."));
    // The window system gives the form back its activation (offscreen: the test does).
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_EQ(QApplication::focusWidget(), date);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(nextEvents, 0);
    // Still one entry and no exit, although the focus went to the box and came back: that round
    // trip is a matter of window activation, not of the user moving between fields.
    EXPECT_EQ(entries, 1);
    next->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(date->text(), QStringLiteral("10/03/2025"));
    EXPECT_EQ(exits, 1);
}

TEST_F(EditControls, DateTypedThroughTheMask)
{
    auto* e = add<TDataEdit>();
    showForm();
    e->setText(QStringLiteral("01/01/2001"));
    enter(e);
    EXPECT_EQ(e->selectedText(), QStringLiteral("01/01/2001"));
    QTest::keyClicks(e, QStringLiteral("15"));
    EXPECT_EQ(e->text(), QStringLiteral("15/  /    ")); // the selection went, the digits took the day
    // Backspace blanks the place of the 5 and leaves the slashes where they are. The 6 then takes
    // that place, and the exit completes day 16 with the fixed month and year.
    QTest::keyClick(e, Qt::Key_Backspace);
    EXPECT_EQ(e->text(), QStringLiteral("1 /  /    "));
    QTest::keyClicks(e, QStringLiteral("6"));
    leave();
    EXPECT_EQ(e->text(), QStringLiteral("16/03/2025"));
}

// A click in the empty part of a masked field, right of the mask or past the digits typed, puts the
// caret on the first blank place, where the digits typed next go; a click on a typed digit stays.
TEST_F(EditControls, ClickPastTheTypedDigitsOfAMaskGoesToTheFirstBlankPlace)
{
    // The caret column counts the literals too. After "12" the text is "12/  /    ", so the first
    // blank place is 3, past the slash; after "112223" in the longer mask it is 8, past six digits
    // and two points.
    const struct
    {
        const char* mask; // empty: the date edit
        const char* before;
        bool rightOfTheMask; // else on the last place of the mask
        int caret;
        const char* typed;
        const char* after;
    } cases[] = {
        {"", "", true, 0, "15032024", "15/03/2024"},
        {"", "12", true, 3, "03", "12/03/    "},
        {"", "1203", false, 6, "2024", "12/03/2024"},
        {"99.999.999/9999-99;1; ", "", true, 0, "11222333000181", "11.222.333/0001-81"},
        {"99.999.999/9999-99;1; ", "112223", false, 8, "33", "11.222.333/    -  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mask) + " / " + c.before);
        QWidget f;
        auto* box = new QVBoxLayout(&f);
        auto* start = new QLineEdit(&f);
        box->addWidget(start);
        EditBase* e = nullptr;
        if (*c.mask) {
            auto* m = new TMaskEdit(&f);
            m->setEditMask(QString::fromLatin1(c.mask));
            e = m;
        } else {
            auto* d = new TDataEdit(&f);
            // Tag 1 lets the date stay empty. Under tag 0 an exit would fill in today's date and
            // leave no blank place to click on.
            d->setTag(1);
            e = d;
        }
        // Wide enough to leave empty room to the right of the mask text, which the rows that click
        // beyond the mask need.
        e->setMinimumWidth(260);
        box->addWidget(e);
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        // An empty field is clicked into from another one; digits are typed first into the field,
        // which keeps the focus (leaving the date would complete it).
        if (*c.before) {
            e->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(e, QString::fromLatin1(c.before));
        } else {
            start->setFocus(Qt::TabFocusReason);
        }

        const int y = e->height() / 2;
        const int last = static_cast<int>(e->text().size()) - 1;
        int x = e->width() - 4;
        if (!c.rightOfTheMask) {
            // Character widths depend on the font, so the point is searched for from the left
            // edge: the first pixel whose caret position reaches the last place of the mask.
            x = 0;
            while (x < e->width() && e->cursorPositionAt(QPoint(x, y)) < last)
                ++x;
        }
        // Confirms that the chosen point is the one the row describes before clicking: beyond the
        // last character, or on it. Otherwise a change of font or width could make the row test
        // something else unnoticed.
        ASSERT_EQ(e->cursorPositionAt(QPoint(x, y)), c.rightOfTheMask ? last + 1 : last);
        QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(x, y));
        ASSERT_TRUE(e->hasFocus());
        EXPECT_EQ(e->cursorPosition(), c.caret);
        QTest::keyClicks(e, QString::fromLatin1(c.typed));
        EXPECT_EQ(e->text(), QString::fromLatin1(c.after));
    }

    // A click on a place already typed keeps the caret there.
    auto* e = add<TDataEdit>(1);
    showForm();
    enter(e);
    QTest::keyClicks(e, QStringLiteral("1203"));
    const int y = e->height() / 2;
    // The same search for caret position 1, between the two digits of the day. That place is
    // already filled, so the click leaves the caret there.
    int x = 0;
    while (x < e->width() && e->cursorPositionAt(QPoint(x, y)) < 1)
        ++x;
    QTest::mouseClick(e, Qt::LeftButton, {}, QPoint(x, y));
    EXPECT_EQ(e->cursorPosition(), 1);
}

TEST_F(EditControls, DateInAnotherDisplayPattern)
{
    QDate d;
    // The pattern decides which group is the day: "04/30/2025" is valid only with the month first.
    // Blanks at the end of a group are ignored, as in "1 /2 /24  ", but one between digits, as in
    // "2 4", makes the date unreadable.
    EXPECT_TRUE(controls::readDate(QStringLiteral("04/30/2025"), QStringLiteral("mm/dd/yyyy"), 2025, d));
    EXPECT_EQ(d, QDate(2025, 4, 30));
    EXPECT_TRUE(controls::readDate(QStringLiteral("1 /2 /24  "), QStringLiteral("dd/mm/yyyy"), 2025, d));
    EXPECT_EQ(d, QDate(2024, 2, 1));
    EXPECT_TRUE(controls::readDate(QStringLiteral("29/02/00"), QStringLiteral("dd/mm/yy"), 2025, d));
    EXPECT_EQ(d, QDate(2000, 2, 29));
    EXPECT_FALSE(controls::readDate(QStringLiteral("1 /2 /2 4 "), QStringLiteral("dd/mm/yyyy"), 2025, d));
    EXPECT_EQ(controls::formatDate(QDate(2025, 3, 10), QStringLiteral("dd/mm/yyyy")), QStringLiteral("10/03/2025"));
    EXPECT_EQ(controls::formatDate(QDate(2025, 3, 9), QStringLiteral("d/m/yy")), QStringLiteral("9/3/25"));
}

// ---- time edit ----

struct TimeCase
{
    int tag;
    const char* text;
    const char* expected; // nullptr: refused
};

TEST_F(EditControls, TimeEditRulesByTag)
{
    // Blank places count as zeros, so "1 :3 " becomes 10:30 and " 5:  " becomes 05:00. Tag 0 wants
    // an hour up to 23 and allows an empty time. Tag 1 takes hours up to 99 but still refuses
    // minute 60. Tag 2 keeps the 23:59 limit, refuses an empty time and lets 99:99 through as an
    // exception.
    const std::vector<TimeCase> cases = {
        {0, "24:00", nullptr},
        {0, "23:59", "23:59"},
        {0, "1 :3 ", "10:30"},
        {0, "  :  ", "  :  "},
        {0, "12:60", nullptr},
        {1, "30:15", "30:15"},
        {1, "99:59", "99:59"},
        {1, "10:60", nullptr},
        {2, "99:99", "99:99"},
        {2, "23:59", "23:59"},
        {2, "24:00", nullptr},
        {2, "  :  ", nullptr},
        {2, " 5:  ", "05:00"},
        {3, "48:00", "48:00"},
    };
    auto* e = add<THoraEdit>();
    showForm();
    for (const TimeCase& c : cases) {
        e->setTag(c.tag);
        sounds = 0;
        exits = 0;
        enter(e);
        e->setText(QString::fromLatin1(c.text));
        leave();
        EXPECT_EQ(exits, 1) << c.tag << " " << c.text; // the exit runs in every case
        if (c.expected) {
            EXPECT_EQ(e->text(), QString::fromLatin1(c.expected)) << c.tag << " " << c.text;
            EXPECT_EQ(sounds, 0) << c.tag << " " << c.text;
            EXPECT_TRUE(other->hasFocus()) << c.tag << " " << c.text;
        } else {
            EXPECT_EQ(e->text(), QStringLiteral("  :  ")) << c.tag << " " << c.text;
            EXPECT_EQ(textAtExit, QStringLiteral("  :  ")) << c.tag << " " << c.text;
            EXPECT_EQ(sounds, 1) << c.tag << " " << c.text;
            EXPECT_TRUE(e->hasFocus()) << c.tag << " " << c.text;
            // The refused time is now empty and has kept the focus. Tag 2 would refuse the empty
            // text again, so tag 0 is set to let the edit go before the next row.
            e->setTag(0);
            leave();
        }
    }
}

TEST_F(EditControls, TimeTypedInTheFirstPositionsOnly)
{
    auto* e = add<THoraEdit>();
    showForm();
    enter(e);
    QTest::keyClicks(e, QStringLiteral("1"));
    // Moves over the blank second hour place, so the 3 lands in the minutes. The blanks left
    // behind become zeros on exit, which gives 10:30 and not 01:03.
    QTest::keyClick(e, Qt::Key_Right); // onto the ':'
    QTest::keyClicks(e, QStringLiteral("3"));
    EXPECT_EQ(e->text(), QStringLiteral("1 :3 "));
    leave();
    EXPECT_EQ(e->text(), QStringLiteral("10:30"));
}

// ---- paste ----

TEST_F(EditControls, PastedLetterNeverReachesTheMaskedDigitFields)
{
    auto* date = add<TDataEdit>(1, "date");
    auto* time = add<THoraEdit>(1, "time");
    showForm();
    QClipboard* clipboard = QGuiApplication::clipboard();
    enter(date);
    clipboard->setText(QStringLiteral("ab"));
    QTest::keyClick(date, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(date->text(), QStringLiteral("  /  /    "));
    // Only the letter is dropped and the digits around it close up. The slashes in the pasted text
    // match those of the mask and take no digit place.
    clipboard->setText(QStringLiteral("1a5/03/2025"));
    QTest::keyClick(date, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(date->text(), QStringLiteral("15/03/2025"));
    // Everything is selected first so that the paste replaces the whole date from its first place.
    date->selectAll();
    clipboard->setText(QStringLiteral("01022024"));
    QTest::keyClick(date, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(date->text(), QStringLiteral("01/02/2024"));
    enter(time);
    // The colon ends the hour group after one digit, so the 9 stays alone in the hours and 4 and 5
    // go to the minutes.
    clipboard->setText(QStringLiteral("x9:4y5"));
    QTest::keyClick(time, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(time->text(), QStringLiteral("9 :45"));
}

TEST_F(EditControls, PasteIntoTheOtherEditsPassesTheKeyFilter)
{
    auto* text = add<TTextEdit>(0, "text");
    text->setMaxLength(3);
    auto* integer = add<TIntEdit>(0, "int");
    showForm();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("A1"));
    enter(text);
    QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(text->text(), QStringLiteral("1")); // the letter refused
    leave();
    EXPECT_EQ(text->text(), QStringLiteral("001")); // and the exit treats it like typed text
    clipboard->setText(QStringLiteral("x-5y"));
    // Entering selects the "0" on show, so the paste replaces it instead of adding to it.
    enter(integer);
    QTest::keyClick(integer, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(integer->text(), QStringLiteral("-5"));
    leave();
    EXPECT_EQ(integer->value(), -5);
}

TEST_F(EditControls, ContextMenuPasteGoesThroughTheMask)
{
    auto* date = add<TDataEdit>(1);
    showForm();
    enter(date);
    QGuiApplication::clipboard()->setText(QStringLiteral("x1y2"));
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(2, 2), date->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(date, &menuEvent);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* paste = nullptr;
    // The paste action is looked up by its object name, because its caption changes with the
    // language.
    for (QAction* a : menu->actions()) {
        if (a->objectName() == QLatin1String("edit-paste"))
            paste = a;
    }
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
    EXPECT_EQ(date->text(), QStringLiteral("12/  /    "));
    EXPECT_EQ(exits, 0); // the popup took the focus for a moment only
    EXPECT_EQ(entries, 1);
}

TEST_F(EditControls, InputMethodTextPassesTheKeyFilter)
{
    auto* e = add<TTextEdit>(0);
    showForm();
    enter(e);
    // Text from an input method arrives in one piece without key presses, so it needs its own way
    // through the filter. The digit-only edit keeps "12" from "a1K2", and the 2 after the K sets
    // the credits record back to three blanks.
    QInputMethodEvent ime(QString(), {});
    ime.setCommitString(QStringLiteral("a1K2"));
    QApplication::sendEvent(e, &ime);
    EXPECT_EQ(e->text(), QStringLiteral("12"));
    EXPECT_EQ(e->creditsRecord(), QStringLiteral("   "));
}

// ---- credits ----

TEST_F(EditControls, CreditsSequenceOpensTheDialog)
{
    auto* e = add<TTextEdit>(0);
    showForm();
    enter(e);
    // The record keeps the last three characters. The first K is lost because the record is still
    // empty; the 5 fills it with blanks, then T and Z move in to give " TZ". Lower-case letters
    // are not triggers and blank it again. After "5ZK" a T makes all three letters present, in any
    // order, and the dialog opens.
    QTest::keyClicks(e, QStringLiteral("K5TZ"));
    EXPECT_EQ(creditsShown, 0);
    EXPECT_EQ(e->creditsRecord(), QStringLiteral(" TZ"));
    QTest::keyClicks(e, QStringLiteral("ztk"));
    EXPECT_EQ(creditsShown, 0);
    EXPECT_EQ(e->creditsRecord(), QStringLiteral("   "));
    QTest::keyClicks(e, QStringLiteral("5ZK"));
    EXPECT_EQ(creditsShown, 0);
    QTest::keyClicks(e, QStringLiteral("T"));
    EXPECT_EQ(creditsShown, 1);
    ASSERT_TRUE(lastCredits);
    EXPECT_EQ(lastCredits->windowTitle(), QStringLiteral("Nota do Autor"));
    EXPECT_EQ(lastCredits->parent(), e);
    EXPECT_EQ(e->text(), QStringLiteral("55")); // the digit-only edit refused the letters
    // While complete, another trigger letter frees the dialog and opens a new one.
    QPointer<NotaAutor> first = lastCredits;
    QTest::keyClicks(e, QStringLiteral("K"));
    EXPECT_EQ(creditsShown, 2);
    EXPECT_TRUE(first.isNull());
    ASSERT_TRUE(lastCredits);
    // Leaving empties the complete record and frees the dialog.
    QPointer<NotaAutor> second = lastCredits;
    leave();
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(e->creditsRecord(), QString());
    enter(e);
    QTest::keyClicks(e, QStringLiteral("KTZ"));
    EXPECT_EQ(creditsShown, 2); // empty again: another character must come first
}

TEST_F(EditControls, CreditsDialogShownModallyThenTheKeyGoesOn)
{
    auto* e = add<TTextEdit>(1);
    showForm();
    // With the hook emptied the dialog really opens modally, so the last key click waits in it
    // until the timer closes it.
    NotaAutor::setShowForTests({});
    QString caption;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            caption = modal->windowTitle();
            modal->close();
        }
    });
    closer.start(50);
    enter(e);
    // The minus comes first to turn the empty record into blanks; without it the three letters
    // would not count. The Z goes into the text only after the dialog has closed.
    QTest::keyClicks(e, QStringLiteral("-KTZ"));
    closer.stop();
    EXPECT_EQ(caption, QStringLiteral("Nota do Autor"));
    EXPECT_EQ(e->text(), QStringLiteral("-KTZ")); // Tag 1 lets the letters through after the dialog
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    // The focus comes back with the window's activation, which a busy machine delivers late.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == e; }, 3000));
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(exits, 0);
    // A closed dialog is not yet a deleted one: it stays a child of the edit until the exit frees
    // it.
    EXPECT_EQ(e->findChildren<NotaAutor*>().size(), 1);
    leave();
    EXPECT_EQ(exits, 1);
    EXPECT_TRUE(e->findChildren<NotaAutor*>().isEmpty()); // freed on exit
}

TEST_F(EditControls, CreditsInEveryEditTheTimeEditKeepsItsDialogs)
{
    auto* date = add<TDataEdit>(0, "date");
    auto* time = add<THoraEdit>(0, "time");
    showForm();
    enter(date);
    QTest::keyClicks(date, QStringLiteral("1TZK"));
    EXPECT_EQ(creditsShown, 1);
    EXPECT_EQ(lastCredits->kind(), controls::EditKind::Date);
    enter(time);
    QTest::keyClicks(time, QStringLiteral("1KTZ"));
    EXPECT_EQ(creditsShown, 2);
    QPointer<NotaAutor> first = lastCredits;
    // Unlike the text edit, the time edit does not free the earlier dialog when a further letter
    // opens another. Both stay its children, and its record remains complete even after the exit,
    // until the edit itself is deleted.
    QTest::keyClicks(time, QStringLiteral("Z"));
    EXPECT_EQ(creditsShown, 3);
    EXPECT_FALSE(first.isNull()); // owned by the time edit until it goes
    EXPECT_EQ(time->findChildren<NotaAutor*>().size(), 2);
    leave();
    EXPECT_FALSE(first.isNull());
    EXPECT_EQ(time->creditsRecord(), QStringLiteral("KTZ"));
    delete time;
    EXPECT_TRUE(first.isNull());
}

TEST_F(EditControls, CreditsDialogLayoutAndScrolling)
{
    TTextEdit owner;
    NotaAutor text(controls::EditKind::Text, &owner);
    NotaAutor money(controls::EditKind::Currency, &owner);
    EXPECT_EQ(text.windowTitle(), QStringLiteral("Nota do Autor"));
    EXPECT_EQ(text.pos(), QPoint(149, 111));
    EXPECT_EQ(text.size(), QSize(336, 281));
    EXPECT_FALSE(text.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(text.scrollBox()->geometry(), QRect(0, 0, 353, 281));
    EXPECT_EQ(text.scrollRange(), 910);
    EXPECT_EQ(money.scrollRange(), 830);
    EXPECT_EQ(text.scrollBox()->widget()->minimumHeight(), 910);
    EXPECT_EQ(text.timer()->interval(), 100);
    EXPECT_TRUE(text.timer()->isActive());

    QStringList texts;
    for (QLabel* l : text.labels())
        texts << l->text();
    EXPECT_EQ(texts.size(), 10);
    EXPECT_EQ(texts[0], QStringLiteral("Valmora Software Ltda"));
    EXPECT_EQ(texts[1], QStringLiteral("Valmora Software Ltda"));
    EXPECT_EQ(text.labels()[0]->font().pixelSize(), 22);
    EXPECT_EQ(money.labels()[0]->font().pixelSize(), 23);
    // The two headings carry the same text one pixel apart in both directions, which gives a
    // shadow effect; a change to one needs the same change to the other.
    EXPECT_EQ(text.labels()[0]->geometry(), QRect(16, 280, 304, 33));
    EXPECT_EQ(text.labels()[1]->geometry(), QRect(15, 279, 304, 33));
    EXPECT_TRUE(texts.contains(QStringLiteral("Este Sistema foi desenvolvido integralmente por:")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Última Atualização:      Mar 2003")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Versão: 2.4")));
    QStringList moneyTexts;
    for (QLabel* l : money.labels())
        moneyTexts << l->text();
    EXPECT_TRUE(moneyTexts.contains(QStringLiteral("Última Atualização:    Mar 2003")));
    EXPECT_EQ(text.picture()->geometry(), QRect(176, 555, 107, 60)); // no bitmap: empty picture

    // The timer is stopped so that only the calls below move the text. Each tick scrolls 4 pixels,
    // so 158 ticks reach 632, the first multiple of 4 past 910 - 281 = 629, and the next tick
    // starts again at 0. The money dialog is shorter: 830 - 281 = 549 gives 552 after 138 ticks.
    text.timer()->stop();
    for (int i = 0; i < 158; ++i)
        text.tick();
    EXPECT_EQ(text.scrollPosition(), 632);
    text.tick();
    EXPECT_EQ(text.scrollPosition(), 0);
    money.timer()->stop();
    for (int i = 0; i < 138; ++i)
        money.tick();
    EXPECT_EQ(money.scrollPosition(), 552);
    money.tick();
    EXPECT_EQ(money.scrollPosition(), 0);
}

TEST_F(EditControls, ClickOnTheScrollBoxClosesTheDialog)
{
    TTextEdit owner;
    NotaAutor dialog(controls::EditKind::Integer, &owner);
    // Shown without a modal loop, so the test keeps control and can click into the dialog itself.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseClick(dialog.labels()[2], Qt::LeftButton); // a label's click is the label's
    EXPECT_TRUE(dialog.isVisible());
    QTest::mouseClick(dialog.scrollBox()->widget(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace
