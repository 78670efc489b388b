#include "frame/Contabil.h"
#include "frame/Login.h"
#include "frame/MainMenu.h"

#include <QSet>

#include <gtest/gtest.h>

using frame::MenuEntry;
using frame::MenuKind;

TEST(MainMenuTable, PositionsNamesAndParentsAreConsistent)
{
    QSet<int> expected;
    for (const auto& [first, last] : {std::pair {1, 7}, {21, 32}, {41, 43}, {61, 70}, {101, 114}, {141, 142}})
        for (int p = first; p <= last; ++p)
            expected.insert(p);

    QSet<int> positions;
    QSet<QString> names;
    QSet<QString> menus;
    for (const MenuEntry& e : frame::mainMenuEntries()) {
        if (e.position > 0) {
            EXPECT_FALSE(positions.contains(e.position)) << e.position;
            positions.insert(e.position);
        }
        if (e.kind == MenuKind::Separator) {
            EXPECT_TRUE(menus.contains(e.parent));
            continue;
        }
        EXPECT_FALSE(names.contains(e.name)) << e.name.toStdString();
        names.insert(e.name);
        if (e.kind == MenuKind::TopMenu)
            EXPECT_TRUE(e.parent.isEmpty());
        else
            EXPECT_TRUE(menus.contains(e.parent)) << e.name.toStdString() << " under " << e.parent.toStdString();
        if (e.kind == MenuKind::TopMenu || e.kind == MenuKind::Submenu)
            menus.insert(e.name);
        if (e.kind == MenuKind::Form) {
            EXPECT_FALSE(e.formClass.isEmpty()) << e.name.toStdString();
            EXPECT_NE(e.mode, frame::OpenMode::None) << e.name.toStdString();
        }
    }
    EXPECT_EQ(positions, expected);
}

TEST(LoginRules, PermissionsPasswordsAndMasks)
{
    const QString twenty(20, QLatin1Char('1'));
    struct Case
    {
        QString permissions;
        int position;
        bool granted;
    };
    const Case cases[] = {
        {QStringLiteral("2"), 1, true},
        {QStringLiteral("2"), 2, false},
        {twenty, 20, true},
        {twenty, 21, false},
        {QStringLiteral("1 1"), 2, false},
        {QStringLiteral("101"), 2, false},
        {QStringLiteral("A"), 1, true},
        {QStringLiteral("/"), 1, false},
        {QStringLiteral("9"), 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(frame::PermissionGranted(c.permissions, c.position), c.granted)
            << c.permissions.toStdString() << " @" << c.position;

    EXPECT_EQ(frame::NormalizedPassword(QStringLiteral("A B")), QStringLiteral("00000000AB"));
    EXPECT_EQ(frame::NormalizedPassword(QStringLiteral(" 1234567890")), QStringLiteral("1234567890"));
    EXPECT_EQ(frame::NormalizedPassword(QString()), QStringLiteral("0000000000"));

    EXPECT_EQ(frame::TranslateSupplierMask(QStringLiteral("A-9999")), QStringLiteral(">c-9999;1; "));
    EXPECT_EQ(frame::TranslateSupplierMask(QStringLiteral("999999")), QStringLiteral("999999;1; "));
    EXPECT_EQ(frame::TranslateSupplierMask(QStringLiteral("99.999")), QStringLiteral("99.999"));

    EXPECT_EQ(frame::CgcIesItem(QStringLiteral("12.345.678/0001-95"), QStringLiteral("1234567890")),
              QStringLiteral("12.345.678/0001-95 1234567890"));
    EXPECT_EQ(frame::CgcIesItem(QStringLiteral("123"), QStringLiteral("9")), QStringLiteral("123                9"));

    // The registration is read back whole, whatever its length; a CNPJ longer than its 18 columns
    // was cut when the item was made.
    const struct
    {
        const char* cnpj;
        const char* ie;
        const char* readCnpj;
        const char* readIe;
    } items[] = {
        {"12.345.678/0001-95", "1234567890", "12.345.678/0001-95", "1234567890"},
        {"12.345.678/0001-95", "635123456110", "12.345.678/0001-95", "635123456110"},
        {"123", "12345678901234", "123", "12345678901234"},
        {"12.345.678/0001-951", "9", "12.345.678/0001-95", "9"},
        {"", "", "", ""},
    };
    for (const auto& k : items) {
        EXPECT_EQ(frame::SplitCgcIesItem(frame::CgcIesItem(QString::fromLatin1(k.cnpj), QString::fromLatin1(k.ie))),
                  (frame::CgcIes {QString::fromLatin1(k.readCnpj), QString::fromLatin1(k.readIe)}))
            << k.cnpj << " " << k.ie;
    }
    EXPECT_EQ(frame::SplitCgcIesItem(QString()), frame::CgcIes {});
}

TEST(MainWindowLayoutRule, CentresAndRoundsHalvesToEven)
{
    const QSize panel(572, 259), logo(289, 130);
    // (600 - 259 - 20) / 2 = 160.5 -> 160; (800 - 289 - 20) / 2 = 245.5 -> 246.
    EXPECT_EQ(ComputeMainWindowLayout({800, 600}, panel, logo),
              (MainWindowLayout {{104, 160}, {246, 185}, {246, 325}}));
    // (801 - 592) / 2 = 104.5 -> 104; (601 - 279) / 2 = 161; logo (601 - 150) / 2 = 225.5 -> 226.
    EXPECT_EQ(ComputeMainWindowLayout({801, 601}, panel, logo),
              (MainWindowLayout {{104, 161}, {246, 186}, {246, 326}}));
    // Smaller than the panel: negative positions, the panel partly outside.
    EXPECT_EQ(ComputeMainWindowLayout({500, 200}, panel, logo), (MainWindowLayout {{-46, -40}, {96, -15}, {96, 125}}));
}
