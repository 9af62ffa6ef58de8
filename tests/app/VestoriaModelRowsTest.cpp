// The model rows of the file commands on the main window, offscreen, over a
// 3D scene holding a skinned avatar: the import and export options dialog
// (its groups per operation, axes, units, remembered options and lists), the
// model and vertex-cache imports through the open dispatcher with their
// options, and the save rows of poses, motions, avatars, animations and the
// cloth OBJ export through the save dispatcher, the FBX import, and damaged
// files of the program's own kinds. Refused or cancelled rows write nothing
// and leave the scene as it was.
#include "app/avatareditor/AvatarEditorLists.h"
#include "app/avatareditor/DialogAvatarEditor.h"
#include "app/dialogs/DialogImportOBJ.h"
#include "app/dialogs/SaveOption.h"
#include "app/mainwindow/Vestoria.h"
#include "app/widgets/STGroupFrame.h"
#include "app/widgets/STMainDockWidget.h"
#include "avatar/AnimationController.h"
#include "avatar/SkinController.h"
#include "cloth/ClothController.h"
#include "core/STProgressManager.h"
#include "core/TitleBar.h"
#include "core/VersionInfo.h"
#include "core/frame/View3DBase.h"
#include "graphics/ClothShape.h"
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "models/ColladaText.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/seams/SeamTestSupport.h"
#include "pattern/seams/ThickParametricLine.h"
#include "pattern/seams/ThickRegion.h"
#include "scene/Camera.h"
#include "support/AvatarScene.h"
#include "support/FbxBody.h"
#include "support/SceneView3D.h"
#include "support/ScriptedFileDialogs.h"
#include "support/TestSeams.h"
#include "support/SettingsOrg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <tuple>

using namespace Sartorine;

namespace {

using SceneView = VstTest::SceneView3D;
constexpr const char* kBvh = VstTest::kTwoJointBvh;

class ModelWindow : public Vestoria {
public:
    using Vestoria::Vestoria;
    View3DBase* GetView3D() override { return &view; }
    int AskPoseType(const QString&) override { return 0; }
    QPixmap* RenderThumbnail(const QSize& size) override
    {
        auto* picture = new QPixmap(size);
        picture->fill(Qt::gray);
        return picture;
    }
    QString Title3D() const { return dockWidget3D->windowTitle(); }
    SceneView view;
};

using VstTest::Org;

class ModelRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        gLibrary.Initialize();
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, VstTest::MakeScratchFolder());
        previousProgress = gLibrary.progress;
        gLibrary.progress = &progress;
        // Every option dialog is answered here: the import/export dialog by
        // the test's hand and its OK button, the range question by its own.
        previousDialogs = STDialog::SetPresenter([this](STDialog& dialog) {
            shown << dialog.objectName();
            if (auto* options = qobject_cast<DialogImportOBJ*>(&dialog)) {
                titles << options->titleBar->captionLabel->text();
                if (!answerOptions || !answerOptions(*options)) return int(QDialog::Rejected);
                options->okButton->click();
                return options->result();
            }
            if (auto* range = qobject_cast<SaveOption*>(&dialog)) {
                if (!answerRange || !answerRange(*range)) return int(QDialog::Rejected);
                range->okButton->click();
                return range->result();
            }
            return int(QDialog::Rejected);
        });
        folder = VstTest::MakeScratchFolder();
        window = std::make_unique<ModelWindow>(nullptr, nullptr, nullptr, QString());
        gLibrary.mainFrame = window.get();
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::yellow);
        for (const char* name : {"skinA.png", "skinB.png"}) ASSERT_TRUE(image.save(folder + "/" + name));
        const QString body = Write("body.dae", QByteArray::fromStdString(VstTest::AvatarBodyDocument()));
        ASSERT_TRUE(LoadAvatarModel(window->view, body, 1.0f, false, 0, 1, 2, false, false, false, false, true));
        ASSERT_TRUE(gLibrary.avatar.mainSkinController);
        QSettings(Org(), "Path").clear();
        QSettings(Org(), "DialogOBJ").clear();
    }
    void TearDown() override
    {
        gLibrary.avatarMotion.ClearMotions();
        gLibrary.avatar.Unload();
        gLibrary.ClearSceneProps();
        gLibrary.mainFrame = nullptr;
        window.reset();
        progress.End();
        gLibrary.progress = previousProgress;
        STDialog::SetPresenter(previousDialogs);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
        gLibrary.ClearAll();
    }

    QString Write(const QString& name, const char* bytes, int size)
    {
        return Write(name, QByteArray(bytes, size));
    }
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    QStringList Keys() const { return QSettings(Org(), "Path").allKeys(); }
    QString Key(const char* key) const { return QSettings(Org(), "Path").value(key).toString(); }
    QStringList Texts() const
    {
        QStringList out;
        for (const VstTest::ShownMessage& m : messages.Shown()) out << m.text;
        return out;
    }
    QStringList Listing() const { return QDir(folder).entryList(QDir::Files, QDir::Name); }
    std::vector<QString> Animations() const
    {
        std::vector<QString> out;
        for (const AnimationInstance& i : gLibrary.avatarMotion.instances) out.push_back(i.animation->name);
        return out;
    }
    std::vector<Matrix4> Locals() const
    {
        std::vector<Transformer3D*> nodes;
        gLibrary.avatar.root->CollectNodes(nodes);
        std::vector<Matrix4> out;
        for (Transformer3D* n : nodes) out.push_back(n->localMatrix);
        return out;
    }
    // A point cache of the main skin: frames offset by 0, 1, 2 mm.
    QByteArray PointCache(int frames) const
    {
        const int32_t points = int32_t(gLibrary.avatar.mainSkinController->GetVertexCount());
        QByteArray bytes("POINTCACHE2", 12);
        const int32_t version = 1;
        const float start = 0.0f, rate = 1.0f;
        bytes.append(reinterpret_cast<const char*>(&version), 4);
        bytes.append(reinterpret_cast<const char*>(&points), 4);
        bytes.append(reinterpret_cast<const char*>(&start), 4);
        bytes.append(reinterpret_cast<const char*>(&rate), 4);
        bytes.append(reinterpret_cast<const char*>(&frames), 4);
        for (int f = 0; f < frames; ++f)
            for (int32_t p = 0; p < points; ++p) {
                const float v[3] = {float(f), float(p), 0.0f};
                bytes.append(reinterpret_cast<const char*>(v), 12);
            }
        return bytes;
    }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    STProgressManager progress;
    STProgressManager* previousProgress = nullptr;
    STDialog::Presenter previousDialogs;
    std::function<bool(DialogImportOBJ&)> answerOptions;
    std::function<bool(SaveOption&)> answerRange;
    QStringList shown;
    QStringList titles;
    QString folder;
    VstTest::ScriptedFileDialogs dialogs;
    VstTest::ScriptedMessages messages;
    std::unique_ptr<ModelWindow> window;
};

bool Shown(QWidget* w, QWidget* dialog) { return w->isVisibleTo(dialog); }

} // namespace

