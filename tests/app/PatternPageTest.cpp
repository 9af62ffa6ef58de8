// The pattern page in the real main window: what a selection of patterns and
// internal shapes shows (mixed values in red, the groups that apply), the
// conversions of its rows, and that each edit writes every selected object
// and mirrored twin as one undo step at its level.
#include "SharedWindow.h"
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/Vestoria.h"
#include "app/properties/PatternPropertyWidget.h"
#include "app/properties/STCheckbox.h"
#include "app/properties/STComboBox.h"
#include "app/properties/STDoubleSpinSlider.h"
#include "app/properties/STDoubleSpinbox.h"
#include "app/properties/STEditorT.h"
#include "app/properties/STSpinSlider.h"
#include "app/properties/STSpinbox.h"
#include "app/widgets/STEditor.h"
#include "app/widgets/STPropertyItem.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"
#include "WidgetPictureColours.h"

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSettings>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

using namespace Sartorine;

// Runs the pattern page inside the one main window that the cases share, driving its rows by
// keyboard and mouse and reading the result from the models, the rows and the undo stack. SetUp
// points the settings at a scratch folder, installs a converter that reports itself unavailable
// and finds the page; TearDown puts the replaced settings path, converter and display unit back. A
// case builds rectangles, hands a list to Show, edits through Type or the slider, then checks
// values and step counts. Cases that write a model directly call Show again before they read the
// page.
class AbsentConverterForPatternPage : public ConverterRunner {
public:
    bool IsAvailable() const override { return false; }
    bool Start(const QString&, const QString&) override { return false; }
};

class PatternPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillStartupVersionInfo(VersionInfo::Instance());
        // QSettings offers no way to ask for its current path, so the usual user location is noted
        // here, before the redirect, for TearDown to set again.
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, VstTest::MakeScratchFolder());
        // InstallConverter hands back the runner it replaces; the fixture owns that one until
        // TearDown installs it again.
        previousConverter = InstallConverter(std::make_unique<AbsentConverterForPatternPage>());
        gLibrary.Initialize();
        keptUnit = gLibrary.drawing.displayUnit;
        window = &VstTest::SharedWindow::Get(VstTest::SharedWindow::Editor::Window,
                                             VstTest::SharedWindow::Show::Shown);
        editor = gLibrary.GetPatternEditor();
        ASSERT_NE(editor, nullptr);
        fabric = new Fabric(QStringLiteral("Denim"));
        gLibrary.AddFabric(fabric, false);
        window->RebuildFabricList();
        // The cast gives null if page 1 is of another type, and the assert then ends the case
        // before a row is touched.
        page = dynamic_cast<PatternPropertyWidget*>(window->PropertyPage(1));
        ASSERT_NE(page, nullptr);
        window->show();
        // Typing needs keyboard focus, and a widget gets that only in an active window.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void TearDown() override
    {
        gLibrary.drawing.displayUnit = keptUnit;
        // Selected shapes outlive the case until the store's next purge:
        // the next case must not find them selected.
        gLibrary.DeselectAll();
        // gtest runs TearDown even after a fatal failure in SetUp, so the editor may still be null
        // here. The garment is released while the window is still in use and before ClearAll
        // empties the library.
        if (editor) VstTest::ReleaseGarment(*editor);
        VstTest::SharedWindow::Done();
        gLibrary.ClearAll();
        InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }
    // Runs once after the last case, since the window is shared by the whole suite and not rebuilt
    // for each case.
    static void TearDownTestSuite() { VstTest::SharedWindow::Release(); }

    // The rectangle starts at x on the line y = 0. The cases space their patterns so that they
    // don't overlap: 100 wide at 0 leaves a gap before the next at 200.
    Pattern* NewPattern(float x, float w = 100, float h = 100)
    {
        return VstTest::AddRectanglePattern(*editor, fabric, x, 0, w, h);
    }
    // An internal line of the pattern (kind 17).
    Shape2D* InnerLine(Pattern* pattern)
    {
        auto* line = new Shape2D({{10, 10}, {40, 10}}, nullptr, false, false, true);
        // The line is entered both as a child of the pattern and in its innerShapes. Its points,
        // (10, 10) to (40, 10), lie inside even the narrowest rectangle used here, 50.5 wide.
        pattern->AddChild(line);
        pattern->innerShapes.push_back(line);
        return line;
    }
    // Through the panel when it picks this page (a selection that starts
    // with a pattern, selected here); other selections are handed to the
    // page itself.
    void Show(const std::vector<Element*>& list)
    {
        if (!list.empty() && dynamic_cast<Pattern*>(list.front())) {
            // The panel shows the pages of selected shapes only.
            for (Element* element : list) element->Select();
            window->ChangePropertyWidget(list, true);
            return;
        }
        page->SetElements(list);
    }
    void Focus(QWidget* widget)
    {
        widget->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(widget->hasFocus());
    }
    // A template, so that integer and decimal boxes share it. The selected old text is replaced by
    // the keys, and Return commits the entry.
    template <class Box> void Type(Box* box, const char* text)
    {
        Focus(box);
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // Asks the style where it draws the handle, so that a mouse press grabs it; a press on the
    // groove would move the slider by a page instead of starting a drag. initFrom fills only the
    // general widget state, so range, orientation and position are copied by hand.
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
    size_t Steps() const { return editor->undoStack.size(); }
    // The update level of the newest step, or -1 when no step is kept, which no expected level
    // equals.
    int TopLevel() const { return editor->undoStack.empty() ? -1 : editor->undoStack.back()->GetUpdateLevel(); }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<ConverterRunner> previousConverter;
    Vestoria* window = nullptr;
    PatternEditor* editor = nullptr;
    Fabric* fabric = nullptr;
    PatternPropertyWidget* page = nullptr;
    int keptUnit = 4;
};

