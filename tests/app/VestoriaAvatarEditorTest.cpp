// The avatar editor as the main window uses it, on the real window
// offscreen: the rows a loaded avatar file selects, its size page filled
// from the avatar, and what clearing the avatar does to it.
#include "app/avatareditor/AvatarEditorLists.h"
#include "app/avatareditor/DialogAvatarEditor.h"
#include "avatar/Arrangement.h"
#include "avatar/SkinController.h"
#include "document/AvatarFile.h"
#include "scene/SceneGraph.h"
#include "support/AvatarScene.h"
#include "undo/UnReChangeArrangement.h"
#include "SaveFixture.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QIcon>
#include <QImage>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QSettings>
#include <QSlider>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

using namespace Sartorine;

namespace {

class EditorWindow : public Vestoria {
public:
    using Vestoria::Vestoria;
    View3DBase* GetView3D() override { return &recording3D; }
    View2DBase* GetView2D() override { return &recording2D; }
    VstTest::RecordingView3D recording3D;
    VstTest::RecordingView2D recording2D;
};

std::set<int> Rows(const QListWidget* list, bool (QListWidgetItem::*test)() const)
{
    std::set<int> rows;
    for (int row = 0; row < list->count(); ++row)
        if ((list->item(row)->*test)()) rows.insert(row);
    return rows;
}
std::set<int> Selected(const QListWidget* list) { return Rows(list, &QListWidgetItem::isSelected); }
std::set<int> Hidden(const QListWidget* list) { return Rows(list, &QListWidgetItem::isHidden); }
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
        gLibrary.avatar.bodyMatrix.clear();
        gLibrary.avatar.currentBody = Body();
        gLibrary.avatar.InitDefaults();
        gLibrary.DeletePansAndArrangements();
        SaveDocument::TearDown();
    }
    DialogAvatarEditor& E() { return *window->avatarEditor; }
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

    SkinController skin;
};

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

TEST_F(AvatarEditorTest, LoadingAnAvatarFileSelectsItsRowsOnlyWhileTheEditorIsOpen)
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

    // Closed: the editor keeps what it showed.
    E().hide();
    E().avatarList->item(0)->setSelected(true);
    ASSERT_TRUE(LoadAvatarFile(scene, avt, false, true)) << Messages().size();
    EXPECT_EQ(Selected(E().avatarList), std::set<int>{0});
    EXPECT_TRUE(Hidden(E().hairList).empty());

    window->OnClearAvatar();
    ShowOnPage(0);
    ASSERT_TRUE(LoadAvatarFile(scene, avt, false, true));
    EXPECT_EQ(Selected(E().avatarList), std::set<int>{3});
    EXPECT_EQ(Selected(E().hairList), std::set<int>{13});
    EXPECT_EQ(Selected(E().shoesList), std::set<int>{2});
    EXPECT_FALSE(E().hairList->item(13)->isHidden());
    EXPECT_TRUE(E().hairList->item(10)->isHidden()) << "an east man's hair";
    E().hide();
    gLibrary.avatarMotion.ClearMotions();
    gLibrary.avatar.Unload();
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
