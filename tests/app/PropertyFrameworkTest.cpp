// The property pages' builder and the typed rows' one edit path: layout and
// registration of a page, the selection handed to its rows, mixed values,
// writes on every target and twin as one undo step, the slider drag as one
// step of the press values, and "Select All With Same Property".
#include "app/properties/PropertyEditorUtil.h"
#include "app/properties/STPropertyWidgetT.h"
#include "app/widgets/STPropertyItem.h"
#include "sewing/PuckeringProperty.h"
#include "support/DocumentFixture.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace VstTest {
namespace {

using namespace Sartorine;

// A typed row whose control is a stored value: the shared path without a
// kind's control.
template <class C, class T = float> class FrameworkValueRow : public STPropertyWidgetT<C, T> {
public:
    using Base = STPropertyWidgetT<C, T>;
    // The null third argument leaves the base without whatever it would otherwise be handed there;
    // the row itself has no control, so the tests call Apply, PressSlider and ReleaseSlider
    // directly.
    FrameworkValueRow(typename Base::Getter getter, typename Base::Setter setter)
        : Base(getter, setter, nullptr)
    {
        // The base depends on the template arguments, so its members are reached through this->; a
        // bare recordUndo would not be looked up there.
        this->recordUndo = true;
    }
    void SetElements(const std::vector<Element*>& list) override
    {
        // FirstValue and IsMixed take no list, so they work from what the row has kept. The list
        // has to be stored before either is asked.
        this->KeepElements(list);
        // Counts the lists that reach this row, so a test can tell a row that was passed over from
        // one that was handed the same values again.
        ++calls;
        // Value-initialised, so it is defined even when no object of class C is found. In that
        // case shown keeps the value of the last list that had one.
        T first{};
        const bool any = this->FirstValue(first);
        if (any) shown = first;
        mixed = this->IsMixed();
        // Without an object of class C the row's item is hidden: a fabric row given only a pattern
        // disappears, as the mixed-values test checks.
        this->ShowOwnerRow(any);
    }
    // Stands in for a control's content: the value found by the last SetElements, not a fresh read
    // of the objects.
    T GetValue() const override { return shown; }
    T shown{};
    bool mixed = false;
    int calls = 0;
};
using FrameworkFabricRow = FrameworkValueRow<Fabric>;

// The page is both the widget and its own builder, so it passes itself to SetupPageUi and the
// tests add rows to it directly.
class FrameworkPage : public QWidget, public PropertyEditorUtil {
public:
    explicit FrameworkPage(bool scroll, const QString& name = QStringLiteral("FabricProperty"))
    {
        SetupPageUi(this, name, scroll);
    }
};

// Counts the sewing-style panel refreshes an edit asks for.
class SewingCountingFrame : public RecordingFrame {
public:
    // Replaces the base's handling with a count; nothing is forwarded.
    void ShowSewingStyleSelectionProperties() override { ++sewingRefreshes; }
    int sewingRefreshes = 0;
};

// Adds recording 2D and 3D views to the document fixture, so redraw requests can be counted
// without real windows.
class PropertyFramework : public DocumentWithFrame<SewingCountingFrame> {
protected:
    void SetUp() override
    {
        DocumentWithFrame<SewingCountingFrame>::SetUp();
        // The frame gets the addresses of this fixture's own members, once the base has set itself
        // up.
        frame.view2D = &view2D;
        frame.view3D = &view3D;
    }
    void TearDown() override
    {
        // The presenter is static and outlives a test. One test installs a lambda holding
        // references to its local variables, so it must be gone before the next test clicks a row.
        STPropertyWidget::SetMenuPresenter(nullptr);
        DocumentWithFrame<SewingCountingFrame>::TearDown();
    }
    RecordingView2D view2D;
    RecordingView3D view3D;
    size_t Steps() const { return editor.undoStack.size(); }
    std::vector<Fabric*> Fabrics(std::vector<float> densities)
    {
        // The size is read before the new fabric is added, so the names count from zero: densities
        // {100, 200} give F0 with 100 and F1 with 200.
        std::vector<Fabric*> out;
        for (float d : densities) {
            out.push_back(NewFabric(QStringLiteral("F%1").arg(out.size())));
            out.back()->SetDensity(d);
        }
        return out;
    }
    static std::vector<float> Densities(const std::vector<Fabric*>& fabrics)
    {
        std::vector<float> out;
        for (Fabric* f : fabrics) out.push_back(f->GetDensity());
        return out;
    }
};

TEST_F(PropertyFramework, PageLayoutHasItsMarginsAndGroupRowsOfTwentyFivePixels)
{
    FrameworkPage page(true);
    EXPECT_EQ(page.objectName(), "FabricProperty");
    auto* contents = page.findChild<QWidget*>("ScrollAreaWidgetContents");
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->layout()->contentsMargins(), QMargins(8, 0, 6, 0));
    EXPECT_EQ(page.layout()->contentsMargins(), QMargins(0, 1, 0, 1));
    page.AddGroup(QStringLiteral("Physical Property"));
    page.AddSpacer(page.BaseLayout());
    page.show();
    // Two widths, because the height of a group row must not depend on how wide the panel is.
    for (int width : {200, 420}) {
        page.resize(width, 300);
        // Lets the pending layout run; before that the label's height would still be the old one.
        QApplication::processEvents();
        QLabel* label = nullptr;
        // The label is looked up by its text among the descendants, so the test does not depend on
        // how the group row nests it.
        for (QLabel* l : contents->findChildren<QLabel*>())
            if (l->text() == "Physical Property") label = l;
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->height(), 25) << width;
    }

    QWidget named;
    // A name set beforehand wins over the one given to SetupPageUi: "Kept" stays and "Other" is
    // dropped. The unnamed widget below shows that an empty name sets nothing.
    named.setObjectName("Kept");
    PropertyEditorUtil builder;
    builder.SetupPageUi(&named, QStringLiteral("Other"), false);
    EXPECT_EQ(named.objectName(), "Kept");
    // Without a scroll area the outer margins are all 0, against 1 pixel at top and bottom for the
    // scrolling page above.
    EXPECT_EQ(named.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    QWidget unnamed;
    PropertyEditorUtil second;
    second.SetupPageUi(&unnamed, QString(), false);
    EXPECT_TRUE(unnamed.objectName().isEmpty());
}

