// The fabric page in the real property dock: reached through the window's
// page switch, it shows the first fabric's values, and its name, opacity,
// reset, "Use same material as front", preset and colour edits are each one
// undo step over every selected fabric.
#include "SharedWindow.h"
#include "WidgetPictureColours.h"
#include "app/mainwindow/ConverterRunner.h"
#include "app/mainwindow/Vestoria.h"
#include "app/properties/FabricPropertyWidget.h"
#include "app/properties/PageMaterial.h"
#include "app/properties/PagePhysical.h"
#include "app/widgets/STColorSliderSets.h"
#include "app/widgets/STColorSpectrum.h"
#include "core/DialogMessageBox.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "support/ScriptedFileDialogs.h"
#include "support/TestSeams.h"
#include "app/properties/STPropertyWidget.h"
#include "app/widgets/STColorPalette.h"
#include "app/widgets/STColorPicker.h"
#include "app/widgets/STPropertyItem.h"
#include "app/widgets/STTabWidget.h"
#include "graphics/Material.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTabWidget>
#include <QToolButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using namespace Sartorine;

// Reports no converter and refuses to start one, so the window behaves the same on every machine
// and the tests launch no outside process.
class AbsentConverterForFabricPage : public ConverterRunner {
public:
    bool IsAvailable() const override { return false; }
    bool Start(const QString&, const QString&) override { return false; }
};

// Runs the page inside a main window that the tests of the suite share. SetUp redirects settings
// and converter, fills the library and fetches the page; TearDown undoes this. The window outlives
// each test, so a test that changes lasting widget state, such as the chosen tab, has to put it
// back.
class FabricPage : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillStartupVersionInfo(VersionInfo::Instance());
        // QSettings has no getter for its path, so the standard configuration folder is remembered
        // as the path to go back to.
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        // setPath affects only QSettings objects created afterwards, so it comes before the window
        // is fetched. Settings written by the tests then land in a scratch folder and not in the
        // user's own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, VstTest::MakeScratchFolder());
        // The runner that was installed before is handed back here and held by the fixture until
        // TearDown installs it again.
        previousConverter = InstallConverter(std::make_unique<AbsentConverterForFabricPage>());
        gLibrary.Initialize();
        window = &VstTest::SharedWindow::Get();
        editor = gLibrary.GetPatternEditor();
        // A failed assertion in SetUp skips the test body but not TearDown, which is why TearDown
        // checks the editor before using it.
        ASSERT_NE(editor, nullptr);
        // Page 3 of the dock is the fabric page. The cast gives null if the pages are reordered,
        // and the assertion below then stops the test before it uses the page.
        page = dynamic_cast<FabricPropertyWidget*>(window->PropertyPage(3));
        ASSERT_NE(page, nullptr);
    }
    void TearDown() override
    {
        // The steps are dropped before the library is emptied, so none is left that refers to a
        // fabric already gone.
        if (editor) editor->ClearUndoStack();
        VstTest::SharedWindow::Done();
        gLibrary.ClearAll();
        InstallConverter(std::move(previousConverter));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }
    // Runs once after the last test of the suite; the single tests only call Done and keep the
    // window.
    static void TearDownTestSuite() { VstTest::SharedWindow::Release(); }

    // The new fabric is also selected, so a test that wants one left out has to call Deselect.
    // Adding it leaves no undo step, as the counts after the first edit show, and the test does
    // not delete it.
    Fabric* NewFabric(const QString& name)
    {
        auto* fabric = new Fabric(name);
        gLibrary.AddFabric(fabric, false);
        fabric->Select();
        return fabric;
    }
    // Goes through the window's own page switch instead of filling the page directly. The first
    // entry of the list supplies the values shown.
    void Show(const std::vector<Element*>& list) { window->ChangePropertyWidget(list, false); }
    size_t Steps() const { return editor->undoStack.size(); }

    // As a member it is constructed before SetUp fills in the version info and destroyed after
    // TearDown.
    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<ConverterRunner> previousConverter;
    Vestoria* window = nullptr;
    PatternEditor* editor = nullptr;
    FabricPropertyWidget* page = nullptr;
};

