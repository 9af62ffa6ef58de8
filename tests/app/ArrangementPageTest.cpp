// The "Arrangement" part of the pattern page on real widgets: the point a
// selection shows and takes, the rows that show only while the first pattern
// has a point, the group rows that move every selected pattern by one amount,
// and undo, which puts back the patterns' own values, not the rows' whole
// numbers.
#include "app/properties/ArrangementPropertyWidget.h"
#include "app/properties/STComboBox.h"
#include "app/properties/STSpinSlider.h"
#include "app/widgets/STPropertyItem.h"
#include "avatar/Arrangement.h"
#include "cloth/ClothController.h"
#include "document/Library.h"
#include "pattern/pieces/Pattern.h"
#include "support/DocumentFixture.h"
#include "support/PatternGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace VstTest {
namespace {

using namespace Sartorine;

// Gives the tests a library with two known points, Front and Back, and the page inside a shown
// window. The records in `points` own the arrangement objects, while the library list is handed
// their addresses, so the two have to be filled and emptied in step.
class ArrangementPage : public DocumentWithFrame<> {
protected:
    // The base SetUp runs first because the patterns, the fabric and the editor used here build on
    // it. The library's size is read before the two points are added, since TearDown cuts the list
    // back to that size.
    void SetUp() override
    {
        DocumentWithFrame<>::SetUp();
        keptPoints = gLibrary.arrangements.size();
        front = AddPoint("Front", 0.25f, 0.5f, 10.0f);
        back = AddPoint("Back", 0.75f, 0.4f, 4.0f);
        fabric = NewFabric("Cotton");
        host = std::make_unique<QWidget>();
        host->resize(320, 400);
        other = new QLineEdit(host.get());
        other->setGeometry(0, 380, 50, 20);
        page = new ArrangementPropertyWidget(host.get());
        page->setGeometry(0, 0, 320, 370);
        host->show();
        host->activateWindow();
        // A widget gets keyboard focus only in the active window, so without this wait Focus and
        // the typing helpers could run too early.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }
    void TearDown() override
    {
        // The host deletes its child widgets, the page among them, so the page is gone before the
        // points and patterns it shows.
        host.reset();
        // Removes entries from the end until the old size is reached, which is right as long as a
        // test only appends points. It has to come before points.clear(), or the list would hold
        // addresses of deleted objects.
        while (gLibrary.arrangements.size() > keptPoints)
            gLibrary.arrangements.erase(gLibrary.arrangements.end() - 1);
        points.clear();
        DocumentWithFrame<>::TearDown();
    }
    Arrangement* AddPoint(const char* name, float x, float y, float offset)
    {
        points.push_back(std::make_unique<Arrangement>());
        Arrangement* point = points.back().get();
        point->name = QLatin1String(name);
        point->positionX = x;
        point->positionY = y;
        point->offset = offset;
        gLibrary.arrangements.push_back(point);
        return point;
    }
    // Writes the record by hand and does not apply the library point of that name. A pattern can
    // therefore name Back, whose x is 0.75, and still hold an x of 0.9, which the undo tests rely
    // on.
    Pattern* OnPoint(const char* name, float x = 0, float offset = 0, float orientation = 0)
    {
        Pattern* p = AddPattern(fabric);
        p->arrangement.name = QLatin1String(name);
        p->arrangement.positionX = x;
        p->arrangement.offset = offset;
        p->arrangement.orientation = orientation;
        return p;
    }
    // The link is written on both sides, so either pattern leads to the other.
    static void Twin(Pattern* owner, Pattern* twin)
    {
        owner->twinId = int32_t(twin->GetId());
        twin->twinId = int32_t(owner->GetId());
    }
    // Not the opposite of DependentRowsHidden: if some rows show and others do not, both return
    // false, so a half-updated page fails either check. isHidden reads the row's own state and
    // does not depend on whether its parents are on screen.
    bool DependentRowsShown() const
    {
        for (STPropertyItem* row : page->DependentRows())
            if (row->isHidden()) return false;
        return true;
    }
    bool DependentRowsHidden() const
    {
        for (STPropertyItem* row : page->DependentRows())
            if (!row->isHidden()) return false;
        return true;
    }
    // QTRY_VERIFY leaves the function with a plain return when it gives up, so it needs a void
    // function, and it ends this helper only, not the test that called it.
    void Focus(QWidget* widget)
    {
        widget->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(widget->hasFocus());
    }
    // Selecting the old text first makes the keys replace it; otherwise "60" would be added to the
    // digits already there. Return then commits the number.
    void Type(QSpinBox* box, const char* text)
    {
        Focus(box);
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Asks the style where the handle is for the current value, because its place depends on the
    // style and the width. The option is filled by hand since QSlider's own initStyleOption is
    // protected.
    static QPoint Handle(QSlider* slider)
    {
        QStyleOptionSlider option;
        option.initFrom(slider);
        option.orientation = slider->orientation();
        option.minimum = slider->minimum();
        option.maximum = slider->maximum();
        option.sliderPosition = slider->sliderPosition();
        option.sliderValue = slider->value();
        return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
    }
    // Press on the handle, move right until the value reaches `target`,
    // release; the value reached.
    static int Drag(QSlider* slider, int target)
    {
        const QPoint start = Handle(slider);
        QTest::mousePress(slider, Qt::LeftButton, {}, start);
        // An EXPECT and not an ASSERT, because the fatal form returns without a value and does not
        // compile in a function that returns int.
        EXPECT_TRUE(slider->isSliderDown());
        int x = start.x();
        // Moves one pixel at a time and stops at the slider's right edge, so a target that can't
        // be reached does not loop forever. One pixel can be worth more than one value, so the
        // result may pass the target; callers compute with the returned value, not with the
        // target.
        while (slider->value() < target && x < slider->width()) {
            QMouseEvent move(QEvent::MouseMove, QPointF(++x, start.y()), Qt::LeftButton, Qt::LeftButton, {});
            QApplication::sendEvent(slider, &move);
        }
        const int reached = slider->value();
        QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(x, start.y()));
        return reached;
    }
    // Counts undone steps as well: Undo leaves the size alone, and the next change takes the place
    // of the undone step. After change, Undo, change the count is still 1; after change, Undo,
    // Redo, change it is 2.
    size_t Steps() const { return editor.undoStack.size(); }

    // The library's length before this fixture added its points.
    size_t keptPoints = 0;
    std::vector<std::unique_ptr<Arrangement>> points;
    Arrangement* front = nullptr;
    Arrangement* back = nullptr;
    Fabric* fabric = nullptr;
    std::unique_ptr<QWidget> host;
    QLineEdit* other = nullptr;
    // Owned by the host through Qt's parent link, so it is a plain pointer and is not deleted
    // here.
    ArrangementPropertyWidget* page = nullptr;
};

TEST_F(ArrangementPage, TheFirstPatternsPointIsShownAndAChoicePlacesEveryPatternAndTwinInOneStep)
{
    // Letter case does not matter for the match.
    Pattern* first = OnPoint("BACK", 0.9f);
    Pattern* second = OnPoint("Front");
    Pattern* twin = OnPoint("Front");
    Twin(second, twin);
    // The first pattern is passed twice and the twin not at all. The choice must still reach the
    // twin and record a single step.
    page->SetElements({first, second, first});
    QComboBox* combo = page->pointName->comboBox;
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(2), "not assigned");
    EXPECT_EQ(combo->currentText(), "Back");
    EXPECT_TRUE(page->pointName->label->styleSheet().contains("#D72E1D"));
    EXPECT_TRUE(DependentRowsShown());
    EXPECT_FALSE(page->isHidden());