TEST_F(ModelRowsTest, TheOptionsDialogShowsWhatEachOperationUses)
{
    enum Group { Object = 1, Type = 2, Fps = 4, Scale = 8, Axes = 16, Animation = 32, File = 64 };
    struct Case {
        int code;
        const char* title;
        int groups;
        bool import;
        bool autoScale, list, morph, thick;
    } cases[] = {
        {0, "Import COLLADA Avatar", Scale, true, false, false, false, false},
        {1, "Import OBJ Avatar", Scale | Axes, true, true, false, false, false},
        {5, "Load Morph Target", Type | Scale | Axes, true, true, false, false, false},
        {7, "Import COLLADA", Type | Scale, true, false, false, false, false},
        // With an avatar loaded the OBJ may become a morph target.
        {8, "Import OBJ", Type | Scale | Axes, true, true, false, true, false},
        {11, "Import Point Cache (.pc2)", Object | Fps | Scale | Axes, true, false, true, false, false},
        {13, "Load STL", Type | Scale | Axes, true, false, false, true, false},
        {14, "Load STL Avatar", Scale | Axes, true, true, false, false, false},
        {15, "Load FBX", Scale, true, true, false, false, false},
        {16, "Export OBJ", Object | Scale | Axes | File, false, false, true, false, true},
        {17, "Export OBJ Animation", Object | Scale | Axes | Animation, false, false, false, false, false},
        {20, "Export MDD Cache (.mdd)", Object | Scale | Axes | Animation | File, false, false, false, false, false},
        // A code outside the table hides only FPS and the thickness row.
        {9, "Import OBJ", Object | Type | Scale | Axes | Animation | File, false, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        DialogImportOBJ d(nullptr, c.code, nullptr);
        EXPECT_EQ(d.titleBar->captionLabel->text(), c.title);
        // The window list shows the operation's name as well.
        EXPECT_EQ(d.windowTitle(), c.title);
        EXPECT_EQ(d.isImport, c.import);
        const std::pair<QWidget*, int> groups[] = {
            // (in the table's order)
            {d.frame_Object, Object}, {d.frame_ObjectType, Type},   {d.frame_FPS, Fps},
            {d.frame_Scale, Scale},   {d.frame_AxisConversion, Axes}, {d.frame_Animation, Animation},
            {d.frame_File, File}};
        for (const auto& g : groups) EXPECT_EQ(Shown(g.first, &d), (c.groups & g.second) != 0) << g.second;
        EXPECT_EQ(Shown(d.checkBoxAutoScale, &d), c.autoScale);
        EXPECT_EQ(Shown(d.ui_listWidget, &d), c.list);
        EXPECT_EQ(Shown(d.ui_Option3, &d), c.morph);
        EXPECT_EQ(Shown(d.frameThickType, &d), c.thick);
    }
    // Presets: a COLLADA prop loads as a prop, a morph target shows its
    // frame count enabled; code 21 starts with Select All off.
    EXPECT_TRUE(DialogImportOBJ(nullptr, 2, nullptr).ui_Option2->isChecked());
    DialogImportOBJ morph(nullptr, 5, nullptr);
    EXPECT_TRUE(morph.ui_Option3->isChecked());
    EXPECT_TRUE(morph.ui_editFrameCount->isEnabled());
    EXPECT_FALSE(DialogImportOBJ(nullptr, 21, nullptr).ui_AllSelection->isChecked());
    // Without an avatar no OBJ or STL becomes a morph target.
    gLibrary.avatar.Unload();
    EXPECT_FALSE(Shown(DialogImportOBJ(nullptr, 8, nullptr).ui_Option3, nullptr));
    DialogImportOBJ stl(nullptr, 13, nullptr);
    EXPECT_FALSE(stl.ui_Option3->isVisibleTo(&stl));
}

TEST_F(ModelRowsTest, AxesStayAPermutationUnitsGiveTheirScaleAndOKRemembersPerDirection)
{
    {
        DialogImportOBJ d(nullptr, 1, nullptr);
        d.comboBoxFromXTo->setCurrentIndex(1);
        EXPECT_EQ(d.comboBoxFromYTo->currentIndex(), 0);
        EXPECT_EQ(d.comboBoxFromZTo->currentIndex(), 2);
        d.comboBoxFromZTo->setCurrentIndex(1);
        EXPECT_EQ(d.comboBoxFromXTo->currentIndex(), 2);
        // Import units in percent of a millimetre; the scale field is then
        // locked.
        d.rb_8_6_feet->click();
        EXPECT_DOUBLE_EQ(d.scaleSpin->value(), 262128.0);
        EXPECT_FALSE(d.scaleSpin->isEnabled());
        EXPECT_NEAR(d.ScaleFactor(), 2621.28f, 1e-3f);
        // Auto scale takes mm and locks every unit; unchecked, all come back.
        d.checkBoxAutoScale->click();
        EXPECT_TRUE(d.rb_mm->isChecked());
        EXPECT_FALSE(d.rb_cm->isEnabled());
        EXPECT_DOUBLE_EQ(d.scaleSpin->value(), 100.0);
        d.checkBoxAutoScale->click();
        EXPECT_TRUE(d.rb_cm->isEnabled());
        EXPECT_TRUE(d.scaleSpin->isEnabled());
        // A user scale of 250 % with an inverted Y, remembered by OK.
        d.rb_scale->click();
        d.scaleSpin->setValue(250.0);
        d.checkBoxInvertY->setChecked(true);
        d.radioButton24->click();
        d.DirectInputBox->setValue(25.0);
        d.okButton->click();
        EXPECT_EQ(d.result(), int(QDialog::Accepted));
        const ImportOptions o = d.ReadImportOptions();
        EXPECT_FLOAT_EQ(o.scale, 2.5f);
        EXPECT_EQ(o.axes[0], 2);
        EXPECT_EQ(o.axes[1], 0);
        EXPECT_EQ(o.axes[2], 1);
        EXPECT_TRUE(o.invert[1]);
    }
    {
        DialogImportOBJ d(nullptr, 11, nullptr);
        EXPECT_TRUE(d.rb_scale->isChecked());
        EXPECT_TRUE(d.scaleSpin->isEnabled());
        EXPECT_EQ(d.scaleSpin->decimals(), 6);
        EXPECT_DOUBLE_EQ(d.scaleSpin->value(), 250.0);
        EXPECT_TRUE(d.radioButton24->isChecked());
        EXPECT_DOUBLE_EQ(d.DirectInputBox->value(), 25.0);
        EXPECT_EQ(d.comboBoxFromXTo->currentIndex(), 2);
        EXPECT_TRUE(d.checkBoxInvertY->isChecked());
        // Changed, reset and cancelled: nothing is remembered.
        d.rb_cm->click();
        d.resetButton->click();
        EXPECT_TRUE(d.rb_mm->isChecked());
        EXPECT_FALSE(d.checkBoxInvertY->isChecked());
        d.cancelButton->click();
    }
    {
        DialogImportOBJ again(nullptr, 3, nullptr);
        EXPECT_DOUBLE_EQ(again.scaleSpin->value(), 250.0);
        EXPECT_TRUE(again.checkBoxInvertY->isChecked());
    }
    // Exports remember apart; inches write 3.937 % of a file unit per mm.
    DialogImportOBJ e(nullptr, 16, nullptr);
    EXPECT_TRUE(e.rb_mm->isChecked());
    EXPECT_FALSE(e.checkBoxInvertY->isChecked());
    e.rb_inch->click();
    EXPECT_DOUBLE_EQ(e.scaleSpin->value(), 3.937);
    // Multiple objects and thick both unweld.
    e.radioButtonMultipleObjects->click();
    EXPECT_TRUE(e.radioButtonUnweld->isChecked());
    EXPECT_FALSE(e.frameWeldingType->isEnabled());
    e.radioButtonSingleObject->click();
    EXPECT_TRUE(e.frameWeldingType->isEnabled());
    e.radioButtonThick->click();
    EXPECT_EQ(e.ReadExportOptions().weld, 0);
    EXPECT_EQ(e.ReadExportOptions().thickness, 1);
}

// A COLLADA prop opens its options at the unit the document states (the
// schema's metre when it states none), over the unit remembered from the
// last import, and comes in at its size; a unit the user picks instead
// says what one document unit is, and is remembered, where the document's
// own is not. An OBJ states none: the remembered unit stays.
TEST_F(ModelRowsTest, TheOptionsStartAtTheUnitAColladaFileStates)
{
    using namespace ColladaText;
    // A square 100 document units wide, as one triangle strip.
    const auto document = [&](double meter, bool withUnit) {
        std::string text = ColladaDocument(
            "<library_geometries><geometry id=\"g\"><mesh>" +
                FloatSource("pos", {0, 0, 0, 100, 0, 0, 0, 100, 0, 100, 100, 0}, 3) +
                "<vertices id=\"vtx\"><input semantic=\"POSITION\" source=\"#pos\"/></vertices>"
                "<tristrips count=\"1\"><input semantic=\"VERTEX\" source=\"#vtx\" offset=\"0\"/>"
                "<p>0 1 2 3</p></tristrips></mesh></geometry></library_geometries>",
            "<node name=\"n\"><instance_geometry url=\"#g\"/></node>", "Y_UP", meter);
        if (!withUnit) {
            const size_t at = text.find("<unit");
            text.erase(at, text.find("/>", at) + 2 - at);
        }
        return text;
    };
    const auto largest = [] {
        float out = 0.0f;
        for (const auto& entry : gLibrary.sceneProps) {
            std::map<int, MatShape*> shapes;
            if (auto* node = dynamic_cast<Transformer3D*>(entry.second->node)) node->CollectMatShapes(shapes, false);
            for (const auto& s : shapes)
                for (uint32_t i = 0; i < s.second->shape->GetVertexCount() * 3; ++i)
                    out = std::max(out, s.second->shape->GetPositions()[i]);
        }
        return out;
    };
    struct Case {
        const char* name;
        QString path;
        QRadioButton* DialogImportOBJ::*started; // the unit checked at the start
        double percent;                          // the scale field at the start
        QRadioButton* DialogImportOBJ::*picked;  // the user's choice, or null
        float width;                             // the square's width, mm
    } cases[] = {
        {"centimetres", Write("cm.dae", QByteArray::fromStdString(document(0.01, true))), &DialogImportOBJ::rb_cm,
         1000.0, nullptr, 1000.0f},
        {"inches", Write("in.dae", QByteArray::fromStdString(document(0.0254, true))), &DialogImportOBJ::rb_inch,
         2540.0, nullptr, 2540.0f},
        {"half metres", Write("half.dae", QByteArray::fromStdString(document(0.5, true))),
         &DialogImportOBJ::rb_scale, 50000.0, nullptr, 50000.0f},
        {"no unit: metres", Write("none.dae", QByteArray::fromStdString(document(1.0, false))),
         &DialogImportOBJ::rb_m, 100000.0, nullptr, 100000.0f},
        {"centimetres read as millimetres", Write("cm2.dae", QByteArray::fromStdString(document(0.01, true))),
         &DialogImportOBJ::rb_cm, 1000.0, &DialogImportOBJ::rb_mm, 100.0f},
        {"OBJ: the remembered unit", Write("square.obj", "v 0 0 0\nv 100 0 0\nv 0 100 0\nf 1 2 3\n"),
         &DialogImportOBJ::rb_feet, 30480.0, nullptr, 30480.0f},
    };
    // The last import remembered feet.
    {
        DialogImportOBJ remembered(nullptr, DialogImportOBJ::PropCollada, nullptr);
        remembered.rb_feet->click();
        remembered.okButton->click();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gLibrary.ClearSceneProps();
        bool asked = false;
        answerOptions = [&](DialogImportOBJ& d) {
            asked = true;
            EXPECT_TRUE((d.*c.started)->isChecked());
            EXPECT_NEAR(d.scaleSpin->value(), c.percent, 1e-6 * c.percent);
            if (c.picked) (d.*c.picked)->click();
            return true;
        };
        dialogs.Choose(c.path);
        window->OnFileLoadEnvironment();
        ASSERT_TRUE(asked);
        ASSERT_EQ(gLibrary.sceneProps.size(), 1u);
        EXPECT_NEAR(largest(), c.width, 1e-3f * c.width);
        // The document's own unit is not remembered for the next file of
        // another kind: feet stay, unless the user picked another unit.
        {
            DialogImportOBJ next(nullptr, DialogImportOBJ::Fbx, nullptr);
            EXPECT_TRUE((next.*(c.picked ? c.picked : &DialogImportOBJ::rb_feet))->isChecked());
            EXPECT_NEAR(next.scaleSpin->value(), c.picked ? 100.0 : 30480.0, 1e-6);
        }
        // Feet remembered again for the next file.
        DialogImportOBJ again(nullptr, DialogImportOBJ::PropObj, nullptr);
        again.rb_feet->click();
        again.okButton->click();
    }
}

// Where the chosen unit makes a body shorter than 70 cm or taller than 2.8 m,
// the Scale group says so and offers the unit that gives a human height;
// taking it hides the note. Props and bodies of a body's size get none; a
// body in centimetres read in millimetres (17 cm) is told too.
TEST_F(ModelRowsTest, TheOptionsSayWhenAUnitMakesNoBodysSizeAndOfferOne)
{
    const struct {
        const char* name;
        int code;
        double extent, autoScale; // file units, millimetres per unit by Auto Scale
        QRadioButton* DialogImportOBJ::*unit;
        bool autoScaleOn;
        bool note;
        QRadioButton* DialogImportOBJ::*offered; // null: no unit fits
    } cases[] = {
        {"metres at mm", DialogImportOBJ::AvatarObj, 1.7, 1000.0, &DialogImportOBJ::rb_mm, false, true,
         &DialogImportOBJ::rb_m},
        {"inches at mm", DialogImportOBJ::Obj, 66.9, 25.4, &DialogImportOBJ::rb_mm, false, true,
         &DialogImportOBJ::rb_inch},
        {"millimetres at m", DialogImportOBJ::AvatarStl, 1700.0, 1.0, &DialogImportOBJ::rb_m, false, true,
         &DialogImportOBJ::rb_mm},
        {"centimetres at mm: 17 cm", DialogImportOBJ::AvatarObj, 170.0, 10.0, &DialogImportOBJ::rb_mm, false,
         true, &DialogImportOBJ::rb_cm},
        {"an FBX in centimetres at mm", DialogImportOBJ::Fbx, 176.4, 10.0, &DialogImportOBJ::rb_mm, false, true,
         &DialogImportOBJ::rb_cm},
        {"centimetres at inches: 4.3 m", DialogImportOBJ::AvatarObj, 170.0, 10.0, &DialogImportOBJ::rb_inch, false,
         true, &DialogImportOBJ::rb_cm},
        {"a child in centimetres", DialogImportOBJ::AvatarObj, 95.0, 10.0, &DialogImportOBJ::rb_cm, false, false,
         nullptr},
        {"metres with Auto Scale", DialogImportOBJ::AvatarObj, 1.7, 1000.0, &DialogImportOBJ::rb_mm, true,
         false, nullptr},
        {"an FBX in centimetres, its own unit", DialogImportOBJ::Fbx, 170.0, 10.0, &DialogImportOBJ::rb_mm, true,
         false, nullptr},
        {"a prop in metres at mm", DialogImportOBJ::PropObj, 1.7, 1000.0, &DialogImportOBJ::rb_mm, false, false,
         nullptr},
        {"a speck no unit makes a body", DialogImportOBJ::AvatarObj, 1e-6, 2438.4, &DialogImportOBJ::rb_mm, false,
         true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DialogImportOBJ d(nullptr, c.code, nullptr);
        if (d.checkBoxAutoScale->isChecked() != c.autoScaleOn) d.checkBoxAutoScale->click();
        if (!c.autoScaleOn) (d.*c.unit)->click();
        d.SetModelSize(c.extent, c.autoScale);
        ASSERT_EQ(d.frameSizeNote->isVisibleTo(&d), c.note);
        if (!c.note) continue;
        EXPECT_TRUE(d.labelSizeNote->text().contains("measures")) << d.labelSizeNote->text().toStdString();
        EXPECT_EQ(d.buttonSizeUnit->isVisibleTo(&d), c.offered != nullptr);
        if (!c.offered) continue;
        d.buttonSizeUnit->click();
        EXPECT_TRUE((d.*c.offered)->isChecked());
        EXPECT_FALSE(d.frameSizeNote->isVisibleTo(&d));
        EXPECT_GT(d.ModelMillimetres(), 100.0);
        EXPECT_LT(d.ModelMillimetres(), 10000.0);
    }
    // The type of load decides: a morph or a prop needs no body's size.
    DialogImportOBJ obj(nullptr, DialogImportOBJ::Obj, nullptr);
    obj.rb_mm->click();
    obj.SetModelSize(1.7, 1000.0);
    EXPECT_TRUE(obj.frameSizeNote->isVisibleTo(&obj));
    obj.ui_Option2->click();
    EXPECT_FALSE(obj.frameSizeNote->isVisibleTo(&obj));
    obj.ui_Option1->click();
    EXPECT_TRUE(obj.frameSizeNote->isVisibleTo(&obj));
}

// The note goes when its unit is taken, under the pointer that took it: the
// dialog keeps its room, and OK and Cancel stand, on screen, where they
// stood. Before, the dialog shrank by the note's height and OK came up.
TEST_F(ModelRowsTest, TakingTheOfferedUnitLeavesTheButtonsWhereTheyStand)
{
    DialogImportOBJ d(nullptr, DialogImportOBJ::Fbx, nullptr);
    if (d.checkBoxAutoScale->isChecked()) d.checkBoxAutoScale->click();
    d.rb_mm->click();
    d.SetModelSize(176.4, 10.0);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ASSERT_TRUE(d.frameSizeNote->isVisible());
    const QSize size = d.size();
    const QPoint ok = d.okButton->mapTo(&d, QPoint(0, 0)), cancel = d.cancelButton->mapTo(&d, QPoint(0, 0));
    const QRect okBox(ok, d.okButton->size());
    const QImage before = d.grab().toImage().copy(okBox);

    QTest::mouseClick(d.buttonSizeUnit, Qt::LeftButton);
    ASSERT_TRUE(d.rb_cm->isChecked());
    QTRY_VERIFY(!d.frameSizeNote->isVisible());
    // The layouts answer from the note's frame up, one level a request.
    for (QWidget* w = d.frameSizeNote; w; w = w->parentWidget())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    EXPECT_EQ(d.size(), size);
    EXPECT_EQ(d.okButton->mapTo(&d, QPoint(0, 0)), ok);
    EXPECT_EQ(d.cancelButton->mapTo(&d, QPoint(0, 0)), cancel);
    // What is drawn there is still OK: its word's dark pixels in their
    // places (its frame shows the focus, which the click moved).
    const QImage after = d.grab().toImage().copy(okBox);
    ASSERT_EQ(after.size(), before.size());
    int ink = 0, moved = 0;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x) {
            const bool a = qGray(before.pixel(x, y)) < 90, b = qGray(after.pixel(x, y)) < 90;
            ink += a;
            moved += a != b;
        }
    EXPECT_GT(ink, 20) << "OK's word";
    EXPECT_LT(moved, ink / 10) << "OK's word at OK's place";
}

// Through the window: an OBJ body in metres and an FBX body in centimetres
// opened with the millimetres the dialog starts at say so; their unit
// taken, they come in at their size.
TEST_F(ModelRowsTest, ABodyInMetresIsOfferedItsUnitThroughTheWindow)
{
    const QString obj =
        Write("metres.obj", "v -0.25 0 -0.15\nv 0.25 0 -0.15\nv 0 1.7 0.15\nv 0 0 0.15\n"
                            "f 1 2 3\nf 1 3 4\nf 2 4 3\nf 1 4 2\n");
    // A grid 170 units tall.
    const QString fbx = folder + "/centimetres.fbx";
    VstTest::FbxBody body;
    body.n = 18;
    ASSERT_TRUE(body.Write(fbx, VstTest::kFbxFormat));
    const struct {
        const char* name;
        QString path;
        void (Vestoria::*command)();
    } cases[] = {{"OBJ in metres", obj, &Vestoria::OnImportOBJ},
                 {"FBX in centimetres", fbx, &Vestoria::OnImportFBX}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            DialogImportOBJ remembered(nullptr, DialogImportOBJ::Obj, nullptr);
            remembered.rb_mm->click();
            if (remembered.checkBoxAutoScale->isChecked()) remembered.checkBoxAutoScale->click();
            remembered.okButton->click();
        }
        bool noted = false;
        answerOptions = [&](DialogImportOBJ& d) {
            noted = d.frameSizeNote->isVisibleTo(&d);
            d.ui_Option1->click();
            d.buttonSizeUnit->click();
            return true;
        };
        dialogs.Choose(c.path);
        (window.get()->*c.command)();
        EXPECT_TRUE(noted);
        Vector3 low, high;
        ASSERT_TRUE(gLibrary.avatar.GetBoundingBox(low, high));
        EXPECT_NEAR(high.y - low.y, 1700.0f, 1.0f);
    }
}