TEST_F(PropertyFramework, OnlyRegisteredTypedRowsGetTheSelectionOnceEachInSelectionOrder)
{
    FrameworkPage page(false);
    auto* registered = new FrameworkFabricRow(&Fabric::GetDensity, &Fabric::SetDensity);
    auto* unregistered = new FrameworkFabricRow(&Fabric::GetDensity, &Fabric::SetDensity);
    auto* fixed = new FrameworkFabricRow(&Fabric::GetFriction, &Fabric::SetFriction);
    auto* plain = new QLabel("plain");
    STPropertyItem* group = page.AddGroup("Group");
    page.AddSubPropertyItem(group, registered, true);
    page.AddPropertyItem(unregistered, page.BaseLayout(), false);
    page.AddFixedSubPropertyItem(group, fixed, false);
    page.AddPropertyItem(plain, page.BaseLayout(), true);
    page.AddSpacer(page.BaseLayout());
    // The order is that of adding. The label is left out although it was added with true, as it is
    // no typed row, and the fixed row is in although its last argument is false.
    EXPECT_EQ(page.RegisteredWidgets(),
              (std::vector<STSubPropertyItemT*>{registered, fixed}));
    EXPECT_NE(registered->OwnerRow(), nullptr);

    std::vector<Fabric*> f = Fabrics({100, 200});
    // Repeats are dropped and the first occurrences keep their order: {f1, f0, f1, f1, f0} becomes
    // {f1, f0}. The shown density is therefore 200, that of f1, not the 100 of the fabric made
    // first.
    page.SetElements({f[1], f[0], f[1], f[1], f[0]});
    EXPECT_EQ(registered->ElementList(), (std::vector<Element*>{f[1], f[0]}));
    EXPECT_EQ(fixed->calls, 1);
    EXPECT_EQ(unregistered->calls, 0);
    EXPECT_EQ(registered->shown, 200);
    EXPECT_TRUE(registered->mixed);

    // An empty list leaves the rows as they were.
    page.SetElements({});
    // Page and rows part here: the page forgets its selection, while the rows keep their two
    // elements and are not called again.
    EXPECT_TRUE(page.Elements().empty());
    EXPECT_EQ(registered->calls, 1);
    EXPECT_EQ(registered->ElementList().size(), 2u);
}

TEST_F(PropertyFramework, MixedCountsOnlyObjectsOfTheRowsClassAndAnEmptyClassHidesTheRow)
{
    FrameworkPage page(false);
    auto* row = new FrameworkFabricRow(&Fabric::GetDensity, &Fabric::SetDensity);
    page.AddPropertyItem(row, page.BaseLayout(), true);
    // isVisible is true only when the parents are shown too, so without this each case would read
    // as hidden.
    page.show();
    std::vector<Fabric*> f = Fabrics({300, 300, 500});
    Pattern* pattern = AddPattern(f[2]);
    // The third case puts a pattern between two fabrics of 300 and stays unmixed, as the pattern
    // has no density to compare. Only the 500 of the last fabric makes a mix.
    struct Case {
        std::vector<Element*> list;
        bool mixed;
        bool rowShown;
    } cases[] = {
        {{f[0]}, false, true},
        {{f[0], f[1]}, false, true},
        {{f[0], pattern, f[1]}, false, true},
        {{f[0], f[1], f[2]}, true, true},
        {{pattern}, false, false},
    };
    for (const Case& c : cases) {
        page.SetElements(c.list);
        EXPECT_EQ(row->mixed, c.mixed) << c.list.size();
        EXPECT_EQ(row->OwnerRow()->isVisible(), c.rowShown) << c.list.size();
    }
}

