/*
 * Checks the window set-up, the paced progress bar and the loading of a company's identity that
 * the statutory screens rely on. The two window tests build a bare QDialog, give it a
 * StatutoryFrame and lay out by hand just the widgets they look at. Progress is counted through a
 * handle taken while a Run is alive, and the final figure is read after that Run has been
 * destroyed. The identity test rewrites a company row through SQL and compares what comes back,
 * field by field.
 */
#include "statutory/StatutoryFrame.h"
#include "statutory/StatutoryRules.h"

#include "support/Session.h"

#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace statutory;
using namespace testsupport;

namespace {

class StatutoryFrameTest : public ::testing::Test
{
protected:
    Connection& c() { return session.connection(); }

    // Must stay above session: members are built in this order and destroyed in reverse, so the
    // session that takes db is gone before db is.
    TestDatabase db;
    LoggedInSession session {db};
};

} // namespace

TEST_F(StatutoryFrameTest, GenerationWindowIsFixedOnTopCentredWithCloseAndMinimiseOnly)
{
    QDialog form;
    auto* frame = new StatutoryFrame(&form, [] {});
    auto* layout = new QVBoxLayout(&form);
    // Adding the widgets to the form's layout makes them its children, so the form has its content
    // before the next call fixes its size.
    layout->addWidget(frame->arquivo);
    layout->addWidget(frame->Processar);
    frame->setupGenerationWindow();

    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
    // Equal minimum and maximum sizes are how Qt expresses a fixed size. The check after it rules
    // out a window fixed with no width or no height.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_FALSE(form.minimumSize().isEmpty());

    form.show();
    // An assertion, not an expectation: frameGeometry includes the window frame only once the
    // window is on screen, so the centre measured below would mean nothing without it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QPoint screenCentre = form.screen()->availableGeometry().center();
    const QPoint formCentre = form.frameGeometry().center();
    // Manhattan length adds the horizontal and vertical distances, so one pixel off on both axes
    // still passes, as halving odd sizes can give.
    EXPECT_LE((screenCentre - formCentre).manhattanLength(), 2);
}

// The progress of a long step repaints a few times a second, not at every row, and still ends on
// the exact count: at the step's last row, when a new caption or step is shown, and when the run
// ends short of its rows.
TEST_F(StatutoryFrameTest, PacedProgressEndsOnTheExactCount)
{
    QDialog form;
    auto* frame = new StatutoryFrame(&form, [] {});
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(frame->status);
    layout->addWidget(frame->guia);
    form.show();
    int shown = 0;
    // QProgressBar emits valueChanged only when the value differs, so this counts real moves of
    // the bar, not calls to next().
    QObject::connect(frame->status, &QProgressBar::valueChanged, &form, [&] { ++shown; });

    constexpr int Rows = 20000;
    {
        // The inner block sets the Run's lifetime: its destructor, at the closing brace, brings
        // rows not yet shown to the bar.
        const StatutoryFrame::Run run(*frame);
        const StatutoryProgress progress = frame->progress();
        progress.start(Rows);
        for (int i = 0; i < Rows; ++i)
            progress.next();
        EXPECT_EQ(frame->status->maximum(), Rows);
        EXPECT_EQ(frame->status->value(), Rows);
        // The bar moved, and far fewer times than there were rows.
        EXPECT_GE(shown, 2);
        // For 20000 rows the limit is 2000 moves. Pacing goes by time, so the number varies
        // between machines and only a range can be tested.
        EXPECT_LT(shown, Rows / 10);

        // Starting again counts from zero. 1234 rows do not reach the maximum, so it is the
        // caption, not the last row, that forces the exact count.
        progress.start(Rows);
        for (int i = 0; i < 1234; ++i)
            progress.next();
        progress.showGuide(QStringLiteral("REGISTRO TIPO I990"));
        EXPECT_EQ(frame->status->value(), 1234);
        EXPECT_EQ(frame->guia->text(), QStringLiteral("REGISTRO TIPO I990"));
        // These rows take the count to 1234 + 100 = 1334, with neither a caption nor the last row
        // to push them onto the bar.
        for (int i = 0; i < 100; ++i)
            progress.next();
    }
    // The run ended with rows counted since the caption: they are shown.
    EXPECT_EQ(frame->status->value(), 1334);

    // A bar moved by a form's own callbacks keeps what the form showed.
    {
        const StatutoryFrame::Run run(*frame);
        // The handle is dropped without start() or next(), so the ending Run has no count of its
        // own to write over the 7.
        frame->progress();
        frame->status->setValue(7);
    }
    EXPECT_EQ(frame->status->value(), 7);
}

TEST_F(StatutoryFrameTest, IdentityCarriesAddressContactRegistrationsAndRegime)
{
    // An UPDATE creates no row, so company 001 must already be in the test database. The padded
    // texts and the lower-case state show which fields are cleaned on loading and which are kept
    // as stored.
    c().exec(QStringLiteral("UPDATE CTBEMPR2 SET E_CGC=?, E_EST=?, E_UF=?, E_IES=?, E_LOG=?, E_NUMERO=?, E_BAI=?, "
                            "E_DDD=?, E_TEL=?, E_EMAIL=?, E_IMU=?, E_LUCRO=? WHERE E_CO=?"),
             {QStringLiteral("12.345.678/0001-95"),
              QStringLiteral("SAO PAULO"),
              QStringLiteral("sp"),
              QStringLiteral(" 1234567  "),
              QStringLiteral("RUA DAS FLORES "),
              125,
              QStringLiteral("CENTRO"),
              QStringLiteral("11"),
              QStringLiteral("3333-4444"),
              QStringLiteral(" contato@empresa.com.br "),
              QStringLiteral(" 998877 "),
              2,
              QStringLiteral("001")});
    const StatutoryIdentity id = LoadStatutoryIdentity(c(), QStringLiteral("001"));
    EXPECT_TRUE(id.found);
    EXPECT_EQ(id.cnpjDigits, QStringLiteral("12345678000195"));
    // The state and the state registration come in two forms: cleaned, as SP and 1234567, and
    // exactly as stored, blanks and case included.
    EXPECT_EQ(id.uf, QStringLiteral("SP"));
    EXPECT_EQ(id.storedUf, QStringLiteral("sp"));
    EXPECT_EQ(id.stateRegistration, QStringLiteral("1234567"));
    EXPECT_EQ(id.storedStateRegistration, QStringLiteral(" 1234567  "));
    // Street and e-mail keep their outer blanks, while the municipal registration below loses
    // them. The house number is bound as the integer 125 and comes back as text.
    EXPECT_EQ(id.street, QStringLiteral("RUA DAS FLORES "));
    EXPECT_EQ(id.houseNumber, QStringLiteral("125"));
    EXPECT_EQ(id.district, QStringLiteral("CENTRO"));
    EXPECT_EQ(id.areaCode, QStringLiteral("11"));
    EXPECT_EQ(id.phone, QStringLiteral("3333-4444"));
    EXPECT_EQ(id.email, QStringLiteral(" contato@empresa.com.br "));
    EXPECT_EQ(id.municipalRegistration, QStringLiteral("998877"));
    EXPECT_EQ(id.profitRegime, 2);

    // A company without a row gets an empty identity, never another company's values.
    const StatutoryIdentity none = LoadStatutoryIdentity(c(), QStringLiteral("999"));
    EXPECT_FALSE(none.found);
    // A missing company differs from a default-constructed identity in one value, the state, which
    // falls back to RJ.
    StatutoryIdentity empty;
    empty.uf = QStringLiteral("RJ");
    EXPECT_EQ(none, empty);
}