TEST_F(ModelRowsTest, ListsComeInNaturalNameOrderAndACacheTakesTheOneCheckedMesh)
{
    const std::pair<const char*, const char*> before[] = {
        {"Back", "Pattern2"}, {"Pattern2", "Pattern10"}, {"12", "A1"}, {"Sleeve", "Sleeve1"}};
    for (const auto& p : before) {
        EXPECT_TRUE(DialogImportOBJ::NaturalLess(p.first, p.second)) << p.first;
        EXPECT_FALSE(DialogImportOBJ::NaturalLess(p.second, p.first)) << p.second;
    }

    // The cache import lists the avatar's skins; one click checks one row.
    DialogImportOBJ d(nullptr, DialogImportOBJ::PointCacheImport, window->view.root);
    ASSERT_GE(d.ui_listWidget->count(), 1);
    ASSERT_EQ(d.skinMeshes.size(), size_t(d.ui_listWidget->count()));
    SkinController* main = gLibrary.avatar.mainSkinController;
    const int row = int(std::find(d.skinMeshes.begin(), d.skinMeshes.end(), main) - d.skinMeshes.begin());
    ASSERT_LT(row, d.ui_listWidget->count());
    EXPECT_EQ(d.ui_listWidget->item(row)->text(), main->name + "     " + QString::number(main->GetVertexCount()));
    d.OnChangeShapeListWidgetItem(d.ui_listWidget->item(row));
    d.okButton->click();
    EXPECT_EQ(d.selectedSkinMesh, main);
    // None checked: no target.
    DialogImportOBJ none(nullptr, DialogImportOBJ::MddCacheImport, window->view.root);
    none.okButton->click();
    EXPECT_EQ(none.selectedSkinMesh, nullptr);

    // The OBJ export lists the avatar's shapes, every row checked, and OK
    // keeps the checked ones.
    DialogImportOBJ e(nullptr, DialogImportOBJ::ExportObj, window->view.root);
    ASSERT_GE(e.ui_listWidget->count(), 1);
    ASSERT_EQ(e.listedObjects.size(), size_t(e.ui_listWidget->count()));
    for (int i = 0; i < e.ui_listWidget->count(); ++i) EXPECT_EQ(e.ui_listWidget->item(i)->checkState(), Qt::Checked);
    e.ui_AllSelection->click();
    e.ui_listWidget->item(0)->setCheckState(Qt::Checked);
    e.okButton->click();
    EXPECT_EQ(e.exportObjects, std::vector<MatShape*>{e.listedObjects[0]});
    // The selected export starts with the unselected shapes unchecked.
    DialogImportOBJ selected(nullptr, DialogImportOBJ::ExportSelectedObj, window->view.root);
    for (int i = 0; i < selected.ui_listWidget->count(); ++i)
        EXPECT_EQ(selected.ui_listWidget->item(i)->checkState(), Qt::Unchecked);
    selected.okButton->click();
    EXPECT_TRUE(selected.exportObjects.empty());
}

