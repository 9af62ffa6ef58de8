#include "app/widgets/PlacementOnFabricTabBar.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <QDockWidget>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QTest>

#include <algorithm>

namespace VstTest {
namespace {

using Sartorine::PlacementOnFabricTabBar;

class PlacementFrame : public RecordingFrame {
public:
    void ChangePlacementTab(int index) override { changes.push_back(index); }
    std::vector<int> changes;
};

// A document with fabrics unused, used without texture and used with one,
// and a main window whose top dock holds the tab bar.
class PlacementTabs : public DocumentWithFrame<PlacementFrame> {
protected:
    void SetUp() override
    {
        DocumentWithFrame::SetUp();
        AddFabric("Unused", false, true);
        AddFabric("Plain", true, false);
        denim = AddFabric("Denim", true, true);
        AddFabric("Untextured", true, false);
        silk = AddFabric("Silk", true, true);

        window = std::make_unique<QMainWindow>();
        window->setCentralWidget(new QWidget);
        dock = new QDockWidget(window.get());
        dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
        dock->setTitleBarWidget(new QWidget);
        auto* container = new QWidget;
        auto* layout = new QHBoxLayout(container);
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
        bar = new PlacementOnFabricTabBar(window.get());
        layout->addWidget(bar);
        dock->setWidget(container);
        window->addDockWidget(Qt::TopDockWidgetArea, dock);
        dock->hide();
        window->resize(500, 300);
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        DocumentWithFrame::TearDown();
    }

    Fabric* AddFabric(const char* name, bool inUse, bool textured)
    {
        Fabric* fabric = NewFabric(name);
        fabric->inUse = inUse;
        fabric->thumbnail = QImage(30, 15, QImage::Format_RGB32);
        fabric->thumbnail.fill(Qt::darkCyan);
        if (textured) VstTest::GiveColourTexture(fabric);
        return fabric;
    }

    QStringList Tabs() const
    {
        QStringList names;
        for (int i = 0; i < bar->count(); ++i) names << bar->tabText(i);
        return names;
    }
    std::vector<Fabric*> TabFabrics() const
    {
        std::vector<Fabric*> fabrics;
        for (int i = 0; i < bar->count(); ++i) fabrics.push_back(bar->FabricAt(i));
        return fabrics;
    }

    std::unique_ptr<QMainWindow> window;
    QDockWidget* dock = nullptr;
    PlacementOnFabricTabBar* bar = nullptr;
    Fabric* denim = nullptr;
    Fabric* silk = nullptr;
};

TEST_F(PlacementTabs, OnlyUsedTexturedFabricsGetTabsNumberedLikeTheMap)
{
    bar->Refresh(0);
    EXPECT_EQ(Tabs(), (QStringList{"Denim", "Silk"}));
    EXPECT_EQ(TabFabrics(), (std::vector<Fabric*>{denim, silk}));
    EXPECT_FALSE(bar->tabIcon(1).isNull());
    EXPECT_EQ(bar->tabIcon(1).availableSizes().value(0), QSize(600, 500));
}

// A deleted fabric leaves the shown list but stays in the library for
// undo; the tabs still walk the whole library, so no later fabric is lost
// (and none read past the shown list's end).
TEST_F(PlacementTabs, ADeletedFabricCostsNoLaterFabricItsTab)
{
    Fabric* basic = gLibrary.fabricLibrary[0];
    auto& shown = gLibrary.fabricList.elements;
    shown.erase(std::remove(shown.begin(), shown.end(), basic), shown.end());
    ASSERT_LT(gLibrary.fabricList.size(), gLibrary.fabricLibrary.size());
    bar->Refresh(0);
    EXPECT_EQ(Tabs(), (QStringList{"Denim", "Silk"}));
    EXPECT_EQ(TabFabrics(), (std::vector<Fabric*>{denim, silk}));
}

TEST_F(PlacementTabs, TheIndexChoosesTheTabOrHidesTheDockAndNothingIsSent)
{
    struct Case {
        int index;
        bool dockShown;
    } cases[] = {{1, true}, {-1, false}, {2, false}, {0, true}};
    for (const Case& c : cases) {
        bar->Refresh(c.index);
        EXPECT_EQ(bar->count(), 2) << c.index;
        EXPECT_EQ(!dock->isHidden(), c.dockShown) << c.index;
        if (c.dockShown) EXPECT_EQ(bar->currentIndex(), c.index);
    }
    EXPECT_TRUE(frame.changes.empty());

    // No fabric in use: no tab, and the dock goes.
    denim->inUse = silk->inUse = false;
    bar->Refresh(0);
    EXPECT_EQ(bar->count(), 0);
    EXPECT_TRUE(TabFabrics().empty());
    EXPECT_TRUE(dock->isHidden());
    EXPECT_TRUE(frame.changes.empty());
}

TEST_F(PlacementTabs, AUserClickSendsTheTabOnce)
{
    bar->Refresh(0);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    EXPECT_EQ(frame.changes, std::vector<int>{1});
    // Without a main frame a click reaches nobody.
    gLibrary.mainFrame = nullptr;
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
    EXPECT_EQ(bar->currentIndex(), 0);
    EXPECT_EQ(frame.changes, std::vector<int>{1});
}

// A fabric the document frees after the refresh leaves its tab reading null,
// not a dangling fabric; the other tabs keep theirs.
TEST_F(PlacementTabs, ATabOfAFreedFabricReadsNoFabric)
{
    bar->Refresh(0);
    Fabric* lost = NewFabric("Lost");
    lost->inUse = true;
    VstTest::GiveColourTexture(lost);
    bar->Refresh(0);
    ASSERT_EQ(TabFabrics(), (std::vector<Fabric*>{denim, silk, lost}));
    for (auto* list : {&gLibrary.fabricLibrary.elements, &gLibrary.fabricList.elements})
        list->erase(std::remove(list->begin(), list->end(), lost), list->end());
    delete lost;
    EXPECT_EQ(TabFabrics(), (std::vector<Fabric*>{denim, silk, nullptr}));
    EXPECT_EQ(bar->TabOf(silk), 1);
}

} // namespace
} // namespace VstTest
