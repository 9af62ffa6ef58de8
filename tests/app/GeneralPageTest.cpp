// The general page in the real main window: the groups the first selected
// element decides, the seam-pair, arrangement, bounding-volume, 2D-editor,
// wind, light and measure rows with their conversions, and that each edit is
// one undo step whose undo gives back the values the objects held (not the
// rounding the rows show).
#include "GeneralPageFixture.h"
#include "app/properties/PropertyEditorWidget.h"
#include "app/properties/STCheckbox.h"
#include "app/properties/STComboBox.h"
#include "app/properties/STDoubleSpinbox.h"
#include "app/properties/STEditorT.h"
#include "app/properties/STSpinSlider.h"
#include "app/widgets/STEditColorT.h"
#include "app/widgets/STEditor.h"
#include "app/widgets/STPropertyItem.h"
#include "avatar/Arrangement.h"
#include "avatar/MeasureKinds.h"
#include "avatar/Pan.h"
#include "cloth/ClothController.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Light.h"
#include "scene/WindController.h"
#include "sewing/SeamLinePair.h"
#include "app/properties/SewingStylePropertySelectorWidget.h"
#include "sewing/SewingStyleProperty.h"
#include "view/QtView2D.h"
#include "WidgetPictureColours.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using namespace Sartorine;

// The tests share one main window from the base fixture. Objects are built on the stack or through
// NewPattern and NewPair, handed to the page with Show, edited through the real row widgets, then
// read back from the object and from the undo history.
class GeneralPage : public VstTest::GeneralPagesWindow {
protected:
    void SetUp() override
    {
        GeneralPagesWindow::SetUp();
        // The cast checks that page index 6 really is the general page. If it is not, the fatal
        // assertion ends SetUp, googletest skips the test body and still runs TearDown, which
        // copes with an empty pair list.
        page = dynamic_cast<PropertyEditorWidget*>(window->PropertyPage(6));
        ASSERT_NE(page, nullptr);
        fabric = new Fabric(QStringLiteral("Cotton"));
        gLibrary.AddFabric(fabric, false);
    }
    void TearDown() override
    {
        // The controller may be a local of the test body, so the global pointer is cleared before
        // anything is torn down. The pairs go next, because their seam lines point at shapes of
        // patterns that were made in the editor the base is about to tear down.
        gLibrary.currentClothController = nullptr;
        pairs.clear();
        GeneralPagesWindow::TearDown();
    }
    void Show(const std::vector<Element*>& list) { window->ChangePropertyWidget(list, true); }
    Pattern* NewPattern(float x) { return VstTest::AddRectanglePattern(*editor, fabric, x, 0); }
    // A pair between the outlines of two new patterns, or with its second
    // side on an inner line of the first.
    SeamLinePair* NewPair(bool onInnerLine = false)
    {
        // Each pair takes a 300-wide slot along x: the first has patterns at 0 and 150, the second
        // at 300 and 450. The slot comes from the number of pairs so far, so it must be read
        // before the new pair is pushed.
        Pattern* a = NewPattern(float(300 * pairs.size()));
        Shape2D* second = nullptr;
        if (onInnerLine) {
            // The inner line is registered twice, as a child in the shape tree and in the
            // pattern's innerShapes, so that it is an inner shape of the pattern and not just a
            // loose line.
            auto* line = new Shape2D({{10, 10}, {40, 10}}, nullptr, false, false, true);
            a->AddChild(line);
            a->innerShapes.push_back(line);
            second = line;
        } else {
            second = NewPattern(float(300 * pairs.size() + 150));
        }
        // The fixture owns the pair and the caller gets a plain pointer. The pointer stays good
        // when the vector grows, since growing moves the unique_ptr and not the pair itself; it
        // ends with pairs.clear() in TearDown.
        pairs.push_back(std::make_unique<SeamLinePair>());
        SeamLinePair* pair = pairs.back().get();
        pair->firstLine.OwnerShape = a;
        pair->secondLine.OwnerShape = second;
        return pair;
    }
    // isHidden() tells whether the row itself was hidden, whatever its parents do. isVisible()
    // would also turn false when a parent is not on screen.
    static bool Shown(QWidget* row) { return !row->isHidden(); }
    // Counts the styles the selector is expected to list: empty slots and styles without the flag
    // are passed over, so a list of one null, one flagged and one unflagged entry gives 1.
    static int LiveStyles()
    {
        int n = 0;
        for (SewingStyleProperty* style : gLibrary.sewingStyleList)
            if (style && style->GetFlagA()) ++n;
        return n;
    }
    // The property item is not itself what gets hidden; the row that holds it is. An item that
    // belongs to no row counts as not shown.
    static bool ShownRow(STSubPropertyItemT* row) { return row->OwnerRow() && !row->OwnerRow()->isHidden(); }

    PropertyEditorWidget* page = nullptr;
    Fabric* fabric = nullptr;
    std::vector<std::unique_ptr<SeamLinePair>> pairs;
};

