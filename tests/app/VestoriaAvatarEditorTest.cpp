// The avatar editor as the main window uses it, on the real window
// offscreen: the rows a loaded avatar file selects, its size page filled
// from the avatar, and what clearing the avatar does to it.
#include "app/avatareditor/AvatarEditorLists.h"
#include "app/avatareditor/DialogAccFileMaker.h"
#include "app/avatareditor/DialogAvatarEditor.h"
#include "app/browsers/SelectTreeCtrl.h"
#include "app/dialogs/DialogImportOBJ.h"
#include "avatar/Arrangement.h"
#include "avatar/Pan.h"
#include "avatar/SkinController.h"
#include "core/Utility.h"
#include "document/AvatarFile.h"
#include "document/ColladaLoader.h"
#include "scene/SceneGraph.h"
#include "support/AvatarScene.h"
#include "support/MannequinFiles.h"
#include "undo/UnReChangeArrangement.h"
#include "SaveFixture.h"
#include "support/ScriptedFileDialogs.h"

#include <QAction>
#include <QFrame>
#include <QScopeGuard>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidgetItem>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

using namespace Sartorine;

namespace {

// The 3D view the editor loads into: a scene that records its redraws and
// its timer.
struct AvatarEditorSceneView3D : VstTest::RecordingView3D, SceneGraph {
    void SetTimerRunning(bool running) override { timer.push_back(running); }
    std::vector<bool> timer;
};

class EditorWindow : public Vestoria {
public:
    using Vestoria::Vestoria;
    View3DBase* GetView3D() override { return &recording3D; }
    View2DBase* GetView2D() override { return &recording2D; }
    AvatarEditorSceneView3D recording3D;
    VstTest::RecordingView2D recording2D;
};

std::set<int> ListRowsWhere(const QListWidget* list, bool (QListWidgetItem::*test)() const)
{
    std::set<int> rows;
    for (int row = 0; row < list->count(); ++row)
        if ((list->item(row)->*test)()) rows.insert(row);
    return rows;
}
std::set<int> Selected(const QListWidget* list)
{
    return ListRowsWhere(list, &QListWidgetItem::isSelected);
}
std::set<int> Hidden(const QListWidget* list)
{
    return ListRowsWhere(list, &QListWidgetItem::isHidden);
}
std::set<int> AllListRows(const QListWidget* list)
{
    std::set<int> rows;
    for (int row = 0; row < list->count(); ++row) rows.insert(row);
    return rows;
}

class AvatarEditorTest : public VstTest::SaveDocument<EditorWindow> {
protected:
    void TearDown() override
    {
        gLibrary.avatar.mainSkinController = nullptr;
        gLibrary.avatarMotion.ClearMotions();
        gLibrary.avatar.Unload();
        if (!keptProgramFolder.isEmpty()) SetApplicationFolderForTests(keptProgramFolder);
        for (STFileInfo* record : {&gLibrary.avatarFile, &gLibrary.avatarModelFile,
                                   &gLibrary.hairFile, &gLibrary.leftShoeFile,
                                   &gLibrary.rightShoeFile})
            record->SetFilePath("NULL");
        gLibrary.avatar.bodyMatrix.clear();
        gLibrary.avatar.currentBody = Body();
        gLibrary.avatar.InitDefaults();
        gLibrary.DeletePansAndArrangements();
        SaveDocument::TearDown();
    }
    DialogAvatarEditor& E() { return *window->AvatarEditor(); }
    QString Org() const { return VersionInfo::Instance().GetOrganizationName(); }

    // A sizing model the avatar counts as valid: two rows of two bodies
    // with the main skin's joint count, and the ranges the page shows.
    void GiveAvatarSizing()
    {
        Avatar& a = gLibrary.avatar;
        skin.jointCount = 2;
        a.mainSkinController = &skin;
        a.bodyMatrix.assign(2, std::vector<Body>(2));
        for (auto& row : a.bodyMatrix)
            for (Body& b : row) b.joints.resize(2);
        a.bodyLengths = DefaultBodyLengths();
        a.bodyFatnesses = DefaultBodyFatnesses();
        a.bodyLengths[Body::ToNeck].lengthMin = 1100.0f;
        a.bodyLengths[Body::ToNeck].lengthMax = 1800.0f;
        a.bodyFatnesses[5].fatnessMin = 500.0f;
        a.bodyFatnesses[5].fatnessMax = 1200.0f;
        a.currentBody.lengthValues.assign(Body::LengthCount, 0.0f);
        a.currentBody.fatnessValues.assign(Body::FatnessCount, 0.0f);
        a.currentBody.lengthValues[Body::ToNeck] = 1800.0f; // at the top of its range
        a.currentBody.lengthValues[Body::ToWaist] = 1050.0f;
        a.currentBody.fatnessValues[5] = 500.0f; // at the bottom
        a.currentBody.fatnessValues[6] = 950.0f;
    }
    void ShowOnPage(int page)
    {
        E().avatarEditor->blockSignals(true);
        E().avatarEditor->setCurrentIndex(page);
        E().avatarEditor->blockSignals(false);
        E().show();
        ASSERT_TRUE(E().isVisible());
    }
    bool SizingEnabled()
    {
        return E().bodySpaceScrollArea->isEnabled() && E().heightScrollArea->isEnabled() &&
               E().lengthScrollArea->isEnabled() && E().widthScrollArea->isEnabled() &&
               E().unitComboBox->isEnabled();
    }
    std::vector<QString> Messages() const
    {
        std::vector<QString> texts;
        for (const auto& m : messages.Shown()) texts.push_back(m.text);
        return texts;
    }

    // The program folder with the west woman, two of her hairs and a pair
    // of her shoes at the places the rows name.
    void WriteAvatarData()
    {
        ASSERT_TRUE(appFolder.isValid());
        keptProgramFolder = GetApplicationFolder();
        SetApplicationFolderForTests(appFolder.path() + "/");
        for (const auto& picture : {std::make_pair("skinA.png", Qt::yellow),
                                    std::make_pair("skinB.png", Qt::cyan)}) {
            QImage image(4, 4, QImage::Format_RGB32);
            image.fill(picture.second);
            QDir().mkpath(AppPath("Model/Avatar/Body"));
            ASSERT_TRUE(image.save(AppPath("Model/Avatar/Body/") + picture.first, "PNG"));
        }
        AvatarRecord record;
        record.version = kAvatarRecordVersion;
        record.model = WriteApp("Model/Avatar/Body/woman_west_body_V0_2_7.dae",
                                VstTest::AvatarBodyDocument());
        WriteApp("Model/Avatar/AVT/woman_west_V0_2_7.avt", FormatAvatarRecord(record).toStdString());
        WriteApp(kWestHair, VstTest::AccessoryDocument({"hair"}));
        WriteApp(kBaseHair, VstTest::AccessoryDocument({"hair"}));
        const QString shoes = "Model/Avatar/Accessory/Shoes/Woman_shoes/woman_west_shose/";
        WriteApp(shoes + "shose_l.dae", VstTest::AccessoryDocument({"shoes_l"}));
        WriteApp(shoes + "shose_r.dae", VstTest::AccessoryDocument({"shoes_r"}));
        WriteApp(shoes + "shose_l.acc", VstTest::ShoeMap());
        WriteApp(shoes + "shose_r.acc", VstTest::ShoeMap());
    }
    QString AppPath(const QString& relative) const { return appFolder.path() + "/" + relative; }
    QString WriteApp(const QString& relative, const std::string& text)
    {
        const QString path = AppPath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << relative.toStdString();
        file.write(text.data(), qint64(text.size()));
        return path;
    }
    // A press where the row is drawn, as the user makes it.
    static void Press(QListWidget* list, int row)
    {
        // The rows a family filter just hid or showed are laid out first,
        // as they are before the user can see them.
        list->doItemsLayout();
        list->scrollToItem(list->item(row));
        QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(row)).center());
    }
    Transformer3D* Node(const char* name) const
    {
        std::vector<Transformer*> nodes;
        if (gLibrary.avatar.root) Transformer::CollectSubtree(gLibrary.avatar.root, nodes);
        for (Transformer* t : nodes)
            if (t->name == QLatin1String(name)) return dynamic_cast<Transformer3D*>(t);
        return nullptr;
    }
    QVariant Stored(const char* key) const
    {
        return QSettings(Org(), "AvatarEditor").value(QStringLiteral("AvatarStyle/") + key);
    }

    static constexpr const char* kWestHair =
        "Model/Avatar/Accessory/Hair/Woman_hair/woman_west_shortcut_hair/woman_west_shortcut.dae";
    static constexpr const char* kBaseHair =
        "Model/Avatar/Accessory/Hair/Woman_hair/woman_west_base_hair/woman_west_base_hair.dae";
    SkinController skin;
    QTemporaryDir appFolder;
    QString keptProgramFolder;
};

