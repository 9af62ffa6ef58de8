// Unlocked automation messages on the window with its real 3D view: a
// snapshot is written inside the output folder at once, one aimed outside it
// is refused, and one after a morph waits on the view for the tick.
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/Vestoria.h"
#include "app/startup/AppMessageRunner.h"
#include "app/startup/AutomationAccess.h"
#include "core/VersionInfo.h"
#include "support/TestSeams.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;

namespace {

const char kSecret[] = "0123456789abcdef-the-user-secret";

class NoConverter : public ConverterRunner {
public:
    bool IsAvailable() const override { return false; }
    bool Start(const QString&, const QString&) override { return false; }
};

class AutomationScreenTest : public ::testing::Test {
protected:
    AutomationScreenTest()
    {
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        folder = VstTest::MakeScratchFolder();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder + "/settings");
        QSettings(VersionInfo::Instance().GetOrganizationName(), "preference")
            .setValue("Automation/OutputFolder", folder + "/out");
        previousSecret = qgetenv(AutomationSecretVariable);
        qputenv(AutomationSecretVariable, kSecret);
        previousConverter = InstallConverter(std::make_unique<NoConverter>());
        window = std::make_unique<Vestoria>(nullptr, nullptr, nullptr, QString());
        window->resize(900, 600);
        window->show();
    }
    ~AutomationScreenTest() override
    {
        window.reset();
        InstallConverter(std::move(previousConverter));
        if (previousSecret.isNull())
            qunsetenv(AutomationSecretVariable);
        else
            qputenv(AutomationSecretVariable, previousSecret);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }
    void Send(const QStringList& arguments)
    {
        window->AppMessage("/usr/bin/vestoria^" + QString(kSecret) + "^" + arguments.join('^') +
                           "^");
    }
    QString Write(const QString& name)
    {
        QFile f(folder + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        return QFileInfo(f).canonicalFilePath();
    }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    QByteArray previousSecret;
    QString folder;
    std::unique_ptr<ConverterRunner> previousConverter;
    std::unique_ptr<Vestoria> window;
};

TEST_F(AutomationScreenTest, SnapshotsGoInsideTheOutputFolderAtOnceOrAfterTheTick)
{
    if (!AutomationBuilt()) GTEST_SKIP() << "a build without automation";
    ASSERT_TRUE(window->view3D);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->view3D));
    QtView3D* scene = window->view3D->Scene();
    ASSERT_TRUE(scene);

    // The avatar step is not there yet; the snapshot is taken all the same.
    Send({"-Load_Avatar", Write("body.avt"), "-Save_Image_Size", "120 160", "-Save_Image",
          "shot.png"});
    const QString shot = QFileInfo(folder + "/out").canonicalFilePath() + "/shot.png";
    QTRY_VERIFY(QFileInfo::exists(shot));
    const QImage picture(shot);
    EXPECT_EQ(picture.size(), QSize(120, 160));
    EXPECT_FALSE(scene->snapshotPending);

    Send({"-Save_Image", "../escaped.png"});
    EXPECT_FALSE(QFileInfo::exists(folder + "/escaped.png"));
    EXPECT_FALSE(window->MessageRunner().LogLines().filter("refused").isEmpty());

    // A morph makes the snapshot wait on the view.
    Send({"-Morph_Avatar", Write("morph.obj"), "-Save_Image", "later.png"});
    EXPECT_TRUE(scene->snapshotPending);
    EXPECT_EQ(scene->snapshotFolder, QFileInfo(folder + "/out").canonicalFilePath() + "/later.png");
}

} // namespace