// All cases run on the same page one after another, so a group left standing from the previous
// selection fails the next case.
TEST_F(GeneralPage, TheGroupsFollowTheFirstSelectedElementAndAnEmptySelectionHidesThePage)
{
    const Vector4 grey{0.5f, 0.5f, 0.5f, 1.0f};
    Light light({0, 0, 1, 0}, grey, grey, grey, false, false);
    Pan pan;
    WindController wind;
    Arrangement point;
    SeamLinePair* pair = NewPair();
    struct Case {
        const char* what;
        std::vector<Element*> list;
        // The expected state of each group, in the order the checks below read them. seamRows
        // stands for the fold, activate and style selector rows together.
        bool arrangement, matrix, volume, windGroup, lightGroup, seamRows;
    } cases[] = {
        {"a light", {&light}, false, true, false, false, true, false},
        {"a volume", {&pan}, false, true, true, false, false, false},
        {"a wind", {&wind}, false, false, false, true, false, false},
        {"a seam pair", {pair}, false, false, false, false, false, true},
        {"a point", {&point}, true, false, false, false, false, false},
        // The first picked, not the lowest address, decides.
        {"a wind, then a light", {&wind, &light}, false, false, false, true, false, false},
        {"the same pair twice", {pair, pair}, false, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Show(c.list);
        ASSERT_TRUE(page->isVisible());
        EXPECT_EQ(Shown(page->arrangementGroup), c.arrangement);
        EXPECT_EQ(Shown(page->matrixGroup), c.matrix);
        EXPECT_EQ(Shown(page->boundingVolumeGroup), c.volume);
        EXPECT_EQ(Shown(page->windGroup), c.windGroup);
        EXPECT_EQ(Shown(page->lightGroup), c.lightGroup);
        EXPECT_EQ(ShownRow(page->foldStrength), c.seamRows);
        EXPECT_EQ(ShownRow(page->activate), c.seamRows);
        // The sewing style row stands among the pair rows, handed the
        // selection by the page: it lists the document's styles.
        EXPECT_EQ(Shown(page->selectorRow), c.seamRows);
        // The list is compared for seam pairs alone, since in the other cases the selector row is
        // hidden.
        if (c.seamRows)
            EXPECT_EQ(page->sewingStyleSelector->ui.comboBoxSewingStylePropertyList->count(),
                      LiveStyles());
    }
    // The last case picked the same pair twice and the page holds it once. This check relies on
    // that case staying last in the table.
    EXPECT_EQ(page->Elements().size(), 1u);
    page->SetElements({});
    EXPECT_TRUE(page->isHidden());
    // Showing and clearing selections must leave the undo history empty.
    EXPECT_EQ(Steps(), 0u);
}

// The strength row shows five times the stored strength. The angle row stores -cos(angle / 2): 0
// degrees gives -1, 90 gives -0.7071, 180 gives 0 and 360 gives 1.
TEST_F(GeneralPage, SeamPairRowsConvertEditInOneStepAndUndoToTheHeldValues)
{
    SeamLinePair* a = NewPair();
    SeamLinePair* b = NewPair();
    Show({a});
    // A new pair holds strength 1 and fold value 0, which the rows show as 5 and 180.
    EXPECT_EQ(page->foldStrength->spinBox->value(), 5);
    EXPECT_EQ(page->foldAngle->spinBox->value(), 180);
    EXPECT_EQ(page->foldStrength->spinBox->maximum(), 100);
    EXPECT_EQ(page->foldAngle->spinBox->maximum(), 360);
    for (auto* row : {page->extendStart, page->extendEnd, page->show, page->activate})
        EXPECT_EQ(row->checkBox->text(), QStringLiteral("On"));
    EXPECT_EQ(page->flip->checkBox->text(), QStringLiteral("Off"));

    // Mixed strengths show the first pair's in red; Return writes it on both.
    a->foldStrength = 1.0f;
    // The second pair's strength would read 10 in the row; the 5 checked below comes from the
    // first pair, and the red label tells that the two differ.
    b->foldStrength = 2.0f;
    Show({a, b});
    EXPECT_EQ(page->foldStrength->spinBox->value(), 5);
    EXPECT_TRUE(page->foldStrength->label->styleSheet().contains("#D72E1D"));
    Focus(page->foldStrength->spinBox);
    // The number in the box is not changed before Return, so this checks that confirming the shown
    // value still counts as an edit when the selection is mixed. Both pairs change in a single
    // undo step.
    QTest::keyClick(page->foldStrength->spinBox, Qt::Key_Return);
    EXPECT_EQ(a->foldStrength, 1.0f);
    EXPECT_EQ(b->foldStrength, 1.0f);
    EXPECT_EQ(Steps(), 1u);

    // The member pointer lets one loop check either field: typed is what goes into the row, stored
    // is what the pair must then hold.
    struct Conversion {
        STSpinSliderT<SeamLinePair, int>* row;
        const char* typed;
        float SeamLinePair::*field;
        float stored;
    } conversions[] = {
        {page->foldStrength, "100", &SeamLinePair::foldStrength, 20.0f},
        {page->foldStrength, "0", &SeamLinePair::foldStrength, 0.0f},
        {page->foldAngle, "0", &SeamLinePair::foldValue, -1.0f},
        {page->foldAngle, "360", &SeamLinePair::foldValue, 1.0f},
        {page->foldAngle, "180", &SeamLinePair::foldValue, 0.0f},
        // Angles whose float round trip falls just short of the degree.
        {page->foldAngle, "90", &SeamLinePair::foldValue, -0.70710677f},
        {page->foldAngle, "1", &SeamLinePair::foldValue, -0.99996192f},
        {page->foldAngle, "45", &SeamLinePair::foldValue, -0.92387953f},
        {page->foldStrength, "7", &SeamLinePair::foldStrength, 1.4f},
    };
    for (const Conversion& c : conversions) {
        SCOPED_TRACE(c.typed);
        // Each case starts from strength 1 and fold value 0.5, which the rows show as 5 and 240.
        // No entry in the table types either number, so each one is a real change and must add
        // exactly one step.
        a->foldStrength = 1.0f;
        a->foldValue = 0.5f;
        Show({a});
        const size_t before = Steps();
        Type(c.row->spinBox, c.typed);
        EXPECT_NEAR(a->*c.field, c.stored, 1e-6f);
        EXPECT_EQ(Steps(), before + 1);
        EXPECT_EQ(TopLevel(), 0);
        EXPECT_EQ(b->foldValue, 0.0f) << "only the selected pair";
        // The selection is shown again so that the text is worked out afresh from the stored float
        // and is not simply what was typed.
        Show({a});
        EXPECT_EQ(c.row->spinBox->text(), QString(c.typed)) << "read back as typed";
    }

    // Undo gives back what the pair held, not the row's rounding of it.
    a->foldStrength = 1.03f;
    // The rows can show these values only as 5 and 194 degrees. Taken back from the rows they
    // would become 1.0 and about 0.1219, so the exact comparisons after the undo tell the held
    // values from the shown ones.
    a->foldValue = 0.123f;
    Show({a});
    Type(page->foldStrength->spinBox, "50");
    Type(page->foldAngle->spinBox, "90");
    EXPECT_EQ(a->foldStrength, 10.0f);
    // The first undo takes back the angle, the second the strength. The single redo that follows
    // therefore brings back the strength of 10 and leaves the angle undone.
    editor->Undo();
    editor->Undo();
    EXPECT_EQ(a->foldStrength, 1.03f);
    EXPECT_EQ(a->foldValue, 0.123f);
    editor->Redo();
    EXPECT_EQ(a->foldStrength, 10.0f);

    // A slider drag writes live and is one step whose undo is the press value.
    Show({a});
    const size_t beforeDrag = Steps();
    VstTest::GeneralPagesWindow::Drag(page->foldStrength->hSlider, 60);
    EXPECT_NE(a->foldStrength, 10.0f);
    EXPECT_EQ(Steps(), beforeDrag + 1);
    editor->Undo();
    EXPECT_EQ(a->foldStrength, 10.0f);
}

// The switches that write flags on the seam lines record their step at level 5; those that write a
// field of the pair itself record it at level 0.
TEST_F(GeneralPage, SeamPairSwitchesWriteBothSeamLinesAtTheirLevels)
{
    SeamLinePair* a = NewPair();
    SeamLinePair* b = NewPair();
    Pattern* pattern = NewPattern(900);
    struct Case {
        STCheckboxT<SeamLinePair, bool>* row;
        int level;
        // Tells whether the pair has the switch on; for the two extend rows this takes both of its
        // seam lines. The lambdas capture nothing and so convert to plain function pointers.
        bool (*read)(const SeamLinePair&);
    } cases[] = {
        {page->extendStart, 5, [](const SeamLinePair& p) { return p.firstLine.ExtendStart && p.secondLine.ExtendStart; }},
        {page->extendEnd, 5, [](const SeamLinePair& p) { return p.firstLine.ExtendEnd && p.secondLine.ExtendEnd; }},
        {page->show, 0, [](const SeamLinePair& p) { return p.show; }},
        {page->activate, 0, [](const SeamLinePair& p) { return p.activate; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row->label->text().toStdString());
        // A pattern among the pairs is left alone.
        Show({a, pattern, b});
        const size_t before = Steps();
        c.row->checkBox->click();
        EXPECT_FALSE(c.read(*a));
        EXPECT_FALSE(c.read(*b));
        EXPECT_EQ(c.row->checkBox->text(), QStringLiteral("Off"));
        ASSERT_EQ(Steps(), before + 1);
        EXPECT_EQ(TopLevel(), c.level);
        editor->Undo();
        EXPECT_TRUE(c.read(*a));
        EXPECT_TRUE(c.read(*b));
        // Redo and a second undo run the step both ways once more and leave both pairs switched on
        // for the next case.
        editor->Redo();
        editor->Undo();
    }
}

// Both rows look at the whole selection: one pair that qualifies is enough to enable them, even
// when the first selected pair does not.
TEST_F(GeneralPage, FlipNeedsASideOnAnInnerLineAndTheDirectionAOneSidedSide)
{
    SeamLinePair* outlines = NewPair();
    SeamLinePair* inner = NewPair(true);
    Show({outlines});
    EXPECT_FALSE(page->flip->checkBox->isEnabled());
    EXPECT_TRUE(page->flip->label->styleSheet().contains("#464647"));
    Show({outlines, inner});
    EXPECT_TRUE(page->flip->checkBox->isEnabled());
    EXPECT_TRUE(page->flip->label->styleSheet().contains("#F5F5F9"));
    page->flip->checkBox->click();
    EXPECT_TRUE(inner->firstLine.Flip && inner->secondLine.Flip);
    EXPECT_EQ(TopLevel(), 5);

    // With styleSide 2 on both pairs there is no single side to choose, so the direction is
    // disabled. Putting one pair back to 0 enables it, although the first pair still holds 2.
    outlines->styleSide = 2;
    inner->styleSide = 2;
    Show({outlines, inner});
    EXPECT_FALSE(page->sewingStyleDirection->comboBox->isEnabled());
    inner->styleSide = 0;
    Show({outlines, inner});
    QComboBox* direction = page->sewingStyleDirection->comboBox;
    ASSERT_TRUE(direction->isEnabled());
    EXPECT_EQ(direction->count(), 2);
    EXPECT_EQ(direction->itemText(1), QStringLiteral("Seam 2#"));
    // With the inner pair alone the box stands at index 0 for its styleSide of 0. Choosing index 1
    // is then a real change; a combo box sends no change signal for the index it already has.
    Show({inner});
    const size_t before = Steps();
    direction->setCurrentIndex(1);
    EXPECT_EQ(inner->styleSide, 1);
    ASSERT_EQ(Steps(), before + 1);
    EXPECT_EQ(TopLevel(), 5);
    editor->Undo();
    EXPECT_EQ(inner->styleSide, 0);
}

// Edits of a sewn pair must reach the bending wings of the current cloth controller at once, and
// an undo must reach them in the same way.
TEST_F(GeneralPage, FoldValuesReachTheRunningSolverAndTheirUndoToo)
{
    ClothController cloth;
    const Vector3 p[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const uint32_t i[3] = {0, 1, 2};
    cloth.Setup(3, p, 1, i);
    cloth.patterns.vertexMap = {{{0, 0}, 0}};
    cloth.patterns.triangleMap = {{{0, 0}, 0}};
    // All four wings start with values that no pair holds, so a wing that was written can be told
    // from one that was left alone.
    BendingWing wing;
    wing.restAngle = 0.25f;
    wing.lengthFactor = 2.0f;
    cloth.bendingWings.assign(4, wing);
    cloth.bendingWingCount = 4;
    gLibrary.currentClothController = &cloth;
    SeamLinePair* pair = NewPair();
    pair->sewn = true;
    // The pair covers two wings starting at index 1, that is wings 1 and 2. Wing 0 lies just
    // before the range and must keep its 0.25.
    pair->firstFoldElement = 1;
    pair->foldElementCount = 2;

    Show({pair});
    Type(page->foldAngle->spinBox, "0");
    // Row value 20 is a stored strength of 4, which arrives as the length factor; angle 0 arrives
    // as rest angle -1.
    Type(page->foldStrength->spinBox, "20");
    for (size_t w : {1u, 2u}) {
        EXPECT_FLOAT_EQ(cloth.bendingWings[w].restAngle, -1.0f);
        EXPECT_FLOAT_EQ(cloth.bendingWings[w].lengthFactor, 4.0f);
    }
    EXPECT_FLOAT_EQ(cloth.bendingWings[0].restAngle, 0.25f);
    editor->Undo();
    editor->Undo();
    // The undo writes the pair's old values, 0 and 1, into the wings. The 0.25 and 2 that the
    // wings held before the first edit do not come back.
    EXPECT_FLOAT_EQ(cloth.bendingWings[1].restAngle, 0.0f);
    EXPECT_FLOAT_EQ(cloth.bendingWings[1].lengthFactor, 1.0f);

    // An inactive pair's angle is only stored.
    pair->activate = false;
    Show({pair});
    Type(page->foldAngle->spinBox, "360");
    EXPECT_FLOAT_EQ(pair->foldValue, 1.0f);
    EXPECT_FLOAT_EQ(cloth.bendingWings[1].restAngle, 0.0f);
    // The controller is a local of this test and is gone before TearDown runs, so the global
    // pointer must let go of it here.
    gLibrary.currentClothController = nullptr;
}

// Positions run from -0.5 to 0.5 over the slider's 0 to 100. The offset runs in steps of 2 from
// -100, so slider v stands for 2 * v - 100.
TEST_F(GeneralPage, ArrangementRowsKeepTheirScaleAndUndoToTheHeldValues)
{
    // Each slider position must survive being stored as a float and read back; a conversion that
    // lost a fraction would make the slider jump by one.
    for (int v = 0; v <= 100; ++v) {
        Arrangement p;
        p.SetPositionXSlider(v);
        p.SetOffsetSlider(v);
        ASSERT_EQ(p.GetPositionXSlider(), v);
        ASSERT_EQ(p.GetOffsetSlider(), v);
    }
    Arrangement a, b;
    a.offset = 3.7f;
    b.offset = -3.7f;
    Show({&b});
    // The fraction is cut off: -3.7 gives (100 - 3.7) / 2 = 48.15, shown as 48, and 3.7 gives
    // 51.85, shown as 51.
    EXPECT_EQ(page->offset->spinBox->value(), 48);
    Show({&a});
    EXPECT_EQ(page->offset->spinBox->value(), 51);
    struct Case {
        STSpinSliderT<Arrangement, int>* row;
        const char* typed;
        float Arrangement::*field;
        float stored;
    } cases[] = {
        {page->positionX, "50", &Arrangement::positionX, 0.0f},
        {page->positionX, "100", &Arrangement::positionX, 0.5f},
        {page->positionY, "0", &Arrangement::positionY, -0.5f},
        {page->offset, "0", &Arrangement::offset, -100.0f},
    };
    for (const Case& c : cases) {
        // The starting values stand at 80 and 65 on the sliders, away from each typed number, so
        // that every case changes something.
        a.positionX = a.positionY = 0.3f;
        a.offset = 30.0f;
        Show({&a});
        Type(c.row->spinBox, c.typed);
        EXPECT_FLOAT_EQ(a.*c.field, c.stored) << c.typed;
        EXPECT_EQ(TopLevel(), 0);
    }

    // A dragged offset undoes to the held 3.7 mm, not to the slider's 2.
    a.offset = 3.7f;
    Show({&a});
    const size_t before = Steps();
    VstTest::GeneralPagesWindow::Drag(page->offset->hSlider, 40);
    EXPECT_NE(a.offset, 3.7f);
    ASSERT_EQ(Steps(), before + 1);
    editor->Undo();
    EXPECT_EQ(a.offset, 3.7f);

    // "Down" stores 1, "Up" 2; the volume row ends on "not assigned".
    Show({&a});
    page->wrapDirection->comboBox->setCurrentIndex(1);
    EXPECT_EQ(a.wrapDirection, 2);
    page->wrapDirection->comboBox->setCurrentIndex(0);
    EXPECT_EQ(a.wrapDirection, 1);
    QComboBox* volumes = page->arrangementVolume->comboBox;
    EXPECT_EQ(volumes->itemText(volumes->count() - 1), QStringLiteral("not assigned"));
    EXPECT_EQ(volumes->currentText(), QStringLiteral("not assigned"));
}

// Adds a small avatar to the fixture, so that the joint rows have names to list and positions to
// fit a volume to.
class GeneralPageWithAvatar : public GeneralPage {
protected:
    void SetUp() override
    {
        GeneralPage::SetUp();
        // Two joints 300 mm apart under a node that is not one.
        root = new Transformer3D;
        // The root keeps its default kind, so "Body" must not turn up in the joint lists. The
        // joints are added as Knee, then Hip, while the rows are expected to list them by name.
        root->name = QStringLiteral("Body");
        for (const char* jointName : {"Knee", "Hip"}) {
            auto* joint = new Transformer3D;
            joint->kind = KindJoint;
            joint->name = QString::fromLatin1(jointName);
            root->AddChild(joint);
            joints.push_back(joint);
        }
        Matrix4 hip;
        hip(1, 3) = 1000.0f;
        Matrix4 knee;
        knee(1, 3) = 700.0f;
        joints[0]->SetLocalMatrix(knee);
        joints[1]->SetLocalMatrix(hip);
        // World matrices are derived from the local ones, so this has to come after both joints
        // have been placed.
        root->UpdateWorldSubtree(Matrix4());
        gLibrary.avatar.root = root;
    }
    void TearDown() override
    {
        // The global pointer is cleared before the tree is deleted, so that nothing can reach a
        // freed root while the base fixture tears down.
        gLibrary.avatar.root = nullptr;
        delete root;
        GeneralPage::TearDown();
    }
    Transformer3D* root = nullptr;
    // Pointers into the tree under root, in the order of creation: index 0 is the knee, index 1
    // the hip.
    std::vector<Transformer3D*> joints;
};

TEST_F(GeneralPageWithAvatar, JointRowsFitTheVolumeBetweenTwoJointsAndAnUnknownOneCanStillBeChosen)
{
    Pan pan;
    pan.jointName0 = QStringLiteral("Shoulder");
    pan.jointName1 = QStringLiteral("Shoulder");
    Show({&pan});
    QComboBox* first = page->jointName0->comboBox;
    ASSERT_EQ(first->count(), 2);
    EXPECT_EQ(first->itemText(0), QStringLiteral("Hip"));
    EXPECT_EQ(first->itemText(1), QStringLiteral("Knee"));
    // Not a joint of the avatar: no joint shown, so the first can be chosen.
    EXPECT_EQ(first->currentIndex(), -1);
    first->setCurrentIndex(0);
    EXPECT_EQ(pan.jointName0, QStringLiteral("Hip"));
    EXPECT_EQ(Steps(), 1u);

    Show({&pan});
    // A height that no fit would give. If the 300 below appears, it was computed from the joints
    // and not left over.
    pan.height = 1234.0f;
    page->jointName1->comboBox->setCurrentIndex(1);
    EXPECT_EQ(pan.jointName1, QStringLiteral("Knee"));
    // The hip is at y 1000 and the knee at 700, so the volume becomes 300 high and is centred
    // between them at (1000 + 700) / 2 = 850.
    EXPECT_NEAR(pan.height, 300.0f, 1e-3f);
    EXPECT_NEAR(pan.localMatrix(1, 3), 850.0f, 1e-3f);
    EXPECT_EQ(TopLevel(), 0);
    // Undo puts the old name back; the names then agree: nothing is refitted.
    editor->Undo();
    EXPECT_EQ(pan.jointName1, QStringLiteral("Shoulder"));
    editor->Redo();
    EXPECT_EQ(pan.jointName1, QStringLiteral("Knee"));
}

// The volume stores millimetres whatever the rows show. Display unit 3 shows a tenth of them, so
// 1000 reads 100 and a typed 250 stores 2500; unit 4 shows them as they are.
TEST_F(GeneralPage, VolumeLengthsShowInTheDisplayUnitAndUndoToTheHeldMillimetres)
{
    gLibrary.drawing.displayUnit = 3;
    Pan pan;
    pan.height = 1000.0f;
    Show({&pan});
    EXPECT_TRUE(page->height->label->text().startsWith("Height ("));
    EXPECT_DOUBLE_EQ(page->height->doubleSpinBox->value(), 100.0);
    Type(page->height->doubleSpinBox, "250");
    EXPECT_FLOAT_EQ(pan.height, 2500.0f);
    // The unit changes between the edit and its undo. An undo that kept the shown 100 and
    // converted it now would give 100 mm in place of 1000.
    gLibrary.drawing.displayUnit = 4;
    editor->Undo();
    EXPECT_FLOAT_EQ(pan.height, 1000.0f);

    gLibrary.drawing.displayUnit = 4;
    Show({&pan});
    Type(page->radiusX->doubleSpinBox, "80");
    EXPECT_FLOAT_EQ(pan.radiusX, 80.0f);
    float widest = 0.0f;
    // The outline must have been rebuilt for the new radius. It is made of separate points, so its
    // widest one is compared with a tolerance of half a millimetre.
    for (const Vector2& q : pan.outline) widest = std::max(widest, std::fabs(q.x));
    EXPECT_NEAR(widest, 80.0f, 0.5f);
    Type(page->radiusY->doubleSpinBox, "0");
    EXPECT_FLOAT_EQ(pan.radiusY, 0.0f);
}

TEST_F(GeneralPage, TheMatrixRowsShowTheLocalMatrixAndTakeNoEdit)
{
    Pan pan;
    Matrix4 m;
    // The translation sits in the last column, so the x shift of 250 is the fourth number of the
    // first row.
    m(0, 3) = 250.0f;
    pan.SetLocalMatrix(m);
    Show({&pan});
    EXPECT_EQ(page->matrixRows[0]->lineEdit->text(), QStringLiteral("1.000 0.000 0.000 250.000"));
    EXPECT_EQ(page->matrixRows[1]->lineEdit->text(), QStringLiteral("0.000 1.000 0.000 0.000"));
    EXPECT_EQ(page->matrixRows[2]->lineEdit->text(), QStringLiteral("0.000 0.000 1.000 0.000"));
    EXPECT_TRUE(page->matrixRows[0]->lineEdit->isReadOnly());
    EXPECT_TRUE(page->matrixGroup->isVisible());
}

// The page is opened through the 2D view's own command here, not through Show, and the command is
// run again before a group of edits so that the rows start from the editor's present state.
TEST_F(GeneralPage, EditorRowsThroughThe2DWindowsCommand)
{
    auto* scene = qobject_cast<QtView2D*>(window->Scene2D());
    ASSERT_NE(scene, nullptr);
    gLibrary.drawing.displayUnit = 3;
    scene->OnPatterneditorProperty();
    ASSERT_TRUE(page->isVisible());
    ASSERT_TRUE(ShownRow(page->grid));
    ASSERT_TRUE(ShownRow(page->pickingPoint));

    Focus(page->gridDistance->doubleSpinBox);
    Type(page->gridDistance->doubleSpinBox, "2.5");
    // 2.5 in display unit 3 is 25 mm, and the major grid follows at five times the spacing.
    EXPECT_FLOAT_EQ(editor->gridSpacing, 25.0f);
    EXPECT_FLOAT_EQ(editor->majorGridSpacing, 125.0f);
    Type(page->gridDistance->doubleSpinBox, "0");
    // Zero is not accepted as a spacing: the edit ends at the lower limit of 0.1 mm.
    EXPECT_FLOAT_EQ(editor->gridSpacing, 0.1f);
    // Undone after the unit changed: the millimetres held before come back.
    gLibrary.drawing.displayUnit = 4;
    editor->Undo();
    EXPECT_FLOAT_EQ(editor->gridSpacing, 25.0f);
    editor->Undo();
    EXPECT_FLOAT_EQ(editor->gridSpacing, 10.0f);

    scene->OnPatterneditorProperty();
    ASSERT_TRUE(page->baseLine->checkBox->isChecked());
    page->baseLine->checkBox->click();
    // The base line row drives two display bits at once, so both must go off together and come
    // back together with one undo.
    EXPECT_EQ(editor->displayFlags & 0xC0, 0);
    EXPECT_FALSE(editor->GetShowBaseLine());
    EXPECT_EQ(TopLevel(), 0);
    editor->Undo();
    EXPECT_EQ(editor->displayFlags & 0xC0, 0xC0);

    struct Bit {
        STCheckboxT<PatternEditor, bool>* row;
        int bit;
    } bits[] = {{page->mesh, 0x2}, {page->pickingPoint, 0x10}};
    // The bit is compared with its state before the click, so the loop does not depend on which
    // flags are on by default.
    for (const Bit& b : bits) {
        scene->OnPatterneditorProperty();
        const bool was = (editor->displayFlags & b.bit) != 0;
        b.row->checkBox->click();
        EXPECT_EQ((editor->displayFlags & b.bit) != 0, !was) << b.bit;
        editor->Undo();
        EXPECT_EQ((editor->displayFlags & b.bit) != 0, was) << b.bit;
    }

    // The window's own commands show what the page set.
    scene->OnPatterneditorProperty();
    page->grid->checkBox->click();
    page->mesh->checkBox->click();
    // The menu actions take their check marks from the editor when UpdateMenu runs, so it is
    // called after the clicks and again after the undos.
    window->UpdateMenu();
    EXPECT_FALSE(window->action_ViewGrid->isChecked());
    EXPECT_EQ(window->action_ShowMesh->isChecked(), (editor->displayFlags & 0x2) != 0);
    editor->Undo();
    editor->Undo();
    window->UpdateMenu();
    EXPECT_TRUE(window->action_ViewGrid->isChecked());

    // "Activate Grid" snaps the editing to the distance.
    scene->OnPatterneditorProperty();
    page->activateGrid->checkBox->click();
    EXPECT_TRUE(editor->snapToGrid);
    // The spacing is back at 10 after the undos above. 14.9 is nearer to 10 than to 20, and -15
    // lies halfway and goes away from zero to -20.
    Vector2 point(14.9f, -15.0f);
    editor->SnapToGrid(point);
    EXPECT_EQ(point, Vector2(10.0f, -20.0f));
    Type(page->arrowKeyMovement->doubleSpinBox, "-3");
    EXPECT_FLOAT_EQ(editor->nudgeStep, 0.1f);
}

// Zero and negative strengths are real values here, and one undo must give each wind its own old
// strength, 1000 and 500, not a common one.
TEST_F(GeneralPage, WindRowsTakeZeroKeepTheirRangesAndUndoToTheOldValues)
{
    WindController wind, other;
    wind.SetStrength(1000.0f);
    other.SetStrength(500.0f);
    Show({&wind, &other});
    EXPECT_TRUE(page->windStrength->label->styleSheet().contains("#D72E1D"));
    EXPECT_EQ(page->windDecay->doubleSpinBox->maximum(), 100.0);
    EXPECT_EQ(page->windFrequency->doubleSpinBox->maximum(), 100000.0);
    EXPECT_EQ(page->windTurbulence->doubleSpinBox->maximum(), 100.0);
    Type(page->windStrength->doubleSpinBox, "0");
    EXPECT_EQ(wind.GetStrength(), 0.0f);
    EXPECT_EQ(other.GetStrength(), 0.0f);
    editor->Undo();
    EXPECT_EQ(wind.GetStrength(), 1000.0f);
    EXPECT_EQ(other.GetStrength(), 500.0f);

    Show({&wind});
    Type(page->windStrength->doubleSpinBox, "-20");
    EXPECT_EQ(wind.GetStrength(), -20.0f);
    page->windType->comboBox->setCurrentIndex(0);
    EXPECT_EQ(wind.GetType(), 0);
    EXPECT_EQ(page->windType->comboBox->itemText(1), QStringLiteral("Planar"));
    Type(page->windTurbulence->doubleSpinBox, "250");
    // Typing past the maximum may be cut to 100 or refused digit by digit, depending on the spin
    // box; the check asks no more than that the limit holds.
    EXPECT_LE(wind.GetTurbulence(), 100.0f);
    wind.SetActive(true);
    Show({&wind});
    page->windActive->checkBox->click();
    EXPECT_FALSE(wind.GetActive());
    EXPECT_EQ(page->windActive->checkBox->text(), QStringLiteral("Off"));
    EXPECT_EQ(TopLevel(), 0);
    editor->Undo();
    EXPECT_TRUE(wind.GetActive());
}

// The type and position rows are read-only text. The position is rounded, 2500.6 to 2501, while
// the colour is cut off: 0.5 * 255 = 127.5 becomes 127.
TEST_F(GeneralPage, LightRowsShowTheLightAndTheShownOnlyRowsChangeNothing)
{
    const Vector4 grey{0.5f, 0.5f, 0.5f, 1.0f};
    Light light({100.0f, 2500.6f, -40.0f, 1.0f}, grey, grey, grey, false, false);
    light.UpdateWorldMatrix();
    Show({&light});
    EXPECT_EQ(page->lightType->lineEdit->text(), QStringLiteral("Point Light"));
    EXPECT_EQ(page->lightPosition->lineEdit->text(), QStringLiteral("100, 2501, -40"));
    EXPECT_EQ(page->ambientColor->CurrentColor(), QColor(127, 127, 127));
    for (STEditorT<Light, QString>* row : {page->lightType, page->lightPosition})
        EXPECT_TRUE(row->lineEdit->isReadOnly());
    EXPECT_FALSE(page->attachedOnCamera->checkBox->isEnabled());
    // setChecked works on a disabled box too and sends its signal. The light must stay as it was,
    // the box must go back to unchecked, and no undo step may appear.
    page->attachedOnCamera->checkBox->setChecked(true);
    EXPECT_FALSE(light.IsAttachedOnCamera());
    EXPECT_FALSE(page->attachedOnCamera->checkBox->isChecked());
    EXPECT_EQ(Steps(), 0u);
}

// A height measure has one length, taken from its Surface entry, and no type to choose. A tape has
// both lengths, and its type decides which one is highlighted.
TEST_F(GeneralPage, MeasureRowsFollowTheKindAndTheTypeMovesTheEmphasis)
{
    HeightMeasure heightMeasure;
    heightMeasure.length[Measure::Surface] = 123.456f;
    TapeMeasure tape;
    tape.length[Measure::Basic] = 123.456f;
    gLibrary.drawing.displayUnit = 3;
    Show({&heightMeasure});
    EXPECT_FALSE(Shown(page->measureTypeRow));
    EXPECT_FALSE(Shown(page->basicLengthRow));
    EXPECT_TRUE(Shown(page->lengthRow));
    // 123.456 mm is 12.3456 in unit 3, shown with two decimals and the unit's suffix. In unit 0
    // the same length is divided by 1000 and reads 0.12 without a suffix.
    EXPECT_EQ(page->length->lineEdit->text(), QStringLiteral("12.35cm"));
    EXPECT_EQ(page->measureInfo->lineEdit->text(), QStringLiteral("Height"));

    gLibrary.drawing.displayUnit = 0;
    tape.type = 0;
    Show({&tape, &heightMeasure});
    EXPECT_TRUE(Shown(page->measureTypeRow));
    EXPECT_FALSE(Shown(page->lengthRow));
    EXPECT_EQ(page->basicLength->lineEdit->text(), QStringLiteral("0.12"));
    EXPECT_TRUE(page->basicLength->lineEdit->styleSheet().contains("#FFC44C"));
    page->measureType->comboBox->setCurrentIndex(1);
    EXPECT_EQ(tape.type, 1);
    // The height measure offers no type row when it is selected first, yet as part of the
    // selection it is given the type along with the tape, in the same single step.
    EXPECT_EQ(heightMeasure.type, 1);
    ASSERT_EQ(Steps(), 1u);
    EXPECT_TRUE(page->surfaceLength->lineEdit->styleSheet().contains("#FFC44C"));
    EXPECT_FALSE(page->basicLength->lineEdit->styleSheet().contains("#FFC44C"));
    editor->Undo();
    EXPECT_EQ(tape.type, 0);

    Show({&tape});
    page->measureShow->checkBox->click();
    EXPECT_FALSE(tape.IsShown());
    editor->Undo();
    EXPECT_TRUE(tape.IsShown());
}

TEST_F(GeneralPage, APictureShowsALightsGroupsWithoutSeamRowsAndADisabledFlipInGrey)
{
    const Vector4 grey{0.5f, 0.5f, 0.5f, 1.0f};
    Light light({0, 0, 1, 0}, grey, grey, grey, false, false);
    Show({&light});
    page->resize(300, 1400);
    // The resize takes effect through the layout. Events are processed first, so that the areas
    // measured and the picture grabbed belong to the same arrangement.
    QCoreApplication::processEvents();
    // Gives a widget's rectangle in the page's coordinates, which are those of the grabbed
    // picture.
    auto area = [this](QWidget* w) { return QRect(w->mapTo(page, QPoint(0, 0)), w->size()); };
    QImage picture = page->grab().toImage();
    // isVisibleTo(page) also takes hidden parents below the page into account, so a row inside a
    // hidden group counts as not visible.
    ASSERT_TRUE(page->lightGroup->isVisibleTo(page));
    ASSERT_TRUE(page->matrixGroup->isVisibleTo(page));
    EXPECT_FALSE(page->foldStrength->isVisibleTo(page));
    EXPECT_FALSE(page->flip->isVisibleTo(page));
    // The ambient swatch in the light's grey.
    ASSERT_TRUE(page->ambientColor->isVisibleTo(page));
    EXPECT_TRUE(VstTest::Holds(picture, area(page->ambientColor), QColor(127, 127, 127), 2));

    // Both sides of this pair are outlines, which leaves Flip disabled. Its label must therefore
    // be drawn in the grey and show none of the enabled text colour.
    SeamLinePair* pair = NewPair();
    Show({pair});
    page->resize(300, 1400);
    QCoreApplication::processEvents();
    picture = page->grab().toImage();
    ASSERT_TRUE(page->flip->isVisibleTo(page));
    EXPECT_FALSE(page->lightGroup->isVisibleTo(page));
    EXPECT_TRUE(VstTest::Holds(picture, area(page->flip->label), QColor("#464647"), 3));
    EXPECT_FALSE(VstTest::Holds(picture, area(page->flip->label), QColor("#F5F5F9"), 30));
}

} // namespace
