// The button preset maker on the real main window, offscreen: the file
// dialogs scripted (each with the 3D view paused around it), the presets it
// writes read back, and its refusals and failures.
#include "app/dialogs/DialogCreateBTNPreset.h"
#include "app/mainwindow/Vestoria.h"
#include "core/FileContainer.h"
#include "core/TitleBar.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "sewing/ButtonStyleBase.h"
#include "support/ButtonPresets.h"
#include "support/RecordingFrame.h"
#include "support/ScriptedFileDialogs.h"
#include "support/SettingsOrg.h"
#include "support/TestSeams.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Sartorine;

namespace {

// Drives the preset dialog with simulated clicks on a main window whose 3D view only records,
// while file choices and message boxes are scripted. The fixture redirects user settings to a
// scratch folder, builds the window before the dialog that sits on it, and takes both down in the
// opposite order. A test queues an answer with Choose or Cancel, clicks the button that asks for a
// file, and then reads the dialog's paths, the recorded filter and folder, and the files on disk.
// The view's timer log grows through a whole test, so the expected number of pauses is a running
// total.
class PresetMakerWindow : public Vestoria {
public:
    using Vestoria::Vestoria;
    // Pausing and restarting the view ends up in view3D.timer, where the tests can compare it.
    View3DBase* GetView3D() override { return &view3D; }
    VstTest::RecordingView3D view3D;
};

class ButtonPresetMaker : public ::testing::Test {
protected:
    void SetUp() override
    {
        gLibrary.Initialize();
        FillStartupVersionInfo(VersionInfo::Instance());
        // QSettings has no getter for its path, so the standard configuration folder is what
        // TearDown puts back.
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, VstTest::MakeScratchFolder());
        folder = VstTest::MakeScratchFolder();
        // The settings are already redirected here, so user settings touched while the window is
        // built stay in the scratch folder.
        window = std::make_unique<PresetMakerWindow>(nullptr, nullptr, nullptr, QString());
        gLibrary.mainFrame = window.get();
        dialog = std::make_unique<DialogCreateBTNPreset>(window.get());
        // Drops whatever construction logged, so ExpectPausedAround sees only the pauses of the
        // test itself.
        window->view3D.timer.clear();
    }
    void TearDown() override
    {
        // The dialog was built on the window and must go first. mainFrame is a plain pointer, so
        // it is cleared while the window still exists.
        dialog.reset();
        gLibrary.mainFrame = nullptr;
        window.reset();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
        gLibrary.ClearAll();
    }
    QString Put(const QString& name, const std::string& bytes) const
    {
        const QString path = folder + "/" + name;
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        // The length is passed explicitly because picture bytes may contain zeros, which would end
        // a C string early. The file closes when the function returns, before the caller uses the
        // path.
        out.write(bytes.data(), qint64(bytes.size()));
        return path;
    }
    // The click is handled before this returns, so the answer to a file dialog has to be queued
    // beforehand.
    static void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    // Every file dialog ran with the view stopped and started it again.
    void ExpectPausedAround(size_t dialogs) const
    {
        std::vector<bool> expected;
        // Two dialogs give {false, true, false, true}. The whole log is compared, so an extra
        // pause or a restart that never came fails too.
        for (size_t i = 0; i < dialogs; ++i) expected.insert(expected.end(), {false, true});
        EXPECT_EQ(window->view3D.timer, expected);
    }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    QString folder;
    VstTest::ScriptedFileDialogs files;
    VstTest::ScriptedMessages messages;
    std::unique_ptr<PresetMakerWindow> window;
    std::unique_ptr<DialogCreateBTNPreset> dialog;
};

} // namespace

TEST_F(ButtonPresetMaker, StartsEmptyAndTheKindChangesOnlyTheMakeButton)
{
    DialogCreateBTNPreset& d = *dialog;
    EXPECT_EQ(d.titleBar->captionLabel->text(), "Define as a Preset Button");
    // A path that has not been chosen reads as the text "NULL", not as an empty string.
    EXPECT_EQ(d.ObjPath(), "NULL");
    EXPECT_EQ(d.ThumbnailPath(), "NULL");
    EXPECT_EQ(d.ImagePath(), "NULL");
    EXPECT_EQ(d.lineEditName->text(), "Custom Button");
    EXPECT_TRUE(d.radioButtonButtonHead->isChecked());
    EXPECT_EQ(d.comboBoxType2->count(), 1);
    // 0.5 is not taken as given: it reads back as 1.0, as a QDoubleSpinBox does with a number
    // below its minimum.
    d.doubleSpinBoxScale->setValue(0.5);
    EXPECT_EQ(d.doubleSpinBoxScale->value(), 1.0);

    const QString obj = Put("button.obj", VstTest::BasicButtonObj());
    files.Choose(obj);
    Click(d.pushButtonImportOBJ);
    d.show();
    // A radio button reacts only to clicks on its indicator or label, so the dialog is laid out on
    // screen first. The other tests call click(), which needs no position.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    Click(d.radioButtonButtonHole);
    EXPECT_EQ(d.pushButtonMakePreset->text(), "Define preset button hole");
    Click(d.radioButtonButtonHead);
    EXPECT_EQ(d.pushButtonMakePreset->text(), "Define preset button head");
    EXPECT_EQ(d.ObjPath(), obj);
    EXPECT_EQ(d.lineEditName->text(), "Custom Button");
    ASSERT_EQ(files.Shown().size(), 1u);
    EXPECT_EQ(files.Shown()[0].filter, "OBJ Files (*.obj)");
    EXPECT_EQ(files.Shown()[0].caption, "Open File");
    // Nothing stored: the program's folder.
    EXPECT_EQ(files.Shown()[0].folder, GetApplicationFolder());
}

