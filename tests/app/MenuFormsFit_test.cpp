#include "ProgramForms.h"

#include "controls/EditCommon.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/MainMenu.h"
#include "platform/Dialogs.h"
#include "platform/WindowPlacement.h"
#include "support/Session.h"
#include "support/WindowProbe.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLineEdit>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The most common laptop screen less a task bar; the frame the window manager adds (title bar and
// borders) is not there under the offscreen platform and is allowed for.
constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 728;
constexpr int kWindowManagerTitle = 30;
constexpr int kWindowManagerBorder = 4;

// The forms that open centred on the screen.
const QSet<QString> kCentred = {
    QStringLiteral("TT_Emp"),
    QStringLiteral("TCAD_FILIAIS"),
    QStringLiteral("TT_Param"),
    QStringLiteral("TT_cce"),
    QStringLiteral("TT_his"),
    QStringLiteral("TT_Digl"),
    QStringLiteral("TT_Exclusao"),
    QStringLiteral("TT_Exclusao2"),
    QStringLiteral("TT_Apura"),
    QStringLiteral("TT_partida"),
    QStringLiteral("TTPlano2"),
    QStringLiteral("TTcco2"),
    QStringLiteral("TThis2"),
    QStringLiteral("TTcce2"),
    QStringLiteral("TTemp2"),
    QStringLiteral("Tcon_clientes"),
    QStringLiteral("TT_sped3"),
    QStringLiteral("TT_sped2"),
    QStringLiteral("TT_fcont"),
    QStringLiteral("TT_sinco"),
    QStringLiteral("TT_I_Folha"),
    QStringLiteral("TT_i_producao_nf"),
    QStringLiteral("TT_i_producao_recebimentos"),
    QStringLiteral("TT_i_cargas"),
    QStringLiteral("TT_i_bpe"),
    QStringLiteral("TT_srvp"),
    QStringLiteral("TT_i_bilheteria"),
};

// The text a masked field must show whole: every input position at its widest character.
QString maskSample(const QLineEdit* edit, const QFontMetrics& metrics)
{
    if (const auto* masked = qobject_cast<const EditBase*>(edit); masked && masked->isMasked())
        return masked->mask().widestText(metrics);
    QString sample;
    const QString mask = edit->inputMask().section(QLatin1Char(';'), 0, 0);
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('\\') && i + 1 < mask.size())
            sample += mask.at(++i);
        else if (QStringLiteral("90Dd#").contains(c))
            sample += QLatin1Char('0');
        else if (QStringLiteral("AaNnXxHhBb").contains(c))
            sample += QLatin1Char('W');
        else if (!QStringLiteral("<>!").contains(c))
            sample += c;
    }
    return sample;
}

// The room a line edit gives its text: its contents less the frame and the text margins.
int textRoom(const QLineEdit* edit)
{
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    QRect r = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    r = r.marginsRemoved(edit->textMargins());
    return r.width() - 2 * 2; // QLineEdit's own horizontal margin on each side
}

struct FormLook
{
    QStringList narrowMasks;
    QStringList buttonsOutside;
};