// The export list's trims: per pattern in garment order its prints, the
// bands of its own thick lines and of its inner shapes' lines, listed after
// the patterns in natural order of their names. In the selected export a
// print's row follows the print, a stitch band's row its line, and a band
// its pattern carries has no box; OK keeps the checked objects in
// collection order.
TEST_F(ModelRowsTest, TheExportListShowsPrintsAndBandsAfterThePatterns)
{
    VstTest::Garment garment;
    Pattern& back = garment.AddPattern();
    back.name = "Back";
    Pattern& front = garment.AddPattern();
    front.name = "Pattern10";
    Shape2D& pocket = garment.AddInner(front);
    auto render = [](Mesh2D* owner) {
        const float corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        const uint32_t triangle[3] = {0, 1, 2};
        auto* shape = new ClothShape(3, corners, nullptr, nullptr, nullptr, nullptr, nullptr, {3}, {}, {triangle},
                                     owner);
        gLibrary.shapes.push_back(shape);
        auto* made = new MatShape(true, false, shape);
        gLibrary.matShapes.push_back(made);
        return made;
    };
    MatShape* backShape = render(&back);
    back.renderShapeId = int(backShape->id);
    MatShape* frontShape = render(&front);
    front.renderShapeId = int(frontShape->id);
    PrintTexture logo, badge, bare;
    logo.name = "Logo10";
    badge.name = "Badge";
    bare.name = "Aaa"; // no render shape: no row
    MatShape* logoShape = render(&logo);
    logo.renderShapeId = int(logoShape->id);
    MatShape* badgeShape = render(&badge);
    badge.renderShapeId = int(badgeShape->id);
    back.printTextures = std::make_unique<PrintTextureList>(false);
    back.printTextures->push_back(&logo);
    front.printTextures = std::make_unique<PrintTextureList>(false);
    front.printTextures->push_back(&bare);
    front.printTextures->push_back(&badge);
    // A puckering band on the pattern's own line rides on the pattern's
    // shape; a stitch band on the pocket's line has a shape of its own.
    auto hem = std::make_unique<ThickParametricLine>();
    hem->name = "Hem";
    hem->Set(&front, front.Lines[0], front.Lines[1], 0.25f, 0.75f, true);
    hem->CurrentRegions.push_back(new ThickRegion(hem.get(), static_cast<PuckeringProperty*>(nullptr), false));
    front.ThickLines.push_back(hem.get());
    auto topstitch = std::make_unique<ThickParametricLine>();
    topstitch->name = "Logo2";
    auto* band = new ThickRegion(topstitch.get(), static_cast<PuckeringProperty*>(nullptr), false);
    band->SourceKind = ThickRegion::StitchLine;
    MatShape* bandShape = render(band);
    band->LinkedElementId = bandShape->id;
    topstitch->CurrentRegions.push_back(band);
    pocket.ThickLines.push_back(topstitch.get());

    ClothController cloth;
    cloth.patterns.push_back(&front);
    cloth.patterns.push_back(&back);
    gLibrary.currentClothController = &cloth;
    struct Cleanup {
        std::function<void()> run;
        ~Cleanup() { run(); }
    } cleanup{[&] {
        gLibrary.currentClothController = nullptr;
        cloth.patterns.elements.clear();
        front.ThickLines.elements.clear();
        pocket.ThickLines.elements.clear();
        back.printTextures.reset();
        front.printTextures.reset();
    }};

    const std::vector<MatShape*> collected{frontShape, backShape, badgeShape, frontShape, bandShape, logoShape};
    const std::vector<MatShape*> listed{backShape, frontShape, badgeShape, frontShape, bandShape, logoShape};
    const QStringList names{"Back", "Pattern10", "Badge", "Hem", "Logo2", "Logo10"};
    DialogImportOBJ all(nullptr, DialogImportOBJ::ExportObj, window->view.root);
    ASSERT_GE(all.listedObjects.size(), listed.size());
    EXPECT_EQ(std::vector<MatShape*>(all.exportObjects.begin(), all.exportObjects.begin() + 6), collected);
    EXPECT_EQ(std::vector<MatShape*>(all.listedObjects.begin(), all.listedObjects.begin() + 6), listed);
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(all.ui_listWidget->item(i)->text(), names[i]);
        EXPECT_EQ(all.ui_listWidget->item(i)->checkState(), Qt::Checked) << i;
    }

    logo.Select();
    topstitch->Select();
    DialogImportOBJ selected(nullptr, DialogImportOBJ::ExportSelectedObj, window->view.root);
    const QVariant none;
    const QVariant unchecked = int(Qt::Unchecked), checked = int(Qt::Checked);
    const std::vector<QVariant> states{unchecked, unchecked, unchecked, none, checked, checked};
    for (size_t i = 0; i < states.size(); ++i)
        EXPECT_EQ(selected.ui_listWidget->item(int(i))->data(Qt::CheckStateRole), states[i]) << names[int(i)].toStdString();
    selected.okButton->click();
    EXPECT_EQ(selected.exportObjects, (std::vector<MatShape*>{bandShape, logoShape}));
    logo.Deselect();
    topstitch->Deselect();
}