TEST_F(FabricPage, TheDockShowsTheFirstFabricAndANameEditRenamesItsFacesInOneStep)
{
    Fabric* a = NewFabric("Denim");
    Fabric* b = NewFabric("Silk");
    // Both get the same opacity, so the row is not mixed and has a single value to show.
    a->SetOpacity(30);
    b->SetOpacity(30);
    Show({a, b});
    EXPECT_EQ(window->propertyStack->currentIndex(), 3);
    EXPECT_EQ(page->nameRow->lineEdit->text(), "Denim");
    // 30 is stored as 0.29999998 and reads back 30, not 29.
    EXPECT_EQ(page->opacityRow->spinBox->value(), 30);
    // The face materials' own opacity row is the fabric's, not theirs.
    EXPECT_TRUE(page->frontPage->opacityRow->OwnerRow()->isHidden());
    // A list led by something else shows the page and leaves the rows.
    Material stranger;
    // The first entry is a material and not a fabric, so the page keeps what it had. The rename
    // below still reaches both a and b, which shows that the earlier list stays in force along
    // with the text.
    page->SetElements({&stranger, b});
    EXPECT_EQ(page->nameRow->lineEdit->text(), "Denim");

    page->nameRow->lineEdit->setFocus();
    page->nameRow->lineEdit->selectAll();
    QTest::keyClicks(page->nameRow->lineEdit, "Wool");
    QTest::keyClick(page->nameRow->lineEdit, Qt::Key_Return);
    EXPECT_EQ(a->GetFabricName(), "Wool");
    EXPECT_EQ(b->GetFabricName(), "Wool");
    // The face's name is derived from the fabric's, so a rename has to carry it along, and undo
    // has to take it back as well.
    EXPECT_EQ(a->front->name, "Wool_FRONT");
    ASSERT_EQ(Steps(), 1u);
    editor->Undo();
    EXPECT_EQ(a->GetFabricName(), "Denim");
    EXPECT_EQ(b->GetFabricName(), "Silk");
    EXPECT_EQ(a->front->name, "Denim_FRONT");
}

TEST_F(FabricPage, UncheckingSameAsFrontSeparatesTheBackOfEverySelectedFabricInOneStep)
{
    Fabric* a = NewFabric("A");
    Fabric* b = NewFabric("B");
    Show({a, b});
    PageMaterial* back = page->backPage;
    ASSERT_NE(back->sameAsFrontRow, nullptr);
    // A new fabric shares its front: the box is checked, back is null, and the back's colour row
    // is disabled because there is no separate face to edit.
    EXPECT_TRUE(back->sameAsFrontRow->checkBox->isChecked());
    EXPECT_FALSE(back->colorRow->isEnabled());
    back->sameAsFrontRow->checkBox->click();
    EXPECT_TRUE(a->separateBack);
    EXPECT_TRUE(b->separateBack);
    EXPECT_NE(a->back, nullptr);
    EXPECT_TRUE(back->colorRow->isEnabled());
    ASSERT_EQ(Steps(), 1u);
    editor->Undo();
    EXPECT_FALSE(a->separateBack);
    EXPECT_FALSE(b->separateBack);
    // Undo removes the face that the click created, so code that reads back must allow for null
    // again after an undo.
    EXPECT_EQ(a->back, nullptr);
    editor->Redo();
    EXPECT_TRUE(a->separateBack && b->separateBack);

    // A fabric whose back is already its own keeps it: only the shared one
    // gets a copy of its front.
    editor->ClearUndoStack();
    // Face index 1 is the back. Now a shares its front while b has its own back, and since a comes
    // first the box shows checked.
    a->SetSeparateFace(false, 1);
    b->back->SetShininess(99);
    // The pointer is kept to prove that b's back is the very same object, and not a fresh copy
    // that happens to hold equal values.
    FaceMaterial* own = b->back;
    Show({a, b});
    back->sameAsFrontRow->checkBox->click();
    EXPECT_TRUE(a->separateBack);
    EXPECT_EQ(b->back, own);
    EXPECT_EQ(b->back->GetShininess(), 99);
    EXPECT_EQ(Steps(), 1u);
}

