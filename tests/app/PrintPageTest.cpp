// The print page in the real main window: the face on every print and its
// mirrored twin as one step of the rebuild-prints level, the texture rows on
// the prints' own fabrics (shown only with a front colour texture, sized in
// the display unit), and the material reset whose step gives back both the
// material and the selection.
#include "SharedWindow.h"
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/Vestoria.h"
#include "app/properties/PageMaterial.h"
#include "app/properties/PrintTexturePropertyWidget.h"
#include "app/properties/STCheckbox.h"
#include "app/properties/STComboBox.h"
#include "app/properties/STDoubleSpinbox.h"
#include "app/widgets/STPropertyItem.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace Sartorine;

// Stands in for the real converter, so no test here depends on one being installed or starts one.
class AbsentConverterForPrintPage : public ConverterRunner {
public:
    bool IsAvailable() const override { return false; }
    bool Start(const QString&, const QString&) override { return false; }
};

// The tests share one main window, so SetUp swaps process-wide state (settings folder, converter,
// display unit) and TearDown puts it back. Tests add prints with NewPrint, give them a texture
// with Textured, and fill the page through the window with Show or directly with SetElements.
class PrintPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillStartupVersionInfo(VersionInfo::Instance());
        // QSettings offers no way to ask for its current path, so the usual configuration folder
        // is noted here for TearDown to set again.
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // Comes before the window is fetched, because setPath does not move QSettings objects that
        // already exist.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           VstTest::MakeScratchFolder());
        // The converter in place until now is handed back and owned by the fixture until TearDown
        // reinstalls it.
        previousConverter = InstallConverter(std::make_unique<AbsentConverterForPrintPage>());
        gLibrary.Initialize();
        keptUnit = gLibrary.displayUnit;
        window = &VstTest::SharedWindow::Get(VstTest::SharedWindow::Editor::Window,
                                             VstTest::SharedWindow::Show::Shown);
        editor = gLibrary.GetPatternEditor();
        ASSERT_NE(editor, nullptr);
        fabric = new Fabric(QStringLiteral("Denim"));
        gLibrary.AddFabric(fabric, false);
        window->RebuildFabricList();
        // The cast gives null if page 7 is of another type, and the assertion then stops the test
        // before it uses the page.
        page = dynamic_cast<PrintTexturePropertyWidget*>(window->PropertyPage(7));
        ASSERT_NE(page, nullptr);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void TearDown() override
    {
        gLibrary.displayUnit = keptUnit;
        gLibrary.DeselectAll();
        // TearDown also runs after an assertion in SetUp has failed, when there may be no editor
        // yet. The undo steps go before the garment whose elements they were recorded on.
        if (editor) {
            editor->ClearUndoStack();
            VstTest::ReleaseGarment(*editor);
        }
        // These textures are also listed in gLibrary.textures, so the materials let go of them
        // before the library is cleared.
        for (Fabric* f : textured) f->front->SetTextureOfType(nullptr, 0);
        VstTest::SharedWindow::Done();
        gLibrary.ClearAll();
        InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }
    // The window outlives the single tests and is released once, after the last of them.
    static void TearDownTestSuite() { VstTest::SharedWindow::Release(); }

    // Puts a 20 by 10 print on a new 100 by 100 pattern, at (x + 50, 50). Callers pass x as 0 and
    // 200, which keeps the two patterns apart. The print is entered both in the pattern's print
    // list and as its child.
    PrintTexture* NewPrint(float x)
    {
        Pattern* pattern = VstTest::AddRectanglePattern(*editor, fabric, x, 0, 100, 100);
        auto* print = new PrintTexture(pattern, 20, 10, Vector2(x + 50, 50));
        pattern->printTextures->push_back(print);
        pattern->AddChild(print);
        return print;
    }
    // The print's own fabric with a colour texture of width x height mm.
    Fabric* Textured(PrintTexture* print, float width, float height)
    {
        Fabric* own = print->GetFabric();
        auto* texture = new Texture;
        texture->Reset();
        gLibrary.textures.push_back(texture);
        own->front->SetTextureOfType(texture, 0);
        own->SetFaceTextureSize(0, Vector2(width, height));
        textured.push_back(own);
        return own;
    }
    // Goes through the main window as a selection does, whereas page->SetElements fills the page
    // alone.
    void Show(const std::vector<Element*>& list) { window->ChangePropertyWidget(list, true); }
    void Type(QDoubleSpinBox* box, const char* text)
    {
        box->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(box->hasFocus());
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    size_t Steps() const { return editor->undoStack.size(); }
    int TopLevel() const
    {
        return editor->undoStack.empty() ? -1 : editor->undoStack.back()->GetUpdateLevel();
    }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<ConverterRunner> previousConverter;
    Vestoria* window = nullptr;
    PatternEditor* editor = nullptr;
    Fabric* fabric = nullptr;
    PrintTexturePropertyWidget* page = nullptr;
    std::vector<Fabric*> textured;
    int keptUnit = 4;
};