TEST_F(PropertyFramework, AnEditWritesEveryTargetAndTwinAsOneStepAndUndoRestoresEach)
{
    std::vector<Fabric*> f = Fabrics({100, 200, 300});
    Pattern* pattern = AddPattern(f[0]);
    FrameworkFabricRow row(&Fabric::GetDensity, &Fabric::SetDensity);
    // The list is out of creation order and holds a pattern; the write has to reach the three
    // fabrics and pass over the pattern.
    row.SetElements({f[2], pattern, f[0], f[1]});
    row.Apply(450.0f, true);
    EXPECT_EQ(Densities(f), (std::vector<float>{450, 450, 450}));
    ASSERT_EQ(Steps(), 1u);
    editor.Undo();
    // Each fabric gets its own old value back, not the first one's, so the record has to keep one
    // old value per target.
    EXPECT_EQ(Densities(f), (std::vector<float>{100, 200, 300}));
    editor.Redo();
    EXPECT_EQ(Densities(f), (std::vector<float>{450, 450, 450}));

    // A live write records nothing.
    row.Apply(460.0f, false);
    EXPECT_EQ(Steps(), 1u);
    EXPECT_EQ(Densities(f), (std::vector<float>{460, 460, 460}));

    // Twins: a selected pattern's mirrored twin follows, and undo restores it.
    Pattern* a = AddPattern(f[0]);
    Pattern* b = AddPattern(f[0]);
    a->LinkTwin(b);
    a->SetGrainDirection(10);
    b->SetGrainDirection(20);
    FrameworkValueRow<Pattern> grain(&Pattern::GetGrainDirection, &Pattern::SetGrainDirection);
    // The twin is not in the list and is reached through the selected pattern. The fabric is there
    // to show that a pattern row leaves other classes alone: its density stays 460.
    grain.SetElements({a, f[1]});
    grain.Apply(45.0f, true);
    EXPECT_FLOAT_EQ(a->GetGrainDirection(), 45);
    EXPECT_FLOAT_EQ(b->GetGrainDirection(), 45);
    EXPECT_FLOAT_EQ(f[1]->GetDensity(), 460);
    ASSERT_EQ(Steps(), 2u);
    editor.Undo();
    EXPECT_FLOAT_EQ(a->GetGrainDirection(), 10);
    // After a plain edit the twin returns to its own 20, not to its owner's 10. A slider drag
    // differs, as the drag test shows.
    EXPECT_FLOAT_EQ(b->GetGrainDirection(), 20);
}

TEST_F(PropertyFramework, EveryWriteRedrawsBothViewsAndASewingEditRefreshesTheSewingPanel)
{
    std::vector<Fabric*> f = Fabrics({100});
    FrameworkFabricRow row(&Fabric::GetDensity, &Fabric::SetDensity);
    row.SetElements({f[0]});
    row.Apply(200.0f, false);
    row.Apply(300.0f, true);
    EXPECT_EQ(view2D.requests, 2);
    // One request per write, live or recorded, and each passes false.
    EXPECT_EQ(view3D.requests, (std::vector<bool>{false, false}));
    EXPECT_EQ(frame.sewingRefreshes, 0);

    PuckeringProperty puckering;
    puckering.SetIntensity(10);
    FrameworkValueRow<PuckeringProperty, int> intensity(&PuckeringProperty::GetIntensity,
                                                        &PuckeringProperty::SetIntensity);
    // The row is given a single puckering property, whose class is what makes a recorded edit
    // refresh the sewing panel; the density edits above left that count at 0.
    intensity.SetElements({&puckering});
    intensity.Apply(20, false); // live: no refresh
    EXPECT_EQ(frame.sewingRefreshes, 0);
    intensity.Apply(30, true);
    EXPECT_EQ(puckering.GetIntensity(), 30);
    EXPECT_EQ(frame.sewingRefreshes, 1);
    // The record of the last edit can point to puckering, a local of this test, so the stack is
    // emptied while that object still exists.
    editor.ClearUndoStack();
}

