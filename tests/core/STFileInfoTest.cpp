#include "core/STFileInfo.h"
#include "core/Utility.h"
#include "FileFixtures.h"
#include "support/TestSeams.h"

#include <QDateTime>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace Sartorine;
using VstTest::SetModified;
using VstTest::WriteBytes;

TEST(STFileInfo, MissingFileKeepsTheTextParts)
{
    STFileInfo info;
    info.SetFilePath("/no/such/place/shirt.zpac");
    EXPECT_EQ(info.path, "/no/such/place/shirt.zpac");
    EXPECT_FALSE(info.exists);
    EXPECT_EQ(info.size, 0);
    EXPECT_TRUE(info.lastModified.isNull());
    EXPECT_EQ(info.fileName, "shirt.zpac");
    EXPECT_EQ(info.suffix, "zpac");
    EXPECT_EQ(info.folder, "/no/such/place");
}

TEST(STFileInfo, SameFileByNameSizeAndTimeWherever)
{
    const QString a = VstTest::MakeScratchFolder();
    const QString b = VstTest::MakeScratchFolder();
    const long stamp = 1600000000;
    ASSERT_TRUE(WriteBytes(a + "/body.avt", "12345"));
    ASSERT_TRUE(SetModified(a + "/body.avt", stamp));
    STFileInfo info;
    info.SetFilePath(a + "/body.avt");
    EXPECT_TRUE(info.exists);
    EXPECT_EQ(info.size, 5);

    ASSERT_TRUE(WriteBytes(b + "/body.avt", "12345"));
    ASSERT_TRUE(SetModified(b + "/body.avt", stamp));
    ASSERT_TRUE(WriteBytes(b + "/Body.avt", "12345"));
    ASSERT_TRUE(SetModified(b + "/Body.avt", stamp));
    ASSERT_TRUE(WriteBytes(b + "/later/body.avt", "54321"));
    ASSERT_TRUE(SetModified(b + "/later/body.avt", stamp + 10));
    ASSERT_TRUE(WriteBytes(b + "/longer/body.avt", "123456"));
    ASSERT_TRUE(SetModified(b + "/longer/body.avt", stamp));

    struct Case {
        QString path;
        bool same;
    };
    const Case cases[] = {
        {a + "/body.avt", true},
        {b + "/body.avt", true},
        {b + "/Body.avt", false},
        {b + "/later/body.avt", false},
        {b + "/longer/body.avt", false},
        {b + "/missing/body.avt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(info.IsSameFile(QFileInfo(c.path)), c.same) << c.path.toStdString();

    const STFileInfo copy = info;
    EXPECT_TRUE(copy.IsSameFile(QFileInfo(b + "/body.avt")));
}

TEST(STFileInfo, FindByFileName)
{
    STFileInfo info;
    info.SetFilePath("/x/pose.pos");
    EXPECT_EQ(info.FindByFileName({}), 0);
    EXPECT_EQ(info.FindByFileName({"/a/Pose.pos", "/b/pose.pos.bak", "/c/pose.pos", "/d/pose.pos"}),
              2);
    EXPECT_EQ(info.FindByFileName({"/a/one.pos", "/b/two.pos"}), 2);
}

TEST(STFileInfo, SavedGarmentNeedsARealFolder)
{
    struct Case {
        QString path;
        bool saved;
    };
    const Case cases[] = {
        {GetWorkFolder() + "shirt.zpac", false},
        {GetWorkFolder() + "1000/shirt.zpac", false},
        {"C:/designs/shirt.ZPAC", true},
        {"/home/me/designs/shirt.pac", true},
        {"shirt.zpac", false},
        {"/home/me/designs/look.zprj", false},
    };
    for (const Case& c : cases) {
        STFileInfo info;
        info.SetFilePath(c.path);
        EXPECT_EQ(IsSavedGarmentFile(info), c.saved) << c.path.toStdString();
    }
}