TEST_F(PrintPage, TheFaceWritesThePrintAndItsTwinAsOneStepAndTheWheelNeverChangesIt)
{
    PrintTexture* print = NewPrint(0);
    PrintTexture* twin = NewPrint(200);
    // Prints are twins through their patterns.
    dynamic_cast<Pattern*>(print->GetOwnerPattern())
        ->LinkTwin(dynamic_cast<Pattern*>(twin->GetOwnerPattern()));
    ASSERT_EQ(print->GetTwin(), twin);
    ASSERT_NE(print->GetFabric(), nullptr);
    Show({print});
    ASSERT_FALSE(page->isHidden());
    QComboBox* face = page->faceCombo->comboBox;
    ASSERT_EQ(face->count(), 3);
    EXPECT_EQ(face->currentText(), "Front");

    // A wheel notch over the row is kept from the combo box.
    QWheelEvent wheel(QPointF(5, 5), face->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // An angle of -120 is one notch down, which would move an ordinary combo box on to its next
    // entry.
    QApplication::sendEvent(face, &wheel);
    EXPECT_EQ(print->GetFace(), int(PrintTexture::FrontSide));
    EXPECT_EQ(Steps(), 0u);

    // Changing the index emits the same signal as a user's choice. Only the print is on the page,
    // yet its twin changes with it, and a single undo returns both to the front.
    face->setCurrentIndex(2);
    EXPECT_EQ(print->GetFace(), int(PrintTexture::BackSide));
    EXPECT_EQ(twin->GetFace(), int(PrintTexture::BackSide));
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(TopLevel(), 5);
    editor->Undo();
    EXPECT_EQ(print->GetFace(), int(PrintTexture::FrontSide));
    EXPECT_EQ(twin->GetFace(), int(PrintTexture::FrontSide));
    editor->Redo();
    EXPECT_EQ(twin->GetFace(), int(PrintTexture::BackSide));

    // What nothing is connected to writes directly, without a step.
    page->OnRenderTypeChanged(0);
    EXPECT_EQ(print->GetFace(), 0);
    EXPECT_EQ(Steps(), 1u);
}

TEST_F(PrintPage, TheTextureRowsNeedAFrontTextureAndWorkInTheDisplayUnitOfTheFill)
{
    PrintTexture* plain = NewPrint(0);
    PrintTexture* print = NewPrint(200);
    Show({plain});
    EXPECT_TRUE(page->textureTransformGroup->isHidden());
    // A selection that starts with something else leaves the rows alone.
    Show({print});
    // The texture arrives after the page was filled, so the rows are still hidden. The next fill
    // starts with a fabric and must leave them so, although the print behind it now qualifies.
    Fabric* own = Textured(print, 250, 50);
    page->SetElements({fabric, print});
    EXPECT_TRUE(page->textureTransformGroup->isHidden());

    gLibrary.displayUnit = 3; // centimetres
    Show({print});
    EXPECT_FALSE(page->textureTransformGroup->isHidden());
    EXPECT_EQ(page->width->label->text(), "Width (cm)");
    // The fabric stores millimetres and the box shows the display unit with two decimals: 250 mm
    // reads 25.00 in centimetres.
    EXPECT_EQ(page->width->doubleSpinBox->text(), "25.00");
    // The unit is taken again at the next fill: label and value agree.
    gLibrary.displayUnit = 4; // millimetres
    Show({print});
    EXPECT_EQ(page->width->label->text(), "Width (mm)");
    EXPECT_EQ(page->width->doubleSpinBox->text(), "250.00");

    // Locked, a width edit changes the height too, shown at once.
    own->SetFrontTextureAspectLocked(true);
    Show({print});
    // The lock keeps the ratio of 250 to 50, so a width of 500 makes the height 100. Both changes
    // share one undo step, and the height box follows without another Show.
    Type(page->width->doubleSpinBox, "500");
    EXPECT_FLOAT_EQ(own->GetFrontTextureWidth(), 500.0f);
    EXPECT_FLOAT_EQ(own->GetFrontTextureHeight(), 100.0f);
    EXPECT_EQ(page->height->doubleSpinBox->value(), 100.0);
    ASSERT_EQ(Steps(), 1u);
    EXPECT_EQ(TopLevel(), 0);

    // Full turns are dropped and the sign is kept: 360 and -360 are stored as 0, while -90 stays
    // -90 and does not become 270.
    struct AngleCase {
        const char* typed;
        float stored;
    } angles[] = {{"360", 0.0f}, {"-360", 0.0f}, {"-90", -90.0f}};
    for (const AngleCase& c : angles) {
        Type(page->angle->doubleSpinBox, c.typed);
        EXPECT_FLOAT_EQ(own->GetFrontTextureAngle(), c.stored) << c.typed;
    }
}

TEST_F(PrintPage, TheResetRemovesTheFrontTextureAndItsUndoBringsItAndTheSelectionBack)
{
    PrintTexture* a = NewPrint(0);
    PrintTexture* b = NewPrint(200);
    // Default materials: nothing to reset, nothing recorded.
    Show({a, b});
    page->resetButton->click();
    EXPECT_EQ(Steps(), 0u);

    Fabric* own = Textured(a, 100, 50);
    // Kept to show that undo brings back this very texture object and not a copy.
    Texture* texture = own->front->FindTextureByType(0);
    // Only one of the two shown prints is selected, so the checks below can tell the selection
    // from the page's list.
    a->Select();
    Show({a, b});
    ASSERT_FALSE(page->textureTransformGroup->isHidden());
    // A real mouse click on the visible button. The rows hide at once, without another Show,
    // because the front texture they need is gone.
    QTest::mouseClick(page->resetButton, Qt::LeftButton);
    EXPECT_EQ(own->front->FindTextureByType(0), nullptr);
    EXPECT_TRUE(page->textureTransformGroup->isHidden());
    ASSERT_EQ(Steps(), 1u);
    EXPECT_TRUE(a->IsSelected());
    editor->Undo();
    EXPECT_EQ(own->front->FindTextureByType(0), texture);
    EXPECT_TRUE(a->IsSelected());
    // Redo removes the texture again and, like the reset and its undo, leaves the first print
    // selected.
    editor->Redo();
    EXPECT_EQ(own->front->FindTextureByType(0), nullptr);
    EXPECT_TRUE(a->IsSelected());
}

TEST_F(PrintPage, AnEmptyListHidesThePageAndThePrintsTextureCannotBeDeletedHere)
{
    PrintTexture* print = NewPrint(0);
    Show({print});
    EXPECT_FALSE(page->isHidden());
    ASSERT_NE(page->materialPage->textureRow, nullptr);
    // isHidden reads the button's own state, so the check does not depend on whether the page
    // around it is on screen.
    EXPECT_TRUE(page->materialPage->textureRow->btDelete->isHidden());
    page->SetElements({});
    EXPECT_TRUE(page->isHidden());
}

} // namespace