// A value typed over a spin box's text and confirmed, as a user enters it.
void TypeIntoSpin(QDoubleSpinBox* spin, const QString& text)
{
    spin->setFocus();
    spin->selectAll();
    QTest::keyClicks(spin, text);
    QTest::keyClick(spin, Qt::Key_Return);
}

} // namespace

TEST_F(AvatarEditorTest, AModelFileSelectsItsFamilyAndTheAccessoriesOfTheSameNames)
{
    const struct Case {
        const char* name;
        QString model, hair, shoes;
        int avatarRow; // -1: no family
        std::set<int> hairShown, shoesShown, hairSelected, shoesSelected;
    } cases[] = {
        {"west woman",
         "/m/woman_west_body_V0_2_7.dae",
         "/elsewhere/woman_west_base_hair.dae",
         "x/shose_l.dae",
         1,
         {0, 1, 2, 3, 4, 5, 7},
         {4, 5, 6, 8, 9},
         {1},
         {5}},
        {"east man",
         "man_east_body_V0_1_8.dae",
         "man_east_slickedhair.dae",
         "man_boots_l.dae",
         2,
         {8, 9, 10, 11},
         {0, 1, 2, 3},
         {10},
         {3}},
        // A row of the file's name is selected even where the family hides it.
        {"kid",
         "kid_small_V0_1_3.dae",
         "kids_hair.dae",
         "platform_shoes_l.dae",
         4,
         {14, 15},
         {},
         {15},
         {9}},
        {"a longer tail", "woman_west_body_V0_12_7.dae", "kids_hair.dae", "", -1, {}, {}, {}, {}},
        {"a shorter tail", "woman_west_body_V0_2.dae", "kids_hair.dae", "", -1, {}, {}, {}, {}},
        {"no family", "mannequin.dae", "kids_hair.dae", "", -1, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        E().avatarList->item(0)->setSelected(true);
        E().hairList->item(2)->setSelected(true);
        E().SelectItemsForLoadedAvatar(c.model, c.hair, c.shoes);
        EXPECT_EQ(Selected(E().avatarList),
                  c.avatarRow < 0 ? std::set<int>{} : std::set<int>{c.avatarRow});
        EXPECT_EQ(E().avatarIndex, c.avatarRow < 0 ? DialogAvatarEditor::NoRow : c.avatarRow);
        std::set<int> hairHidden = AllListRows(E().hairList), shoesHidden = AllListRows(E().shoesList);
        for (int row : c.hairShown) hairHidden.erase(row);
        for (int row : c.shoesShown) shoesHidden.erase(row);
        EXPECT_EQ(Hidden(E().hairList), hairHidden);
        EXPECT_EQ(Hidden(E().shoesList), shoesHidden);
        EXPECT_EQ(Selected(E().hairList), c.hairSelected);
        EXPECT_EQ(Selected(E().shoesList), c.shoesSelected);
        E().avatarIndex = DialogAvatarEditor::NoRow;
    }
}

TEST_F(AvatarEditorTest, LoadingAnAvatarFileSelectsItsRowsOpenOrClosed)
{
    QTemporaryDir dir;
    const auto write = [&](const QString& name, const std::string& text) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), qint64(text.size()));
        return path;
    };
    for (const char* picture : {"skinA.png", "skinB.png"}) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::yellow);
        ASSERT_TRUE(image.save(dir.filePath(picture), "PNG"));
    }
    AvatarRecord record;
    record.version = kAvatarRecordVersion;
    record.model = write("man_west_body_V0_1_6.dae", VstTest::AvatarBodyDocument());
    record.accessory[0] = write("man_west_banghair.dae", VstTest::AccessoryDocument({"hair"}));
    record.accessory[1] = write("man_sports_shoes_l.dae", VstTest::AccessoryDocument({"shoes_l"}));
    const QString avt = write("man.avt", FormatAvatarRecord(record).toStdString());
    SceneGraph scene;

    // Closed, the editor follows the avatar all the same: opened again, it
    // must not offer the east woman's hair for the west man.
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "closed");
        window->OnClearAvatar();
        if (open)
            ShowOnPage(0);
        else
            E().hide();
        E().FilterAccessoryLists(0);
        E().avatarList->item(0)->setSelected(true);
        ASSERT_TRUE(LoadAvatarFile(scene, avt, false, true)) << Messages().size();
        EXPECT_EQ(Selected(E().avatarList), std::set<int>{3});
        EXPECT_EQ(Selected(E().hairList), std::set<int>{13});
        EXPECT_EQ(Selected(E().shoesList), std::set<int>{2});
        EXPECT_FALSE(E().hairList->item(13)->isHidden());
        EXPECT_TRUE(E().hairList->item(10)->isHidden()) << "an east man's hair";
        EXPECT_TRUE(E().hairList->item(3)->isHidden()) << "a woman's hair";
    }
    E().hide();
    gLibrary.avatarMotion.ClearMotions();
    gLibrary.avatar.Unload();
}

// File > Open > Avatar of an OBJ: the new body is of no family, so the
// editor, open or closed, keeps no row of the avatar it replaced (the
// import commands: ModelRowsTest).
TEST_F(AvatarEditorTest, ABodyOpenedAsTheAvatarClearsTheRowsOpenOrClosed)
{
    const STDialog::Presenter previous = STDialog::SetPresenter([](STDialog& dialog) {
        auto* options = qobject_cast<DialogImportOBJ*>(&dialog);
        if (!options) return int(QDialog::Rejected);
        options->okButton->click();
        return options->result();
    });
    QTemporaryDir dir;
    const QString obj = dir.filePath("box.obj");
    {
        QFile file(obj);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(VstTest::ObjGrid(3)));
    }
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "closed");
        E().SelectItemsForLoadedAvatar("woman_west_body_V0_2_7.dae", kBaseHair, "shose_l.dae");
        QSettings(Org(), "AvatarEditor").setValue("AvatarStyle/ST_Avatar_Index", 1);
        if (open)
            ShowOnPage(0);
        else
            E().hide();
        dialogs.Choose(obj);
        window->OnFileLoadAvatar();
        ASSERT_TRUE(gLibrary.avatar.root) << "the body loaded";
        EXPECT_TRUE(Selected(E().avatarList).empty());
        EXPECT_EQ(Hidden(E().hairList), AllListRows(E().hairList));
        EXPECT_EQ(Hidden(E().shoesList), AllListRows(E().shoesList));
        EXPECT_EQ(Stored("ST_Avatar_Index").toInt(), -1);
        gLibrary.avatar.mainSkinController = nullptr;
        gLibrary.avatarMotion.ClearMotions();
        gLibrary.avatar.Unload();
    }
    E().hide();
    STDialog::SetPresenter(previous);
}