// "Select All" shows ticked only while every row of the export list is
// ticked: a row unticked with the keys unticks it, on screen too, and a
// click on it then ticks every row again. It had stayed ticked, and its
// click unticked everything instead.
TEST_F(ModelRowsTest, SelectAllFollowsTheRowsOfTheExportList)
{
    // Two patterns with their render shapes beside the avatar's.
    VstTest::Garment garment;
    ClothController cloth;
    for (const char* name : {"Back", "Front"}) {
        Pattern& pattern = garment.AddPattern();
        pattern.name = name;
        const float corners[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
        const uint32_t triangle[3] = {0, 1, 2};
        auto* shape = new ClothShape(3, corners, nullptr, nullptr, nullptr, nullptr, nullptr, {3}, {},
                                     {triangle}, &pattern);
        gLibrary.shapes.push_back(shape);
        auto* made = new MatShape(true, false, shape);
        gLibrary.matShapes.push_back(made);
        pattern.renderShapeId = int(made->id);
        cloth.patterns.push_back(&pattern);
    }
    gLibrary.currentClothController = &cloth;
    const auto cleanup = qScopeGuard([&] {
        gLibrary.currentClothController = nullptr;
        cloth.patterns.elements.clear();
    });
    for (const DialogImportOBJ::Operation code : {DialogImportOBJ::ExportObj, DialogImportOBJ::ExportSelectedObj}) {
        SCOPED_TRACE(int(code));
        DialogImportOBJ d(nullptr, code, window->view.root);
        QListWidget* list = d.ui_listWidget;
        QCheckBox* all = d.ui_AllSelection;
        ASSERT_GE(list->count(), 2);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
        const auto toggleRow = [list](int row) {
            list->setFocus();
            list->setCurrentRow(row);
            QTest::keyClick(list, Qt::Key_Space);
        };
        const auto rowsChecked = [list] {
            int checked = 0;
            for (int row = 0; row < list->count(); ++row)
                checked += list->item(row)->checkState() == Qt::Checked;
            return checked;
        };
        const QImage startLook = all->grab().toImage();
        const bool startTicked = code == DialogImportOBJ::ExportObj;
        ASSERT_EQ(all->isChecked(), startTicked);
        // The selected export starts with nothing checked: ticking every row
        // by hand ticks the box.
        if (!startTicked)
            for (int row = 0; row < list->count(); ++row) toggleRow(row);
        ASSERT_EQ(rowsChecked(), list->count());
        EXPECT_TRUE(all->isChecked());
        const QImage tickedLook = all->grab().toImage();
        EXPECT_EQ(tickedLook == startLook, startTicked);

        toggleRow(1);
        EXPECT_EQ(list->item(1)->checkState(), Qt::Unchecked);
        EXPECT_FALSE(all->isChecked());
        EXPECT_NE(all->grab().toImage(), tickedLook) << "the box is drawn ticked";
        toggleRow(1);
        EXPECT_TRUE(all->isChecked());
        EXPECT_EQ(all->grab().toImage(), tickedLook);

        toggleRow(0);
        QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(8, all->height() / 2));
        EXPECT_TRUE(all->isChecked());
        EXPECT_EQ(rowsChecked(), list->count());
        QTest::mouseClick(all, Qt::LeftButton, {}, QPoint(8, all->height() / 2));
        EXPECT_FALSE(all->isChecked());
        EXPECT_EQ(rowsChecked(), 0);
        d.okButton->click();
        EXPECT_TRUE(d.exportObjects.empty());
    }
}

// The STL and OBJ commands know what they import: a file without extension
// is read by its content.
TEST_F(ModelRowsTest, MeshCommandsReadAFileWithoutExtensionByItsContent)
{
    answerOptions = [](DialogImportOBJ& d) {
        d.ui_Option2->setChecked(true);
        return true;
    };
    const int before = Texts().size();
    auto vertexCounts = [] {
        std::vector<uint32_t> counts;
        for (const auto& entry : gLibrary.sceneProps) {
            std::map<int, MatShape*> shapes;
            if (auto* node = dynamic_cast<Transformer3D*>(entry.second->node))
                node->CollectMatShapes(shapes, false);
            for (const auto& s : shapes) counts.push_back(s.second->shape->GetVertexCount());
        }
        return counts;
    };
    dialogs.Choose(Write("scan", QByteArray::fromStdString(VstTest::StlTetrahedron())));
    window->OnImportSTL();
    EXPECT_EQ(vertexCounts(), std::vector<uint32_t>{4});
    dialogs.Choose(Write("grid", QByteArray::fromStdString(VstTest::ObjGrid(3))));
    window->OnImportOBJ();
    EXPECT_EQ(vertexCounts(), (std::vector<uint32_t>{4, 9}));
    EXPECT_EQ(Texts().size(), before);
}

TEST_F(ModelRowsTest, ModelsOpenWithTheirOptionsAndCancelledOrDamagedOnesChangeNothing)
{
    const QString grid = Write("grid.obj", QByteArray::fromStdString(VstTest::ObjGrid(3)));
    // An OBJ loaded as a scene prop at 10 times its size (cm).
    answerOptions = [](DialogImportOBJ& d) {
        d.ui_Option2->setChecked(true);
        d.rb_cm->click();
        return true;
    };
    dialogs.Choose(grid);
    window->OnImportOBJ();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].filter, "OBJ File (*.obj *.zip)");
    EXPECT_EQ(titles, QStringList{"Import OBJ"});
    ASSERT_EQ(gLibrary.sceneProps.size(), 1u);
    // The grid's far corner (20, 20) at ten times: the options reached the
    // reader.
    std::map<int, MatShape*> shapes;
    auto* prop = dynamic_cast<Transformer3D*>(gLibrary.sceneProps.begin()->second->node);
    ASSERT_TRUE(prop);
    prop->CollectMatShapes(shapes, false);
    ASSERT_EQ(shapes.size(), 1u);
    const Shape* mesh = shapes.begin()->second->shape;
    float largest = 0.0f;
    for (uint32_t i = 0; i < mesh->GetVertexCount() * 3; ++i) largest = std::max(largest, mesh->GetPositions()[i]);
    EXPECT_NEAR(largest, 200.0f, 1e-3f);
    EXPECT_EQ(Key("CurrentOBJFilePath"), folder + "/");
    EXPECT_EQ(Key("LastFilePath"), folder + "/");
    EXPECT_EQ(window->Title3D(), "grid.obj");
    EXPECT_TRUE(window->view.running);
    EXPECT_FALSE(progress.IsActive());

    // An STL whose options are cancelled still remembers its folder, and
    // nothing else happens.
    QSettings(Org(), "Path").clear();
    answerOptions = nullptr;
    dialogs.Choose(Write("t.stl", QByteArray::fromStdString(VstTest::StlTetrahedron())));
    window->OnImportSTL();
    EXPECT_EQ(titles.back(), "Load STL");
    EXPECT_EQ(Keys(), QStringList{"CurrentSTLFilePath"});
    EXPECT_EQ(gLibrary.sceneProps.size(), 1u);
    EXPECT_EQ(window->Title3D(), "grid.obj");

    // Damaged models by path, as props and as a morph target: the loader's
    // message, no prop, no animation, no key.
    struct Case {
        const char* name;
        QString path;
        int loadAs;
    } cases[] = {
        {"OBJ with a face past its vertices", Write("bad.obj", "v 0 0 0\nv 1 0 0\nf 1 2 9\n"), 1},
        {"OBJ without vertices", Write("none.obj", "f 1 2 3\n"), 2},
        {"cut STL", Write("cut.stl", QByteArray::fromStdString(VstTest::StlTetrahedron()).left(60)), 1},
    };
    const std::vector<QString> animations = Animations();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSettings(Org(), "Path").clear();
        const int before = Texts().size();
        answerOptions = [&](DialogImportOBJ& d) {
            d.objectTypeGroup->button(c.loadAs)->setChecked(true);
            return true;
        };
        EXPECT_TRUE(window->OpenFilePath(c.path));
        EXPECT_GE(Texts().size(), before + 1);
        EXPECT_EQ(gLibrary.sceneProps.size(), 1u);
        EXPECT_EQ(Animations(), animations);
        EXPECT_TRUE(Keys().isEmpty()) << Keys().join(",").toStdString();
        EXPECT_EQ(window->Title3D(), "grid.obj");
        EXPECT_TRUE(window->view.running);
        EXPECT_FALSE(progress.IsActive());
    }
}

