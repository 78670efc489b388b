#include "controls/EnterMovesToNextControl.h"

#include "controls/CharEdit.h"
#include "controls/CurrencyEdit.h"
#include "controls/Data.h"
#include "controls/UpperCaseEdit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

TEST(EnterMovesToNextControl, MovesForwardOverTabStopsAndWraps)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* a = new QLineEdit(&form);
    auto* disabled = new QLineEdit(&form);
    auto* noTab = new QPushButton(QStringLiteral("x"), &form);
    auto* b = new QLineEdit(&form);
    auto* hidden = new QLineEdit(&form);
    auto* c = new QLineEdit(&form);
    for (QWidget* w : {static_cast<QWidget*>(a),
                       static_cast<QWidget*>(disabled),
                       static_cast<QWidget*>(noTab),
                       static_cast<QWidget*>(b),
                       static_cast<QWidget*>(hidden),
                       static_cast<QWidget*>(c)}) {
        layout->addWidget(w);
        w->installEventFilter(enterMovesToNextControlFilter());
    }
    disabled->setEnabled(false);
    noTab->setFocusPolicy(Qt::ClickFocus);
    hidden->hide();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();

    int returns = 0;
    QObject::connect(a, &QLineEdit::returnPressed, [&] { ++returns; });
    a->setFocus();
    QTest::keyClick(a, Qt::Key_Return);
    EXPECT_TRUE(b->hasFocus());
    EXPECT_EQ(returns, 0); // swallowed
    QTest::keyClick(b, Qt::Key_Enter);
    EXPECT_TRUE(c->hasFocus());
    QTest::keyClick(c, Qt::Key_Return);
    EXPECT_TRUE(a->hasFocus());
    // Other keys pass.
    QTest::keyClick(a, Qt::Key_5);
    EXPECT_EQ(a->text(), QStringLiteral("5"));
    EXPECT_TRUE(a->hasFocus());
}

// Leaving the last field arms the action that follows it: Enter lands on the action, not on the
// button after it; an edit after a disarmed control is never passed over, as leaving it would run
// its own exit.
TEST(EnterMovesToNextControl, LandsOnTheControlThatLeavingTheFieldArmed)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* field = new QLineEdit(&form);
    auto* action = new QPushButton(QStringLiteral("&Excluir"), &form);
    auto* clear = new QPushButton(QStringLiteral("&Limpar"), &form);
    auto* second = new QLineEdit(&form);
    auto* optional = new QLineEdit(&form);
    auto* third = new QLineEdit(&form);
    for (QWidget* w : {static_cast<QWidget*>(field),
                       static_cast<QWidget*>(action),
                       static_cast<QWidget*>(clear),
                       static_cast<QWidget*>(second),
                       static_cast<QWidget*>(optional),
                       static_cast<QWidget*>(third)})
        layout->addWidget(w);
    field->installEventFilter(enterMovesToNextControlFilter());
    second->installEventFilter(enterMovesToNextControlFilter());
    action->setEnabled(false);
    optional->setEnabled(false);
    QObject::connect(field, &QLineEdit::editingFinished, [&] { action->setEnabled(!field->text().isEmpty()); });
    QObject::connect(second, &QLineEdit::editingFinished, [&] { optional->setEnabled(true); });
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(clear->hasFocus()); // nothing armed
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("001"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(action->hasFocus());

    second->setFocus();
    QTest::keyClicks(second, QStringLiteral("x"));
    QTest::keyClick(second, Qt::Key_Return);
    EXPECT_TRUE(third->hasFocus());
    EXPECT_TRUE(optional->isEnabled());
}

