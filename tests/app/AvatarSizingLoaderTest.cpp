// The sizing author's dialog offscreen over a small skinned avatar: the body
// table upside down against the matrix, edits that go straight into the
// avatar and refreshes that write nothing back, the joint index list with
// an invalid index hidden, the body file load with its joint check, and the
// main window making the dialog only behind its switch.
#include "app/avatareditor/DialogAvatarSizingLoader.h"
#include "app/dialogs/FileDialog.h"
#include "app/dialogs/SaveOption.h"
#include "app/mainwindow/FeatureSwitches.h"
#include "app/mainwindow/Vestoria.h"
#include "avatar/Avatar.h"
#include "avatar/SkinController.h"
#include "core/DialogMessageBox.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "scene/Joint.h"
#include "support/ColladaBuilder.h"
#include "support/DocumentFixture.h"
#include "support/SkinnedBody.h"
#include "support/TestSeams.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace Sartorine;

namespace {

class SizingLoaderTest : public VstTest::Document {
protected:
    void SetUp() override
    {
        VstTest::Document::SetUp();
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        scratch = VstTest::MakeScratchFolder();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch);
        previousMessages = DialogMessageBox::SetPresenter(
            [this](DialogMessageBox& box) { messages << box.GetText(); });
        previousDialogs = STDialog::SetPresenter([this](STDialog& dialog) {
            auto* selector = dynamic_cast<DialogSelector*>(&dialog);
            if (!selector || selectorRow < 0) return int(QDialog::Rejected);
            selector->listWidget->setCurrentRow(selectorRow);
            return int(QDialog::Accepted);
        });
        previousFiles = FileDialog::SetPresenter([this](FileDialog::Request& request) {
            startFolders << request.folder;
            return chosenFile;
        });
        body = std::make_unique<VstTest::SkinnedBody>();
        body->LoadIntoAvatar();
        // The joints as the COLLADA builder names them, so a body it writes
        // matches the avatar's skeleton.
        for (int j = 0; j < VstTest::SkinnedBody::JointCount; ++j)
            body->joints[j]->name = QStringLiteral("J%1").arg(j);
        dialog = std::make_unique<DialogAvatarSizingLoader>(nullptr);
    }
    void TearDown() override
    {
        dialog.reset();
        body.reset();
        FileDialog::SetPresenter(previousFiles);
        STDialog::SetPresenter(previousDialogs);
        DialogMessageBox::SetPresenter(previousMessages);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
        VstTest::Document::TearDown();
    }

    Avatar& A() { return gLibrary.avatar; }
    QTableWidget* Bodies() { return dialog->tableWidgetBodyMatrix; }
    void Create(int rows, int columns)
    {
        dialog->spinBoxRow->setValue(rows);
        dialog->spinBoxColumn->setValue(columns);
        QTest::mouseClick(dialog->pushButtonCreateBodyMatrix, Qt::LeftButton);
    }
    // Types into a value cell as the user does: the cell current, its text
    // replaced.
    static void Type(QTableWidget* table, int row, int column, const QString& text)
    {
        table->setCurrentCell(row, column);
        table->item(row, column)->setText(text);
    }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    QString scratch;
    DialogMessageBox::Presenter previousMessages;
    STDialog::Presenter previousDialogs;
    FileDialog::Presenter previousFiles;
    QStringList messages;
    QStringList startFolders;
    QString chosenFile;
    int selectorRow = -1;
    std::unique_ptr<VstTest::SkinnedBody> body;
    std::unique_ptr<DialogAvatarSizingLoader> dialog;
};