TEST_F(ButtonPresetMaker, ChoicesAreKeptOrForgottenAndPresetsReadBack)
{
    DialogCreateBTNPreset& d = *dialog;
    QSettings(VstTest::Org(), "Path").setValue("CurrentImageFilePath", folder);
    // A head without a model: no dialog, no message, no file.
    Click(d.pushButtonMakePreset);
    // The refusal comes before the view is paused, so the timer log is empty as well.
    EXPECT_TRUE(files.Shown().empty());
    EXPECT_TRUE(window->view3D.timer.empty());

    const QString obj = Put("button.obj", VstTest::BasicButtonObj());
    Put("button.mtl", VstTest::BasicButtonMtl());
    const QString thumb = Put("thumb.png", VstTest::PngBytes(37, 37, qRgb(200, 190, 160)));
    const QString broken = Put("broken.png", "not a picture");
    files.Choose(obj);
    Click(d.pushButtonImportOBJ);
    files.Choose(thumb);
    Click(d.pushButtonThumbnail);
    EXPECT_EQ(d.pushButtonThumbnail->icon().availableSizes().size(), 1);
    EXPECT_EQ(files.Shown().back().folder, folder);
    // An unreadable picture is reported and still chosen; the icon stays.
    files.Choose(broken);
    Click(d.pushButtonLoadImage);
    EXPECT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(d.ImagePath(), broken);
    // Three dialogs so far: model, thumbnail and image. The unreadable picture restarted the view
    // like the others, and the refused preset added nothing.
    ExpectPausedAround(3);

    d.lineEditName->setText("Round");
    d.doubleSpinBoxScale->setValue(2.0);
    const QString head = folder + "/Round.btn";
    files.Choose(head);
    Click(d.pushButtonMakePreset);
    EXPECT_EQ(files.Shown().back().filter, "BTN Files (*.btn)");
    ExpectPausedAround(4);
    {
        // Reading the file back shows that the name, scale, thumbnail and model all reached it,
        // not just that a file appeared.
        ButtonHeadStyle style(head);
        ASSERT_TRUE(style.IsRead());
        EXPECT_EQ(style.GetName(), "Round");
        EXPECT_EQ(style.scale, 2.0f);
        EXPECT_TRUE(style.thumbnail);
        EXPECT_GT(style.Mesh3D::triangleCount, 0u);
    }

    // Cancelled choices are forgotten; the icon shown stays.
    files.Cancel();
    Click(d.pushButtonImportOBJ);
    files.Cancel();
    Click(d.pushButtonThumbnail);
    files.Cancel();
    Click(d.pushButtonLoadImage);
    // A cancelled choice resets the path to "NULL" and does not fall back to the earlier one.
    EXPECT_EQ(d.ObjPath(), "NULL");
    EXPECT_EQ(d.ThumbnailPath(), "NULL");
    EXPECT_EQ(d.ImagePath(), "NULL");
    EXPECT_FALSE(d.pushButtonThumbnail->icon().isNull());

    // A hole saves with nothing chosen; a cancelled save writes nothing.
    d.radioButtonButtonHole->click();
    files.Cancel();
    Click(d.pushButtonMakePreset);
    const QString hole = folder + "/Plain.bth";
    files.Choose(hole);
    Click(d.pushButtonMakePreset);
    EXPECT_EQ(files.Shown().back().filter, "BTH Files (*.bth)");
    EXPECT_EQ(FileContainer(hole).GetKind(), FileKindBth);
    EXPECT_TRUE(ButtonStyleBase(hole, false).IsRead());
    // Still the one message about the unreadable picture: neither cancelling nor saving the hole
    // reports anything.
    EXPECT_EQ(messages.Shown().size(), 1u);
    // button.obj, button.mtl, thumb.png, broken.png, Round.btn and Plain.bth make six; a file left
    // by the cancelled save would be a seventh.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 6);
}

TEST_F(ButtonPresetMaker, AFailedSaveSaysSoAndKeepsTheChoices)
{
    DialogCreateBTNPreset& d = *dialog;
    const QString obj = Put("button.obj", VstTest::BasicButtonObj());
    files.Choose(obj);
    Click(d.pushButtonImportOBJ);
    // The dialog keeps only the path it was given, and the save needs the model file, so removing
    // it now makes the save fail.
    QFile::remove(obj); // gone before the save
    const QString head = folder + "/Lost.btn";
    files.Choose(head);
    Click(d.pushButtonMakePreset);
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text, "Failed to save BTN file");
    EXPECT_EQ(messages.Shown()[0].kind, 2);
    // The failed save leaves no partial preset behind.
    EXPECT_FALSE(QFileInfo::exists(head));
    EXPECT_EQ(d.ObjPath(), obj);

    d.radioButtonButtonHole->click();
    // A hole needs no model, so this failure can come only from the target folder that does not
    // exist.
    files.Choose(folder + "/no folder/Lost.bth");
    Click(d.pushButtonMakePreset);
    ASSERT_EQ(messages.Shown().size(), 2u);
    EXPECT_EQ(messages.Shown()[1].text, "Failed to save BTH file");
}
