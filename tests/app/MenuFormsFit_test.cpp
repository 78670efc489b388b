#include "ProgramForms.h"

#include "controls/EditCommon.h"
#include "frame/Contabil.h"
#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "frame/MainMenu.h"
#include "integration/I_Folha.h"
#include "integration/I_entra.h"
#include "journal/Exc2.h"
#include "journal/PostJournalDocument.h"
#include "platform/Dialogs.h"
#include "platform/WindowPlacement.h"
#include "registers/Cad_cco.h"
#include "support/Builders.h"
#include "support/Session.h"
#include "support/WindowProbe.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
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

// The buttons and fields of what a form showed after an action that do not lie whole within each
// widget that holds them, the form included: cut off, or out of the window.
QStringList cutOff(QWidget* form, QWidget* opened)
{
    QStringList out;
    QList<QWidget*> parts = opened->findChildren<QWidget*>();
    parts.prepend(opened);
    for (QWidget* w : parts) {
        const bool field = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
            qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
            qobject_cast<QLabel*>(w);
        if (!field || !w->isVisibleTo(form) || w->window() != form)
            continue;
        for (QWidget* holder = w->parentWidget(); holder; holder = holder->parentWidget()) {
            const QRect r(w->mapTo(holder, QPoint(0, 0)), w->size());
            if (!holder->rect().contains(r)) {
                out << QStringLiteral("%1 \"%2\" outside %3")
                           .arg(w->objectName(), w->property("text").toString(), holder->objectName());
                break;
            }
            if (holder == form)
                break;
        }
    }
    return out;
}

// What a form shows after an action, opened as the user opens it; nullptr when the form has nothing
// of the kind.
QWidget* openPanel(QWidget* form)
{
    if (auto* f = qobject_cast<TT_Exclusao2*>(form)) {
        // A posted document listed; a double click on its first line opens the update panel.
        f->D_DAT->setText(QStringLiteral("12/03/2024"));
        f->D_LAN->setText(QStringLiteral("001"));
        f->D_LOT->setText(QStringLiteral("05"));
        f->D_DATExit();
        f->Lanca->setCurrentCell(1, 0);
        f->LancaDblClick();
        return f->pagina2;
    }
    if (auto* f = qobject_cast<TT_cco*>(form)) {
        f->TrocarClick();
        return f->Panel3;
    }
    if (auto* f = qobject_cast<TT_i_entra*>(form)) {
        f->Imprimir0Click();
        return f->tela_i;
    }
    if (auto* f = qobject_cast<TT_I_Folha*>(form)) {
        f->ImprimirClick();
        return f->gb3;
    }
    // The statutory files' error list takes the place of the destination when a run found problems.
    if (auto* errors = form->findChild<QPlainTextEdit*>(QStringLiteral("erros"))) {
        QStringList lines;
        for (int i = 1; i <= 40; ++i)
            lines << QStringLiteral("Conta %1 sem Plano de Contas Referencial").arg(i);
        errors->setPlainText(lines.join(QLatin1Char('\n')));
        errors->setVisible(true);
        return errors;
    }
    return nullptr;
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
        postDocument();
    }

    // A posted March document "001" (batch "05") that the maintenance form lists.
    void postDocument()
    {
        Connection& c = session->connection();
        const QString plan = QStringLiteral("001");
        testsupport::insertPlan(c, {plan, QStringLiteral("PLANO TESTE")});
        testsupport::insertAccount(
            c, {plan, QStringLiteral("1101"), QStringLiteral("1.1.01.01.0003"), QStringLiteral("CAIXA")});
        testsupport::insertAccount(
            c, {plan, QStringLiteral("2101"), QStringLiteral("2.1.01.01.0001"), QStringLiteral("FORNECEDORES")});
        testsupport::insertYear(c, {QStringLiteral("001"), 2024, plan});
        journal::PostingRequest r;
        r.company = QStringLiteral("001");
        r.branch = ::session().CurrentBranch;
        r.date = QDate(2024, 3, 12);
        r.number = QStringLiteral("001");
        r.batch = QStringLiteral("05");
        r.plan = plan;
        r.classifierMask = QStringLiteral("9.9.99.99.9999");
        for (const auto& [account, side] :
             {std::pair {"1101", journal::Side::Debit}, std::pair {"2101", journal::Side::Credit}}) {
            journal::PostingLine l;
            l.account = QString::fromLatin1(account);
            l.side = side;
            l.amount = Currency::fromUnits(10);
            l.history = QStringLiteral("HISTORICO DA LINHA");
            r.lines.append(l);
        }
        ASSERT_TRUE(journal::PostJournalDocument(c, r).stored);
    }
    void TearDown() override { session.reset(); }

    testsupport::TestDatabase db;
    dialogs::ScopedRecorder rec;
    std::unique_ptr<testsupport::LoggedInSession> session;
};

// Every form of the menu, opened as the menu opens it, fits the screen of a laptop with its buttons
// inside it, shows each masked field's whole mask, and opens centred where it is meant to. What a
// form shows after an action (a panel over it, an error list in a box's place) fits it as well.
TEST_F(MenuFormsFitTest, EveryFormOfTheMenuFitsALaptopScreen)
{
    TMenuPrinc& main = session->main();
    main.refreshMenuAvailability();
    main.show();
    QCoreApplication::processEvents();
    const QPoint screenCentre = main.screen()->availableGeometry().center();
    QSet<QString> seen;
    int opened = 0;
    int panels = 0;
    for (const frame::MenuEntry& e : frame::mainMenuEntries()) {
        if (e.kind != frame::MenuKind::Form || seen.contains(e.formClass))
            continue;
        seen.insert(e.formClass);
        SCOPED_TRACE((e.name + QLatin1Char(' ') + e.formClass).toStdString());
        FormLook look;
        bool looked = false;
        bool panelOpened = false;
        QStringList panelCutOff;
        QRect frameWithPanel;
        // The about box names itself "AboutBox"; its class is the form's.
        auto isForm = [&](const QWidget* w) {
            return w->objectName() == e.formClass || QString::fromLatin1(w->metaObject()->className()) == e.formClass;
        };
        testsupport::WindowProbe probe([&](QWidget* w) {
            if (looked || !isForm(w))
                return;
            looked = true;
            look = lookAt(w);
            if (QWidget* panel = openPanel(w)) {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QCoreApplication::processEvents();
                panelOpened = panel->isVisibleTo(w);
                panelCutOff = cutOff(w, panel);
                frameWithPanel = w->frameGeometry();
                ++panels;
            }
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
        if (frameWithPanel.isValid()) {
            SCOPED_TRACE("after the action");
            EXPECT_TRUE(panelOpened);
            EXPECT_TRUE(panelCutOff.isEmpty()) << panelCutOff.join(QLatin1Char('\n')).toStdString();
            EXPECT_LE(frameWithPanel.width() + 2 * kWindowManagerBorder, kScreenWidth) << frameWithPanel.width();
            EXPECT_LE(frameWithPanel.height() + kWindowManagerTitle + kWindowManagerBorder, kScreenHeight)
                << frameWithPanel.height();
        }
    }
    EXPECT_GE(opened, 60);
    // The maintenance form's update panel, the code change, the two print choices and the error
    // list of the statutory files.
    EXPECT_GE(panels, 9);
}