// A start reads its project's avatar before it makes the editor, which is
// made when first wanted: a start that shows it, the avatar-style command
// after "Don't show again", or a kept style before the project. In a new
// user's empty settings folder and in the later ones, the editor then shows
// the west woman's row with her family's hair and shoes, and draws them.
TEST_F(AvatarEditorTest, TheEditorShowsTheAvatarTheStartupProjectRead)
{
    keptProgramFolder = GetApplicationFolder();
    SetApplicationFolderForTests(VstTest::MannequinFile("") + "/");
    const QString project = GetApplicationFolder() + "Sartorine.ZPrj";
    ASSERT_TRUE(QFileInfo::exists(project));
    const struct Case {
        const char* name;
        std::vector<std::pair<const char*, QVariant>> settings; // besides the project's path
        bool byCommand;
    } cases[] = {
        {"a first start", {}, false},
        {"opened by its command", {{"dialogOpenCheckBox", true}}, true},
        // The kept style names the east woman: the project's avatar wins.
        {"a kept style",
         {{"defaultSettingCheckBox", true}, {"AvatarStyle/ST_Avatar_Index", 0}},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           VstTest::MakeScratchFolder());
        {
            QSettings store(Org(), "AvatarEditor");
            for (const auto& [key, value] : c.settings) store.setValue(key, value);
        }
        QSettings(Org(), "Path").setValue("projectFilePath", project);
        // A new window on the new folder; the last case's avatar goes first,
        // as at the fixture's end.
        gLibrary.avatar.mainSkinController = nullptr;
        gLibrary.avatarMotion.ClearMotions();
        gLibrary.avatar.Unload();
        window.reset();
        editor.DetachFromParent();
        gLibrary.ClearAll();
        gLibrary.Initialize();
        gLibrary.root.AddChild(&editor);
        window = std::make_unique<EditorWindow>(nullptr, nullptr, nullptr, QString());
        window->recording2D.editor = &editor;
        gLibrary.mainFrame = window.get();
        editor.mainFrame = window.get();

        window->OpenStartupProject();
        ASSERT_TRUE(gLibrary.avatar.root) << "the project's avatar";
        window->ShowAvatarEditorAtStart();
        if (c.byCommand) {
            ASSERT_FALSE(window->avatarEditor && window->avatarEditor->isVisible());
            window->action_AvatarStyle->trigger();
        }
        ASSERT_TRUE(window->avatarEditor && E().isVisible());
        EXPECT_TRUE(Messages().empty()) << Messages().front().toStdString();
        EXPECT_EQ(Selected(E().avatarList), std::set<int>{1});
        std::set<int> hairHidden = AllListRows(E().hairList), shoesHidden = AllListRows(E().shoesList);
        for (int row : {0, 1, 2, 3, 4, 5, 7}) hairHidden.erase(row);
        for (int row : {4, 5, 6, 8, 9}) shoesHidden.erase(row);
        EXPECT_EQ(Hidden(E().hairList), hairHidden);
        EXPECT_EQ(Hidden(E().shoesList), shoesHidden);
        EXPECT_EQ(Selected(E().hairList), std::set<int>{1}) << "her base hair";
        // On screen: the shown rows' pictures over the list's plain ground.
        for (QListWidget* list : {static_cast<QListWidget*>(E().hairList),
                                  static_cast<QListWidget*>(E().shoesList)}) {
            list->doItemsLayout();
            const QImage picture = list->viewport()->grab().toImage();
            const QRgb ground = picture.pixel(picture.width() - 2, picture.height() - 2);
            int drawn = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) drawn += picture.pixel(x, y) != ground;
            EXPECT_GT(drawn, picture.width() * picture.height() / 20) << list->objectName().toStdString();
        }
        E().hide();
    }
}

TEST_F(AvatarEditorTest, TheSizePageShowsTheAvatarsValuesOrSaysItHasNone)
{
    ASSERT_EQ(E().avatarEditor->count(), 2);
    GiveAvatarSizing();
    ShowOnPage(1);
    window->RefreshAvatarEditor();
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(SizingEnabled());
    // Centimetres; the ranges are the avatar's; positions truncate.
    EXPECT_DOUBLE_EQ(E().doubleSpinBoxToNeck->minimum(), 110.0);
    EXPECT_DOUBLE_EQ(E().doubleSpinBoxToNeck->maximum(), 180.0);
    EXPECT_DOUBLE_EQ(E().doubleSpinBoxToNeck->value(), 180.0);
    EXPECT_EQ(E().horizontalSliderToNeck->value(), 99);
    EXPECT_DOUBLE_EQ(E().doubleSpinBoxBackLength->value(), 75.0);
    EXPECT_DOUBLE_EQ(E().doubleSpinBoxFatness->value(), 50.0);
    EXPECT_EQ(E().sliderFatness->value(), 0);
    EXPECT_EQ(E().horizontalSliderWaist->value(), 0);
    EXPECT_DOUBLE_EQ(E().doubleSpinBoxHip->value(), 95.0);
    // A range without width: no position to divide out, the slider at 0.
    gLibrary.avatar.bodyFatnesses[7].fatnessMin = 300.0f;
    gLibrary.avatar.bodyFatnesses[7].fatnessMax = 300.0f;
    gLibrary.avatar.currentBody.fatnessValues[7] = 300.0f;
    E().horizontalSliderBicep->setValue(40);
    E().RefreshFromAvatar();
    EXPECT_EQ(E().horizontalSliderBicep->value(), 0);
    EXPECT_DOUBLE_EQ(E().doubleSpinBoxBicep->value(), 30.0);

    // Feet: the same avatar, the boxes re-ranged and refilled.
    E().unitComboBox->setCurrentIndex(0);
    EXPECT_EQ(E().unit, 1);
    EXPECT_NEAR(E().doubleSpinBoxToNeck->minimum(), 3.61, 0.005);
    EXPECT_NEAR(E().doubleSpinBoxToNeck->maximum(), 5.91, 0.005);
    EXPECT_NEAR(E().doubleSpinBoxToNeck->value(), 5.91, 0.005);
    EXPECT_FLOAT_EQ(gLibrary.avatar.currentBody.lengthValues[Body::ToNeck], 1800.0f);
    E().unitComboBox->setCurrentIndex(2);

    // Without sizing data the page is switched off and says so.
    gLibrary.avatar.bodyMatrix.clear();
    window->RefreshAvatarEditor();
    EXPECT_FALSE(SizingEnabled());
    EXPECT_EQ(Messages(), std::vector<QString>{"No avatar size data"});
    // On the style page nothing is asked of the size page.
    E().avatarEditor->setCurrentIndex(0);
    window->RefreshAvatarEditor();
    EXPECT_EQ(Messages().size(), 1u);
    E().hide();
}

TEST_F(AvatarEditorTest, ClearingTheAvatarClearsTheEditorsStyleRecordAndRows)
{
    QSettings store(Org(), "AvatarEditor");
    store.setValue("AvatarStyle/ST_Hair_Index", 5);
    store.setValue("AvatarStyle/ST_Current_Hair_Path", "Model/hair.dae");
    E().SelectItemsForLoadedAvatar("woman_east_body_V0_2_2.dae", "woman_east_base_hair.dae", "");
    E().hairIndex = 3;
    ASSERT_EQ(Selected(E().avatarList), std::set<int>{0});

    // An undo of an arrangement change marks every listed point for
    // placement; the cleared avatar takes the points along.
    auto* front = new Arrangement;
    gLibrary.arrangements.push_back(front);
    front->forceUpdate = 0;
    UnReChangeArrangement change(&editor, gLibrary.arrangements, {}, {}, {});
    change.Undo(&editor);
    change.Redo(&editor);
    EXPECT_EQ(front->forceUpdate, 1);

    gLibrary.avatar.root = new Transformer3D;
    GiveAvatarSizing();
    ShowOnPage(1);
    ASSERT_TRUE(SizingEnabled());
    window->OnClearAvatar();
    EXPECT_EQ(gLibrary.avatar.root, nullptr);
    EXPECT_TRUE(gLibrary.arrangements.empty());
    EXPECT_TRUE(Selected(E().avatarList).empty());
    EXPECT_EQ(Hidden(E().hairList), AllListRows(E().hairList));
    EXPECT_EQ(Hidden(E().shoesList), AllListRows(E().shoesList));
    EXPECT_EQ(E().hairIndex, DialogAvatarEditor::NoRow);
    store.sync();
    EXPECT_EQ(store.value("AvatarStyle/ST_Hair_Index").toInt(), -1);
    EXPECT_EQ(store.value("AvatarStyle/ST_Current_Hair_Path").toString(), "NULL");
    EXPECT_EQ(store.value("AvatarStyle/ST_Miscellaneous_Index").toInt(), -1);
    // The editor was refreshed: with the avatar gone its size page is off.
    EXPECT_FALSE(SizingEnabled());
    EXPECT_EQ(Messages(), std::vector<QString>{"No avatar size data"});
    E().hide();
    delete front;
}