TEST_F(PatternPage, TheGroupsFollowWhatTheSelectionHolds)
{
    Pattern* a = NewPattern(0);
    Pattern* b = NewPattern(200);
    Shape2D* line = InnerLine(a);
    // The fold group shows when the list holds an internal line and the pattern groups when it
    // holds a pattern, wherever in the list they stand. Only the first case begins with a pattern
    // and so passes through the window's panel; the others go straight to the page.
    struct Case {
        const char* name;
        std::vector<Element*> list;
        bool fold, patternGroups;
    } cases[] = {
        {"two patterns", {a, b}, false, true},
        {"an internal line", {line}, true, false},
        {"a fabric, then a pattern", {fabric, b}, false, true},
        {"a line, then a pattern", {line, a}, true, true},
    };
    for (const Case& c : cases) {
        Show(c.list);
        EXPECT_FALSE(page->isHidden()) << c.name;
        // isHidden() reads the group's own flag, so the answer doesn't depend on whether its
        // parents are on screen.
        EXPECT_EQ(!page->foldGroup->isHidden(), c.fold) << c.name;
        EXPECT_FALSE(page->selectedLineGroup->isHidden()) << c.name;
        for (STPropertyItem* group : {page->fabricGroup, page->arrangementGroup, page->simulationGroup, page->miscGroup})
            EXPECT_EQ(!group->isHidden(), c.patternGroups) << c.name;
    }
    // Showing a selection fills the rows, and filling them must not count as an edit.
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(PatternPage, MixedValuesShowTheFirstInRedAndReturnWritesItOnAllInOneStep)
{
    Pattern* a = NewPattern(0);
    Pattern* b = NewPattern(200);
    a->SetLayer(1);
    b->SetLayer(3);
    Show({a, b});
    QSpinBox* layer = page->layer->spinBox;
    EXPECT_EQ(layer->value(), 1);
    EXPECT_TRUE(layer->styleSheet().contains("#D72E1D"));
    // Nothing is typed: Return alone on a mixed row commits the 1 it shows, which changes b from 3
    // to 1 and leaves a as it was.
    Focus(layer);
    QTest::keyClick(layer, Qt::Key_Return);
    EXPECT_EQ(a->GetLayer(), 1);
    EXPECT_EQ(b->GetLayer(), 1);
    ASSERT_EQ(Steps(), 1u);
    Show({a, b});
    EXPECT_TRUE(layer->styleSheet().contains("#FFC44C"));
    // One pattern, unchanged: nothing.
    Show({a});
    Focus(layer);
    QTest::keyClick(layer, Qt::Key_Return);
    EXPECT_EQ(Steps(), 1u);
    // The step holds each pattern's own old value, so b returns to 3 and not to the 1 the row
    // showed for both.
    editor->Undo();
    EXPECT_EQ(b->GetLayer(), 3);

    // Fold strengths 0.2 and 0.4 show as 1 and 2: 1, mixed; a pattern
    // before the lines never makes the row mixed.
    Shape2D* first = InnerLine(a);
    Shape2D* second = InnerLine(b);
    // The row shows five times the strength: 0.2 gives 1 and 0.4 gives 2.
    first->SetFoldStrength(0.2f);
    second->SetFoldStrength(0.4f);
    Show({first, second});
    EXPECT_EQ(page->foldStrength->spinBox->value(), 1);
    EXPECT_TRUE(page->foldStrength->spinBox->styleSheet().contains("#D72E1D"));
    Focus(page->foldStrength->spinBox);
    QTest::keyClick(page->foldStrength->spinBox, Qt::Key_Return);
    EXPECT_FLOAT_EQ(second->GetFoldStrength(), 0.2f);
    // The Return above made both lines equal. They must differ again, or the missing red below
    // would prove nothing about the pattern that leads the list.
    second->SetFoldStrength(0.4f);
    Show({a, first, second});
    EXPECT_FALSE(page->foldStrength->spinBox->styleSheet().contains("#D72E1D"));
    EXPECT_FALSE(page->foldAngle->spinBox->styleSheet().contains("#D72E1D"));
}

TEST_F(PatternPage, RowsWriteTheModelsOwnValues)
{
    Pattern* a = NewPattern(0);
    Shape2D* line = InnerLine(a);
    Show({line});
    // Going the other way the row divides by five: 37 / 5 = 7.4.
    Type(page->foldStrength->spinBox, "37");
    EXPECT_FLOAT_EQ(line->GetFoldStrength(), 7.4f);
    // The model keeps the sine of half the angle's distance from flat, which is 180. So 0 gives
    // sin(-90°) = -1, 360 gives sin(90°) = 1, and 270 gives sin(45°), about 0.7071.
    struct Angle {
        const char* typed;
        float sine;
    } angles[] = {{"180", 0.0f}, {"0", -1.0f}, {"360", 1.0f}, {"270", float(std::sin(M_PI / 4))}};
    for (const Angle& c : angles) {
        // Each round starts from 90, which is none of the typed angles, so every entry is a real
        // change and no result is left over from the round before.
        line->SetFoldAngleUi(90);
        Show({line});
        Type(page->foldAngle->spinBox, c.typed);
        EXPECT_NEAR(line->GetFoldAngleSine(), c.sine, 1e-6f) << c.typed;
    }
    // The last angle goes through the sine and back: the arcsine of 0.7071 is 45°, doubled and
    // added to 180 it is 270 again.
    Show({line});
    EXPECT_EQ(page->foldAngle->spinBox->value(), 270);

    // The selected lines' total in the display unit, no blank before it.
    Pattern* narrow = NewPattern(300, 50.5f, 100);
    Pattern* wide = NewPattern(600, 1234.5f, 100);
    // Two neighbouring sides of the narrow pattern are selected, 50.5 + 100 = 150.5 mm, and one
    // side of the wide pattern, 1234.5 mm.
    narrow->Lines[0]->selected = narrow->Lines[1]->selected = true;
    wide->Lines[0]->selected = true;
    struct Length {
        std::vector<Element*> list;
        int unit;
        const char* text;
    } lengths[] = {{{narrow}, 3, "15.05cm"}, {{wide}, 0, "1.23"}, {{narrow, a}, 4, "150.50mm"}};
    for (const Length& c : lengths) {
        gLibrary.drawing.displayUnit = c.unit;
        Show(c.list);
        EXPECT_EQ(page->lineLength->lineEdit->text(), QLatin1String(c.text));
    }
}

TEST_F(PatternPage, AnEditWritesTheMirroredTwinAndADragIsOneStepBackToThePress)
{
    Pattern* a = NewPattern(0);
    Pattern* twin = NewPattern(200);
    a->LinkTwin(twin);
    // One LinkTwin call links both ways; the edits below start from a and rely on it.
    ASSERT_EQ(twin->GetTwin(), a);
    Show({a});
    Type(page->layer->spinBox, "4");
    EXPECT_EQ(a->GetLayer(), 4);
    EXPECT_EQ(twin->GetLayer(), 4);
    ASSERT_EQ(Steps(), 1u);
    editor->Undo();
    EXPECT_EQ(a->GetLayer(), 0);
    EXPECT_EQ(twin->GetLayer(), 0);
    // Redo leaves the layer edit as the one kept step, so the drag below must bring the count to
    // exactly 2.
    editor->Redo();

    ASSERT_EQ(a->GetPressure(), 0.0f);
    Show({a});
    QSlider* slider = page->pressure->hSlider;
    ASSERT_EQ(slider->value(), 0);
    const QPoint start = Handle(slider);
    QTest::mousePress(slider, Qt::LeftButton, {}, start);
    int x = start.x();
    // Moves one pixel at a time until the slider reaches 40 or the pointer reaches the right edge.
    // A pixel may be worth more than one tick, so the value can pass 40.
    while (slider->value() < 40 && x < slider->width()) {
        QMouseEvent move(QEvent::MouseMove, QPointF(++x, start.y()), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(slider, &move);
    }
    // Taken from where the slider really stopped, at 0.25 a tick: 40 would give 10.
    const float reached = float(slider->value()) * 0.25f;
    ASSERT_GT(reached, 0.0f);
    // The button is still down: both twins already carry the pressure before the release turns the
    // drag into a step.
    EXPECT_FLOAT_EQ(a->GetPressure(), reached);
    EXPECT_FLOAT_EQ(twin->GetPressure(), reached);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(x, start.y()));
    ASSERT_EQ(Steps(), 2u);
    // However many moves the drag took, one undo goes back to the value at the press, 0.
    editor->Undo();
    EXPECT_EQ(a->GetPressure(), 0.0f);
    EXPECT_EQ(twin->GetPressure(), 0.0f);
}

TEST_F(PatternPage, ParticleDistanceAndMeshTypeAreStepsOfTheRebuildLevel)
{
    Pattern* a = NewPattern(0);
    Pattern* b = NewPattern(200);
    Pattern* c = NewPattern(400);
    Show({a});
    Type(page->particleDistance->doubleSpinBox, "20");
    EXPECT_FLOAT_EQ(a->GetParticleDistance(), 20.0f);
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(TopLevel(), 7);

    // Every pattern selected in the editor takes the mesh type, each one's
    // own mark coming back with undo.
    c->quadMode = true;
    for (Pattern* p : {a, b, c}) p->Select();
    // The page is given a alone although b and c are selected too, so the combo must take its
    // targets from the editor's selection and not from its own list.
    Show({a});
    QComboBox* combo = page->meshType->comboBox;
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->currentText(), "Triangle");
    combo->setCurrentIndex(1);
    for (Pattern* p : {a, b, c}) EXPECT_TRUE(p->quadMode);
    ASSERT_EQ(Steps(), 2u);
    EXPECT_EQ(TopLevel(), 7);
    editor->Undo();
    EXPECT_FALSE(a->quadMode);
    EXPECT_FALSE(b->quadMode);
    EXPECT_TRUE(c->quadMode);

    // Switched off by the window, the row stays hidden through selections.
    window->SetEditingActionsEnabled(false);
    Show({a, b});
    EXPECT_FALSE(page->ParticleDistanceItem()->isVisibleTo(page));
    // The row returns without a new selection, so it is the switch itself that shows it again.
    window->SetEditingActionsEnabled(true);
    EXPECT_TRUE(page->ParticleDistanceItem()->isVisibleTo(page));
    // With two patterns shown, the face count is that of the first.
    EXPECT_EQ(page->faceCount->lineEdit->text(), a->GetFaceCountText());
    for (Pattern* p : {a, b, c}) p->Deselect();
}