namespace {

struct EntryCase
{
    const char* kind;
    std::function<QLineEdit*(QWidget*)> make; // the field, holding a text already
    QString typed;
    QString replaced; // the text once typed into on entry
};

std::vector<EntryCase> entryCases()
{
    const auto plain = [](QWidget* parent) {
        auto* e = new QLineEdit(parent);
        e->setText(QStringLiteral("HISTORICO ANTERIOR"));
        return e;
    };
    const auto upper = [](QWidget* parent) {
        auto* e = new UpperCaseEdit(parent);
        e->setText(QStringLiteral("RAZAO SOCIAL"));
        return e;
    };
    const auto text = [](QWidget* parent) {
        auto* e = new TTextEdit(parent);
        e->setTag(1);
        e->setText(QStringLiteral("001"));
        return e;
    };
    const auto money = [](QWidget* parent) {
        auto* e = new TCurrencyEdit(parent);
        e->setValue(Currency::fromUnits(1234));
        return e;
    };
    const auto date = [](QWidget* parent) {
        auto* e = new TDataEdit(parent);
        e->setText(QStringLiteral("01/02/2024"));
        return e;
    };
    return {
        {"QLineEdit", plain, QStringLiteral("NOVO"), QStringLiteral("NOVO")},
        {"UpperCaseEdit", upper, QStringLiteral("nova"), QStringLiteral("NOVA")},
        {"TTextEdit", text, QStringLiteral("7"), QStringLiteral("7")},
        {"TCurrencyEdit", money, QStringLiteral("5"), QStringLiteral("5")},
        {"TDataEdit", date, QStringLiteral("15"), QStringLiteral("15/  /    ")},
    };
}

// A form of three fields with the Enter filter: the one Enter leaves, the one it lands on, and the
// field under test after them.
struct EntryForm
{
    explicit EntryForm(const EntryCase& c)
    {
        auto* layout = new QVBoxLayout(&form);
        first = new TTextEdit(&form);
        first->setTag(1);
        next = new QLineEdit(&form);
        field = c.make(&form);
        for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(next), static_cast<QWidget*>(field)}) {
            layout->addWidget(w);
            w->installEventFilter(enterMovesToNextControlFilter());
        }
        form.show();
        form.activateWindow();
    }
    QWidget form;
    TTextEdit* first = nullptr;
    QLineEdit* next = nullptr;
    QLineEdit* field = nullptr;
};

} // namespace

// Entered by Enter, or sent there by the exit of the field Enter left (as the forms' exit handlers
// do), a field that holds a text has it all selected: typing replaces it, End keeps it.
TEST(EnterMovesToNextControl, EnteredFieldIsReplacedByWhatIsTyped)
{
    for (const EntryCase& c : entryCases()) {
        for (const bool byExitHandler : {false, true}) {
            SCOPED_TRACE(std::string(c.kind) + (byExitHandler ? " by the exit handler" : " by Enter"));
            EntryForm f(c);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&f.form));
            QLineEdit* from = byExitHandler ? static_cast<QLineEdit*>(f.first) : f.next;
            if (byExitHandler)
                QObject::connect(
                    f.first, &EditBase::exited, f.field, [&f] { f.field->setFocus(Qt::OtherFocusReason); });
            from->setFocus(Qt::TabFocusReason);
            QTest::keyClick(from, Qt::Key_Return);
            ASSERT_TRUE(f.field->hasFocus());
            const QString before = f.field->text();
            EXPECT_EQ(f.field->selectedText(), before);
            QTest::keyClicks(f.field, c.typed);
            EXPECT_EQ(f.field->text(), c.replaced);
        }
    }
}

TEST(EnterMovesToNextControl, EndKeyKeepsTheTextOfTheEnteredField)
{
    for (const EntryCase& c : entryCases()) {
        if (QLatin1String(c.kind) == QLatin1String("TDataEdit"))
            continue; // a filled mask has no place after its end to type into
        SCOPED_TRACE(c.kind);
        EntryForm f(c);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f.form));
        f.next->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f.next, Qt::Key_Return);
        ASSERT_TRUE(f.field->hasFocus());
        const QString before = f.field->text();
        QTest::keyClick(f.field, Qt::Key_End);
        EXPECT_FALSE(f.field->hasSelectedText());
        QTest::keyClicks(f.field, QStringLiteral("9"));
        EXPECT_EQ(f.field->text(), before + QStringLiteral("9"));
    }
}

// A click into a filled field places the caret where it was clicked, with nothing selected.
TEST(EnterMovesToNextControl, ClickedFieldTakesTheCaretWhereClicked)
{
    for (const EntryCase& c : entryCases()) {
        SCOPED_TRACE(c.kind);
        EntryForm f(c);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f.form));
        // The edit controls turn bold when entered; bold from the start, the text stays where it was
        // clicked.
        QFont bold = f.field->font();
        bold.setBold(true);
        f.field->setFont(bold);
        f.next->setFocus(Qt::TabFocusReason);
        QPoint at;
        for (int x = 0; x < f.field->width() && at.isNull(); ++x) {
            if (f.field->cursorPositionAt(QPoint(x, f.field->height() / 2)) == 2)
                at = QPoint(x, f.field->height() / 2);
        }
        ASSERT_FALSE(at.isNull());
        QTest::mouseClick(f.field, Qt::LeftButton, {}, at);
        ASSERT_TRUE(f.field->hasFocus());
        EXPECT_FALSE(f.field->hasSelectedText());
        EXPECT_EQ(f.field->cursorPosition(), 2);
    }
}