// With three rows the top table row is body row 2 and the bottom one body
// row 0, both for what the table shows and for what an edit changes.
TEST_F(SizingLoaderTest, TableRowsShowTheMatrixUpsideDown)
{
    Create(3, 2);
    ASSERT_EQ(A().bodyMatrix.size(), 3u);
    ASSERT_EQ(Bodies()->rowCount(), 3);
    ASSERT_EQ(Bodies()->columnCount(), 2);
    EXPECT_EQ(Bodies()->verticalHeaderItem(0)->text(), "2");
    EXPECT_EQ(Bodies()->verticalHeaderItem(2)->text(), "0");
    EXPECT_EQ(Bodies()->horizontalHeaderItem(1)->text(), "1");

    Type(Bodies(), 0, 1, QStringLiteral("Tall"));
    EXPECT_EQ(A().GetBodySample(2, 1)->name, "Tall");
    Type(Bodies(), 2, 0, QStringLiteral("Short"));
    EXPECT_EQ(A().GetBodySample(0, 0)->name, "Short");

    // The value tables follow the current cell.
    Bodies()->setCurrentCell(0, 1);
    QTableWidget* lengths = dialog->tableWidgetLengthMeasurement;
    ASSERT_EQ(lengths->rowCount(), int(A().bodyLengths.size()));
    Type(lengths, 2, 1, QStringLiteral("1500.5"));
    EXPECT_FLOAT_EQ(A().GetBodySample(2, 1)->lengthValues[2], 1500.5f);
    EXPECT_FLOAT_EQ(A().GetBodySample(0, 1)->lengthValues[2], 0.0f);
    QTableWidget* widths = dialog->tableWidgetFatnessMeasurement;
    ASSERT_EQ(widths->rowCount(), int(A().bodyFatnesses.size()));
    Type(widths, 4, 1, QStringLiteral("310"));
    EXPECT_FLOAT_EQ(A().GetBodySample(2, 1)->fatnessValues[4], 310.0f);

    // Set Current Body copies that body without re-shaping the avatar.
    const std::vector<Vector3> skinBefore = A().mainSkinController->positions;
    QTest::mouseClick(dialog->pushButtonSetCurrentBody, Qt::LeftButton);
    EXPECT_EQ(A().currentBody.name, "Tall");
    EXPECT_FLOAT_EQ(A().currentBody.lengthValues[2], 1500.5f);
    EXPECT_EQ(A().mainSkinController->positions, skinBefore);
}

// Create over a matrix keeps the cells that remain; a refresh (every show)
// writes nothing back into the avatar.
TEST_F(SizingLoaderTest, CreateKeepsRemainingCellsAndRefreshesWriteNothing)
{
    Create(2, 2);
    Type(Bodies(), 1, 0, QStringLiteral("Kept"));
    Bodies()->setCurrentCell(1, 0);
    Type(dialog->tableWidgetLengthMeasurement, 0, 1, QStringLiteral("900"));
    Create(3, 3);
    ASSERT_EQ(A().bodyMatrix.size(), 3u);
    EXPECT_EQ(A().GetBodySample(0, 0)->name, "Kept");
    EXPECT_FLOAT_EQ(A().GetBodySample(0, 0)->lengthValues[0], 900.0f);
    EXPECT_EQ(A().GetBodySample(2, 2)->name, Body().name);
    EXPECT_EQ(A().GetBodySample(2, 2)->lengthValues,
              std::vector<float>(A().bodyLengths.size(), 0.0f));
    EXPECT_EQ(Bodies()->item(2, 0)->text(), "Kept");

    // Min above the old max and a joint list: a refresh that ran the slots
    // would clamp or reorder them.
    A().bodyLengths[0].lengthMin = 5000.0f;
    A().bodyLengths[0].lengthMax = 10.0f;
    A().bodyLengths[0].fixFirstJoint = true;
    const std::vector<BodyLength> lengthsBefore = A().bodyLengths;
    dialog->show();
    EXPECT_EQ(dialog->spinBoxRow->value(), 3);
    EXPECT_EQ(dialog->lineEditBodySkinController->text(), A().mainSkinController->name);
    EXPECT_DOUBLE_EQ(dialog->doubleSpinBoxLengthMin->value(), 5000.0);
    ASSERT_EQ(A().bodyLengths.size(), lengthsBefore.size());
    EXPECT_FLOAT_EQ(A().bodyLengths[0].lengthMin, 5000.0f);
    EXPECT_FLOAT_EQ(A().bodyLengths[0].lengthMax, 10.0f);
    EXPECT_TRUE(A().bodyLengths[0].fixFirstJoint);
    EXPECT_EQ(A().GetBodySample(0, 0)->name, "Kept");

    // The user's own edits of the definitions do go in.
    dialog->doubleSpinBoxLengthMax->setValue(6000.0);
    EXPECT_FLOAT_EQ(A().bodyLengths[0].lengthMax, 6000.0f);
    dialog->listWidgetFatness->setCurrentRow(3);
    dialog->doubleSpinBoxFatnessMin->setValue(12.5);
    EXPECT_FLOAT_EQ(A().bodyFatnesses[3].fatnessMin, 12.5f);

    // The connections are unique: made twice, one take-down leaves none.
    dialog->ConnectSignals();
    dialog->ConnectSignals();
    dialog->DisconnectSignals();
    Create(1, 1);
    EXPECT_EQ(A().bodyMatrix.size(), 3u);
    dialog->ConnectSignals();
    Create(1, 1);
    EXPECT_EQ(A().bodyMatrix.size(), 1u);
}