TEST_F(ModelRowsTest, AVertexCacheDrivesTheMeshTheUserPicks)
{
    const QString cache = Write("wave.pc2", PointCache(3));
    const auto pickMain = [](DialogImportOBJ& d) {
        SkinController* main = gLibrary.avatar.mainSkinController;
        for (size_t i = 0; i < d.skinMeshes.size(); ++i)
            if (d.skinMeshes[i] == main) d.OnChangeShapeListWidgetItem(d.ui_listWidget->item(int(i)));
        return true;
    };
    struct Case {
        const char* name;
        std::function<bool(DialogImportOBJ&)> answer;
        QString path;
        bool loaded;
        QStringList keys;
    } cases[] = {
        {"cancelled", nullptr, cache, false, {"CurrentPointCacheFilePath"}},
        {"no mesh picked", [](DialogImportOBJ&) { return true; }, cache, false, {}},
        {"cut short", pickMain, Write("cut.pc2", PointCache(3).left(20)), false, {}},
        {"picked", pickMain, cache, true, {"CurrentPointCacheFilePath", "LastFilePath"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSettings(Org(), "Path").clear();
        gLibrary.avatarMotion.ClearMotions();
        answerOptions = c.answer;
        dialogs.Choose(c.path);
        window->OnImportPointCache();
        EXPECT_EQ(titles.back(), "Import Point Cache (.pc2)");
        EXPECT_EQ(gLibrary.avatarMotion.instances.size(), c.loaded ? 1u : 0u);
        QStringList keys = Keys();
        keys.sort();
        EXPECT_EQ(keys, c.keys);
        // A taken cache is switched off until played.
        if (c.loaded) {
            EXPECT_FALSE(gLibrary.avatarMotion.running);
        }
        EXPECT_TRUE(window->view.running);
    }
    // Without an avatar the command says so before its dialog.
    gLibrary.avatarMotion.ClearMotions();
    gLibrary.avatar.Unload();
    const size_t dialogsShown = dialogs.Shown().size();
    window->OnImportMayaMaxMDDCache();
    EXPECT_EQ(dialogs.Shown().size(), dialogsShown);
    EXPECT_EQ(Texts().back(), "No Avatars.");
}

TEST_F(ModelRowsTest, PosesMotionsAndAvatarsAreSavedAndReopenedThroughTheCommands)
{
    // The pose: saved, the avatar moved, reopened.
    std::vector<Transformer3D*> nodes;
    gLibrary.avatar.root->CollectNodes(nodes);
    Transformer3D* joint = nullptr;
    for (Transformer3D* n : nodes)
        if (n->name == "J2") joint = n;
    ASSERT_TRUE(joint);
    Matrix4 turned = joint->localMatrix;
    turned.m[0] = turned.m[5] = 0.0f;
    turned.m[1] = 1.0f;
    turned.m[4] = -1.0f;
    joint->SetLocalMatrix(turned);
    gLibrary.avatar.root->UpdateWorldMatrix();
    const std::vector<Matrix4> posed = Locals();
    const QString pose = folder + "/turned.pos";
    dialogs.Choose(pose);
    window->OnFileSavePose();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].filter, "Pose File (*.pos)");
    EXPECT_EQ(Key("CurrentPoseFilePath"), folder + "/");
    EXPECT_EQ(Key("LastFilePath"), folder + "/");
    ASSERT_TRUE(QFile::exists(pose));
    joint->SetLocalMatrix(Matrix4::Translation(turned.GetTranslation()));
    ASSERT_TRUE(window->OpenFilePath(pose));
    const std::vector<Matrix4> back = Locals();
    ASSERT_EQ(back.size(), posed.size());
    for (size_t i = 0; i < back.size(); ++i)
        for (int k = 0; k < 16; ++k) EXPECT_NEAR(back[i].m[k], posed[i].m[k], 1e-4f) << i;

    // The motion: the range question first; cancelled, nothing is written
    // and nothing said, but the folder is remembered.
    ASSERT_TRUE(gLibrary.avatar.LoadBvhFile(Write("walk.bvh", kBvh), false, 1, 0, 1, 2, false, false, false));
    const QString mtn = folder + "/walk.mtn";
    QSettings(Org(), "Path").clear();
    const int said = Texts().size();
    dialogs.Choose(mtn);
    window->OnFileSaveMotion();
    EXPECT_EQ(shown.back(), "SaveOption");
    EXPECT_FALSE(QFile::exists(mtn));
    EXPECT_EQ(Texts().size(), said);
    EXPECT_EQ(Key("CurrentMotionFilePath"), folder + "/");
    answerRange = [](SaveOption& range) { return range.EntireRegion->isChecked(); };
    dialogs.Choose(mtn);
    window->OnFileSaveMotion();
    ASSERT_TRUE(QFile::exists(mtn));
    gLibrary.avatarMotion.ClearMotions();
    messages.Answer("NO");
    ASSERT_TRUE(window->OpenFilePath(mtn));
    EXPECT_EQ(Animations(), std::vector<QString>{"walk.mtn"});

    // The avatar file, written with its side files, reopens as the avatar.
    const QString avt = folder + "/me.avt";
    dialogs.Choose(avt);
    window->OnFileSaveAvatar();
    ASSERT_TRUE(QFile::exists(avt));
    EXPECT_EQ(Key("CurrentAvatarFilePath"), folder + "/");
    const size_t joints = nodes.size();
    gLibrary.avatarMotion.ClearMotions();
    window->RemoveAvatar();
    ASSERT_FALSE(gLibrary.avatar.root);
    ASSERT_TRUE(window->OpenFilePath(avt));
    ASSERT_TRUE(gLibrary.avatar.root);
    std::vector<Transformer3D*> reopened;
    gLibrary.avatar.root->CollectNodes(reopened);
    EXPECT_EQ(reopened.size(), joints);
}

TEST_F(ModelRowsTest, RowsWithNothingToWriteSayWhyAndLeaveNoFile)
{
    const QStringList listing = Listing();
    struct Case {
        const char* name;
        int kind;
        const char* file;
        QString message;
        bool unloadAvatar;
    } cases[] = {
        {"animation without a garment animation", 8, "a.anm", "No animation data.", false},
        {"motion without a motion", 2, "m.mtn", "No Avatar Motion Data.", false},
        {"pose without an avatar", 3, "p.pos", "No Avatar Data", true},
        {"avatar without an avatar", 4, "a.avt", "No Avatar Data", true},
        {"motion without an avatar", 2, "m.mtn", "No Avatar Data", true},
    };
    answerRange = [](SaveOption&) { return true; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.unloadAvatar && gLibrary.avatar.root) {
            gLibrary.avatarMotion.ClearMotions();
            gLibrary.avatar.Unload();
        }
        const int before = Texts().size();
        dialogs.Choose(folder + "/" + c.file);
        EXPECT_FALSE(window->SaveFileOfKind(c.kind, false, QString(), true));
        EXPECT_EQ(Texts().mid(before), QStringList{c.message});
        EXPECT_EQ(Listing(), listing);
        EXPECT_TRUE(window->view.running);
        EXPECT_FALSE(progress.IsActive());
    }
}

TEST_F(ModelRowsTest, TheClothObjExportWritesTheCheckedShapesAndACancelWritesNothing)
{
    const QStringList listing = Listing();
    // Cancelled options: no file, no message.
    dialogs.Choose(folder + "/out.obj");
    window->OnExportClothOBJ();
    EXPECT_EQ(titles, QStringList{"Export OBJ"});
    EXPECT_EQ(Listing(), listing);
    EXPECT_TRUE(Texts().isEmpty());
    EXPECT_EQ(Key("CurrentOBJFilePath"), folder + "/");

    // Accepted: the avatar's shapes are written; the title stays.
    const QString title = window->Title3D();
    answerOptions = [](DialogImportOBJ& d) { return d.listedObjects.size() >= 1; };
    dialogs.Choose(folder + "/out.obj");
    window->OnExportClothOBJ();
    QFile obj(folder + "/out.obj");
    ASSERT_TRUE(obj.open(QIODevice::ReadOnly));
    const QByteArray text = obj.readAll();
    EXPECT_TRUE(text.contains("\nv ")) << text.left(200).toStdString();
    EXPECT_TRUE(text.contains("\nf "));
    EXPECT_EQ(window->Title3D(), title);
    // The selected export with nothing selected writes no shape.
    dialogs.Choose(folder + "/none.obj");
    answerOptions = [](DialogImportOBJ&) { return true; };
    window->OnExportSelectedClothOBJ();
    EXPECT_EQ(titles.back(), "Export OBJ");
}

