// What makes one running program: its display and its settings folder name
// the instance (one display written two ways is one), and a second start in
// an instance hands its files over, or says in the program's look that the
// program runs.
#include "app/startup/InitializeApplication.h"
#include "app/startup/InstanceName.h"
#include "app/startup/SingleInstancePeer.h"
#include "core/DialogMessageBox.h"
#include "support/TestSeams.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

using namespace Sartorine;

namespace {

// The settings store's folder chosen for the test, and back afterwards.
class SettingsAt {
public:
    explicit SettingsAt(const QString& folder)
        : previous(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    }
    ~SettingsAt() { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previous); }

private:
    QString previous;
};

} // namespace

TEST(InstanceName, OneDisplayWrittenTwoWaysIsOneAndEveryOtherDisplayIsAnother)
{
    struct Case {
        const char* platform;
        const char* argument;
        const char* x11;
        const char* wayland;
        const char* display;
    };
    const Case cases[] = {
        {"xcb", "", ":1", "", "x11::1"},
        {"xcb", "", ":1.0", "", "x11::1"},
        {"xcb", "", "unix:1.2", "", "x11::1"},
        {"xcb", "", "host:10.0", "", "x11:host:10"},
        {"xcb", "", ":2", "", "x11::2"},
        {"xcb", ":3", ":1", "", "x11::3"}, // "-display" wins, as for the toolkit
        {"wayland", "", ":1", "wayland-1", "wayland:wayland-1"},
        {"wayland", "", "", "", "wayland:wayland-0"},
        {"offscreen", "", ":1", "", "offscreen"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SessionDisplay(c.platform, c.argument, c.x11, c.wayland), QString(c.display))
            << c.platform << " " << c.argument << " " << c.x11;

    const QString name = InstanceName("Vestoria", "x11::1", "/home/a/.config");
    EXPECT_TRUE(QRegularExpression("^Vestoria-[0-9a-f]{16}$").match(name).hasMatch())
        << name.toStdString();
    EXPECT_EQ(InstanceName("Vestoria", "x11::1", "/home/a/.config"), name);
    for (const QString& other : {InstanceName("Vestoria", "x11::2", "/home/a/.config"),
                                 InstanceName("Vestoria", "x11::1", "/home/b/.config")})
        EXPECT_NE(other, name);
    EXPECT_EQ(InstanceName("Other", "x11::1", "/home/a/.config"), "Other-" + name.right(16));

    char program[] = "vestoria", flag[] = "-display", value[] = ":7", file[] = "a.zpac";
    char* argv[] = {program, file, flag, value, nullptr};
    EXPECT_EQ(DisplayArgument(4, argv), QString(":7"));
    EXPECT_EQ(DisplayArgument(2, argv), QString());
    char longFlag[] = "--display";
    char* second[] = {program, longFlag, value, nullptr};
    EXPECT_EQ(DisplayArgument(3, second), QString(":7"));
    EXPECT_EQ(DisplayArgument(2, second), QString()) << "a flag without its value";
}

TEST(InstanceName, TheSettingsFolderIsTheStoresOwnWithLinksResolved)
{
    const QString folder = QFileInfo(VstTest::MakeScratchFolder()).canonicalFilePath();
    const QString real = folder + "/real";
    ASSERT_TRUE(QDir().mkpath(real));
    ASSERT_TRUE(QFile::link(real, folder + "/link"));
    {
        SettingsAt at(real);
        EXPECT_EQ(SettingsFolder(), real);
    }
    {
        // Through a link, and before the folder exists: the same place.
        SettingsAt at(folder + "/link");
        EXPECT_EQ(SettingsFolder(), real);
        SettingsAt later(folder + "/link/not/yet");
        EXPECT_EQ(SettingsFolder(), real + "/not/yet");
    }
}

// Two peers of one instance in this process: the second is the second start.
class HandOver : public ::testing::Test {
protected:
    void SetUp() override
    {
        keptStyle = QApplication::style()->objectName();
        keptFont = QApplication::font();
        previousPresenter = DialogMessageBox::SetPresenter([this](DialogMessageBox& box) {
            shown << box.GetText();
            // The style's palette (a sheet wraps the style itself) and the sheet.
            styled << (QApplication::palette().color(QPalette::Active, QPalette::Window) ==
                           QColor(36, 36, 36) &&
                       !qApp->styleSheet().isEmpty());
        });
    }
    void TearDown() override
    {
        DialogMessageBox::SetPresenter(previousPresenter);
        qApp->setStyleSheet(QString());
        QApplication::setStyle(QStyleFactory::create(keptStyle));
        QApplication::setFont(keptFont);
    }

    const QString folder = VstTest::MakeScratchFolder();
    QString keptStyle;
    QFont keptFont;
    DialogMessageBox::Presenter previousPresenter;
    QStringList shown;
    QList<bool> styled;
};

TEST_F(HandOver, ASecondStartSendsItsFilesOrSaysInTheProgramsLookThatTheProgramRuns)
{
    SingleInstancePeer first("Vestoria-0123456789abcdef", nullptr, folder);
    QSignalSpy received(&first, &SingleInstancePeer::messageReceived);
    SingleInstancePeer second("Vestoria-0123456789abcdef", nullptr, folder);
    // Another display's or settings folder's program is not this one.
    SingleInstancePeer elsewhere("Vestoria-fedcba9876543210", nullptr, folder);
    EXPECT_FALSE(InitializeApplication::HandOverToRunningInstance(elsewhere, "v^a.zpac^"));

    EXPECT_TRUE(InitializeApplication::HandOverToRunningInstance(second, "v^a.zpac^"));
    ASSERT_TRUE(received.count() == 1 || received.wait(5000));
    EXPECT_EQ(received.at(0).at(0).toString(), QString("v^a.zpac^"));
    EXPECT_TRUE(shown.isEmpty());

    // Without files: the message, drawn in the program's style and sheet,
    // which the start installs only later on its way to the window.
    qApp->setStyleSheet(QString());
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    EXPECT_TRUE(InitializeApplication::HandOverToRunningInstance(second, QString()));
    ASSERT_EQ(shown, QStringList({"The program is already running."}));
    EXPECT_EQ(styled, QList<bool>({true}));
    EXPECT_EQ(received.count(), 1);
}