// Filling the page shows only the material tab on top; the others show
// their fabric's faces when their tab is chosen.
TEST_F(FabricPage, OnlyTheCurrentMaterialTabIsShown)
{
    Fabric* a = NewFabric("A");
    a->SetSeparateFace(true, 1);
    a->back->SetShininess(77);
    QTabWidget* tabs = page->materialTabs->TabWidget();
    // The window is shared, so another test may have left a different tab on top.
    tabs->setCurrentIndex(0);
    Show({a});
    const auto shown = [&] {
        std::vector<bool> v;
        for (PageMaterial* p : {page->frontPage, page->backPage, page->sidePage})
            v.push_back(p->isVisibleTo(tabs));
        // isVisibleTo asks whether the page would show if the tab widget did, so the answer does
        // not depend on the window being on screen.
        return v;
    };
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
    tabs->setCurrentIndex(1);
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false}));
    // The back's 77 must be there as soon as its tab is chosen, although the page was filled while
    // the front tab was on top.
    EXPECT_EQ(page->backPage->shininessRow->spinBox->value(), 77);
    Show({a});
    EXPECT_EQ(shown(), (std::vector<bool>{false, true, false})) << "the tab chosen stays on top";
    // Leaves the front tab on top for the next test that uses the window.
    tabs->setCurrentIndex(0);
}