// A New or a replacing open frees the patterns the page last showed; the
// window's mode switch shows the particle-distance row again afterwards and
// must hand it only what still lives (the sanitizers saw the freed pattern
// read).
TEST_F(PatternPage, TheParticleDistanceRowShownAgainTakesOnlyLivePatterns)
{
    Pattern* kept = NewPattern(0);
    // Made with plain new and never added to the editor, so the case owns it and may delete it
    // while the page still has it in its list.
    auto* freed = new Pattern(std::vector<Vector2>{{300, 0}, {400, 0}, {400, 100}, {300, 100}});
    page->SetElements({freed, kept});
    window->SetEditingActionsEnabled(false);
    // The pattern dies while the row is switched off; the next call shows the row again and
    // refills it.
    delete freed;
    window->SetEditingActionsEnabled(true);
    EXPECT_EQ(page->particleDistance->ElementList(), std::vector<Element*>{kept});
}

TEST_F(PatternPage, APictureOfThePageShowsAMixedRowInRedAndTheParticleDistanceInItsColour)
{
    Pattern* a = NewPattern(0);
    Pattern* b = NewPattern(200);
    a->SetLayer(1);
    b->SetLayer(3);
    Show({a, b});
    // Tall enough to give the rows room. The events are processed before the grab so that the new
    // size has been laid out when the picture is taken.
    page->resize(300, 1400);
    QCoreApplication::processEvents();
    const QImage picture = page->grab().toImage();
    // A box's place in page coordinates, the same coordinates the grabbed picture has.
    auto area = [this](QWidget* box) { return QRect(box->mapTo(page, QPoint(0, 0)), box->size()); };
    ASSERT_TRUE(page->layer->spinBox->isVisibleTo(page));
    EXPECT_TRUE(VstTest::Holds(picture, area(page->layer->spinBox), QColor("#D72E1D"), 40));
    EXPECT_FALSE(VstTest::Holds(picture, area(page->layer->spinBox), QColor("#FFC44C"), 40));
    // Both patterns were made alike, so their particle distance is one value and its box carries
    // the other colour, without red.
    const QRect distance = area(page->particleDistance->doubleSpinBox);
    EXPECT_TRUE(VstTest::Holds(picture, distance, QColor("#FFC44C"), 40));
    EXPECT_FALSE(VstTest::Holds(picture, distance, QColor("#D72E1D"), 40));
}

