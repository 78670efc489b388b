#include "frame/FormRegistry.h"
#include "frame/Generic.h"
#include "frame/c_visual.h"
#include "platform/Dialogs.h"
#include "support/RefData.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A viewer of its own and a spool file beside it; the session's printing settings are put back afterwards.
class Visualizar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        spool = dir.filePath(QStringLiteral("CTB_ANA.001"));
        writeFile(spool, "PLANO DE CONTAS\r\n\f\r\n001 ATIVO\r\n");
        saved = session();
    }
    void TearDown() override { session() = saved; }

    QTemporaryDir dir;
    QString spool;
    SessionState saved;
    dialogs::ScopedRecorder messages;
    TT_Visualizar viewer {nullptr};
};

} // namespace

TEST_F(Visualizar, BuiltAsAFixedWindowWithNamedControls)
{
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("Visualização de Relatório"));
    EXPECT_EQ(viewer.size(), QSize(630, 420));
    EXPECT_EQ(viewer.minimumSize(), viewer.maximumSize());
    const QWidget* controls[] = {
        viewer.menos, viewer.mais, viewer.Imprimir, viewer.Sair, viewer.arquivo, viewer.Visual};
    for (const char* name : {"menos", "mais", "Imprimir", "Sair", "arquivo", "Visual"})
        EXPECT_NE(viewer.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    for (const QWidget* w : controls)
        EXPECT_EQ(viewer.findChild<QWidget*>(w->objectName()), w);
    EXPECT_EQ(viewer.Imprimir->text(), QStringLiteral("&Imprimir"));
    EXPECT_EQ(viewer.Sair->text(), QStringLiteral("&Fechar"));
    EXPECT_EQ(viewer.Panel1->height(), 30);
    EXPECT_TRUE(viewer.arquivo->alignment().testFlag(Qt::AlignRight));
    EXPECT_TRUE(viewer.arquivo->font().bold());
    EXPECT_EQ(viewer.arquivo->font().family(), QStringLiteral("Arial"));
    EXPECT_TRUE(viewer.Visual->isReadOnly());
    EXPECT_EQ(viewer.Visual->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(viewer.Visual->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(viewer.Visual->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(viewer.Visual->font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(viewer.Visual->font().pointSize(), 10);
}

TEST_F(Visualizar, ActivationLoadsTheFileAndAMissingFileKeepsTheText)
{
    viewer.arquivo->setText(spool);
    viewer.show();
    viewer.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
    EXPECT_EQ(viewer.Visual->toPlainText(), QStringLiteral("PLANO DE CONTAS\n\f\n001 ATIVO"));

    writeFile(spool, "NOVO\r\n");
    viewer.FormActivate();
    EXPECT_EQ(viewer.Visual->toPlainText(), QStringLiteral("NOVO"));

    viewer.arquivo->setText(dir.filePath(QStringLiteral("CTB_NINGUEM.001")));
    viewer.FormActivate();
    EXPECT_EQ(viewer.Visual->toPlainText(), QStringLiteral("NOVO"));
    EXPECT_EQ(messages->texts(), QStringList());
}

TEST_F(Visualizar, FontButtonsStayBetweenTwoAndTwentyFourPoints)
{
    const struct
    {
        int before;
        bool larger;
        int after;
    } cases[] = {
        {10, false, 9},
        {10, true, 11},
        {3, false, 2},
        {2, false, 2},
        {23, true, 24},
        {24, true, 24},
    };
    viewer.show();
    for (const auto& c : cases) {
        QFont f = viewer.Visual->font();
        f.setPointSize(c.before);
        viewer.Visual->setFont(f);
        QTest::mouseClick(c.larger ? viewer.mais : viewer.menos, Qt::LeftButton);
        EXPECT_EQ(viewer.Visual->font().pointSize(), c.after) << c.before << (c.larger ? " mais" : " menos");
    }
}

TEST_F(Visualizar, ImprimirCopiesToTheRouteAndClosesTheViewer)
{
    // The session keeps 30 characters of a route.
    QTemporaryDir shortDir(QStringLiteral("/tmp/ctbXXXXXX"));
    const QString route = shortDir.filePath(QStringLiteral("lpt1"));
    ASSERT_LE(route.size(), 30);
    session().PrinterMode = QStringLiteral("1");
    session().PrinterRoute = route;
    session().PageBreakMarker = QStringLiteral("\f");
    viewer.arquivo->setText(spool);
    viewer.show();
    QTest::mouseClick(viewer.Imprimir, Qt::LeftButton);
    EXPECT_EQ(readFile(route), QByteArray("PLANO DE CONTAS\r\n\f\r\n001 ATIVO\r\n"));
    EXPECT_EQ(messages->texts(), QStringList {QStringLiteral("Fim de impressão.")});
    EXPECT_FALSE(viewer.isVisible());
}

TEST_F(Visualizar, FailedPrintLeavesTheViewerOpen)
{
    session().PrinterMode = QStringLiteral("1");
    session().PrinterRoute = dir.filePath(QStringLiteral("impressora.txt"));
    viewer.arquivo->setText(dir.filePath(QStringLiteral("CTB_NINGUEM.001")));
    viewer.show();
    EXPECT_THROW(viewer.ImprimirClick(), std::runtime_error);
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(messages->texts(), QStringList());
}

TEST_F(Visualizar, SairCloses)
{
    viewer.show();
    QTest::mouseClick(viewer.Sair, Qt::LeftButton);
    EXPECT_FALSE(viewer.isVisible());
}

TEST(TextReportViewer, OneViewerKeepsItsFontSizeAcrossReports)
{
    frame::clearFormInstances();
    TT_Visualizar* first = textReportViewer(QStringLiteral("/tmp/CTB_ANA.001"), QStringLiteral("Plano de Contas"));
    ASSERT_NE(first, nullptr);
    std::unique_ptr<TT_Visualizar> owner(first);
    EXPECT_EQ(frame::formInstance(QStringLiteral("TT_Visualizar")), first);
    EXPECT_EQ(first->arquivo->text(), QStringLiteral("/tmp/CTB_ANA.001"));
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Plano de Contas"));
    first->show();
    QTest::mouseClick(first->mais, Qt::LeftButton);
    QTest::mouseClick(first->mais, Qt::LeftButton);
    QTest::mouseClick(first->Sair, Qt::LeftButton);

    TT_Visualizar* second = textReportViewer(QStringLiteral("/tmp/CTB_ANA.003"), QStringLiteral("Históricos"));
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->arquivo->text(), QStringLiteral("/tmp/CTB_ANA.003"));
    EXPECT_EQ(second->windowTitle(), QStringLiteral("Históricos"));
    EXPECT_EQ(second->Visual->font().pointSize(), 12);
    owner.reset();
    EXPECT_EQ(frame::formInstance(QStringLiteral("TT_Visualizar")), nullptr);
}