TEST_F(FabricPage, ResetSharesADifferingSeparateBackAndUndoSeparatesItAgain)
{
    Fabric* a = NewFabric("A");
    a->SetSeparateFace(true, 1);
    // A shininess of 90 marks this back, so undo can be told from merely separating again with a
    // copy of the front.
    a->back->SetShininess(90);
    Show({a});
    QTest::mouseClick(page->materialReset, Qt::LeftButton);
    EXPECT_FALSE(a->separateBack);
    ASSERT_EQ(Steps(), 1u);
    editor->Undo();
    EXPECT_TRUE(a->separateBack);
    ASSERT_NE(a->back, nullptr);
    EXPECT_EQ(a->back->GetShininess(), 90);
    // Nothing differs from the default: no step.
    editor->ClearUndoStack();
    Fabric* plain = NewFabric("Plain");
    // Deselected as well as left out of the list, so that only the untouched fabric is in play for
    // the second reset.
    a->Deselect();
    Show({plain});
    QTest::mouseClick(page->materialReset, Qt::LeftButton);
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(FabricPage, APresetFileReachesEverySelectedFabricInOneStepAndABadOneNone)
{
    std::vector<Fabric*> f{NewFabric("A"), NewFabric("B"), NewFabric("C")};
    PatternPhysicalProperty preset;
    preset.density = 0.0007f;
    preset.stretchWeft = 12345.0f;
    const QString folder = VstTest::MakeScratchFolder();
    const QString path = folder + "/Heavy.PSP";
    ASSERT_TRUE(SavePhysicalPropertyPreset(preset, path));
    Show({f[0], f[1], f[2]});
    ASSERT_TRUE(page->LoadPhysicalPreset(path));
    for (Fabric* fabric : f) {
        EXPECT_FLOAT_EQ(fabric->GetDensity(), 0.0007f);
        EXPECT_FLOAT_EQ(fabric->GetStretchWeft(), 12345.0f);
    }
    ASSERT_EQ(Steps(), 1u);
    editor->Undo();
    // New fabrics start with the density of a default PatternPhysicalProperty, so that is what
    // undo must return to.
    for (Fabric* fabric : f) EXPECT_FLOAT_EQ(fabric->GetDensity(), PatternPhysicalProperty().density);

    QFile damaged(folder + "/Bad.PSP");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("not a preset");
    damaged.close();
    // A message box would otherwise wait for a click that never comes. The empty presenter lets
    // the call return, and the previous one is put back right after it.
    const auto kept = DialogMessageBox::SetPresenter([](DialogMessageBox&) {});
    editor->ClearUndoStack();
    // The damaged file must be rejected before the first fabric is written: no value changes on
    // any of the three, and no empty step is recorded.
    EXPECT_FALSE(page->LoadPhysicalPreset(folder + "/Bad.PSP"));
    DialogMessageBox::SetPresenter(kept);
    EXPECT_EQ(Steps(), 0u);
    for (Fabric* fabric : f) EXPECT_FLOAT_EQ(fabric->GetDensity(), PatternPhysicalProperty().density);
}

TEST_F(FabricPage, ASpectrumDragIsOneStepWhoseRedoGivesTheReleaseColour)
{
    Fabric* a = NewFabric("A");
    Fabric* b = NewFabric("B");
    const QColor before = a->front->GetBaseColor();
    Show({a, b});
    STColorSpectrum* spectrum = page->frontPage->colorRow->Spectrum()->spectrum;
    // The true flag starts a new edit and the false calls continue it, as a press followed by
    // moves would. Three colours therefore make one step.
    spectrum->OnChangeCurrentColor(QColor(255, 0, 0), true);
    spectrum->OnChangeCurrentColor(QColor(128, 0, 128), false);
    spectrum->OnChangeCurrentColor(QColor(0, 0, 255), false);
    EXPECT_EQ(a->front->GetBaseColor(), QColor(0, 0, 255));
    EXPECT_EQ(b->front->GetBaseColor(), QColor(0, 0, 255));
    ASSERT_EQ(Steps(), 1u);
    editor->Undo();
    // Undo goes to the colour before the press, and redo goes straight to the last colour, blue,
    // not to the red the drag began with.
    EXPECT_EQ(a->front->GetBaseColor(), before);
    EXPECT_EQ(b->front->GetBaseColor(), before);
    editor->Redo();
    EXPECT_EQ(a->front->GetBaseColor(), QColor(0, 0, 255));
    EXPECT_EQ(b->front->GetBaseColor(), QColor(0, 0, 255));
}

// The colour rows build their spectrum panel when it is first opened: a row
// given its fabric long before must show that colour there, and the late
// panel must still edit the fabric.
TEST_F(FabricPage, ASpectrumOpenedForTheFirstTimeShowsTheFabricsColourAndEditsIt)
{
    Fabric* a = NewFabric("A");
    const QColor given(10, 200, 30);
    a->front->SetBaseColor(given);
    // A page of its own is needed, because the shared window's colour rows may already have built
    // their panels in another test. It is destroyed at the end of the test body, before TearDown
    // empties the library.
    FabricPropertyWidget fresh(nullptr);
    fresh.resize(320, 900);
    fresh.SetElements({a});
    fresh.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh));
    auto* row = fresh.frontPage->colorRow;
    // SpectrumIfBuilt only looks and gives null while no panel exists, so the check itself does
    // not build the panel.
    ASSERT_EQ(row->SpectrumIfBuilt(), nullptr);
    QTest::mousePress(row->lbOpen, Qt::LeftButton);
    STColorSpectrumContainer* panel = row->SpectrumIfBuilt();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->spectrum->preview->Color(), given);
    QList<int> shown;
    for (QSpinBox* box : panel->spectrum->rgbSet->findChildren<QSpinBox*>()) shown << box->value();
    // The order in which the boxes are found need not be red, green, blue, so the numbers are
    // sorted: 10, 200, 30 becomes 10, 30, 200.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (QList<int>{10, 30, 200}));
    // Shows that the late panel is connected to the edit path and not just painted in the right
    // colour.
    panel->spectrum->OnChangeCurrentColor(QColor(0, 0, 255), true);
    EXPECT_EQ(a->front->GetBaseColor(), QColor(0, 0, 255));
    EXPECT_EQ(Steps(), 1u);
    // A colour shown after the panel is built reaches it too.
    Fabric* b = NewFabric("B");
    b->front->SetBaseColor(QColor(90, 80, 70));
    fresh.SetElements({b});
    EXPECT_EQ(panel->spectrum->preview->Color(), QColor(90, 80, 70));
}

TEST_F(FabricPage, WithoutTheAdvancedShaderTheNormalMapRowsAreNotBuilt)
{
    // The window's 3D view has made no shader program here.
    EXPECT_FALSE(page->frontPage->HasNormalMapRows());
    // The row pointer stays null when the row is not built, so code that touches it has to check
    // first. The desaturation row shows that the rest of the page is still there.
    EXPECT_EQ(page->frontPage->bumpRow, nullptr);
    EXPECT_NE(page->frontPage->desaturationRow, nullptr);
}