    // The items follow the order in which the points were added: 0 is Front, 1 is Back, and "not
    // assigned" comes last at 2.
    combo->setCurrentIndex(0);
    for (Pattern* p : {first, second, twin}) {
        EXPECT_EQ(p->arrangement.name, "Front");
        EXPECT_FLOAT_EQ(p->arrangement.positionX, 0.25f);
        EXPECT_FLOAT_EQ(p->arrangement.offset, 10.0f);
    }
    ASSERT_EQ(Steps(), 1u);
    // The page was handed the selection again: the point shows unmixed.
    EXPECT_FALSE(page->pointName->label->styleSheet().contains("#D72E1D"));
    editor.Undo();
    // Each pattern's own record comes back, as it was written.
    EXPECT_EQ(first->arrangement.name, "BACK");
    // Compared exactly, not with a float tolerance: undo has to return the stored 0.9, not Back's
    // 0.75 or a recomputed number.
    EXPECT_EQ(first->arrangement.positionX, 0.9f);
    EXPECT_EQ(twin->arrangement.name, "Front");
    editor.Redo();
    EXPECT_EQ(first->arrangement.name, "Front");

    // "not assigned": the default point, shape style and orientation kept,
    // and the rows that need a point hidden at once.
    first->arrangement.type = Arrangement::ArrangementFlat;
    first->arrangement.orientation = 33.0f;
    // The record was just changed behind the page's back, so the selection is handed over again
    // before the next choice.
    page->SetElements({first});
    combo->setCurrentIndex(2);
    // The name stored for a pattern without a point differs from the text the combo shows for it.
    EXPECT_EQ(first->arrangement.name, "Arrangement Point");
    EXPECT_FLOAT_EQ(first->arrangement.positionX, 0.0f);
    EXPECT_FLOAT_EQ(first->arrangement.offset, 0.0f);
    EXPECT_EQ(first->arrangement.type, int(Arrangement::ArrangementFlat));
    EXPECT_FLOAT_EQ(first->arrangement.orientation, 33.0f);
    EXPECT_TRUE(DependentRowsHidden());
    EXPECT_EQ(combo->currentText(), "not assigned");
    // The first step was redone before this choice, so the new one is added after it and does not
    // replace it.
    EXPECT_EQ(Steps(), 2u);