// Made while the main window shows, as a start makes it: the scroll areas
// and their contents keep the colours the editor's sheet gives them in
// every colour group, not the palette's Window (light grey while the window
// is inactive).
TEST_F(AvatarEditorTest, TheScrollAreasKeepTheirColoursWhileTheWindowIsInactive)
{
    // In the program the main window lies in the title frame, whose own
    // sheet gives every widget below it a sheet style already.
    QFrame titleFrame;
    titleFrame.setObjectName("TitleFrame");
    titleFrame.setStyleSheet("QFrame#TitleFrame {border: 5px solid #000000;}");
    window->setParent(&titleFrame);
    auto unframe = qScopeGuard([&] { window->setParent(nullptr); });
    titleFrame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&titleFrame));
    DialogAvatarEditor editor(window.get(), true);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    const struct {
        const char* name;
        const char* colour;
    } areas[] = {
        {"scrollArea_100", "#2c2c2e"},
        {"scrollAreaWidgetContents_100", "#2c2c2e"},
        {"bodySpaceScrollArea", "#1d1d1f"},
        {"heightScrollArea", "#1d1d1f"},
        {"scrollAreaWidgetContents_5", "#1d1d1f"},
        {"scrollAreaWidgetContents", "#1d1d1f"},
    };
    for (const auto& a : areas) {
        SCOPED_TRACE(a.name);
        auto* w = editor.findChild<QWidget*>(a.name);
        ASSERT_NE(w, nullptr);
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            EXPECT_EQ(w->palette().color(group, w->backgroundRole()).name(), a.colour)
                << (group == QPalette::Active ? "active" : "inactive");
    }
}

TEST_F(AvatarEditorTest, EscapeHidesTheEditorAndUnchecksItsActionReturnKeepsItOpen)
{
    ASSERT_TRUE(window->action_AvatarStyle);
    ShowOnPage(0);
    window->action_AvatarStyle->setChecked(true);
    QTest::keyClick(&E(), Qt::Key_Return);
    EXPECT_TRUE(E().isVisible());
    QTest::keyClick(&E(), Qt::Key_Escape);
    EXPECT_FALSE(E().isVisible());
    EXPECT_FALSE(window->action_AvatarStyle->isChecked());

    // Without its size page the editor has the style page alone.
    DialogAvatarEditor styleOnly(window.get(), false);
    ASSERT_EQ(styleOnly.avatarEditor->count(), 1);
    EXPECT_EQ(styleOnly.avatarEditor->tabText(0), "AVATAR STYLE");
    styleOnly.show();
    styleOnly.showEvent(nullptr);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(AvatarEditorTest, EveryRowAndBodyButtonShowsAPictureOfItsOwn)
{
    const auto drawn = [](const QIcon& icon, QIcon::Mode mode, QIcon::State state) {
        return icon.pixmap(QSize(80, 80), mode, state).toImage();
    };
    const auto colours = [](const QImage& image) {
        QSet<QRgb> all;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) all.insert(image.pixel(x, y));
        return all.size();
    };
    for (const QListWidget* list : {static_cast<const QListWidget*>(E().avatarList),
                                    static_cast<const QListWidget*>(E().hairList),
                                    static_cast<const QListWidget*>(E().shoesList)}) {
        ASSERT_TRUE(list);
        std::vector<QImage> rows;
        for (int row = 0; row < list->count(); ++row) {
            SCOPED_TRACE(list->objectName().toStdString() + " " + std::to_string(row));
            const QImage image = drawn(list->item(row)->icon(), QIcon::Normal, QIcon::Off);
            ASSERT_FALSE(image.isNull());
            EXPECT_GE(colours(image), 4);
            for (const QImage& earlier : rows) EXPECT_NE(image, earlier);
            rows.push_back(image);
        }
    }
    // The body types: each its own, in its normal, chosen and pointed-at look.
    std::vector<QImage> looks;
    for (const char* name : {"slimShortPushButton", "heavyShortPushButton", "slimTallPushButton",
                             "heavyTallPushButton"}) {
        SCOPED_TRACE(name);
        const auto* button = E().findChild<QPushButton*>(QLatin1String(name));
        ASSERT_TRUE(button);
        for (const auto& look : {std::make_pair(QIcon::Normal, QIcon::Off),
                                 std::make_pair(QIcon::Normal, QIcon::On),
                                 std::make_pair(QIcon::Active, QIcon::Off)}) {
            const QImage image = drawn(button->icon(), look.first, look.second);
            ASSERT_FALSE(image.isNull());
            EXPECT_GE(colours(image), 4);
            for (const QImage& earlier : looks) EXPECT_NE(image, earlier);
            looks.push_back(image);
        }
    }
}