// A value that is no number is refused and the stored one shows again;
// column 0 changes nothing; with no current cell the warning says so.
TEST_F(SizingLoaderTest, ValueCellsTakeNumbersOnly)
{
    Create(2, 2);
    Bodies()->setCurrentCell(0, 0);
    QTableWidget* lengths = dialog->tableWidgetLengthMeasurement;
    Type(lengths, 1, 1, QStringLiteral("812.25"));
    struct Case {
        const char* typed;
        float stored;
        const char* shown;
    };
    for (const Case& c : {Case{"abc", 812.25f, "812.25"}, Case{"", 812.25f, "812.25"},
                          Case{"12,5", 812.25f, "812.25"}, Case{" 640 ", 640.0f, " 640 "}}) {
        SCOPED_TRACE(c.typed);
        Type(lengths, 1, 1, QLatin1String(c.typed));
        EXPECT_FLOAT_EQ(A().GetBodySample(1, 0)->lengthValues[1], c.stored);
        EXPECT_EQ(lengths->item(1, 1)->text(), c.shown);
    }
    const QString nameBefore = A().bodyLengths[1].name;
    Type(lengths, 1, 0, QStringLiteral("Renamed"));
    EXPECT_EQ(A().bodyLengths[1].name, nameBefore);
    EXPECT_FLOAT_EQ(A().GetBodySample(1, 0)->lengthValues[1], 640.0f);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();

    Bodies()->setCurrentItem(nullptr);
    dialog->tableWidgetFatnessMeasurement->item(0, 1)->setText(QStringLiteral("77"));
    EXPECT_EQ(messages, QStringList{"Select body first."});
    EXPECT_FLOAT_EQ(A().GetBodySample(1, 0)->fatnessValues[0], 0.0f);
}

// A stored index at or above the joint count is not listed and is reported
// at every display; Delete removes the selected row's own index, not the
// one at the row's place in the stored list.
TEST_F(SizingLoaderTest, JointIndexListHidesInvalidIndexesAndDeletesTheSelectedOne)
{
    A().bodyLengths[0].jointIndices = {1, 99, 3, 4};
    dialog->OnUpdateUI();
    EXPECT_EQ(messages, QStringList{"Invalid joint index: 99 "});
    QListWidget* list = dialog->listWidgetJointIndex;
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(1)->text(), "3 J3");
    EXPECT_EQ(dialog->listWidgetAvatarJoint->count(), VstTest::SkinnedBody::JointCount);

    messages.clear();
    list->setCurrentRow(1);
    QTest::mouseClick(dialog->pushButtonDeleteJointIndex, Qt::LeftButton);
    EXPECT_EQ(A().bodyLengths[0].jointIndices, (std::vector<uint32_t>{1, 99, 4}));
    EXPECT_EQ(messages, QStringList{"Invalid joint index: 99 "});

    // "<" adds the selected joints not yet there, in selection order.
    messages.clear();
    dialog->listWidgetAvatarJoint->item(4)->setSelected(true);
    dialog->listWidgetAvatarJoint->item(0)->setSelected(true);
    QTest::mouseClick(dialog->pushButtonAddJointIndex, Qt::LeftButton);
    EXPECT_EQ(A().bodyLengths[0].jointIndices, (std::vector<uint32_t>{1, 99, 4, 0}));
    // Nothing selected: not even a refresh.
    messages.clear();
    dialog->listWidgetAvatarJoint->clearSelection();
    QTest::mouseClick(dialog->pushButtonAddJointIndex, Qt::LeftButton);
    EXPECT_TRUE(messages.isEmpty());
}

// A body file is taken only when the chosen controller has the avatar's
// joints by name and order; it renames the body after the file and keeps
// its values. Every file dialog starts in the folder chosen last; a cancel
// remembers none.
TEST_F(SizingLoaderTest, BodyFileNeedsTheSameJointsAndKeepsTheValues)
{
    const VstTest::ColladaBody collada(6, 8, VstTest::SkinnedBody::JointCount, 2, 0);
    const QString folder = scratch + QStringLiteral("/bodies");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/tall.DAE");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(collada.Text().c_str());
    }
    // No current cell: nothing, no file dialog.
    Create(2, 2);
    Bodies()->setCurrentItem(nullptr);
    QTest::mouseClick(dialog->pushButtonLoadBody, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{"Select body first."});
    EXPECT_TRUE(startFolders.isEmpty());

    Bodies()->setCurrentCell(0, 1);
    Type(dialog->tableWidgetLengthMeasurement, 0, 1, QStringLiteral("950"));
    chosenFile = path;
    selectorRow = 0;
    struct Case {
        const char* what;
        const char* jointName; // the avatar's joint 3
        int selectorRow;
        const char* message;
    };
    for (const Case& c : {Case{"one joint name differs", "X3", 0, "Failed to Load"},
                          Case{"selector cancelled", "J3", -1, "Failed to Load"},
                          Case{"same joints", "J3", 0, "Completed succesfully"}}) {
        SCOPED_TRACE(c.what);
        messages.clear();
        body->joints[3]->name = QLatin1String(c.jointName);
        selectorRow = c.selectorRow;
        QTest::mouseClick(dialog->pushButtonLoadBody, Qt::LeftButton);
        EXPECT_EQ(messages, QStringList{QLatin1String(c.message)});
    }
    const Body* stored = A().GetBodySample(1, 1);
    EXPECT_EQ(stored->name, "tall.DAE");
    EXPECT_EQ(Bodies()->item(0, 1)->text(), "tall.DAE");
    EXPECT_EQ(stored->joints.size(), size_t(VstTest::SkinnedBody::JointCount));
    EXPECT_EQ(stored->vertexPositions.size(), collada.influences.size());
    EXPECT_FLOAT_EQ(stored->lengthValues[0], 950.0f);
    EXPECT_EQ(A().GetBodySample(0, 1)->name, Body().name);

    // The first dialog starts where every unremembered one does; the folder
    // of the first choice was the start of the later dialogs; a cancelled
    // one keeps it.
    ASSERT_EQ(startFolders.size(), 3);
    EXPECT_EQ(startFolders[0], UnrememberedDialogFolder());
    EXPECT_EQ(startFolders[1], folder + "/");
    chosenFile.clear();
    QTest::mouseClick(dialog->saveButton, Qt::LeftButton);
    QTest::mouseClick(dialog->openButton, Qt::LeftButton);
    EXPECT_EQ(startFolders.mid(3), (QStringList{folder + "/", folder + "/"}));
}