// Looks at every page of the form: masked fields that cannot show their whole mask (in the bold
// face they take with the focus too) and buttons that lie outside the window.
FormLook lookAt(QWidget* form)
{
    FormLook look;
    auto check = [&] {
        const QList<QLineEdit*> edits = form->findChildren<QLineEdit*>();
        for (QLineEdit* e : edits) {
            const auto* masked = qobject_cast<EditBase*>(e);
            if (!e->isVisibleTo(form) || ((!masked || !masked->isMasked()) && e->inputMask().isEmpty()))
                continue;
            QFont bold = e->font();
            bold.setBold(true);
            for (const QFont& f : {e->font(), bold}) {
                const QFontMetrics m(f);
                const QString sample = maskSample(e, m);
                const int needed = m.horizontalAdvance(sample) + 1;
                if (needed > textRoom(e))
                    look.narrowMasks << QStringLiteral("%1 \"%2\" needs %3, has %4")
                                            .arg(e->objectName(), sample)
                                            .arg(needed)
                                            .arg(textRoom(e));
            }
        }
        const QList<QAbstractButton*> buttons = form->findChildren<QAbstractButton*>();
        for (QAbstractButton* b : buttons) {
            if (!b->isVisibleTo(form) || b->window() != form)
                continue;
            const QRect r(b->mapTo(form, QPoint(0, 0)), b->size());
            if (!form->rect().contains(r))
                look.buttonsOutside << b->objectName() + QLatin1Char(' ') + b->text();
        }
    };
    const QList<QTabWidget*> tabs = form->findChildren<QTabWidget*>();
    check();
    for (QTabWidget* t : tabs) {
        const int current = t->currentIndex();
        for (int i = 0; i < t->count(); ++i) {
            if (i == current)
                continue;
            t->setCurrentIndex(i);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            check();
        }
        t->setCurrentIndex(current);
    }
    look.narrowMasks.removeDuplicates();
    look.buttonsOutside.removeDuplicates();
    return look;
}

} // namespace

class MenuFormsFitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        registerProgramForms();
        session = std::make_unique<testsupport::LoggedInSession>(db);
        // A parameters row whose choices show every group of the parameters form.
        session->connection().exec(QStringLiteral("UPDATE CTBPARA2 SET C_LIVROE = ? WHERE C_COD = ?"),
                                   {QStringLiteral("1"), QStringLiteral("001")});
    }
    void TearDown() override { session.reset(); }

    testsupport::TestDatabase db;
    dialogs::ScopedRecorder rec;
    std::unique_ptr<testsupport::LoggedInSession> session;
};

// Every form of the menu, opened as the menu opens it, fits the screen of a laptop with its buttons
// inside it, shows each masked field's whole mask, and opens centred where it is meant to.
TEST_F(MenuFormsFitTest, EveryFormOfTheMenuFitsALaptopScreen)
{
    TMenuPrinc& main = session->main();
    main.refreshMenuAvailability();
    main.show();
    QCoreApplication::processEvents();
    const QPoint screenCentre = main.screen()->availableGeometry().center();
    QSet<QString> seen;
    int opened = 0;
    for (const frame::MenuEntry& e : frame::mainMenuEntries()) {
        if (e.kind != frame::MenuKind::Form || seen.contains(e.formClass))
            continue;
        seen.insert(e.formClass);
        SCOPED_TRACE((e.name + QLatin1Char(' ') + e.formClass).toStdString());
        FormLook look;
        bool looked = false;
        // The about box names itself "AboutBox"; its class is the form's.
        auto isForm = [&](const QWidget* w) {
            return w->objectName() == e.formClass || QString::fromLatin1(w->metaObject()->className()) == e.formClass;
        };
        testsupport::WindowProbe probe([&](QWidget* w) {
            if (looked || !isForm(w))
                return;
            looked = true;
            look = lookAt(w);
        });
        QAction* item = main.menuAction(e.name);
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled() && item->isVisible());
        main.activateWindow();
        item->trigger();
        QCoreApplication::processEvents();
        ASSERT_TRUE(looked) << "the form did not open";
        ++opened;
        const auto it = std::find_if(probe.shown().cbegin(), probe.shown().cend(), [&](const auto& s) {
            return s.objectName == e.formClass || s.className == e.formClass;
        });
        ASSERT_NE(it, probe.shown().cend());
        const QRect frame = it->frame;
        EXPECT_LE(frame.width() + 2 * kWindowManagerBorder, kScreenWidth) << frame.width();
        EXPECT_LE(frame.height() + kWindowManagerTitle + kWindowManagerBorder, kScreenHeight) << frame.height();
        EXPECT_TRUE(look.narrowMasks.isEmpty()) << look.narrowMasks.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(look.buttonsOutside.isEmpty()) << look.buttonsOutside.join(QLatin1Char('\n')).toStdString();
        if (kCentred.contains(e.formClass)) {
            EXPECT_LE((frame.center() - screenCentre).manhattanLength(), 2)
                << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();
        }
    }
    EXPECT_GE(opened, 60);
}
