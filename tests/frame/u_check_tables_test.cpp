/*
 * Drives the table-check form through its buttons, with a new test database for each test, and
 * compares what the form shows afterwards with what the run did. The database is made before the
 * form because the form works on its connection. A click runs the whole check before it returns,
 * so counters, recorded messages and tables can be read on the next line. A base-only schema
 * leaves the run tables to create; the default schema already has them, which moves the same
 * counts to other counters.
 */
#include "frame/u_check_tables.h"

#include "platform/Dialogs.h"
#include "schema/Schema.h"
#include "schema/UpgradeScript.h"

#include "support/TestDatabase.h"

#include <QTest>

#include <gtest/gtest.h>

using testsupport::SchemaLevel;
using testsupport::TestDatabase;

namespace {

const QString kEnd = QStringLiteral("Fim da Verificação");

// The order of the labels is part of what the tests expect: "15 0 1 0 0 27 19 0" reads as ct1 =
// 15, ct2 = 0, ci1 = 1, ci2 = 0, at1 = 0, at2 = 27, up1 = 19, up2 = 0.
QStringList counterTexts(const Tcheck_tables& form)
{
    QStringList texts;
    for (const QLabel* label : {form.ct1, form.ct2, form.ci1, form.ci2, form.at1, form.at2, form.up1, form.up2})
        texts << label->text();
    return texts;
}

// One hidden label is enough for false, so a false result does not prove that all eight are
// hidden. isHidden() looks at the label's own state, whether or not the window around it is on
// screen.
bool countersShown(const Tcheck_tables& form)
{
    for (const QLabel* label : {form.ct1, form.ct2, form.ci1, form.ci2, form.at1, form.at2, form.up1, form.up2})
        if (label->isHidden())
            return false;
    return true;
}

// Answers the end message by clicking "Verificar agora" again, as an impatient user would while
// the run still holds the form.
class ClickingAgainBackend : public dialogs::RecordingBackend
{
public:
    explicit ClickingAgainBackend(Tcheck_tables& form)
        : m_form(form)
    {
    }
    // Clicks while the run still waits for its answer, and records the message after that. If the
    // nested click did start a run, its end message would come through here too and the recorder
    // would hold two texts.
    dialogs::Answer ask(const dialogs::Message& message) override
    {
        if (!m_clicked) {
            // Set before the click, because a nested run would enter ask() again before mouseClick
            // returns; set afterwards, the flag would let the clicks recurse.
            m_clicked = true;
            QTest::mouseClick(m_form.SpeedButton1, Qt::LeftButton);
        }
        return RecordingBackend::ask(message);
    }

private:
    // Borrowed: the form has to live for as long as this backend is installed.
    Tcheck_tables& m_form;
    bool m_clicked = false;
};

} // namespace

TEST(CheckTables, LayoutCaptionsAndProtocol)
{
    TestDatabase db(SchemaLevel::BaseOnly);
    Tcheck_tables form(db.connection(), nullptr);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Verificação de Tabelas e Índices"));
    EXPECT_EQ(form.size(), QSize(465, 350));
    EXPECT_EQ(form.cabeca->text(), db.params().protocol);
    EXPECT_EQ(form.titulo->text(), QStringLiteral("Check Tabelas e Índices"));
    EXPECT_EQ(form.resultado->text(), QStringLiteral("RESULTADO  DA  VERIFICAÇÃO"));
    EXPECT_EQ((QStringList {form.acao->text(), form.realizada->text(), form.ok->text()}),
              (QStringList {QStringLiteral("AÇÃO"), QStringLiteral("REALIZADA"), QStringLiteral("OK")}));
    EXPECT_EQ(form.acao->AStyle3D(), T3DEffect::Resit3d);
    EXPECT_EQ((QStringList {form.criacao_tabelas->text(),
                            form.criacao_indices->text(),
                            form.alteracao_tabelas->text(),
                            form.atualizacoes->text()}),
              (QStringList {QStringLiteral("Criação de Tabelas"),
                            QStringLiteral("Criação de Índices"),
                            QStringLiteral("Alteração de Tabelas"),
                            QStringLiteral("Atualizações (Update)")}));
    EXPECT_EQ(form.SpeedButton1->text(), QStringLiteral("Verificar agora"));
    // The object name must lead to the same widget as the member, for code that finds controls by
    // name.
    EXPECT_EQ(form.findChild<QPushButton*>(QStringLiteral("SpeedButton1")), form.SpeedButton1);
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("up2")), form.up2);
    EXPECT_FALSE(countersShown(form));
    EXPECT_TRUE(form.oracle->isHidden());
    EXPECT_TRUE(form.Memo1->isHidden());
}