// The size file round trip through the dialog's buttons: saved, damaged in
// memory, loaded back without touching the main skin controller.
TEST_F(SizingLoaderTest, SizeFileSavesAndLoadsBackWithTheSkinControllerKept)
{
    A().bodyMatrix = body->MakeBodyGrid();
    dialog->OnUpdateUI();
    Type(Bodies(), 1, 1, QStringLiteral("Wide"));
    // A folder that is not there is named, and nothing is remembered.
    chosenFile = scratch + QStringLiteral("/missing/sizes.avs");
    QTest::mouseClick(dialog->saveButton, Qt::LeftButton);
    EXPECT_EQ(messages, QStringList{"The folder " + scratch + "/missing does not exist."});
    EXPECT_FALSE(QSettings(VersionInfo::Instance().GetOrganizationName(), "Path")
                     .contains("LastAvatarSizingFilePath"));
    chosenFile = scratch + QStringLiteral("/sizes.avs");
    QTest::mouseClick(dialog->saveButton, Qt::LeftButton);
    ASSERT_TRUE(QFile::exists(chosenFile)) << messages.join('|').toStdString();
    A().InitBodyMatrix(1, 1);
    A().GetBodySample(0, 0)->name = QStringLiteral("Other");
    SkinController* skin = A().mainSkinController;
    QTest::mouseClick(dialog->openButton, Qt::LeftButton);
    EXPECT_EQ(A().mainSkinController, skin);
    ASSERT_EQ(A().bodyMatrix.size(), 2u) << messages.join('|').toStdString();
    EXPECT_EQ(A().GetBodySample(0, 1)->name, "Wide");
    EXPECT_EQ(Bodies()->item(1, 1)->text(), "Wide");
    EXPECT_EQ(dialog->spinBoxRow->value(), 2);
}

// As shipped the main window makes no size loader and drops its actions;
// with the switch on its check action shows and hides the dialog.
TEST_F(SizingLoaderTest, MainWindowMakesItOnlyBehindItsSwitch)
{
    {
        Vestoria shipped(nullptr, nullptr, nullptr, QString());
        EXPECT_EQ(shipped.findChild<DialogAvatarSizingLoader*>(), nullptr);
        for (const char* name : {"actionAvatar_Sizing_Loader", "actionAvatar_Sizing_Controller",
                                 "action_Avatar_Create_3D_Body_Model"})
            EXPECT_EQ(shipped.findChild<QAction*>(QLatin1String(name)), nullptr) << name;
    }
    const auto previous = FeatureSwitches::Install(
        FeatureSwitches::Shipped().Set(FeatureSwitches::kAvatarAuthoring, true));
    {
        Vestoria window(nullptr, nullptr, nullptr, QString());
        auto* loader = window.findChild<DialogAvatarSizingLoader*>();
        auto* action = window.findChild<QAction*>(QStringLiteral("actionAvatar_Sizing_Loader"));
        ASSERT_NE(loader, nullptr);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), "Avatar Size Loader");
        EXPECT_FALSE(loader->isVisible());
        action->setChecked(true);
        EXPECT_TRUE(loader->isVisible());
        action->setChecked(false);
        EXPECT_FALSE(loader->isVisible());
    }
    FeatureSwitches::Install(previous);
    gLibrary.mainFrame = nullptr;
}

} // namespace
