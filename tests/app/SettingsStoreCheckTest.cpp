// The settings stores checked at start: one holding a variant value Qt's
// reader cannot take without harm (nested a hundred thousand levels deep, a
// list claiming four thousand million elements: either once ended the
// program at its first read of any store key) is set aside before anything
// reads it, with its contents kept; the bounds themselves and what the
// program writes are read.
#include "app/startup/SettingsStoreCheck.h"
#include "support/TestData.h"
#include "support/TestSeams.h"

#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QRectF>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using namespace Sartorine;

// The text of a variant list nested `levels` deep, as the store writes one:
// a type of 9 and a count of 1 per level, an empty list inside.
QByteArray NestedVariantText(int levels)
{
    QByteArray text;
    for (int i = 0; i < levels; ++i) text += "\\0\\0\\0\\t\\0\\0\\0\\x1";
    return text + "\\0\\0\\0\\t\\0\\0\\0\\0)";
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

// Variant texts by what they claim: a list's count against the bytes after
// it (four a value at least), the nesting, the kinds, the length.
TEST_F(SettingsStoreCheck, AVariantIsReadOnlyWhatItsBytesHoldAndNoDeeperThanTheBound)
{
    const struct {
        const char* what;
        QByteArray text;
        bool readable;
    } cases[] = {
        {"an empty list", "\\0\\0\\0\\t\\0\\0\\0\\0)", true},
        {"a list of two numbers", "\\0\\0\\0\\t\\0\\0\\0\\x2\\0\\0\\0\\x2\\0\\0\\0\\x5\\0\\0\\0\\x2\\0\\0\\0\\x6)", true},
        {"a list claiming one more than it holds", "\\0\\0\\0\\t\\0\\0\\0\\x3\\0\\0\\0\\x2\\0\\0\\0\\x5\\0\\0\\0\\x2\\0\\0\\0\\x6)",
         false},
        {"a list claiming 4294967295", "\\0\\0\\0\\t\\xff\\xff\\xff\\xff\\0\\0\\0\\x2\\0\\0\\0\\x5)", false},
        {"a text list claiming more than its bytes", "\\0\\0\\0\\v\\0\\0\\x1\\0)", false},
        {"a text longer than its bytes", "\\0\\0\\0\\n\\0\\0\\0\\x10\\0\\x61)", false},
        {"a map of a text to a bool", "\\0\\0\\0\\b\\0\\0\\0\\x1\\0\\0\\0\\x2\\0\\x30\\0\\0\\0\\x1\\x1)", true},
        // The view control's zoom step, as the program writes it: a float
        // in the 4.0 stream's numbering.
        {"a float", "\\0\\0\\0\\x87?\\x80\\0\\0)", true},
        {"bits claiming more than their bytes", "\\0\\0\\0\\r\\0\\0\\0\\x11\\xff\\xff)", false},
        {"a kind the program never stores (a font)", "\\0\\0\\0@\\0\\0\\0\\0)", false},
        {"1024 levels", NestedVariantText(1023), true},
        {"1025 levels", NestedVariantText(1024), false},
        {"a character past Latin-1", "\\0\\0\\0\\n\\x100)", false},
        {"a byte past ASCII", "\\0\\0\\0\\f\\0\\0\\0\\x1\xe9)", false},
        {"8193 bytes", "\\0\\0\\0\\f\\0\\0\\x1f\\xf9" + QByteArray(8185, 'z') + ")", false},
        {"8192 bytes", "\\0\\0\\0\\f\\0\\0\\x1f\\xf8" + QByteArray(8184, 'z') + ")", true},
    };
    for (const auto& c : cases) EXPECT_EQ(StoredVariantReadable(c.text), c.readable) << c.what;
}

TEST_F(SettingsStoreCheck, AStoreQtCannotReadSafelyIsSetAsideBeforeItIsRead)
{
    const QString deep = Write("Favorite", "[List]\nfavorite_list\\size=1\nshape=@Variant(" + NestedVariantText(100000) + "\n");
    const QString huge = Write("Status", "[General]\nmode=@Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xff\\0\\0\\0\\x2)\n");
    const QString later = Write("Path", "[General]\nlist=@Variant(\\0\\0\\0\\x1\\x1), @Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xff)\n");
    const QString quoted = Write("Color", "[General]\nc=\"@Variant(\\0\\0\\0\\t\\xff\\xff\\xff\\xff)\"\n");
    // What the program writes itself, and a long plain value (quoted) with
    // the variant's mark inside it.
    const QString own = folder + "/Docking.conf";
    {
        QSettings store(kOrg, "Docking");
        store.setValue("LIBRARY", QVariantMap{{"0", true}, {"2", false}});
        store.setValue("backgroundColor", QRectF(0.1, 0.2, 0.3, 1.0));
        store.setValue("actionSave", QKeySequence(Qt::CTRL + Qt::Key_S));
        store.setValue("actionTwoKeys", QKeySequence(Qt::CTRL + Qt::Key_K, Qt::CTRL + Qt::Key_B));
        store.setValue("note", QString(20000, 'x') + "=@Variant(" + QString(9000, '0'));
    }
    ASSERT_TRUE(QFile::exists(own));
    EXPECT_TRUE(SettingsStoreUnsafe(deep));
    EXPECT_TRUE(SettingsStoreUnsafe(huge));
    EXPECT_TRUE(SettingsStoreUnsafe(later));
    EXPECT_TRUE(SettingsStoreUnsafe(quoted));
    EXPECT_FALSE(SettingsStoreUnsafe(own));

    const QStringList aside = SetAsideUnsafeSettingsStores(kOrg);
    EXPECT_EQ(QSet<QString>(aside.begin(), aside.end()), QSet<QString>({deep, huge, later, quoted}));
    EXPECT_FALSE(QFile::exists(deep));
    EXPECT_TRUE(QFile::exists(deep + ".refused")) << "its contents kept";
    EXPECT_TRUE(QFile::exists(own));
    // Every store reads now; the set-aside ones start afresh.
    EXPECT_FALSE(QSettings(kOrg, "Favorite").contains("List/favorite_list/size"));
    EXPECT_FALSE(QSettings(kOrg, "Status").contains("mode"));
    EXPECT_EQ(QSettings(kOrg, "Docking").value("LIBRARY").toMap().size(), 2);
    const QString text = SetAsideStoresText(aside);
    EXPECT_TRUE(text.startsWith("These settings held a value that cannot be read safely")) << text.toStdString();
    EXPECT_TRUE(text.contains(deep) && text.contains(huge) && text.contains(later));
    EXPECT_TRUE(SetAsideStoresText({}).isEmpty());
    // A second start finds nothing to set aside.
    EXPECT_TRUE(SetAsideUnsafeSettingsStores(kOrg).isEmpty());

    // What the fuzzing of the import options' store found: a list nested
    // some levels, one claiming 4294967295 elements.
    EXPECT_TRUE(SettingsStoreUnsafe(VstTest::DataFile("import-options-variant-list-count-past-its-bytes.conf")));
}

} // namespace