TEST(CheckTables, VerificarAgoraRunsTheScriptAndCountsTwiceOver)
{
    TestDatabase db(SchemaLevel::BaseOnly);
    dialogs::ScopedRecorder rec;
    Tcheck_tables form(db.connection(), nullptr);
    form.show();

    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    EXPECT_TRUE(countersShown(form));
    EXPECT_EQ(counterTexts(form),
              (QStringList {QStringLiteral("15"),
                            QStringLiteral("0"),
                            QStringLiteral("1"),
                            QStringLiteral("0"),
                            QStringLiteral("0"),
                            QStringLiteral("27"),
                            QStringLiteral("19"),
                            QStringLiteral("0")}));
    EXPECT_EQ(rec->texts(), QStringList {kEnd});
    EXPECT_TRUE(form.status->text().isEmpty());
    EXPECT_TRUE(form.Memo1->toPlainText().isEmpty());
    EXPECT_FALSE(db.connection().inTransaction());

    // Each click counts from zero again.
    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    // The 15 and the 1 that the first run counted in ct1 and ci1 now stand in ct2 and ci2, while
    // the other four counters repeat. Without the reset ct1 would still read 15.
    EXPECT_EQ(counterTexts(form),
              (QStringList {QStringLiteral("0"),
                            QStringLiteral("15"),
                            QStringLiteral("0"),
                            QStringLiteral("1"),
                            QStringLiteral("0"),
                            QStringLiteral("27"),
                            QStringLiteral("19"),
                            QStringLiteral("0")}));
    EXPECT_EQ(rec->texts(), (QStringList {kEnd, kEnd}));
}

// After its script the run brings the run work tables to their current shape: a SINTEGRA table
// without S_RUN, and the analytic stock table that statement 30 creates without AT_RUN.
TEST(CheckTables, VerificarAgoraMakesTheRunWorkTablesAgainInTheirShape)
{
    TestDatabase db(SchemaLevel::BaseOnly);
    Connection& c = db.connection();
    // A copy, so that removing the last column leaves the shared schema definition as it is for
    // the comparison below.
    schema::Table oldSintegra = *schema::findBaseTable(QStringLiteral("CTBSINTEGRA"));
    oldSintegra.columns.removeLast();
    c.exec(QStringLiteral("DROP TABLE CTBSINTEGRA"));
    c.exec(schema::renderCreateTable(oldSintegra, c.dialect()));
    dialogs::ScopedRecorder rec;
    Tcheck_tables form(c, nullptr);
    form.show();

    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(rec->texts(), QStringList {kEnd});
    for (const schema::Table& table : schema::reshapedWorkTables()) {
        Query q = c.query(QStringLiteral("SELECT * FROM %1").arg(table.name));
        // Stops the test on a wrong column count, before the name of the last column is read. The
        // count comes from the result's fields, so an empty table serves as well.
        ASSERT_EQ(q.fieldCount(), table.columns.size()) << table.name.toStdString();
        EXPECT_EQ(q.fieldName(q.fieldCount() - 1).toUpper(), table.columns.last().name) << table.name.toStdString();
    }
}

TEST(CheckTables, AClickDuringARunIsRefused)
{
    TestDatabase db;
    Tcheck_tables form(db.connection(), nullptr);
    form.show();
    auto backend = std::make_unique<ClickingAgainBackend>(form);
    // Kept because the owning pointer is moved away on the next line. It may be used until the
    // previous backend is put back, which is why the texts are copied first.
    ClickingAgainBackend* recorder = backend.get();
    auto previous = dialogs::setBackend(std::move(backend));

    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    const QStringList texts = recorder->texts();
    dialogs::setBackend(std::move(previous));

    EXPECT_EQ(texts, QStringList {kEnd});
    // The default schema gives the counts of a second run, and gives them once: the refused click
    // neither reset the counters nor added to them.
    EXPECT_EQ(counterTexts(form).join(QLatin1Char(' ')), QStringLiteral("0 15 0 1 0 27 19 0"));
}

TEST(CheckTables, VerShowsAndHidesTheScript)
{
    TestDatabase db;
    Tcheck_tables form(db.connection(), nullptr);
    form.show();
    EXPECT_EQ(form.oracle->toPlainText(), schema::upgradeScriptText());
    EXPECT_TRUE(form.oracle->isReadOnly());
    EXPECT_EQ(form.ver->text(), QStringLiteral("Ver"));

    QTest::mouseClick(form.ver, Qt::LeftButton);
    EXPECT_TRUE(form.oracle->isVisible());
    EXPECT_EQ(form.ver->text(), QStringLiteral("Omitir"));
    // The buttons stay reachable while the script covers the rest of the form.
    EXPECT_FALSE(form.oracle->geometry().intersects(form.ver->parentWidget()->geometry()));

    QTest::mouseClick(form.ver, Qt::LeftButton);
    EXPECT_FALSE(form.oracle->isVisible());
    EXPECT_EQ(form.ver->text(), QStringLiteral("Ver"));
}