    // Choosing a point again shows them.
    combo->setCurrentIndex(1);
    EXPECT_TRUE(DependentRowsShown());
}

// Undo of a point choice gives each pattern its own record back: values
// moved off the point before the choice, and its placement, come back too.
TEST_F(ArrangementPage, UndoOfAPointChoiceGivesEachPatternItsOwnRecordBack)
{
    // Its x, y and offset (0.9, 0.1 and 7) all differ from Back's own 0.75, 0.4 and 4. An undo
    // that merely applied Back again would be caught by each of the three.
    Pattern* moved = OnPoint("Back", 0.9f, 7.0f);
    moved->arrangement.positionY = 0.1f;
    moved->placement.SetTranslation(Vector3(5, 6, 7));
    Pattern* twin = OnPoint("Back", 0.6f);
    Twin(moved, twin);
    page->SetElements({moved});
    page->pointName->comboBox->setCurrentIndex(0);
    for (Pattern* p : {moved, twin}) {
        EXPECT_EQ(p->arrangement.name, "Front");
        EXPECT_FLOAT_EQ(p->arrangement.positionX, 0.25f);
        EXPECT_FLOAT_EQ(p->arrangement.offset, 10.0f);
    }
    // Choosing a point also clears the translation set above, so the undo has to restore the
    // placement along with the record.
    EXPECT_EQ(moved->placement.GetTranslation(), Vector3());
    ASSERT_EQ(Steps(), 1u);

    editor.Undo();
    EXPECT_EQ(moved->arrangement.name, "Back");
    EXPECT_EQ(moved->arrangement.positionX, 0.9f);
    EXPECT_EQ(moved->arrangement.positionY, 0.1f);
    EXPECT_EQ(moved->arrangement.offset, 7.0f);
    EXPECT_EQ(moved->placement.GetTranslation(), Vector3(5, 6, 7));
    EXPECT_EQ(twin->arrangement.positionX, 0.6f);
    editor.Redo();
    EXPECT_EQ(moved->arrangement.name, "Front");
    EXPECT_FLOAT_EQ(moved->arrangement.positionX, 0.25f);
    EXPECT_EQ(moved->placement.GetTranslation(), Vector3());
}

// The rows follow the first element only. With the fabric in front, the row keeps the 70 of the
// earlier pattern (0.2 * 100 + 50), although the second element's 0.4 would show as 90.
TEST_F(ArrangementPage, ASelectionThatStartsWithoutAPatternLeavesTheRowsAndAnEmptyOneHidesThePage)
{
    Pattern* p = OnPoint("Front", 0.2f);
    page->SetElements({p});
    ASSERT_EQ(page->positionX->spinBox->value(), 70);
    Pattern* moved = OnPoint("Back", 0.4f);
    page->SetElements({fabric, moved});
    EXPECT_FALSE(page->isHidden());
    EXPECT_EQ(page->positionX->spinBox->value(), 70);
    EXPECT_EQ(page->pointName->comboBox->currentText(), "Front");
    page->SetElements({});
    EXPECT_TRUE(page->isHidden());
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(ArrangementPage, TheGroupRowsShowTheMeansAndMoveEveryPatternByOneAmount)
{
    // Position X shows mean * 100 + 50 and Offset shows mean / 2 + 50, held to at most 100. The
    // typed number gives a new mean, and its distance from the old mean is added to both patterns.
    // For x, 60 means 0.1, the old mean is 0.2, so both move by -0.1. For offsets of 300, 0 means
    // -100 and the move is -400, measured from the true mean; measured from the shown top of 100
    // it would be -200 and leave them at 100.
    struct Case {
        const char* row;
        float a, b;      // the two patterns' values
        int shown;       // the row's value
        const char* typed;
        float newA, newB;
    } cases[] = {
        {"Position X", 0.1f, 0.3f, 70, "60", 0.0f, 0.2f},
        {"Offset", -10.0f, 10.0f, 50, "0", -110.0f, -90.0f},
        {"Offset", 100.0f, 100.0f, 100, "50", 0.0f, 0.0f},
        {"Offset", 300.0f, 300.0f, 100, "0", -100.0f, -100.0f}, // above the range: the top
    };
    size_t steps = 0;
    for (const Case& c : cases) {
        const bool x = QLatin1String(c.row) == QLatin1String("Position X");
        Pattern* a = OnPoint("Front", x ? c.a : 0.0f, x ? 0.0f : c.a);
        Pattern* b = OnPoint("Front", x ? c.b : 0.0f, x ? 0.0f : c.b);
        page->SetElements({a, b});
        auto* row = x ? page->positionX : page->offset;
        EXPECT_EQ(row->spinBox->value(), c.shown) << c.row << " " << c.a;
        // The two values differ in some cases, yet the row must not carry the mixed colour, since
        // a group row shows a mean.
        EXPECT_FALSE(row->label->styleSheet().contains("#D72E1D"));
        Type(row->spinBox, c.typed);
        const float gotA = x ? a->arrangement.positionX : a->arrangement.offset;
        const float gotB = x ? b->arrangement.positionX : b->arrangement.offset;
        EXPECT_NEAR(gotA, c.newA, 1e-5f) << c.row << " " << c.a;
        EXPECT_NEAR(gotB, c.newB, 1e-5f) << c.row << " " << c.a;
        ASSERT_EQ(Steps(), ++steps) << c.row << " " << c.a;
        editor.Undo();
        // Exact again: adding and then subtracting the amount could leave a rounding error, so the
        // old values themselves must return.
        EXPECT_EQ(x ? a->arrangement.positionX : a->arrangement.offset, c.a) << c.row;
        EXPECT_EQ(x ? b->arrangement.positionX : b->arrangement.offset, c.b) << c.row;
        // Besides checking the redo, this leaves the step in force, so the next case adds a step
        // and the running count holds.
        editor.Redo();
        EXPECT_NEAR(x ? a->arrangement.positionX : a->arrangement.offset, c.newA, 1e-5f) << c.row;
    }
}

TEST_F(ArrangementPage, UndoPutsBackThePatternsOwnValuesNotTheRowsWholeNumbers)
{
    // A mean x of 0.2047 shows as 70; an orientation of 20.7 as 200.
    Pattern* a = OnPoint("Front", 0.1047f, 0.0f, 20.7f);
    Pattern* b = OnPoint("Front", 0.3047f, 0.0f, 20.7f);
    Pattern* twin = OnPoint("Front", 0.0f, 0.0f, 20.7f);
    Twin(a, twin);
    a->placement.SetTranslation(Vector3(5, 6, 7));
    page->SetElements({a, b});
    ASSERT_EQ(page->positionX->spinBox->value(), 70);
    ASSERT_EQ(page->orientation->spinBox->value(), 200);

    // A drag of the group row: live writes, one step at the release.
    const int reached = Drag(page->positionX->hSlider, 80);
    ASSERT_GT(reached, 70);
    // Turns the row's value back into a mean. If the drag ends at 80, the mean is 0.3, the move is
    // 0.3 - 0.2047 = 0.0953, and the patterns land on 0.2 and 0.4.
    const float mean = float(reached - 50) / 100.0f;
    EXPECT_NEAR((a->arrangement.positionX + b->arrangement.positionX) / 2, mean, 1e-5f);
    // The drag writes many times on its way; the distance between the patterns has to survive all
    // of those writes.
    EXPECT_NEAR(b->arrangement.positionX - a->arrangement.positionX, 0.2f, 1e-5f);
    EXPECT_FLOAT_EQ(twin->arrangement.positionX, 0.0f); // the group rows add no twins
    ASSERT_EQ(Steps(), 1u);
    editor.Undo();
    // An undo worked out from the row's whole number 70, a mean of 0.2, would give 0.1 and 0.3
    // here.
    EXPECT_EQ(a->arrangement.positionX, 0.1047f);
    EXPECT_EQ(b->arrangement.positionX, 0.3047f);
    EXPECT_EQ(a->placement.GetTranslation(), Vector3(5, 6, 7));
    editor.Redo();
    EXPECT_NEAR((a->arrangement.positionX + b->arrangement.positionX) / 2, mean, 1e-5f);
    // Leaves an undone step on the stack, which the typed orientation below then replaces.
    editor.Undo();

    // The orientation, typed and dragged, twin included.
    page->SetElements({a, b});
    Type(page->orientation->spinBox, "300");
    // Unlike the group rows, orientation sets one value on the whole selection and on the twin:
    // 300 - 180 = 120.
    for (Pattern* p : {a, b, twin}) EXPECT_FLOAT_EQ(p->arrangement.orientation, 120.0f);
    ASSERT_EQ(Steps(), 1u); // in place of the undone one
    editor.Undo();
    for (Pattern* p : {a, b, twin}) EXPECT_EQ(p->arrangement.orientation, 20.7f);
    page->SetElements({a, b});
    const int turned = Drag(page->orientation->hSlider, 260);
    ASSERT_GT(turned, 200);
    for (Pattern* p : {a, b, twin}) EXPECT_FLOAT_EQ(p->arrangement.orientation, float(turned - 180));
    ASSERT_EQ(Steps(), 1u);
    editor.Undo();
    for (Pattern* p : {a, b, twin}) EXPECT_EQ(p->arrangement.orientation, 20.7f);
    editor.Redo();
    for (Pattern* p : {a, b, twin}) EXPECT_FLOAT_EQ(p->arrangement.orientation, float(turned - 180));
}

// The fraction of the stored degrees is dropped towards zero before 180 is added: 20.7 becomes 20
// and shows 200, -20.7 becomes -20 and shows 160. Adding first would give 159.3, and so 159.
TEST_F(ArrangementPage, OrientationShowsTheStoredDegreesPlus180AndReturnWritesAMixedValue)
{
    struct Case {
        float orientation;
        int shown;
    } cases[] = {{0.0f, 180}, {-180.0f, 0}, {20.7f, 200}, {-20.7f, 160}};
    for (const Case& c : cases) {
        Pattern* p = OnPoint("Front", 0, 0, c.orientation);
        page->SetElements({p});
        EXPECT_EQ(page->orientation->spinBox->value(), c.shown) << c.orientation;
    }
    Pattern* a = OnPoint("Front", 0, 0, 10.0f);
    Pattern* b = OnPoint("Front", 0, 0, 50.0f);
    page->SetElements({a, b});
    // Here the colour does appear, because this row shows the first pattern's value and not a
    // mean.
    EXPECT_TRUE(page->orientation->spinBox->styleSheet().contains("#D72E1D"));
    Focus(page->orientation->spinBox);
    // Nothing is typed: Return alone gives the second pattern the first one's 10 degrees.
    QTest::keyClick(page->orientation->spinBox, Qt::Key_Return);
    EXPECT_FLOAT_EQ(b->arrangement.orientation, 10.0f);
    ASSERT_EQ(Steps(), 1u);
    editor.Undo();
    EXPECT_EQ(b->arrangement.orientation, 50.0f);
    // One pattern: Return unchanged writes nothing.
    page->SetElements({a});
    Focus(page->orientation->spinBox);
    QTest::keyClick(page->orientation->spinBox, Qt::Key_Return);
    EXPECT_EQ(Steps(), 1u);
}

// The page over one meshed pattern of a garment, the current one.
class ArrangementPageInGarment : public ArrangementPage {
protected:
    // The pattern must exist and have its mesh before the garment is built, and the garment is
    // made current only once its data is built. The extra reference taken on the pattern is given
    // back in TearDown.
    void SetUp() override
    {
        ArrangementPage::SetUp();
        piece = OnPoint("Front", 0.1f, 0.0f, 20.0f);
        ++piece->referenceCount;
        MakePatternGrid(*piece, 2, 2, 10.0f, Vector2(0, 0));
        piece->ResetVertexFlags(true);
        garment = std::make_unique<ClothController>(editor, std::vector<Mesh*>{}, nullptr, 0,
                                                    gLibrary.clothDisplayState);
        garment->BuildSimulationData({});
        gLibrary.currentClothController = garment.get();
    }
    // Runs in reverse of SetUp. The undo steps go first, so none outlives the garment, and the
    // library's pointer is cleared before the garment it points to is destroyed. The pattern's
    // extra reference is dropped after that, while the base fixture is still up.
    void TearDown() override
    {
        editor.ClearUndoStack();
        gLibrary.currentClothController = nullptr;
        garment.reset();
        --piece->referenceCount;
        ArrangementPage::TearDown();
    }
    // Returns a copy, so a shape taken earlier stays as it was when the mesh is changed later.
    std::vector<Vector3> ShapeOfPiece() const
    {
        return std::vector<Vector3>(piece->Mesh3D::vertices.get(),
                                    piece->Mesh3D::vertices.get() + piece->Mesh3D::vertexCount);
    }
    // The greatest distance between vertices of the same index. Lists of unequal length start at
    // 1e9, so a check that two shapes are nearly equal fails for them.
    static float LargestGap(const std::vector<Vector3>& x, const std::vector<Vector3>& y)
    {
        float gap = x.size() == y.size() ? 0.0f : 1e9f;
        for (size_t i = 0; i < x.size() && i < y.size(); ++i) gap = std::max(gap, (x[i] - y[i]).Length());
        return gap;
    }

    Pattern* piece = nullptr;
    std::unique_ptr<ClothController> garment;
};

// Every row places the piece again; the undo of its step gives the draped
// piece (here moved off its placement) its shape back, not a placement
// anew, and the redo places it as the change did.
TEST_F(ArrangementPageInGarment, UndoOfEveryRowGivesTheDrapedShapeBack)
{
    struct Case {
        const char* row;
        std::function<void()> change;
    } cases[] = {
        {"Point Name", [&] { page->pointName->comboBox->setCurrentIndex(1); }},
        {"Shape Style",
         [&] {
             QComboBox* combo = page->shapeStyle->comboBox;
             // Switches between items 0 and 1, so the index really changes whichever one the
             // previous case left.
             combo->setCurrentIndex(1 - combo->currentIndex());
         }},
        {"Position X typed", [&] { Type(page->positionX->spinBox, "80"); }},
        {"Position X dragged", [&] { ASSERT_GT(Drag(page->positionX->hSlider, 85), 75); }},
        {"Position Y typed", [&] { Type(page->positionY->spinBox, "30"); }},
        {"Offset typed", [&] { Type(page->offset->spinBox, "20"); }},
        {"Orientation typed", [&] { Type(page->orientation->spinBox, "300"); }},
        {"Orientation dragged", [&] { ASSERT_GT(Drag(page->orientation->hSlider, 230), 200); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        // The Redo that ends a case leaves its change in place, so the start is set up anew each
        // time. Front's x of 0.25 shows as 75 and 20 degrees as 200, the values the two drags have
        // to get past.
        piece->arrangement.orientation = 20.0f;
        piece->AssignArrangement(*front);
        std::vector<Vector3> draped = ShapeOfPiece();
        ASSERT_FALSE(draped.empty());
        // The shift grows with the index: (3, 40, -7) for the first vertex, (3, 41, -7) for the
        // second. No single translation of the placed piece gives this shape, so undo can't pass
        // by merely moving the piece.
        for (size_t i = 0; i < draped.size(); ++i) draped[i] += Vector3(3.0f, 40.0f + float(i), -7.0f);
        std::copy(draped.begin(), draped.end(), piece->Mesh3D::vertices.get());
        // The vertices were written straight into the mesh, so the flag is set by hand too. The
        // change must clear it, undo must set it and redo must clear it again.
        piece->draped = 1;
        page->SetElements({piece});
        ASSERT_TRUE(DependentRowsShown());
        const size_t steps = Steps();

        c.change();
        // An ASSERT that fails inside one of the lambdas ends only that lambda; this check then
        // still shows whether the change recorded exactly one step.
        ASSERT_EQ(Steps(), steps + 1);
        const std::vector<Vector3> placed = ShapeOfPiece();
        // Makes sure the change moved the piece well away from the draped shape; otherwise the
        // comparison after the undo would prove nothing.
        ASSERT_GT(LargestGap(placed, draped), 1.0f) << "placed again";
        EXPECT_FALSE(piece->draped);

        editor.Undo();
        EXPECT_LT(LargestGap(ShapeOfPiece(), draped), 1e-4f) << "the draped shape back";
        EXPECT_TRUE(piece->draped);
        editor.Redo();
        EXPECT_LT(LargestGap(ShapeOfPiece(), placed), 1e-4f) << "the change's placement again";
        EXPECT_FALSE(piece->draped);
    }
}

} // namespace
} // namespace VstTest