TEST_F(PatternPage, SelectAllWithTheSameFoldStrengthSelectsEveryShapeShowingItOnce)
{
    Pattern* a = NewPattern(0);
    Pattern* b = NewPattern(200);
    Shape2D* one = InnerLine(a);
    Shape2D* two = InnerLine(b);
    Shape2D* other = InnerLine(b);
    // Shapes match by the number the row shows, not by the stored float: 0.4 gives 2, 0.45 gives
    // 2.25 and shows 2, 0.6 gives 3 and stays out.
    one->SetFoldStrength(0.4f);
    two->SetFoldStrength(0.45f); // shows 2 as well
    other->SetFoldStrength(0.6f);
    Show({one});
    ASSERT_EQ(page->foldStrength->spinBox->value(), 2);
    // Stands in for the popup menu, which would wait for a user. Returning true counts as choosing
    // the entry.
    STPropertyWidget::SetMenuPresenter([](QWidget*, const QString&, const QPoint&) { return true; });
    // The second round finds the matching shapes already selected and must add no step, which is
    // why the count at the end is 1.
    for (int time = 0; time < 2; ++time)
        QTest::mouseClick(page->foldStrength, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    // The presenter is static and would outlive the case, so it is taken out again.
    STPropertyWidget::SetMenuPresenter(nullptr);
    EXPECT_TRUE(one->IsSelected());
    EXPECT_TRUE(two->IsSelected());
    EXPECT_FALSE(other->IsSelected());
    EXPECT_FALSE(a->IsSelected()); // a pattern shows 5
    EXPECT_EQ(Steps(), 1u);
}

TEST_F(PatternPage, TheLineRowsShowTheSelectedLinesAndWriteThemAsOneStep)
{
    gLibrary.drawing.displayUnit = 4;
    Pattern* a = NewPattern(0);            // lines of 100 mm
    Pattern* b = NewPattern(200, 200, 100); // its first line 200 mm
    Show({a, b});
    EXPECT_TRUE(page->elasticRow->isHidden()); // no selected line
    // The lines are marked after the first Show, so the elastic row appears only once the page is
    // filled again.
    a->Lines[0]->selected = b->Lines[0]->selected = true;
    a->Lines[0]->ratio = 1.0f;
    b->Lines[0]->ratio = 0.8f;
    Show({a, b});
    ASSERT_FALSE(page->elasticRow->isHidden());
    // Opens the rows folded under the elastic row; Type and Focus need them visible to give them
    // the keyboard.
    page->elasticRow->ShowSubItem(true);
    EXPECT_EQ(page->length->label->text(), "Length (mm)");

    // Ratios 100 % and 80 %: 100, mixed; Return writes it on both.
    EXPECT_EQ(page->ratio->spinBox->value(), 100);
    EXPECT_TRUE(page->ratio->spinBox->styleSheet().contains("#D72E1D"));
    Focus(page->ratio->spinBox);
    QTest::keyClick(page->ratio->spinBox, Qt::Key_Return);
    EXPECT_FLOAT_EQ(b->Lines[0]->ratio, 1.0f);
    ASSERT_EQ(Steps(), 1u);
    editor->Undo();
    // Compared exactly: undo restores the stored float and doesn't work it out again from the
    // percent.
    EXPECT_EQ(b->Lines[0]->ratio, 0.8f);
    editor->Redo();

    // A length of 300 over lines of 100 and 200 mm: ratios 3 and 1.5, and
    // the page shows the new ratios at once.
    Show({a, b});
    // The typed length is divided by the selected length of each pattern separately: 300 / 100 = 3
    // and 300 / 200 = 1.5.
    Type(page->length->doubleSpinBox, "300");
    EXPECT_NEAR(a->Lines[0]->ratio, 3.0f, 1e-5f);
    EXPECT_NEAR(b->Lines[0]->ratio, 1.5f, 1e-5f);
    // The first ratio is 300 %, but the box ends at 200. Only the display is cut; the line keeps
    // its 3.
    EXPECT_EQ(page->ratio->spinBox->value(), 200); // the top of its range
    ASSERT_EQ(Steps(), 2u);

    // Strength in whole millions.
    Type(page->strength->spinBox, "20");
    // The row counts in millions: 20 typed stores 20 000 000.
    EXPECT_FLOAT_EQ(a->Lines[0]->strength, 20000000.0f);
    EXPECT_FLOAT_EQ(b->Lines[0]->strength, 20000000.0f);
    ASSERT_EQ(Steps(), 3u);

    // The check box writes the lines and opens and closes the rows under it.
    page->elasticRow->ShowSubItem(false);
    Show({a, b});
    const bool was = a->Lines[0]->elastic;
    page->elastic->checkBox->click();
    EXPECT_NE(a->Lines[0]->elastic, was);
    EXPECT_NE(b->Lines[0]->elastic, was);
    // The rows under the check box follow its new state, the opposite of was.
    EXPECT_EQ(page->strength->isVisibleTo(page), !was);
    EXPECT_EQ(Steps(), 4u);

    // No menu on the line rows.
    int offered = 0;
    // The presenter counts its calls; a row that offers a menu would raise the count above 0.
    STPropertyWidget::SetMenuPresenter([&](QWidget*, const QString&, const QPoint&) { return ++offered, true; });
    QTest::mouseClick(page->strength, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    STPropertyWidget::SetMenuPresenter(nullptr);
    EXPECT_EQ(offered, 0);

    // A typed ratio reads back as typed when the page fills again, also
    // where its float falls just below the percent (0.53f * 100 < 53).
    a->Lines[0]->elastic = b->Lines[0]->elastic = true;
    // Cutting 0.53f * 100 to a whole number would show 52, so the percent has to be rounded when
    // the page fills. The list covers values on both sides of 100.
    for (const char* typed : {"53", "59", "105", "117", "80"}) {
        SCOPED_TRACE(typed);
        Show({a, b});
        page->elasticRow->ShowSubItem(true);
        Type(page->ratio->spinBox, typed);
        Show({a, b});
        EXPECT_EQ(page->ratio->spinBox->text(), QString(typed));
        EXPECT_FALSE(page->ratio->spinBox->styleSheet().contains("#D72E1D")) << "one value on both";
    }
}

TEST_F(PatternPage, LineEditsWriteTheTwinsLinesAndUndoGivesEveryLineItsOwnRatio)
{
    gLibrary.drawing.displayUnit = 4;
    Pattern* a = NewPattern(0);
    Pattern* twin = NewPattern(200);
    a->LinkTwin(twin);
    // Only a's lines are selected. The twin's lines are not, and an edit reaches them as the
    // counterparts at the same index.
    a->Lines[0]->selected = a->Lines[1]->selected = true;
    // 0.6667 is no whole percent, and the three ratios differ, so an undo that went through the
    // row's integer or shared one value would not bring them back.
    a->Lines[0]->ratio = 0.6667f;
    a->Lines[1]->ratio = 0.3f;
    twin->Lines[0]->ratio = 0.5f;
    Show({a});
    page->elasticRow->ShowSubItem(true);
    Type(page->strength->spinBox, "30");
    EXPECT_FLOAT_EQ(twin->Lines[0]->strength, 30000000.0f);
    EXPECT_FLOAT_EQ(twin->Lines[1]->strength, 30000000.0f);
    ASSERT_EQ(Steps(), 1u);
    editor->Undo();
    // The strength a line starts with, which the row would show as 1.
    EXPECT_FLOAT_EQ(twin->Lines[0]->strength, 1000000.0f);
    editor->Redo();

    // The length row's step keeps every selected line's ratio.
    Show({a});
    // Both lines belong to one pattern, so the length is divided by their sum: 150 / (100 + 100) =
    // 0.75 for each, not 1.5.
    Type(page->length->doubleSpinBox, "150");
    EXPECT_NEAR(a->Lines[0]->ratio, 0.75f, 1e-5f);
    EXPECT_NEAR(a->Lines[1]->ratio, 0.75f, 1e-5f);
    ASSERT_EQ(Steps(), 2u);
    editor->Undo();
    EXPECT_EQ(a->Lines[0]->ratio, 0.6667f);
    EXPECT_EQ(a->Lines[1]->ratio, 0.3f);
    // The twin's line returns to its own 0.5, not to the 0.6667 of the line it mirrors.
    EXPECT_EQ(twin->Lines[0]->ratio, 0.5f);
}

} // namespace
