// The sketch page of the real main window's panel in sketch mode: the id,
// name and primitive type of what is selected, and the stroke of shapes:
// thickness in the display unit never below what the stroke keeps, the
// line type on shapes and their mirrored twins, a colour drag as one step,
// and no step at all without a shape.
#include "SharedWindow.h"
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/Vestoria.h"
#include "app/properties/STComboBox.h"
#include "app/properties/STDoubleSpinbox.h"
#include "app/properties/STEditorT.h"
#include "app/properties/SketchPropertyWidget.h"
#include "app/widgets/STColorSpectrum.h"
#include "app/widgets/STEditColorT.h"
#include "app/widgets/STPropertyItem.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "graphics/IndexedMesh.h"
#include "graphics/MatShape.h"
#include "graphics/Shape.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Sartorine;

// Answers no to both questions, so while it is installed a caller that asks the runner finds no
// converter and cannot start one.
class AbsentConverterForSketchPage : public ConverterRunner {
public:
    bool IsAvailable() const override { return false; }
    bool Start(const QString&, const QString&) override { return false; }
};

// Runs each test against one main window shared by the whole suite. SetUp changes process-wide
// state (settings path, converter, library unit and mode), so whatever it changes there must be
// put back in TearDown, or later tests would start from it.
class SketchPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillStartupVersionInfo(VersionInfo::Instance());
        // QSettings has a setter for its path but no getter, so the standard config location is
        // noted here as the path to go back to.
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           VstTest::MakeScratchFolder());
        previousConverter = InstallConverter(std::make_unique<AbsentConverterForSketchPage>());
        gLibrary.Initialize();
        // Read after Initialize, so TearDown returns to the values the initialized library had and
        // not to those from before it.
        keptUnit = gLibrary.displayUnit;
        keptMode = gLibrary.workMode;
        window = &VstTest::SharedWindow::Get(VstTest::SharedWindow::Editor::Window,
                                             VstTest::SharedWindow::Show::Shown);
        editor = gLibrary.GetPatternEditor();
        ASSERT_NE(editor, nullptr);
        fabric = new Fabric(QStringLiteral("Denim"));
        gLibrary.AddFabric(fabric, false);
        window->RebuildFabricList();
        // The cast gives null if page 11 is of another type, and the assertion then ends the test
        // before anything uses the page.
        page = dynamic_cast<SketchPropertyWidget*>(window->PropertyPage(11));
        ASSERT_NE(page, nullptr);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void TearDown() override
    {
        // TearDown also runs when an assertion in SetUp failed, which is why page and editor are
        // tested for null. The selection is dropped while the garment still exists, and ClearAll
        // comes after the garment and the window have been let go.
        gLibrary.displayUnit = keptUnit;
        gLibrary.workMode = keptMode;
        if (page) page->hide();
        gLibrary.DeselectAll();
        if (editor) VstTest::ReleaseGarment(*editor);
        VstTest::SharedWindow::Done();
        gLibrary.ClearAll();
        InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }
    // Runs once after the last test of the suite; until then the tests hand the same window on to
    // each other.
    static void TearDownTestSuite() { VstTest::SharedWindow::Release(); }

    Pattern* NewPattern(float x)
    {
        return VstTest::AddRectanglePattern(*editor, fabric, x, 0, 100, 100);
    }
    // The line goes into the pattern twice, as a child and in its list of inner shapes. The caller
    // gets a plain pointer for checking and must not delete it.
    Shape2D* InnerLine(Pattern* pattern)
    {
        auto* line = new Shape2D({{10, 10}, {40, 10}}, nullptr, false, false, true);
        pattern->AddChild(line);
        pattern->innerShapes.push_back(line);
        return line;
    }
    // Through the panel, which picks this page in sketch mode.
    void Show(const std::vector<Element*>& list)
    {
        // The mode must be set before the call, because the panel chooses its page by it.
        gLibrary.workMode = 2;
        window->ChangePropertyWidget(list, true);
    }
    // Enters a value as a user would, with real key events, so the box's own limits and commit
    // handling take part. Keys need the focus, hence the wait for it.
    void Type(QDoubleSpinBox* box, const char* text)
    {
        box->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(box->hasFocus());
        // With the old number selected, the typed text replaces it; otherwise the digits would be
        // inserted into it.
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    size_t Steps() const { return editor->undoStack.size(); }

    // Being a member, it is built before SetUp and destroyed after TearDown, so it spans the
    // filling of the version info.
    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<ConverterRunner> previousConverter;
    Vestoria* window = nullptr;
    PatternEditor* editor = nullptr;
    Fabric* fabric = nullptr;
    SketchPropertyWidget* page = nullptr;
    int keptUnit = 4;
    int keptMode = 0;
};