TEST_F(FabricPage, AFabricFileSavesFromTheFirstAndOpensIntoEverySelectedFabricAsOneStep)
{
    Fabric* a = NewFabric("Denim");
    // Density and shininess are set away from their defaults, one on the fabric and one on its
    // front face, so the reopened file must carry both parts.
    a->SetDensity(0.0009f);
    a->front->SetShininess(77);
    const QString folder = VstTest::MakeScratchFolder();
    VstTest::ScriptedFileDialogs dialogs;
    dialogs.Choose(folder + "/Denim.zfab");
    Show({a});
    QTest::mouseClick(page->fabricSave, Qt::LeftButton);
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    // The proposed path ends in the fabric's name, so the user is offered a file name and not just
    // a folder.
    EXPECT_TRUE(dialogs.Shown()[0].folder.endsWith("Denim.zfab"));
    ASSERT_TRUE(QFileInfo::exists(folder + "/Denim.zfab"));
    // Opens the same store as the page, under the organisation name filled in by SetUp, and reads
    // from the scratch folder. The remembered folder is kept with its trailing slash.
    QSettings store(VersionInfo::Instance().GetOrganizationName(), "Path");
    EXPECT_EQ(store.value("CurrentFabricFilePath").toString(), folder + "/");

    a->Deselect();
    Fabric* b = NewFabric("B");
    Fabric* c = NewFabric("C");
    dialogs.Choose(folder + "/Denim.zfab");
    Show({b, c});
    QTest::mouseClick(page->fabricOpen, Qt::LeftButton);
    for (Fabric* fabric : {b, c}) {
        EXPECT_FLOAT_EQ(fabric->GetDensity(), 0.0009f);
        EXPECT_EQ(fabric->front->GetShininess(), 77);
    }
    EXPECT_EQ(b->GetFabricName(), "B"); // a fabric keeps its name
    ASSERT_EQ(Steps(), 1u);
    editor->Undo();
    // The 77 came from the file, so after undo neither fabric may still have it.
    for (Fabric* fabric : {b, c}) EXPECT_NE(fabric->front->GetShininess(), 77);

    // A damaged file: the reader says so, nothing changes, no step.
    QFile damaged(folder + "/Bad.zfab");
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("PK not a fabric");
    damaged.close();
    const auto kept = DialogMessageBox::SetPresenter([](DialogMessageBox&) {});
    editor->ClearUndoStack();
    dialogs.Choose(folder + "/Bad.zfab");
    // The page still shows b and c, so a partial read would be seen in their values or names.
    QTest::mouseClick(page->fabricOpen, Qt::LeftButton);
    DialogMessageBox::SetPresenter(kept);
    EXPECT_EQ(Steps(), 0u);
    EXPECT_NE(b->front->GetShininess(), 77);
    EXPECT_EQ(b->GetFabricName(), "B");
}

TEST_F(FabricPage, AnImageThatGivesNoTextureChangesNothingAndSaysSo)
{
    Fabric* a = NewFabric("A");
    Fabric* b = NewFabric("B");
    const QString folder = VstTest::MakeScratchFolder();
    QFile junk(folder + "/weave.png");
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no picture here");
    junk.close();
    QStringList messages;
    // The presenter collects the text and returns at once. It refers to the local list, so it must
    // be replaced by the previous one before that list goes out of scope.
    const auto kept = DialogMessageBox::SetPresenter([&](DialogMessageBox& box) { messages << box.GetText(); });
    Show({a, b});
    // Emits the row's signal as if a file had been chosen, which leaves the file dialog out of the
    // test.
    Q_EMIT page->frontPage->textureRow->ImageChanged(folder + "/weave.png");
    DialogMessageBox::SetPresenter(kept);
    // One message in total, although the image was meant for two fabrics.
    EXPECT_EQ(messages, QStringList{"The image file cannot be used as a texture."});
    EXPECT_EQ(Steps(), 0u);
    EXPECT_TRUE(a->front->textures.empty());
    EXPECT_TRUE(b->front->textures.empty());
    // A file that cannot be opened: nothing, not even a message.
    Q_EMIT page->frontPage->textureRow->ImageChanged(folder + "/missing.png");
    EXPECT_EQ(Steps(), 0u);
}

