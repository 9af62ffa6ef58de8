// The settings stores checked at start: one holding a value nested deeper
// than Qt reads (a hundred thousand levels once ended the program at its
// first read of any store key) is set aside before anything reads it, with
// its contents kept; the bound itself and the program's own stores are read.
#include "app/startup/SettingsStoreCheck.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using namespace Sartorine;

// A variant list nested `levels` deep, as the store writes one: a type of 9
// and a count of 1 per level, an empty list inside.
QByteArray NestedVariantLine(const char* key, int levels)
{
    QByteArray text = "@Variant(";
    for (int i = 0; i < levels; ++i) text += "\\0\\0\\0\\t\\0\\0\\0\\x1";
    text += "\\0\\0\\0\\t\\0\\0\\0\\0)";
    return QByteArray(key) + "=" + text + "\n";
}

class SettingsStoreCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, VstTest::MakeScratchFolder());
        folder = QFileInfo(QSettings(kOrg, "preference").fileName()).absolutePath();
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    void TearDown() override { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previous); }
    QString Write(const char* name, const QByteArray& bytes)
    {
        const QString path = folder + "/" + name + ".conf";
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static constexpr const char* kOrg = "Store Check Test";
    QString previous;
    QString folder;
};

TEST_F(SettingsStoreCheck, AStoreNestedDeeperThanTheBoundIsSetAsideBeforeItIsRead)
{
    // At least 8 characters a level: a text of 8192 inside the parentheses
    // nests at most 1024 levels, and is read; one more is not. The
    // program's own map is read.
    const QByteArray atBound = "@Variant(" + QByteArray(8192, '0') + ")";
    const QString deep = Write("Favorite", "[List]\nfavorite_list\\size=1\n" + NestedVariantLine("shape", 100000));
    const QString past = Write("Status", "[General]\nmode=" + QByteArray("@Variant(") + QByteArray(8193, '0') +
                                             ")\n");
    const QString kept = Write("Color", "[General]\nbound=" + atBound + "\n" +
                                            // a long plain value, "=@Variant(" inside it
                                            "note=" + QByteArray(20000, 'x') + "=@Variant(" +
                                            QByteArray(9000, '0') + ")\n" + NestedVariantLine("nested", 3));
    const QString own = Write("Docking", "[General]\nDOCK=@Variant(\\0\\0\\0\\b\\0\\0\\0\\x1\\0\\0\\0\\x2\\0\\x30"
                                         "\\0\\0\\0\\x1\\x1)\n");
    EXPECT_TRUE(SettingsStoreTooDeep(deep));
    EXPECT_TRUE(SettingsStoreTooDeep(past));
    EXPECT_FALSE(SettingsStoreTooDeep(kept));
    EXPECT_FALSE(SettingsStoreTooDeep(own));

    const QStringList aside = SetAsideTooDeepSettingsStores(kOrg);
    EXPECT_EQ(QSet<QString>(aside.begin(), aside.end()), QSet<QString>({deep, past}));
    EXPECT_FALSE(QFile::exists(deep));
    EXPECT_TRUE(QFile::exists(deep + ".refused")) << "its contents kept";
    EXPECT_TRUE(QFile::exists(past + ".refused"));
    EXPECT_TRUE(QFile::exists(kept));
    // Every store reads now; the set-aside ones start afresh.
    EXPECT_FALSE(QSettings(kOrg, "Favorite").contains("List/favorite_list/size"));
    EXPECT_EQ(QSettings(kOrg, "Color").value("nested").toList().size(), 1);
    EXPECT_EQ(QSettings(kOrg, "Docking").value("DOCK").toMap().size(), 1);
    const QString text = SetAsideStoresText(aside);
    EXPECT_TRUE(text.startsWith("These settings held a value nested more than 1024 levels deep")) << text.toStdString();
    EXPECT_TRUE(text.contains(deep) && text.contains(past));
    EXPECT_TRUE(SetAsideStoresText({}).isEmpty());
    // A second start finds nothing to set aside.
    EXPECT_TRUE(SetAsideTooDeepSettingsStores(kOrg).isEmpty());
}

} // namespace
