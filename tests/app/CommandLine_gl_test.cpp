// Unlocked automation messages on the window with its real 3D view: the
// generated avatar loads and its snapshot is written inside the output folder
// at once, one aimed outside it is refused, and one after a morph of the
// avatar waits on the view for the tick.
#include "app/browsers/SelectTreeCtrl.h"
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/Vestoria.h"
#include "app/startup/AppMessageRunner.h"
#include "app/startup/AutomationAccess.h"
#include "avatar/Pan.h"
#include "avatar/SkinController.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "graphics/Shape.h"
#include "support/MannequinFiles.h"
#include "support/TestSeams.h"
#include "view/QtView3D.h"
#include "view/View3DWidget.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QStandardPaths>
#include <QTreeWidgetItem>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;

namespace {

// Send puts this same text in the second field of its messages, so it must match what the
// environment variable holds.
const char kSecret[] = "0123456789abcdef-the-user-secret";

// Reports itself unavailable and refuses to start, so no conversion can run through it while it is
// installed.
class AutomationNoConverter : public ConverterRunner {
public:
    bool IsAvailable() const override { return false; }
    bool Start(const QString&, const QString&) override { return false; }
};

class AutomationScreenTest : public ::testing::Test {
protected:
    // The order matters: version info comes before the settings that read the organization name,
    // and the settings, secret and converter are all in place before the window is built.
    AutomationScreenTest()
    {
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        folder = VstTest::MakeScratchFolder();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder + "/settings");
        // The temporary QSettings writes its value out when it is destroyed at the end of this
        // statement, so the folder is stored before the window exists.
        QSettings(VersionInfo::Instance().GetOrganizationName(), "preference")
            .setValue("Automation/OutputFolder", folder + "/out");
        // qgetenv gives a null array for an unset variable, which lets the destructor tell unset
        // from set but empty.
        previousSecret = qgetenv(AutomationSecretVariable);
        qputenv(AutomationSecretVariable, kSecret);
        previousConverter = InstallConverter(std::make_unique<AutomationNoConverter>());
        window = std::make_unique<Vestoria>(nullptr, nullptr, nullptr, QString());
        window->resize(900, 600);
        window->show();
    }
    ~AutomationScreenTest() override
    {
        // The avatar is cleared through the window, so this has to precede the reset, and both run
        // before the converter, secret and settings path are put back.
        window->OnClearAvatar();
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
        // Fields are joined by '^' with one at the end: {"-Save_Image", "a.png"} becomes program
        // path, secret, -Save_Image, a.png. An argument must not contain '^' itself.
        window->AppMessage("/usr/bin/vestoria^" + QString(kSecret) + "^" + arguments.join('^') +
                           "^");
    }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    QByteArray previousSecret;
    QString folder;
    std::unique_ptr<ConverterRunner> previousConverter;
    VstTest::ScriptedMessages boxes;
    std::unique_ptr<Vestoria> window;
};

TEST_F(AutomationScreenTest, SnapshotsGoInsideTheOutputFolderAtOnceOrAfterTheTick)
{
    if (!AutomationBuilt()) GTEST_SKIP() << "a build without automation";
    ASSERT_TRUE(window->view3D);
    // show() only requests the window; exposure arrives through the event loop, so the test waits
    // for it before asking for pictures.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window->view3D));
    QtView3D* scene = window->view3D->Scene();
    ASSERT_TRUE(scene);

    // The avatar loads, and the snapshot of it is taken at once.
    const QString avt =
        VstTest::MannequinFile(QStringLiteral("Model/Avatar/AVT/woman_west_V0_2_7.avt"));
    // The size is one argument with a space in it, and comes back below as a picture 120 wide and
    // 160 high.
    Send({"-Load_Avatar", avt, "-Save_Image_Size", "120 160", "-Save_Image", "shot.png"});
    EXPECT_TRUE(gLibrary.avatar.root);
    // The browser lists the arrangement points and volumes the file brought.
    for (const auto& [tree, count] :
         {std::make_pair(window->arrangementPointTree, gLibrary.arrangements.size()),
          std::make_pair(window->boundingVolumeTree, gLibrary.pans.size())}) {
        ASSERT_TRUE(tree && tree->topLevelItem(0));
        // Without this, an empty tree and an empty library list would agree and prove nothing.
        EXPECT_GT(count, 0u);
        EXPECT_EQ(size_t(tree->topLevelItem(0)->childCount()), count);
    }
    // canonicalFilePath returns an empty string for a path that does not exist, so the output
    // folder must exist by now.
    const QString shot = QFileInfo(folder + "/out").canonicalFilePath() + "/shot.png";
    QTRY_VERIFY(QFileInfo::exists(shot));
    const QImage picture(shot);
    EXPECT_EQ(picture.size(), QSize(120, 160));
    EXPECT_FALSE(scene->snapshotPending);

    // Taken from the folder "out", this name leads to its parent, which is why the file is looked
    // for directly under the scratch folder.
    Send({"-Save_Image", "../escaped.png"});
    EXPECT_FALSE(QFileInfo::exists(folder + "/escaped.png"));
    EXPECT_FALSE(window->MessageRunner().LogLines().filter("refused").isEmpty());

    // A morph of the avatar's body (an OBJ of its render shape's vertices)
    // plays as an animation, and the snapshot waits on the view for it.
    SkinController* skin = gLibrary.avatar.mainSkinController;
    ASSERT_TRUE(skin && skin->renderShape);
    const Shape& shape = *skin->renderShape;
    QFile obj(folder + "/morph.obj");
    ASSERT_TRUE(obj.open(QIODevice::WriteOnly));
    for (uint32_t i = 0; i < shape.GetVertexCount(); ++i) {
        // A render vertex takes its position through the map, or by its own index past the map's
        // end: with map {0, 1, 1}, vertex 2 writes position 1 and vertex 3 writes position 3.
        const size_t at = i < shape.skinVertexMap.size() ? size_t(shape.skinVertexMap[i]) : i;
        const Vector3 p = at < skin->positions.size() ? skin->positions[at] : Vector3();
        // Raising y by 10 makes the target differ from the current body, so 150 is written as 160.
        obj.write(QString("v %1 %2 %3\n").arg(p.x).arg(p.y + 10.0f).arg(p.z).toLatin1());
    }
    // OBJ indices start at 1, so this face uses the first three vertices written.
    obj.write("f 1 2 3\n");
    obj.close();
    const size_t animations = gLibrary.avatarMotion.instances.size();
    Send({"-Morph_Avatar", QFileInfo(obj).canonicalFilePath(), "-Save_Image", "later.png"});
    EXPECT_EQ(gLibrary.avatarMotion.instances.size(), animations + 1);
    EXPECT_TRUE(boxes.Shown().empty());
    // Checked straight after Send with no wait between, since running the event loop could let the
    // view take the picture.
    EXPECT_TRUE(scene->snapshotPending);
    // Despite its name, snapshotFolder holds the full path of the picture.
    EXPECT_EQ(scene->snapshotFolder, QFileInfo(folder + "/out").canonicalFilePath() + "/later.png");
}

} // namespace