TEST_F(PropertyFramework, ASliderDragIsOneStepWhoseUndoGivesThePressValuesTwinsTheirOwners)
{
    std::vector<Fabric*> f = Fabrics({25000, 26000});
    FrameworkFabricRow row(&Fabric::GetDensity, &Fabric::SetDensity);
    row.SetElements({f[0], f[1]});
    // From the press on, the old values 25000 and 26000 belong to the drag. The live writes of
    // 30000 and 35000 change the fabrics but leave no record.
    row.PressSlider();
    for (float live : {30000.0f, 35000.0f}) row.Apply(live, false);
    // The release writes its own value, 40000 rather than the last live 35000, and makes the
    // single step that leads back to the press values.
    row.ReleaseSlider(40000.0f);
    EXPECT_EQ(Densities(f), (std::vector<float>{40000, 40000}));
    ASSERT_EQ(Steps(), 1u);
    editor.Undo();
    EXPECT_EQ(Densities(f), (std::vector<float>{25000, 26000}));
    editor.Redo();
    EXPECT_EQ(Densities(f), (std::vector<float>{40000, 40000}));

    Pattern* a = AddPattern(f[0]);
    Pattern* b = AddPattern(f[0]);
    a->LinkTwin(b);
    a->SetGrainDirection(10);
    b->SetGrainDirection(20);
    FrameworkValueRow<Pattern> grain(&Pattern::GetGrainDirection, &Pattern::SetGrainDirection);
    grain.SetElements({a, f[0]});
    grain.PressSlider();
    // Only the selected pattern is saved at the press: its twin is not, nor is the fabric, which
    // is of another class.
    EXPECT_EQ(grain.SavedSliderCount(), 1u);
    grain.Apply(30.0f, false);
    grain.ReleaseSlider(40.0f);
    EXPECT_FLOAT_EQ(b->GetGrainDirection(), 40);
    editor.Undo();
    // The twin takes its owner's press value.
    EXPECT_FLOAT_EQ(a->GetGrainDirection(), 10);
    EXPECT_FLOAT_EQ(b->GetGrainDirection(), 10);
}

TEST_F(PropertyFramework, AFreedElementIsNoTarget)
{
    std::vector<Fabric*> f = Fabrics({100});
    auto* loose = new Fabric(QStringLiteral("loose"));
    loose->SetDensity(5);
    FrameworkFabricRow row(&Fabric::GetDensity, &Fabric::SetDensity);
    // The loose fabric comes first, so a row that still used its kept pointers as they were would
    // reach the freed object before the living one.
    row.SetElements({loose, f[0]});
    delete loose;
    row.Apply(300.0f, true);
    EXPECT_FLOAT_EQ(f[0]->GetDensity(), 300);
    ASSERT_EQ(Steps(), 1u);
    // The record's type names the class and value type of the row, and its targets show that the
    // freed fabric is left out of undo as well, not just out of the write.
    auto* record = dynamic_cast<UnReSetParameter<Fabric, float>*>(editor.undoStack.back());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->targets, std::vector<Fabric*>{f[0]});
}

TEST_F(PropertyFramework, SelectAllWithSamePropertyOnTheRightButtonIsOneStepAndThenNone)
{
    std::vector<Fabric*> f = Fabrics({70, 30, 70, 70});
    FrameworkFabricRow row(&Fabric::GetDensity, &Fabric::SetDensity);
    // The simulated clicks need a widget with an area and on screen.
    row.resize(100, 20);
    row.show();
    row.SetElements({f[0]});
    ASSERT_EQ(row.shown, 70);
    int offered = 0;
    QString entry;
    // Takes the menu's place: it notes the entry offered and returns true, as if the user had
    // picked it. A real menu would wait for a choice.
    STPropertyWidget::SetMenuPresenter([&](QWidget*, const QString& text, const QPoint&) {
        ++offered;
        entry = text;
        return true;
    });
    QTest::mouseClick(&row, Qt::LeftButton);
    EXPECT_EQ(offered, 0);
    // A fabric of density 30 is selected first, to show that the command replaces the selection
    // instead of adding to it.
    f[1]->Select();
    QTest::mouseClick(&row, Qt::RightButton);
    EXPECT_EQ(offered, 1);
    EXPECT_EQ(entry, "Select All With Same Property");
    EXPECT_TRUE(f[0]->IsSelected());
    EXPECT_FALSE(f[1]->IsSelected());
    EXPECT_TRUE(f[2]->IsSelected());
    EXPECT_TRUE(f[3]->IsSelected());
    EXPECT_EQ(Steps(), 1u);
    // The fabrics of density 70 are already the whole selection, so choosing the entry again
    // changes nothing and records nothing.
    QTest::mouseClick(&row, Qt::RightButton);
    EXPECT_EQ(Steps(), 1u);
}

} // namespace
} // namespace VstTest