TEST_F(FabricPage, APaletteAcceptedIsOneStepFromTheOpeningColourAndCancelledNone)
{
    Fabric* a = NewFabric("A");
    const QColor before = a->front->GetSpecularColor();
    Show({a});
    PageMaterial::ColorRow* row = page->frontPage->specularColorRow;
    // Cancel comes first: it must leave the colour and the step count as they were, so that the
    // accepted run starts from the same colour and its step is the only one.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        // Takes the place of running the dialog modally: it works the palette, and its return
        // value is the dialog's result.
        const auto kept = STColorPalette::SetPresenter([&](STColorPalette& palette) {
            palette.show();
            QTest::mousePress(palette.Field(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
            QTest::mouseRelease(palette.Field(), Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
            // Live while the dialog runs.
            EXPECT_EQ(a->front->GetSpecularColor().rgb(), palette.CurrentColor().rgb());
            // The clicked point must give a different colour, otherwise the later checks for a
            // restored colour would pass without proving anything.
            EXPECT_NE(palette.CurrentColor().rgb(), before.rgb());
            palette.hide();
            return accept ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        QTest::mouseClick(row->lbNormal, Qt::LeftButton);
        STColorPalette::SetPresenter(kept);
        if (!accept) EXPECT_EQ(a->front->GetSpecularColor(), before);
        EXPECT_EQ(Steps(), accept ? 1u : 0u);
    }
    // Cancelled: the opening colour, no step; accepted: one step.
    ASSERT_EQ(Steps(), 1u);
    const QColor chosen = a->front->GetSpecularColor();
    EXPECT_NE(chosen, before);
    editor->Undo();
    // Undo gives the colour from before the palette opened, not one of those written live while it
    // was open.
    EXPECT_EQ(a->front->GetSpecularColor(), before);
    editor->Redo();
    EXPECT_EQ(a->front->GetSpecularColor(), chosen);
    // The swatch keeps the palettes it opened; the shared window must not.
    for (STColorPalette* palette : row->findChildren<STColorPalette*>()) delete palette;
}

TEST_F(FabricPage, SelectAllWithSameOpacitySelectsEveryFabricOfItInOneStep)
{
    Fabric* a = NewFabric("A");
    Fabric* b = NewFabric("B");
    Fabric* c = NewFabric("C");
    a->SetOpacity(40);
    b->SetOpacity(70);
    c->SetOpacity(40);
    b->Deselect();
    c->Deselect();
    Show({a});
    // Returning true stands for the user picking the menu entry, so no real menu opens and waits.
    STPropertyWidget::SetMenuPresenter([](QWidget*, const QString&, const QPoint&) { return true; });
    // The second round finds the matching fabrics already selected, so it must add no step and the
    // count stays at 1.
    for (int time = 0; time < 2; ++time)
        QTest::mouseClick(page->opacityRow, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    STPropertyWidget::SetMenuPresenter(nullptr);
    EXPECT_TRUE(a->IsSelected());
    EXPECT_FALSE(b->IsSelected());
    EXPECT_TRUE(c->IsSelected());
    EXPECT_EQ(Steps(), 1u);
}

TEST_F(FabricPage, OnScreenTheMixedOpacityRowIsRedAndTheNameRowNot)
{
    Fabric* a = NewFabric("A");
    Fabric* b = NewFabric("B");
    a->SetOpacity(40);
    b->SetOpacity(70);
    window->resize(900, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    Show({a, b});
    QWidget* shown = page;
    const QColor red("#D72E1D");
    // The panel's height is the window's to choose: the row is scrolled
    // into the page's view before it is looked at.
    auto redIn = [&](QWidget* row) {
        // A row scrolled out of view would not be in the picture, and its missing red would look
        // like a row that is not mixed.
        if (QScrollArea* area = page->ScrollArea()) area->ensureWidgetVisible(row);
        const QImage picture = shown->grab().toImage();
        // The picture is of the whole page, so the row's rectangle is mapped into the page's
        // coordinates before its pixels are searched.
        const QRect area(row->mapTo(shown, QPoint(0, 0)), row->size());
        return VstTest::Holds(picture, area, red, 12);
    };
    QTRY_VERIFY(redIn(page->opacityRow));
    EXPECT_FALSE(redIn(page->nameRow));
    b->SetOpacity(40);
    // The list is given again after the opacity is made equal, so that the row compares the values
    // anew and drops the red.
    Show({a, b});
    QTRY_VERIFY(!redIn(page->opacityRow));
}

} // namespace