TEST_F(ModelRowsTest, CameraFilesRoundTripThroughTheCommandsAndDamagedOnesChangeNothing)
{
    window->view.CreateDefaultCamera();
    Camera& camera = *window->view.camera;
    camera.SetViewport(0, 0, 200, 100);
    const QString cmp = folder + "/view.cmp";
    dialogs.Choose(cmp);
    window->OnFileSaveCameraProjection();
    EXPECT_EQ(dialogs.Shown().back().filter, "Camera Projection File (*.cmp)");
    QFile written(cmp);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("Version: 1|^^|Mode: 0|^^|40.000000 10.000000 100000.000000|^^|"));
    EXPECT_EQ(Key("CurrentCameraProjectionFilePath"), folder + "/");

    // The placement, moved away and opened back by the command.
    camera.TranslateEye(Vector3(120.5f, -30.25f, 400.0f));
    const Matrix4 view = camera.localMatrix;
    const QString cmt = folder + "/view.cmt";
    dialogs.Choose(cmt);
    window->OnFileSaveCameraTransformation();
    ASSERT_TRUE(QFile::exists(cmt));
    camera.TranslateEye(Vector3(-500.0f, 0.0f, 0.0f));
    dialogs.Choose(cmt);
    window->OnFileOpenCameraTransformation();
    for (int k = 0; k < 16; ++k) EXPECT_NEAR(camera.localMatrix.m[k], view.m[k], 1e-3f) << k;
    EXPECT_EQ(Key("CurrentCameraTransformationFilePath"), folder + "/");

    // A frustum of another version by path; the half extents follow it.
    ASSERT_TRUE(window->OpenFilePath(Write("f.cmp", "Version: 7|^^|Mode: 3|^^|-5 5 -4 4 10 1000|^^|")));
    EXPECT_EQ(camera.projectionMode, int(ProjectionFrustum));
    EXPECT_FLOAT_EQ(camera.halfWidth, 5.0f);
    EXPECT_FLOAT_EQ(camera.halfHeight, 4.0f);
    EXPECT_FLOAT_EQ(camera.nearDistance, 10.0f);
    EXPECT_FLOAT_EQ(camera.farDistance, 1000.0f);
    // A view-matrix file with the identity puts the eye at the origin.
    ASSERT_TRUE(window->OpenFilePath(Write("i.cmt", "Version: 1|^^|Type: 1|^^|1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1|^^|")));
    EXPECT_TRUE(camera.localMatrix == Matrix4::Identity());

    struct Case {
        const char* name;
        const char* file;
        QByteArray text;
    } cases[] = {
        {"no separators", "a.cmp", "Version: 1 Mode: 0 40 10 1000"},
        {"unknown mode", "b.cmp", "Version: 1|^^|Mode: 9|^^|"},
        {"missing numbers", "c.cmp", "Version: 1|^^|Mode: 0|^^|40 10|^^|"},
        {"far before near", "d.cmp", "Version: 1|^^|Mode: 0|^^|40 10 5|^^|"},
        {"not a number", "e.cmp", "Version: 1|^^|Mode: 3|^^|-5 5 -4 x 10 1000|^^|"},
        {"empty frustum", "f2.cmp", "Version: 1|^^|Mode: 3|^^|5 5 -4 4 10 1000|^^|"},
        {"unknown type", "g.cmt", "Version: 1|^^|Type: 2|^^|1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1|^^|"},
        {"cut matrix", "h.cmt", "Version: 1|^^|Type: 0|^^|1 0 0 0 0 1 0 0|^^|"},
        {"infinite", "j.cmt", "Version: 1|^^|Type: 1|^^|inf 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1|^^|"},
    };
    const int mode = camera.projectionMode;
    const float halfWidth = camera.halfWidth;
    const Matrix4 placed = camera.localMatrix;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSettings(Org(), "Path").clear();
        const int before = Texts().size();
        EXPECT_TRUE(window->OpenFilePath(Write(c.file, c.text)));
        EXPECT_EQ(Texts().mid(before), QStringList{"Failed to load - corrupted File."});
        EXPECT_EQ(camera.projectionMode, mode);
        EXPECT_EQ(camera.halfWidth, halfWidth);
        EXPECT_TRUE(camera.localMatrix == placed);
        EXPECT_TRUE(Keys().isEmpty()) << Keys().join(",").toStdString();
        EXPECT_TRUE(window->view.running);
    }
}

// The animated exports show no thickness, and the OBJ sequence no packing:
// a Thick or a zip remembered from an OBJ export neither acts on them unseen
// (a locked weld, a zipped sequence) nor is forgotten by them.
TEST_F(ModelRowsTest, HiddenOptionsNeitherActOnAnExportNorAreForgottenByIt)
{
    {
        DialogImportOBJ obj(nullptr, DialogImportOBJ::ExportObj, nullptr);
        obj.radioButtonThick->click();
        obj.compress_obj->setChecked(true);
        obj.okButton->click();
    }
    for (const int code : {int(DialogImportOBJ::ExportObjAnimation), int(DialogImportOBJ::ExportMayaCache),
                           int(DialogImportOBJ::ExportPointCache), int(DialogImportOBJ::ExportMddCache)}) {
        SCOPED_TRACE(code);
        DialogImportOBJ d(nullptr, code, nullptr);
        EXPECT_TRUE(d.radioButtonSingleObject->isChecked());
        EXPECT_TRUE(d.frameWeldingType->isEnabled());
        d.radioButtonWeld->click();
        EXPECT_EQ(d.ReadExportOptions().weld, 2);
        EXPECT_EQ(d.ReadExportOptions().thickness, 0);
        EXPECT_EQ(d.ReadExportOptions().zipWithTextures, code != DialogImportOBJ::ExportObjAnimation);
        d.okButton->click();
    }
    DialogImportOBJ again(nullptr, DialogImportOBJ::ExportObj, nullptr);
    EXPECT_TRUE(again.radioButtonThick->isChecked());
    EXPECT_FALSE(again.frameWeldingType->isEnabled());
    EXPECT_TRUE(again.compress_obj->isChecked());
}

TEST_F(ModelRowsTest, ADamagedOptionsStoreGivesOptionsTheReadersCanTake)
{
    const QString path = QSettings(Org(), "DialogOBJ").fileName();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile store(path);
    ASSERT_TRUE(store.open(QIODevice::WriteOnly | QIODevice::Truncate));
    store.write("[Import]\nScaleOption=99\nFrameValue=-4\nUserFrameValue=nan\nScaleUserValue=1e400\n"
                "AutoScale=yes\n[Import/AxisOption]\nX%20Axis=1\nY%20Axis=1\nZ%20Axis=7\n"
                "[Export]\nWeldOption=true\nThickOption=true\nMultipleOption=false\nScaleOption=7\n"
                "ScaleUserValue=-3\n");
    store.close();
    DialogImportOBJ d(nullptr, DialogImportOBJ::AvatarObj, nullptr);
    // Unknown ids keep the current buttons; the axes stay a permutation.
    EXPECT_TRUE(d.rb_mm->isChecked());
    EXPECT_TRUE(d.radioButton30->isChecked());
    EXPECT_DOUBLE_EQ(d.DirectInputBox->value(), 30.0);
    std::vector<int> axes{d.comboBoxFromXTo->currentIndex(), d.comboBoxFromYTo->currentIndex(),
                          d.comboBoxFromZTo->currentIndex()};
    std::sort(axes.begin(), axes.end());
    EXPECT_EQ(axes, (std::vector<int>{0, 1, 2}));
    DialogImportOBJ e(nullptr, DialogImportOBJ::ExportObj, nullptr);
    // Thick unwelds whatever the store says; a negative user scale is
    // taken to the field's range.
    EXPECT_TRUE(e.radioButtonThick->isChecked());
    EXPECT_TRUE(e.radioButtonUnweld->isChecked());
    EXPECT_TRUE(e.rb_scale->isChecked());
    EXPECT_GE(e.scaleSpin->value(), 0.0);
}