TEST_F(SketchPage, TheThicknessRangeIsTakenInTheUnitOfTheFillAndNeverGoesBelowWhatTheStrokeKeeps)
{
    Shape2D* line = InnerLine(NewPattern(0));
    // The limits and the typed text are in the display unit, the stored width in millimetres. For
    // unit 2, typing 0.1 must store 0.1 * 25.4 = 2.54.
    struct Case {
        int unit;
        double minimum, maximum;
        const char* typed;
        float stored; // mm
    } cases[] = {
        {4, 1.0, 10.0, "2", 2.0f},  // millimetres
        {3, 0.1, 1.0, "0.3", 3.0f}, // centimetres
        {2, 0.04, 10.0 / 25.4, "0.1", 2.54f},
    };
    size_t steps = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        gLibrary.displayUnit = c.unit;
        // The page is filled again after the unit changes, since the range is taken during the
        // fill.
        Show({line});
        ASSERT_FALSE(page->isHidden());
        QDoubleSpinBox* box = page->thickness->doubleSpinBox;
        EXPECT_EQ(box->decimals(), 2);
        EXPECT_NEAR(box->minimum(), c.minimum, 1e-9);
        // The box keeps two decimals, so 10 / 25.4 = 0.3937 may stand as 0.39; the tolerance of
        // half a hundredth allows for that. The minimum is rounded up instead: 0.04 * 25.4 =
        // 1.016, while 0.03 would give 0.762, less than 1 mm.
        EXPECT_NEAR(box->maximum(), c.maximum, 0.005);
        // Below the least the box gives its least, which the stroke keeps.
        EXPECT_GE(box->minimum() * double(gLibrary.FromDisplayUnit(1.0f)), 1.0 - 1e-6);
        Type(box, c.typed);
        EXPECT_NEAR(line->StrokeWidth, c.stored, 1e-4f);
        EXPECT_EQ(Steps(), ++steps);
    }
    // Takes back only the last entry: 2.54 returns to the 3.0 of the case before.
    editor->Undo();
    EXPECT_NEAR(line->StrokeWidth, 3.0f, 1e-4f);
}

TEST_F(SketchPage, TheLineTypeWritesEveryShapeAndTwinAndAColourDragIsOneStep)
{
    Pattern* a = NewPattern(0);
    Pattern* b = NewPattern(200);
    Shape2D* line = InnerLine(a);
    Shape2D* twin = InnerLine(b);
    // Linked after both lines exist, and the next assertion checks that they became twins. Only
    // the first line is shown to the page, so a change in the second can come only through this
    // link.
    a->LinkTwin(b);
    ASSERT_EQ(line->GetTwin(), twin);
    Show({line});
    QComboBox* type = page->lineType->comboBox;
    ASSERT_EQ(type->count(), 2);
    EXPECT_EQ(type->itemText(1), "Dotted Line");
    type->setCurrentIndex(1);
    EXPECT_EQ(line->GetLineType(), 1);
    EXPECT_EQ(twin->GetLineType(), 1);
    ASSERT_EQ(Steps(), 1u);
    editor->Undo();
    EXPECT_EQ(line->GetLineType(), 0);
    EXPECT_EQ(twin->GetLineType(), 0);
    // Brings the line type step back, so the colour drag below has to raise the count from 1 to 2.
    editor->Redo();

    const QColor before = line->GetStrokeColor();
    Show({line});
    STColorSpectrum* spectrum = page->color->Spectrum()->spectrum;
    // Two colour changes, the first flagged true and the last false, make up one drag. They add
    // one step, and its undo returns to the colour before red, not to red.
    spectrum->OnChangeCurrentColor(QColor(255, 0, 0), true);
    spectrum->OnChangeCurrentColor(QColor(0, 0, 255), false);
    EXPECT_EQ(line->GetStrokeColor(), QColor(0, 0, 255));
    EXPECT_EQ(twin->GetStrokeColor(), QColor(0, 0, 255));
    ASSERT_EQ(Steps(), 2u);
    editor->Undo();
    EXPECT_EQ(line->GetStrokeColor(), before);
    EXPECT_EQ(twin->GetStrokeColor(), before);
}

TEST_F(SketchPage, AMeshShowsItsIdNameAndTypeAndAColourWithoutAShapeRecordsNothing)
{
    Shape shape;
    auto* triangles = new IndexedMesh(&shape, IndexedMesh::TRIANGLE);
    shape.meshes.push_back(triangles);
    MatShape render;
    auto* mesh = new MatMesh(&render, triangles, nullptr);
    render.meshes.push_back(mesh);
    ASSERT_NE(mesh, nullptr);
    mesh->SetName(QStringLiteral("Body"));
    Show({mesh});
    ASSERT_FALSE(page->isHidden());
    EXPECT_EQ(page->id->lineEdit->text(), QString::number(mesh->GetId()));
    EXPECT_EQ(page->name->lineEdit->text(), "Body");
    EXPECT_EQ(page->type->lineEdit->text(), "TRIANGLE");
    EXPECT_FALSE(page->type->isHidden());
    // The mesh has no stroke width or line type to edit, so those rows are hidden while the colour
    // stays visible.
    EXPECT_TRUE(page->thickness->OwnerRow()->isHidden());
    EXPECT_TRUE(page->lineType->OwnerRow()->isHidden());
    EXPECT_FALSE(page->color->isHidden());

    STColorSpectrum* spectrum = page->color->Spectrum()->spectrum;
    spectrum->OnChangeCurrentColor(QColor(255, 0, 0), true);
    EXPECT_EQ(Steps(), 0u);

    // Typed text in "Type" is not applied anywhere.
    page->type->lineEdit->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(page->type->lineEdit->hasFocus());
    QTest::keyClicks(page->type->lineEdit, "X");
    QTest::keyClick(page->type->lineEdit, Qt::Key_Return);
    EXPECT_EQ(Steps(), 0u);

    page->SetElements({});
    EXPECT_TRUE(page->isHidden());
    // Empties the panel while the mesh still exists: shape and render are locals of this test and
    // are destroyed before TearDown runs.
    window->ChangePropertyWidget({}, true);
}

} // namespace