TEST_F(AvatarEditorTest, PressesOnTheRowsDressTheAvatarAndNoneTakesTheAccessoryOff)
{
    WriteAvatarData();
    ShowOnPage(0);
    std::vector<bool>& timer = window->recording3D.timer;

    // A press beside the icons chooses nothing.
    QTest::mousePress(E().avatarList->viewport(), Qt::LeftButton, Qt::NoModifier,
                      E().avatarList->viewport()->rect().bottomRight() - QPoint(2, 2));
    EXPECT_EQ(gLibrary.avatar.root, nullptr);
    EXPECT_TRUE(timer.empty());

    Press(E().avatarList, 1);
    ASSERT_TRUE(gLibrary.avatar.root) << Messages().size();
    EXPECT_EQ(gLibrary.avatar.root->children.size(), 1u);
    EXPECT_EQ(Selected(E().avatarList), std::set<int>{1});
    EXPECT_EQ(E().avatarIndex, 1);
    // Only the hair and shoes of the west woman's family are offered.
    for (const QListWidget* list : {static_cast<const QListWidget*>(E().hairList),
                                    static_cast<const QListWidget*>(E().shoesList)})
        for (int row = 0; row < list->count(); ++row) {
            const QString tag = list->item(row)->statusTip();
            EXPECT_EQ(list->item(row)->isHidden(), tag != "woman" && tag != "woman_west")
                << row;
        }
    EXPECT_EQ(gLibrary.avatarFile.path, AppPath("Model/Avatar/AVT/woman_west_V0_2_7.avt"));
    // The view's timer is off during the load and on again after it.
    EXPECT_EQ(timer, (std::vector<bool>{false, true}));

    Press(E().hairList, 5);
    const Transformer3D* hair = Node("ST_Hair");
    ASSERT_TRUE(hair);
    EXPECT_TRUE(hair->accessory);
    EXPECT_EQ(Stored("ST_Hair_Index").toInt(), 5);
    EXPECT_EQ(Stored("ST_Current_Hair_Path").toString(), kWestHair);
    EXPECT_EQ(E().hairIndex, 5);
    EXPECT_EQ(gLibrary.hairFile.path, AppPath(kWestHair));
    // Another hair takes the place of the first; one row stays chosen.
    Press(E().hairList, 1);
    EXPECT_EQ(Selected(E().hairList), std::set<int>{1});
    EXPECT_EQ(Stored("ST_Hair_Index").toInt(), 1);

    Press(E().shoesList, 5);
    EXPECT_TRUE(Node("shoes_l"));
    EXPECT_TRUE(Node("shoes_r"));
    EXPECT_EQ(E().rightShoesPath,
              "Model/Avatar/Accessory/Shoes/Woman_shoes/woman_west_shose/shose_r.dae");
    EXPECT_TRUE(gLibrary.rightShoeFile.path.endsWith("shose_r.dae"));
    EXPECT_EQ(Stored("ST_Shoes_Index").toInt(), 5);
    EXPECT_GE(window->recording3D.requests.size(), 1u);

    // A file that is not there: said, and nothing changes; the highlight
    // stays on what is worn (the table row's object is not shipped here).
    const size_t shown = Messages().size();
    Press(E().hairList, 2);
    ASSERT_EQ(Messages().size(), shown + 1);
    EXPECT_EQ(Messages().back(), "File not found.");
    EXPECT_TRUE(Node("ST_Hair"));
    EXPECT_EQ(Stored("ST_Hair_Index").toInt(), 1);
    EXPECT_EQ(Selected(E().hairList), std::set<int>{1});
    const Transformer* avatar = gLibrary.avatar.root;
    Press(E().avatarList, 5);
    ASSERT_EQ(Messages().size(), shown + 2);
    EXPECT_EQ(Messages().back(), "File not found.");
    EXPECT_EQ(gLibrary.avatar.root, avatar);
    EXPECT_EQ(Selected(E().avatarList), std::set<int>{1});
    EXPECT_EQ(Selected(E().hairList), std::set<int>{1});

    // "none" takes the hair off, and both shoes.
    Press(E().hairList, 0);
    EXPECT_FALSE(Node("ST_Hair"));
    EXPECT_EQ(E().hairIndex, DialogAvatarEditor::NoRow);
    EXPECT_EQ(gLibrary.hairFile.path, "NULL");
    Press(E().shoesList, 4);
    EXPECT_FALSE(Node("shoes_l"));
    EXPECT_FALSE(Node("shoes_r"));
    EXPECT_EQ(gLibrary.leftShoeFile.path, "NULL");
    EXPECT_EQ(gLibrary.rightShoeFile.path, "NULL");
    EXPECT_EQ(E().shoesIndex, DialogAvatarEditor::NoRow);

    // The right shoe's name ignores the case of the left one's.
    E().shoesList->item(6)->setWhatsThis("Model/Avatar/Accessory/Shoes/none_here/Boot_L.DAE");
    Press(E().shoesList, 6);
    EXPECT_EQ(E().rightShoesPath, "Model/Avatar/Accessory/Shoes/none_here/Boot_r.dae");

    // A double click chooses once: the press loads, the second click adds
    // nothing.
    timer.clear();
    const QPoint at = E().avatarList->visualItemRect(E().avatarList->item(1)).center();
    // As the system sends it: press, release, double click, release.
    QTest::mouseClick(E().avatarList->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(E().avatarList->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(E().avatarList->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(timer.size(), 2u);
    E().hide();
}

TEST_F(AvatarEditorTest, HairAndShoesWaitForASingleAvatar)
{
    WriteAvatarData();
    ShowOnPage(0);
    E().FilterAccessoryLists(1);
    Press(E().hairList, 5);
    EXPECT_EQ(gLibrary.avatar.root, nullptr);
    EXPECT_EQ(Stored("ST_Hair_Index").toInt(), 0) << "nothing written";
    EXPECT_TRUE(window->recording3D.timer.empty());
    EXPECT_TRUE(Selected(E().hairList).empty()) << "no hair is worn";
    // An empty row: the kind-2 message, nothing loaded.
    Press(E().avatarList, 1);
    ASSERT_TRUE(gLibrary.avatar.root);
    const size_t shown = Messages().size();
    E().shoesList->item(7)->setHidden(false);
    Press(E().shoesList, 7);
    ASSERT_EQ(Messages().size(), shown + 1);
    EXPECT_EQ(Messages().back(), "Failed to load the DAE file. Please check out the DAE file.");
    EXPECT_FALSE(Node("shoes_l"));
    EXPECT_TRUE(Selected(E().shoesList).empty());
    E().hide();
}

TEST_F(AvatarEditorTest, TheChosenStyleComesBackAtTheNextStartWhenAskedFor)
{
    const struct Case {
        const char* name;
        bool keep;
        int avatar, hair, shoes;
        std::set<int> avatarSelected, hairSelected, shoesSelected;
    } cases[] = {
        // "woman_west" rows belong to the west woman as much as "woman" ones.
        {"west woman, west hair", true, 1, 5, 5, {1}, {5}, {5}},
        {"an east woman's hair is not the west woman's", true, 1, 6, 5, {1}, {}, {5}},
        {"no avatar, no accessories", true, -1, 5, 5, {}, {}, {}},
        {"a row past the list", true, 9, 5, 5, {}, {}, {}},
        {"not kept", false, 1, 5, 5, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QSettings store(Org(), "AvatarEditor");
            store.setValue("defaultSettingCheckBox", c.keep);
            store.setValue("AvatarStyle/ST_Avatar_Index", c.avatar);
            store.setValue("AvatarStyle/ST_Hair_Index", c.hair);
            store.setValue("AvatarStyle/ST_Shoes_Index", c.shoes);
        }
        E().ClearAvatarListSelection();
        // What the window's first tick asks of the editor.
        E().ReadSettings();
        E().RestoreAvatarStyle();
        EXPECT_EQ(E().keepSettingAtStart, c.keep);
        EXPECT_EQ(Selected(E().avatarList), c.avatarSelected);
        EXPECT_EQ(Selected(E().hairList), c.hairSelected);
        EXPECT_EQ(Selected(E().shoesList), c.shoesSelected);
        EXPECT_EQ(Stored("ST_Hair_Index").toInt(), c.keep ? c.hair : -1);
    }
}

TEST_F(AvatarEditorTest, TheEditorSitsBesideTheWindowAndItsCommandOpensItAgain)
{
    window->setGeometry(0, 40, 1200, 800);
    E().resize(500, 600);
    E().ReadSettings();
    EXPECT_EQ(E().x(), 654);
    EXPECT_EQ(E().y(), 40 + 400 - E().height() / 2);

    // "Don't show again": the next start shows no editor.
    QSettings(Org(), "AvatarEditor").setValue("dialogOpenCheckBox", true);
    E().ReadSettings();
    EXPECT_TRUE(E().DialogOpenCheckBox->isChecked());
    window->ShowAvatarEditorAtStart();
    EXPECT_FALSE(E().isVisible());

    // The command opens it on the style page, and closes it.
    ASSERT_TRUE(window->action_AvatarStyle);
    E().avatarEditor->blockSignals(true);
    E().avatarEditor->setCurrentIndex(1);
    E().avatarEditor->blockSignals(false);
    window->action_AvatarStyle->trigger();
    EXPECT_TRUE(E().isVisible());
    EXPECT_EQ(E().avatarEditor->currentIndex(), 0);
    E().close();
    EXPECT_FALSE(window->action_AvatarStyle->isChecked());
    window->action_AvatarStyle->trigger();
    EXPECT_TRUE(E().isVisible());
    window->action_AvatarStyle->trigger();
    EXPECT_FALSE(E().isVisible());

    // Opened again, it selects the stored avatar, hair and shoes rows by
    // their files; a stored file no row names selects none.
    const QString avatarFile = E().avatarList->item(1)->whatsThis();
    const QString hairFile = E().hairList->item(5)->whatsThis();
    ASSERT_FALSE(avatarFile.isEmpty() || hairFile.isEmpty());
    {
        QSettings store(Org(), "AvatarEditor");
        store.setValue("AvatarStyle/ST_Current_Avatar_Path", avatarFile);
        store.setValue("AvatarStyle/ST_Current_Hair_Path", hairFile);
        store.setValue("AvatarStyle/ST_Current_Shoes_Path", "Model/no such shoes.dae");
    }
    E().ClearAvatarListSelection();
    window->action_AvatarStyle->trigger();
    EXPECT_TRUE(E().isVisible());
    EXPECT_EQ(Selected(E().avatarList), std::set<int>{1});
    EXPECT_EQ(Selected(E().hairList), std::set<int>{5});
    EXPECT_TRUE(Selected(E().shoesList).empty());
    window->action_AvatarStyle->trigger();
    EXPECT_FALSE(E().isVisible());
    EXPECT_TRUE(Messages().empty());
}

// The window makes its editor when it is first wanted: not while it is
// built, not for a start that shows none, not to clear the stored style;
// the avatar-style command makes it, placed as the first tick would have.
TEST_F(AvatarEditorTest, TheWindowMakesTheEditorOnlyWhenItIsFirstWanted)
{
    EXPECT_EQ(window->avatarEditor, nullptr);
    {
        QSettings store(Org(), "AvatarEditor");
        store.setValue("dialogOpenCheckBox", true);
        store.setValue("AvatarStyle/ST_Hair_Index", 5);
    }
    window->ShowAvatarEditorAtStart();
    EXPECT_EQ(window->avatarEditor, nullptr);
    window->ResetAvatarEditor();
    EXPECT_EQ(window->avatarEditor, nullptr);
    EXPECT_EQ(Stored("ST_Hair_Index").toInt(), -1);
    EXPECT_EQ(Stored("ST_Current_Hair_Path").toString(), "NULL");

    window->setGeometry(0, 40, 1200, 800);
    window->avatarEditorStartRead = true;
    ASSERT_TRUE(window->action_AvatarStyle);
    window->action_AvatarStyle->trigger();
    ASSERT_TRUE(window->avatarEditor);
    EXPECT_TRUE(E().isVisible());
    EXPECT_EQ(E().avatarEditor->currentIndex(), 0);
    EXPECT_EQ(E().x(), 654);
    // It read the stored "Don't show again".
    EXPECT_TRUE(E().DialogOpenCheckBox->isChecked());
    window->action_AvatarStyle->trigger();
    EXPECT_FALSE(E().isVisible());
    EXPECT_TRUE(Messages().empty());
}

// On the data the build generates: every avatar row loads its family's
// avatar and selects itself (its body is named for the family), and every
// hair and shoes row the family shows dresses it or takes the accessory off;
// the size page then resizes the body. Nothing says "File not found.".
TEST_F(AvatarEditorTest, OnTheGeneratedDataEveryRowDressesItsFamily)
{
    keptProgramFolder = GetApplicationFolder();
    SetApplicationFolderForTests(
        QDir::cleanPath(QCoreApplication::applicationDirPath() + "/" VST_APP_FOLDER_REL) + "/");
    ASSERT_TRUE(QFileInfo::exists(GetApplicationFolder() + E().avatarList->item(1)->whatsThis()));
    ShowOnPage(0);
    for (int avatar = 0; avatar < 5; ++avatar) {
        SCOPED_TRACE(avatar);
        Press(E().avatarList, avatar);
        ASSERT_TRUE(gLibrary.avatar.root);
        ASSERT_TRUE(Messages().empty()) << Messages().front().toStdString();
        EXPECT_EQ(Selected(E().avatarList), std::set<int>{avatar});
        EXPECT_EQ(gLibrary.avatarFile.path, GetApplicationFolder() + E().avatarList->item(avatar)->whatsThis());
        int dressed = 0;
        for (int row = 0; row < E().hairList->count(); ++row) {
            if (E().hairList->item(row)->isHidden()) continue;
            SCOPED_TRACE(row);
            Press(E().hairList, row);
            const QString file = E().hairList->item(row)->whatsThis();
            if (file == "none") {
                EXPECT_FALSE(Node("ST_Hair"));
                continue;
            }
            EXPECT_TRUE(Node("ST_Hair"));
            EXPECT_EQ(gLibrary.hairFile.path, GetApplicationFolder() + file);
            ++dressed;
        }
        for (int row = 0; row < E().shoesList->count(); ++row) {
            if (E().shoesList->item(row)->isHidden()) continue;
            SCOPED_TRACE(row);
            Press(E().shoesList, row);
            const QString file = E().shoesList->item(row)->whatsThis();
            EXPECT_EQ(!Node("shoes_l"), file == "none");
            EXPECT_EQ(!Node("shoes_r"), file == "none");
            if (file != "none") EXPECT_EQ(gLibrary.leftShoeFile.path, GetApplicationFolder() + file);
            dressed += file != "none";
        }
        EXPECT_GT(dressed, 0);
        EXPECT_TRUE(Messages().empty());
    }
    // The kid on the size page: its sizing model came with its file.
    ShowOnPage(1);
    EXPECT_TRUE(SizingEnabled());
    const SkinController* body = gLibrary.avatar.mainSkinController;
    ASSERT_TRUE(body);
    const std::vector<Vector3> before(body->positions.begin(), body->positions.begin() + body->vertexCount);
    QDoubleSpinBox* chest = E().doubleSpinBoxChest;
    chest->setValue(chest->maximum());
    float moved = 0.0f;
    for (uint32_t v = 0; v < body->vertexCount; ++v) moved = std::max(moved, (body->positions[v] - before[v]).Length());
    EXPECT_GT(moved, 5.0f);
    EXPECT_TRUE(Messages().empty());
    E().hide();
}

// A family chosen in the editor brings its own arrangement points and
// bounding volumes: the browser's A-Point and A-BV trees list them, each
// row the element the library now holds, after the first family and after
// a change of family.
TEST_F(AvatarEditorTest, AFamilyChosenListsItsPointsAndVolumesInTheBrowser)
{
    keptProgramFolder = GetApplicationFolder();
    SetApplicationFolderForTests(
        QDir::cleanPath(QCoreApplication::applicationDirPath() + "/" VST_APP_FOLDER_REL) + "/");
    ShowOnPage(0);
    for (const int avatar : {1, 2}) {
        SCOPED_TRACE(avatar);
        Press(E().avatarList, avatar);
        ASSERT_TRUE(gLibrary.avatar.root);
        const std::vector<Element*> points(gLibrary.arrangements.elements.begin(),
                                           gLibrary.arrangements.elements.end());
        const std::vector<Element*> volumes(gLibrary.pans.elements.begin(),
                                            gLibrary.pans.elements.end());
        ASSERT_FALSE(points.empty());
        ASSERT_FALSE(volumes.empty());
        for (const auto& [tree, listed] : {std::make_pair(window->arrangementPointTree, points),
                                           std::make_pair(window->boundingVolumeTree, volumes)}) {
            ASSERT_TRUE(tree);
            const QTreeWidgetItem* group = tree->topLevelItem(0);
            ASSERT_TRUE(group);
            std::vector<Element*> rows;
            for (int i = 0; i < group->childCount(); ++i)
                rows.push_back(SelectTreeCtrl::ElementOf(group->child(i)));
            EXPECT_EQ(rows, listed) << tree->objectName().toStdString();
        }
    }
}

TEST_F(AvatarEditorTest, SlidersAndTypedValuesSizeTheBodyInEveryUnit)
{
    GiveAvatarSizing();
    Avatar& a = gLibrary.avatar;
    a.bodyFatnesses[4].fatnessMin = 750.0f; // Chest
    a.bodyFatnesses[4].fatnessMax = 1200.0f;
    ShowOnPage(1);
    window->RefreshAvatarEditor();
    ASSERT_TRUE(SizingEnabled());

    // The ranges in each unit (combo index i is unit i + 1).
    const struct UnitCase {
        int index;
        double minimum, maximum, tolerance;
    } units[] = {{2, 110.0, 180.0, 1e-4}, {0, 3.61, 5.91, 0.005}, {3, 1100.0, 1800.0, 1e-4},
                 {2, 110.0, 180.0, 1e-4}};
    for (const UnitCase& u : units) {
        SCOPED_TRACE(u.index);
        E().unitComboBox->setCurrentIndex(u.index);
        EXPECT_NEAR(E().doubleSpinBoxToNeck->minimum(), u.minimum, u.tolerance);
        EXPECT_NEAR(E().doubleSpinBoxToNeck->maximum(), u.maximum, u.tolerance);
        if (u.index == 3) EXPECT_DOUBLE_EQ(E().doubleSpinBoxBackLength->value(), 750.0);
    }

    // A slider step moves its box; the box's value is stored in millimetres
    // and the slider set back from it (49.995 truncates to 49).
    E().horizontalSliderToNeck->setValue(50);
    EXPECT_DOUBLE_EQ(E().doubleSpinBoxToNeck->value(), 145.35);
    EXPECT_FLOAT_EQ(a.currentBody.lengthValues[Body::ToNeck], 1453.5f);
    EXPECT_EQ(E().horizontalSliderToNeck->value(), 49);
    // To Neck takes the back length along.
    EXPECT_NEAR(E().doubleSpinBoxBackLength->value(), 40.35, 1e-9);
    E().horizontalSliderToNeck->setValue(99);
    EXPECT_DOUBLE_EQ(E().doubleSpinBoxToNeck->value(), 180.0);
    EXPECT_FLOAT_EQ(a.currentBody.lengthValues[Body::ToNeck], 1800.0f);
    EXPECT_EQ(E().horizontalSliderToNeck->value(), 99);
    TypeIntoSpin(E().doubleSpinBoxToNeck, "145");
    EXPECT_FLOAT_EQ(a.currentBody.lengthValues[Body::ToNeck], 1450.0f);
    EXPECT_EQ(E().horizontalSliderToNeck->value(), 49) << "a mid value";
    // A number past either end of the range, ended by Return or Tab, is
    // brought to that end instead of snapping back to the value before.
    const struct PastCase {
        const char* text;
        Qt::Key end;
        double shown;
        float stored;
    } past[] = {{"190", Qt::Key_Return, 180.0, 1800.0f}, {"50", Qt::Key_Return, 110.0, 1100.0f},
                {"185", Qt::Key_Tab, 180.0, 1800.0f}};
    for (const PastCase& c : past) {
        SCOPED_TRACE(c.text);
        QDoubleSpinBox* spin = E().doubleSpinBoxToNeck;
        // Tab takes the focus on only in the active window.
        QApplication::setActiveWindow(&E());
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, c.text);
        QTest::keyClick(spin, c.end);
        EXPECT_DOUBLE_EQ(spin->value(), c.shown);
        EXPECT_FLOAT_EQ(a.currentBody.lengthValues[Body::ToNeck], c.stored);
    }
    TypeIntoSpin(E().doubleSpinBoxToNeck, "145");

    // The arm length goes to both arms.
    E().horizontalSliderArmLength->setValue(30);
    EXPECT_GT(a.currentBody.lengthValues[Body::LeftArmLength], 0.0f);
    EXPECT_EQ(a.currentBody.lengthValues[Body::LeftArmLength],
              a.currentBody.lengthValues[Body::RightArmLength]);

    // Inches: 40.00 on Chest is 1 016 mm.
    E().unitComboBox->setCurrentIndex(1);
    EXPECT_NEAR(E().doubleSpinBoxChest->minimum(), 29.53, 0.005);
    TypeIntoSpin(E().doubleSpinBoxChest, "40");
    EXPECT_NEAR(a.currentBody.fatnessValues[4], 1016.0f, 1e-3f);
    E().unitComboBox->setCurrentIndex(2);
    E().hide();
}

// The Width and Height controls show the Waist and the total height that a
// measurement field changes, without sizing the body again from them.
TEST_F(AvatarEditorTest, AFieldThatChangesTheWaistOrTheHeightShowsItInTheBodyTypeControls)
{
    GiveAvatarSizing();
    Avatar& a = gLibrary.avatar;
    ShowOnPage(1);
    window->RefreshAvatarEditor();
    ASSERT_TRUE(SizingEnabled());
    TypeIntoSpin(E().doubleSpinBoxWaist, "80");
    EXPECT_FLOAT_EQ(a.currentBody.fatnessValues[5], 800.0f) << "the body is not blended again";
    EXPECT_DOUBLE_EQ(E().doubleSpinBoxFatness->value(), 80.0);
    EXPECT_EQ(E().sliderFatness->value(), 42); // (800 - 500) / 700 x 99

    TypeIntoSpin(E().doubleSpinBoxToNeck, "145");
    EXPECT_FLOAT_EQ(a.currentBody.lengthValues[Body::ToNeck], 1450.0f);
    EXPECT_FLOAT_EQ(a.currentBody.fatnessValues[5], 800.0f);
    const float height = a.currentBody.GetTotalHeight();
    EXPECT_NEAR(E().doubleSpinBoxHeight->value(), height / 10.0, 0.005);
    EXPECT_EQ(E().sliderHeight->value(),
              int((height - a.GetMinHeight()) / (a.GetMaxHeight() - a.GetMinHeight()) * 99.0f));
    E().hide();
}

TEST_F(AvatarEditorTest, ABodyTypeButtonShowsItsPresetAndTwiceGivesTheSameBody)
{
    GiveAvatarSizing();
    Avatar& a = gLibrary.avatar;
    a.root = new Transformer3D;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column) {
            Body& b = a.bodyMatrix[size_t(row)][size_t(column)];
            b.lengthValues.assign(Body::LengthCount, 100.0f);
            b.fatnessValues.assign(Body::FatnessCount, 600.0f);
            b.lengthValues[Body::ToNeck] = row ? 1700.0f : 1200.0f;
            b.fatnessValues[5] = column ? 1100.0f : 600.0f;
        }
    ShowOnPage(1);
    window->RefreshAvatarEditor();
    ASSERT_TRUE(SizingEnabled());
    const auto* tallHeavy = E().findChild<QPushButton*>("heavyTallPushButton");
    ASSERT_TRUE(tallHeavy);
    for (int time = 0; time < 2; ++time) {
        SCOPED_TRACE(time);
        QTest::mouseClick(const_cast<QPushButton*>(tallHeavy), Qt::LeftButton);
        EXPECT_FLOAT_EQ(a.currentBody.lengthValues[Body::ToNeck], 1700.0f);
        EXPECT_FLOAT_EQ(a.currentBody.fatnessValues[5], 1100.0f);
        EXPECT_DOUBLE_EQ(E().doubleSpinBoxToNeck->value(), 170.0);
        EXPECT_DOUBLE_EQ(E().doubleSpinBoxFatness->value(), 110.0);
        EXPECT_EQ(E().sliderFatness->value(), 84); // (1100 - 500) / 700 x 99
    }
    QTest::mouseClick(E().slimShortPushButton, Qt::LeftButton);
    EXPECT_FLOAT_EQ(a.currentBody.lengthValues[Body::ToNeck], 1200.0f);
    EXPECT_EQ(E().sliderFatness->value(), 14); // (600 - 500) / 700 x 99
    E().hide();
}

TEST_F(AvatarEditorTest, SizeFilesAreSavedAndOpenedFromTheEditorsButtons)
{
    GiveAvatarSizing();
    Avatar& a = gLibrary.avatar;
    a.bodyMatrix[1][0].lengthValues.assign(Body::LengthCount, 7.0f);
    ShowOnPage(1);
    window->RefreshAvatarEditor();
    ASSERT_TRUE(SizingEnabled());
    VstTest::ScriptedFileDialogs files;
    std::vector<bool>& timer = window->recording3D.timer;
    const QSettings paths(Org(), "Path");

    // Cancelled: no folder remembered, the timer on again. With none
    // remembered the dialog starts in the user's documents.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    ASSERT_TRUE(QDir().mkpath(documents));
    files.Cancel();
    QTest::mouseClick(E().avatarSizeSaveButton, Qt::LeftButton);
    EXPECT_FALSE(paths.contains("LastAvatarSizingFilePath"));
    EXPECT_EQ(timer, (std::vector<bool>{false, true}));
    ASSERT_EQ(files.Shown().size(), 1u);
    EXPECT_EQ(files.Shown()[0].folder, documents + "/");

    QTemporaryDir dir;
    const QString file = dir.filePath("body.avs");
    files.Choose(file);
    QTest::mouseClick(E().avatarSizeSaveButton, Qt::LeftButton);
    ASSERT_TRUE(QFileInfo::exists(file)) << Messages().size();
    EXPECT_EQ(QSettings(Org(), "Path").value("LastAvatarSizingFilePath").toString(),
              dir.path() + "/");
    ASSERT_EQ(files.Shown().size(), 2u);
    EXPECT_EQ(files.Shown()[1].filter, "Avatar Size File (*.avs)");

    // Into a folder that is not there: said so, nothing written or remembered.
    const size_t before = Messages().size();
    files.Choose(dir.filePath("missing/body.avs"));
    QTest::mouseClick(E().avatarSizeSaveButton, Qt::LeftButton);
    ASSERT_EQ(Messages().size(), before + 1);
    EXPECT_EQ(Messages().back(), "The folder " + dir.filePath("missing") + " does not exist.");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
    EXPECT_EQ(QSettings(Org(), "Path").value("LastAvatarSizingFilePath").toString(),
              dir.path() + "/");

    // Opened again after a change: the saved matrix and body come back and
    // the page shows them; the dialog starts in the remembered folder.
    const Body saved = a.currentBody;
    a.currentBody.lengthValues[Body::ToNeck] = 1500.0f;
    a.bodyMatrix[1][0].lengthValues.assign(Body::LengthCount, 1.0f);
    files.Choose(file);
    QTest::mouseClick(E().avatarSizeOpenButton, Qt::LeftButton);
    EXPECT_EQ(files.Shown().back().folder, dir.path() + "/");
    EXPECT_EQ(a.currentBody.lengthValues, saved.lengthValues);
    EXPECT_EQ(a.bodyMatrix[1][0].lengthValues, std::vector<float>(Body::LengthCount, 7.0f));
    EXPECT_DOUBLE_EQ(E().doubleSpinBoxToNeck->value(), 180.0);

    // A damaged file: the reader's message, the avatar and the page as they were.
    {
        QFile damaged(dir.filePath("damaged.avs"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a size file");
    }
    const size_t shown = Messages().size();
    files.Choose(dir.filePath("damaged.avs"));
    QTest::mouseClick(E().avatarSizeOpenButton, Qt::LeftButton);
    EXPECT_EQ(Messages().size(), shown + 1);
    EXPECT_EQ(a.currentBody.lengthValues, saved.lengthValues);
    EXPECT_EQ(a.bodyMatrix[1][0].lengthValues, std::vector<float>(Body::LengthCount, 7.0f));
    EXPECT_DOUBLE_EQ(E().doubleSpinBoxToNeck->value(), 180.0);
    EXPECT_TRUE(SizingEnabled());
    E().hide();
}

namespace {

// An avatar whose body skin is a 100 x 100 square of two triangles, for the
// accessory map maker.
struct SquareBody {
    SquareBody()
    {
        root = new Transformer3D("Avatar");
        auto* node = new Transformer3D("bodyShape_skin");
        root->AddChild(node);
        skin = new SkinController;
        const Vector3 p[4] = {{0, 0, 0}, {100, 0, 0}, {100, 100, 0}, {0, 100, 0}};
        const uint32_t faces[6] = {0, 1, 2, 0, 2, 3};
        skin->Initialize(4, p, 2, faces);
        node->AddController(skin);
        gLibrary.avatar.root = root;
    }
    ~SquareBody()
    {
        gLibrary.avatar.root = nullptr;
        root->DeleteChildrenRecursive();
        delete root;
    }
    Transformer3D* root = nullptr;
    SkinController* skin = nullptr;
};

// One triangle per given corner triple, in the document's units.
std::string AccessoryMesh(const std::vector<float>& corners)
{
    std::string p;
    for (size_t i = 0; i < corners.size() / 3; ++i) p += std::to_string(i) + " ";
    return VstTest::ColladaDocument(
        "<library_geometries><geometry id=\"g\"><mesh>" + VstTest::FloatSource("pos", corners, 3) +
            "<vertices id=\"vtx\"><input semantic=\"POSITION\" source=\"#pos\"/></vertices>"
            "<triangles count=\"" + std::to_string(corners.size() / 9) +
            "\"><input semantic=\"VERTEX\" source=\"#vtx\" offset=\"0\"/><p>" + p +
            "</p></triangles></mesh></geometry></library_geometries>",
        "<node name=\"hat\"><instance_geometry url=\"#g\"/></node>");
}

} // namespace

TEST_F(AvatarEditorTest, TheMapMakerGrowsItsBoxesAndNamesTheMapBesideTheFile)
{
    DialogAccFileMaker maker(window.get());
    EXPECT_EQ(maker.offset, 35);
    EXPECT_EQ(maker.spinBox->value(), 35);
    maker.horizontalSlider->setValue(120);
    EXPECT_EQ(maker.spinBox->value(), 120);
    maker.offset = 35;
    std::vector<DialogAccFileMaker::TriangleBox> boxes(1);
    boxes[0].corner[0] = 0;
    boxes[0].corner[1] = 1;
    boxes[0].corner[2] = 2;
    const float cell = maker.BuildTriangleBoxes({{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, boxes);
    EXPECT_EQ(boxes[0].boxMin, Vector3(-35, -35, -35));
    EXPECT_EQ(boxes[0].boxMax, Vector3(45, 45, 35));
    EXPECT_NEAR(cell, 76.67f, 0.005f);
    for (const auto& c : {std::make_pair("C:/acc/hat.dae", "C:/acc/hat.acc"),
                          std::make_pair("hat.DAE", "hat.acc"),
                          std::make_pair("hat.obj", "hat.obj.acc")})
        EXPECT_EQ(DialogAccFileMaker::MapPathFor(c.first), c.second);
    // Make before a file was chosen.
    QTest::mouseClick(maker.makeButton, Qt::LeftButton);
    EXPECT_EQ(Messages(), std::vector<QString>{"Invalid COLLADA file path"});
}

TEST_F(AvatarEditorTest, AMapHasAnEntryForEveryVertexThatTheAvatarReadsBackInOrder)
{
    SquareBody body;
    QTemporaryDir dir;
    const QString hat = dir.filePath("hat.dae");
    // The last corner lies far outside every grown box.
    {
        QFile file(hat);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AccessoryMesh({0.01f, 0.01f, 0.005f, 0.09f, 0.02f, 0.005f, 3.0f, 0.05f, 0.0f})
                       .c_str());
    }
    // The accessory's vertices as the loader places them.
    std::vector<Vector3> vertices;
    {
        ColladaLoader loader;
        Transformer3D* loaded = loader.Load(hat, true, 1.0f, false);
        ASSERT_TRUE(loaded);
        std::vector<SkinController*> skins;
        CollectSkinControllers(loaded, skins);
        ASSERT_EQ(skins.size(), 1u);
        for (uint32_t i = 0; i < skins[0]->vertexCount; ++i)
            vertices.push_back(skins[0]->GetVertexPosition(i));
        RemoveAccessory(loaded);
    }
    ASSERT_EQ(vertices.size(), 3u);

    DialogAccFileMaker maker(window.get());
    ASSERT_TRUE(maker.MakeAccessoryMap(hat));
    EXPECT_EQ(Messages(), std::vector<QString>{"Completed."});
    QFile map(dir.filePath("hat.acc"));
    ASSERT_TRUE(map.open(QIODevice::ReadOnly));
    const QByteArray text = map.readAll();
    EXPECT_TRUE(text.startsWith("VertexCount: 3\n")) << text.toStdString();
    EXPECT_EQ(text.count("|^^|"), 3);

    SkinController accessory;
    ASSERT_TRUE(accessory.ReadAccessoryMap(hat));
    ASSERT_EQ(accessory.accessoryTriangles.size(), 3u);
    for (size_t i = 0; i < vertices.size(); ++i) {
        SCOPED_TRACE(i);
        float wB = 0, wC = 0;
        const float d0 = body.skin->ClosestPointOnTriangle(0, vertices[i], wB, wC);
        const float d1 = body.skin->ClosestPointOnTriangle(1, vertices[i], wB, wC);
        const float chosen = accessory.accessoryTriangles[i] == 0 ? d0 : d1;
        EXPECT_FLOAT_EQ(chosen, std::min(d0, d1));
        EXPECT_EQ(accessory.accessoryNodeNames[int(i)], "bodyShape_skin");
    }

    // A map that cannot be written says so, and nothing says it was done.
    QFile::remove(dir.filePath("hat.acc"));
    ASSERT_TRUE(QDir(dir.path()).mkdir("hat.acc"));
    EXPECT_FALSE(maker.MakeAccessoryMap(hat));
    EXPECT_EQ(Messages().back(), "The accessory map file could not be written.");
    EXPECT_EQ(Messages().size(), 2u);
    // A file the loader refuses: no map, no message of ours.
    const QString broken = dir.filePath("broken.dae");
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<COLLADA>");
    }
    EXPECT_FALSE(maker.MakeAccessoryMap(broken));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("broken.acc")));
}

TEST_F(AvatarEditorTest, TheMapMakerOpensOnlyOverOneAvatar)
{
    window->OpenAccessoryFileMaker();
    EXPECT_EQ(Messages(), std::vector<QString>{"Failed to open - No Avatar"});
    SquareBody body;
    auto* second = new Transformer3D("second");
    body.root->AddChild(second);
    window->OpenAccessoryFileMaker();
    EXPECT_EQ(Messages().back(),
              "Failed to open - two or more Avatars are not allowed for making ACC file.");
    body.root->RemoveChild(second);
    delete second;
    ASSERT_EQ(body.root->children.size(), 1u);
    QString opened;
    auto previous = STDialog::SetPresenter([&](STDialog& dialog) {
        if (auto* maker = dynamic_cast<DialogAccFileMaker*>(&dialog))
            opened = maker->avatarPath->text();
        return int(QDialog::Rejected);
    });
    window->recording3D.timer.clear();
    window->OpenAccessoryFileMaker();
    STDialog::SetPresenter(previous);
    EXPECT_EQ(opened, "bodyShape_skin");
    EXPECT_EQ(window->recording3D.timer, (std::vector<bool>{false, true}));
}