TEST_F(ModelRowsTest, BodiesAndColladaModelsOpenThroughTheirOwnOptions)
{
    const QString body = folder + "/body.dae";
    Transformer3D* avatar = gLibrary.avatar.root;
    // A cancelled body import keeps the avatar and remembers nothing.
    dialogs.Choose(body);
    window->OnFileLoadAvatar();
    EXPECT_EQ(titles, QStringList{"Import COLLADA Avatar"});
    EXPECT_EQ(gLibrary.avatar.root, avatar);
    EXPECT_TRUE(Keys().isEmpty()) << Keys().join(",").toStdString();

    // The COLLADA import as a scene prop: the avatar stays.
    answerOptions = [](DialogImportOBJ& d) {
        EXPECT_FALSE(d.ui_Option3->isVisibleTo(&d));
        d.ui_Option2->setChecked(true);
        return true;
    };
    dialogs.Choose(body);
    window->OnImportCollada();
    EXPECT_EQ(titles.back(), "Import COLLADA");
    EXPECT_EQ(gLibrary.sceneProps.size(), 1u);
    EXPECT_EQ(gLibrary.avatar.root, avatar);
    EXPECT_EQ(Key("CurrentColladaFilePath"), folder + "/");

    // An OBJ body replaces the avatar and names the 3D window.
    answerOptions = [](DialogImportOBJ&) { return true; };
    dialogs.Choose(Write("grid.obj", QByteArray::fromStdString(VstTest::ObjGrid(3))));
    window->OnFileLoadAvatar();
    EXPECT_EQ(titles.back(), "Import OBJ Avatar");
    ASSERT_TRUE(gLibrary.avatar.root);
    // The body is the grid's nine vertices now.
    std::map<int, MatShape*> shapes;
    gLibrary.avatar.root->CollectMatShapes(shapes, false);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_EQ(shapes.begin()->second->shape->GetVertexCount(), 9u);
    EXPECT_EQ(window->Title3D(), "grid.obj");
    EXPECT_EQ(Key("CurrentAvatarFilePath"), folder + "/");
}

TEST_F(ModelRowsTest, AColladaBodyClearsTheAvatarEditorsChoiceOpenOrClosed)
{
    DialogAvatarEditor& editor = *window->AvatarEditor();
    const auto chosen = [&] {
        return editor.avatarList->item(2)->isSelected() &&
               QSettings(Org(), "AvatarEditor").value("AvatarStyle/ST_Shoes_Index").toInt() == 3;
    };
    const auto choose = [&] {
        editor.avatarList->item(2)->setSelected(true);
        QSettings(Org(), "AvatarEditor").setValue("AvatarStyle/ST_Shoes_Index", 3);
    };
    answerOptions = [](DialogImportOBJ& d) {
        d.ui_Option1->setChecked(true);
        return true;
    };
    // Closed as well as open: opened again, a closed editor must not offer
    // the replaced avatar's family for the new body.
    editor.avatarEditor->setCurrentIndex(0);
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open ? "open" : "closed");
        choose();
        editor.shoesIndex = 3;
        ASSERT_TRUE(chosen());
        editor.setVisible(open);
        dialogs.Choose(folder + "/body.dae");
        window->OnImportCollada();
        EXPECT_FALSE(editor.avatarList->item(2)->isSelected());
        EXPECT_EQ(QSettings(Org(), "AvatarEditor").value("AvatarStyle/ST_Shoes_Index").toInt(), -1);
        EXPECT_EQ(editor.shoesIndex, DialogAvatarEditor::NoRow);
    }
    editor.hide();
}

// The FBX import: its options dialog, then the body in the avatar's place;
// the row remembers the file itself whether the options were cancelled or
// the reader refused it, and a refused file keeps the avatar.
TEST_F(ModelRowsTest, AnFbxBodyOpensThroughItsOptionsAndTheRowRemembersTheFile)
{
    const QString path = folder + "/body.fbx";
    ASSERT_TRUE(VstTest::FbxBody().Write(path, VstTest::kFbxFormat));
    // The avatar's models by name, with their shapes' vertex counts.
    const auto bodyShapes = [] {
        std::vector<std::pair<QString, uint32_t>> out;
        for (Transformer* child : gLibrary.avatar.root->children) {
            auto* model = dynamic_cast<Transformer3D*>(child);
            if (!model) continue;
            std::map<int, MatShape*> shapes;
            model->CollectMatShapes(shapes, false);
            for (const auto& entry : shapes)
                out.emplace_back(model->name, entry.second->shape->GetVertexCount());
        }
        return out;
    };
    const auto before = bodyShapes();
    ASSERT_FALSE(before.empty());

    dialogs.Choose(path);
    window->OnImportFBX();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].filter, "Fbx File(*.fbx)");
    EXPECT_EQ(titles, QStringList{"Load FBX"});
    EXPECT_EQ(Key("CurrentFbxFilePath"), path);
    EXPECT_EQ(bodyShapes(), before);

    QSettings(Org(), "Path").clear();
    answerOptions = [](DialogImportOBJ&) { return true; };
    dialogs.Choose(path);
    window->OnImportFBX();
    // The grid body (four quads, a corner each per triangle) in place of
    // the avatar.
    const auto fbx = bodyShapes();
    EXPECT_EQ(fbx, (std::vector<std::pair<QString, uint32_t>>{{"body", 24u}}));
    EXPECT_EQ(Key("CurrentFbxFilePath"), path);
    EXPECT_EQ(Key("LastFilePath"), folder + "/");
    EXPECT_TRUE(window->view.running);
    EXPECT_FALSE(progress.IsActive());

    QSettings(Org(), "Path").clear();
    const QString bad = Write("bad.fbx", "Kaydara FBX Binary  \0 not really", 32);
    const int shown = Texts().size();
    dialogs.Choose(bad);
    window->OnImportFBX();
    EXPECT_EQ(Texts().mid(shown), QStringList{"Faild Loaded Fbx Scene"});
    EXPECT_EQ(bodyShapes(), fbx);
    EXPECT_EQ(Keys(), QStringList{"CurrentFbxFilePath"});
    EXPECT_EQ(Key("CurrentFbxFilePath"), bad);

    // Dropped on the window or opened from the library, the file goes the
    // command's way: its options, then the body.
    const std::function<void()> ways[] = {[&] { EXPECT_TRUE(window->OpenFilePath(path)); },
                                          [&] { window->OpenFile(path, false); }};
    for (const auto& open : ways) {
        ASSERT_TRUE(LoadAvatarModel(
            window->view,
            Write("back.dae", QByteArray::fromStdString(VstTest::AvatarBodyDocument())), 1.0f,
            false, 0, 1, 2, false, false, false, false, true));
        ASSERT_NE(bodyShapes(), fbx);
        titles.clear();
        const int said = Texts().size();
        open();
        EXPECT_EQ(titles, QStringList{"Load FBX"});
        EXPECT_FALSE(Texts().mid(said).contains("Files of this kind cannot be opened yet."));
        EXPECT_EQ(bodyShapes(), fbx);
        EXPECT_EQ(Key("CurrentFbxFilePath"), path);
    }
}

// Noise and text under the extensions of the program's own files, opened
// while an avatar is loaded: each is reported as damaged before any
// question about it, and nothing else happens.
TEST_F(ModelRowsTest, DamagedFilesOfTheProgramsKindsSaySoBeforeAnyQuestion)
{
    std::mt19937 random(7);
    QByteArray noise(4096, '\0');
    for (char& c : noise) c = char(random() & 0xFF);
    const QByteArray text = "This is not a file of the program.\nNor is this line.\n";
    const QString corrupted = "Failed to load - corrupted File.";
    struct Case {
        const char* extension;
        QString noiseMessage, textMessage; // %1: the file's path
    };
    const Case cases[] = {
        {"pac", corrupted, corrupted},
        {"zpac", corrupted, corrupted},
        {"zprj", "Failed to read ZPrj File Version - %1", "Failed to read ZPrj File Version - %1"},
        {"avt", "Failed to load AVT file", "Failed to load AVT file"},
        {"pos", corrupted, corrupted},
        {"mtn", "No Avatar Motion Data.", "No Avatar Motion Data."},
        {"anm", corrupted, corrupted},
        {"pan", corrupted, corrupted},
        {"arr", corrupted, corrupted},
    };
    Transformer3D* avatar = gLibrary.avatar.root;
    const std::vector<Matrix4> locals = Locals();
    for (const Case& c : cases)
        for (const auto& [what, bytes, message] : {std::tuple{"noise", noise, c.noiseMessage},
                                                   std::tuple{"text", text, c.textMessage}}) {
            SCOPED_TRACE(std::string(c.extension) + ", " + what);
            const QString path = Write(QString("damaged.") + c.extension, bytes);
            const int before = Texts().size();
            shown.clear();
            EXPECT_TRUE(window->OpenFilePath(path));
            EXPECT_TRUE(shown.isEmpty()) << shown.join(",").toStdString();
            const QStringList said = Texts().mid(before);
            ASSERT_EQ(said.size(), 1) << said.join("|").toStdString();
            EXPECT_EQ(said[0].toStdString(), QString(message).replace("%1", path).toStdString());
            EXPECT_EQ(gLibrary.avatar.root, avatar);
            EXPECT_EQ(Locals(), locals);
            EXPECT_TRUE(window->view.running);
            EXPECT_FALSE(progress.IsActive());
        }
}
