// The property panel's share of the column it fills with the object
// browser: its pages scroll and ask for no height, so the first start's
// layout must give it room. Its pages are built when first shown or asked
// for, with the selection of that time.
#include "SharedWindow.h"
#include "app/browsers/ObjectBrowserDockWidget.h"
#include "app/mainwindow/Vestoria.h"
#include "app/properties/FabricPropertyWidget.h"
#include "app/properties/PatternPropertyWidget.h"
#include "app/properties/STEditorT.h"
#include "app/widgets/STDockWidget.h"
#include "app/widgets/STEditor.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "scene/SimulationProperties.h"
#include "scene/Transformer3D.h"
#include "sewing/SeamLinePair.h"
#include "sewing/SewingStyleProperty.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Sartorine;

// A window of its own, shown, over fresh settings: the shared one's layout
// and pages are another suite's.
class PropertyDock : public ::testing::Test {
protected:
    void SetUp() override
    {
        FillStartupVersionInfo(VersionInfo::Instance());
        previousSettings = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, VstTest::MakeScratchFolder());
        gLibrary.Initialize();
        window = std::make_unique<Vestoria>(nullptr, nullptr, nullptr, QString());
        editor = gLibrary.GetPatternEditor();
        ASSERT_NE(editor, nullptr);
    }
    void TearDown() override
    {
        gLibrary.DeselectAll();
        window->ChangePropertyWidget({}, true);
        if (editor) VstTest::ReleaseGarment(*editor);
        window.reset();
        gLibrary.ClearAll();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
    }
    bool Show(int width, int height)
    {
        window->resize(width, height);
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    VstTest::KeptVersionInfo keptVersion;
    QString previousSettings;
    std::unique_ptr<Vestoria> window;
    PatternEditor* editor = nullptr;
};

TEST_F(PropertyDock, StartsWithAFairShareOfItsColumnAndKeepsItWithAPage)
{
    ASSERT_TRUE(Show(1280, 900));
    QWidget* panel = window->propertyDock;
    QWidget* browser = window->objectBrowser;
    ASSERT_TRUE(panel && browser);
    const auto share = [&] {
        return double(panel->height()) / double(panel->height() + browser->height());
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return share() > 0.35; }, 2000))
        << "panel " << panel->height() << " px under a browser of " << browser->height();

    auto* fabric = new Fabric(QStringLiteral("Denim"));
    gLibrary.AddFabric(fabric, false);
    Pattern* pattern = VstTest::AddRectanglePattern(*editor, fabric, 0, 0, 100, 100);
    pattern->Select();
    const int before = panel->height();
    window->ChangePropertyWidget({pattern}, true);
    QApplication::processEvents();
    EXPECT_EQ(panel->height(), before) << "a page changed the panel's height";
}

// The pages built so far, by index.
std::vector<int> BuiltPages(const Vestoria& window)
{
    std::vector<int> built;
    for (int index = 1; index < window.propertyStack->count(); ++index)
        if (window.BuiltPropertyPage(index)) built.push_back(index);
    return built;
}

TEST_F(PropertyDock, APageIsBuiltWhenFirstShownWithTheSelectionOfThatTime)
{
    ASSERT_TRUE(Show(900, 700));
    ASSERT_EQ(window->propertyStack->count(), 13);
    EXPECT_EQ(BuiltPages(*window), std::vector<int>()) << "a page was built before it was wanted";

    auto* denim = new Fabric(QStringLiteral("Denim"));
    gLibrary.AddFabric(denim, false);
    auto* silk = new Fabric(QStringLiteral("Silk"));
    gLibrary.AddFabric(silk, false);
    Pattern* pattern = VstTest::AddRectanglePattern(*editor, denim, 0, 0, 100, 100);
    pattern->SetName(QStringLiteral("Sleeve"));
    pattern->Select();
    window->ChangePropertyWidget({pattern}, true);
    EXPECT_EQ(BuiltPages(*window), std::vector<int>({1}));
    auto* patternPage = dynamic_cast<PatternPropertyWidget*>(window->BuiltPropertyPage(1));
    ASSERT_NE(patternPage, nullptr);
    EXPECT_EQ(window->propertyStack->currentWidget(), patternPage);
    EXPECT_TRUE(patternPage->isVisible());
    EXPECT_EQ(patternPage->name->lineEdit->text(), "Sleeve");

    // Changed while its page is not built yet: the first show has it.
    silk->SetFabricName(QStringLiteral("Wool"));
    gLibrary.DeselectAll();
    denim->Select();
    silk->Select();
    window->ChangePropertyWidget({silk, denim}, true);
    EXPECT_EQ(BuiltPages(*window), std::vector<int>({1, 3}));
    auto* fabricPage = dynamic_cast<FabricPropertyWidget*>(window->BuiltPropertyPage(3));
    ASSERT_NE(fabricPage, nullptr);
    EXPECT_EQ(window->propertyStack->currentWidget(), fabricPage);
    EXPECT_TRUE(fabricPage->isVisible());
    EXPECT_TRUE(patternPage->isHidden());
    EXPECT_EQ(fabricPage->nameRow->lineEdit->text(), "Wool");
    // Styled as the page built with the window was: its rows too show the
    // page's grey between label and field, not the panel's darker one.
    const QImage shot = fabricPage->grab().toImage();
    QLabel* label = fabricPage->nameRow->label;
    const QPoint behind = label->mapTo(fabricPage, QPoint(label->width(), label->height() / 2)) +
                          QPoint(fabricPage->width() / 4, 0);
    EXPECT_EQ(QColor(shot.pixel(behind)).name().toStdString(), "#2c2c2e");

    // Asked for by code, a page is built where it stands, hidden, and the
    // page shown stays.
    EXPECT_EQ(window->BuiltPropertyPage(6), nullptr);
    QWidget* general = dynamic_cast<QWidget*>(window->PropertyPage(6));
    ASSERT_NE(general, nullptr);
    EXPECT_EQ(window->propertyStack->widget(6), general);
    EXPECT_TRUE(general->isHidden());
    EXPECT_EQ(window->propertyStack->currentWidget(), fabricPage);
    EXPECT_EQ(window->PropertyPage(6), window->BuiltPropertyPage(6)) << "built twice";

    gLibrary.DeselectAll();
    window->ChangePropertyWidget({}, true);
    EXPECT_EQ(window->propertyStack->currentIndex(), 0);
}

// Where the two views and the panel stand in the window.
struct ViewPlaces {
    QRect view3D, view2D, panel;
    bool operator==(const ViewPlaces& o) const
    {
        return view3D == o.view3D && view2D == o.view2D && panel == o.panel;
    }
};

std::ostream& operator<<(std::ostream& out, const ViewPlaces& p)
{
    const auto rect = [&](const QRect& r) {
        out << "(" << r.x() << ", " << r.y() << ", " << r.width() << " x " << r.height() << ")";
    };
    out << "3D ";
    rect(p.view3D);
    out << ", 2D ";
    rect(p.view2D);
    out << ", panel ";
    rect(p.panel);
    return out;
}

ViewPlaces PlacesOf(Vestoria& window)
{
    // The layout's pending passes first: a page's rows ask for them.
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QApplication::processEvents();
    }
    const auto in = [&](QWidget* w) { return QRect(w->mapTo(&window, QPoint(0, 0)), w->size()); };
    return {in(window.widget3d), in(window.widget2d), in(window.propertyDock)};
}

class PropertyDockPlaces : public PropertyDock {
protected:
    // The window shown first, then the garment, as a user makes one.
    bool ShowWithGarment()
    {
        if (!Show(1280, 900)) return false;
        fabric = new Fabric(QStringLiteral("Denim"));
        gLibrary.AddFabric(fabric, false);
        first = VstTest::AddRectanglePattern(*editor, fabric, 0, 0, 100, 100);
        second = VstTest::AddRectanglePattern(*editor, fabric, 300, 0, 100, 100);
        seam->firstLine.OwnerShape = first;
        seam->secondLine.OwnerShape = second;
        gLibrary.avatar.root = avatarNode.get();
        // Its stitches' materials are the store's: made with the store.
        sewingStyle = std::make_unique<SewingStyleProperty>();
        return true;
    }
    void TearDown() override
    {
        gLibrary.avatar.root = nullptr;
        // The seam holds the two patterns and the style the store's
        // materials: gone before they are.
        window->ChangePropertyWidget({}, true);
        seam.reset();
        sewingStyle.reset();
        PropertyDock::TearDown();
    }

    // The selections that bring each page a user reaches, nothing last.
    struct Selection {
        const char* what;
        std::vector<Element*> elements;
        int page;
    };
    std::vector<Selection> Selections()
    {
        return {{"a pattern", {first}, 1},
                {"a fabric", {fabric}, 3},
                {"a seam", {seam.get()}, 6},
                {"the avatar", {avatarNode.get()}, 4},
                {"the simulation", {&simulation}, 5},
                {"a sewing style", {sewingStyle.get()}, 12},
                {"nothing", {}, 0}};
    }
    void Select(const Selection& s)
    {
        gLibrary.DeselectAll();
        if (!s.elements.empty() && s.elements.front() == first) first->Select();
        if (!s.elements.empty() && s.elements.front() == fabric) fabric->Select();
        window->ChangePropertyWidget(s.elements, true);
    }

    Fabric* fabric = nullptr;
    Pattern* first = nullptr;
    Pattern* second = nullptr;
    std::unique_ptr<SeamLinePair> seam = std::make_unique<SeamLinePair>();
    SimulationProperties simulation;
    std::unique_ptr<SewingStyleProperty> sewingStyle;
    std::unique_ptr<Transformer3D> avatarNode = std::make_unique<Transformer3D>();
};

TEST_F(PropertyDockPlaces, TheViewsKeepTheirPlaceWhateverPageShowsAndAWidePageScrollsAcross)
{
    ASSERT_TRUE(ShowWithGarment());
    const ViewPlaces start = PlacesOf(*window);
    ASSERT_GT(start.view2D.width(), 0);
    // Twice round: the first shows build the pages, the second fills them
    // again.
    for (int round = 0; round < 2; ++round)
        for (const Selection& s : Selections()) {
            Select(s);
            EXPECT_EQ(PlacesOf(*window), start) << "after " << s.what << ", round " << round;
            ASSERT_EQ(window->propertyStack->currentIndex(), s.page) << s.what;
            if (s.page == 0) continue;
            auto* page = dynamic_cast<PropertyEditorUtil*>(window->propertyStack->currentWidget());
            ASSERT_NE(page, nullptr) << s.what;
            QScrollArea* area = page->ScrollArea();
            ASSERT_TRUE(area && area->widget()) << s.what;
            // Rows wider than the panel keep their width and scroll across
            // to their end: nothing of them is cut.
            QWidget* rows = area->widget();
            EXPECT_GE(rows->width(), rows->minimumSizeHint().width()) << s.what;
            EXPECT_EQ(area->horizontalScrollBar()->maximum(),
                      std::max(0, rows->width() - area->viewport()->width()))
                << s.what;
        }
}

TEST_F(PropertyDockPlaces, ThePanelKeepsTheWidthTheUserDragsItTo)
{
    ASSERT_TRUE(ShowWithGarment());
    const ViewPlaces start = PlacesOf(*window);
    // The separator between the views and the panel's column, where the
    // window shows the split cursor, dragged 60 pixels left as a user's
    // mouse does.
    const auto send = [&](QEvent::Type type, const QPoint& at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, window->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &event);
        // The window moves its separator at its next turn of the loop.
        QApplication::processEvents();
    };
    QPoint grip;
    for (int x = start.view2D.right(); x < start.panel.left() && grip.isNull(); ++x) {
        send(QEvent::MouseMove, QPoint(x, start.panel.center().y()), Qt::NoButton);
        if (window->cursor().shape() == Qt::SplitHCursor) grip = QPoint(x, start.panel.center().y());
    }
    ASSERT_FALSE(grip.isNull()) << "no separator between " << start;
    send(QEvent::MouseButtonPress, grip, Qt::LeftButton);
    for (int step = 1; step <= 6; ++step)
        send(QEvent::MouseMove, grip - QPoint(10 * step, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, grip - QPoint(60, 0), Qt::NoButton);
    // The window's docks move there in a short animation.
    ViewPlaces dragged;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (dragged = PlacesOf(*window)).panel.width() == start.panel.width() + 60; }, 5000))
        << dragged;
    EXPECT_EQ(dragged.view2D.right(), start.view2D.right() - 60) << dragged;

    for (const Selection& s : Selections()) {
        Select(s);
        EXPECT_EQ(PlacesOf(*window), dragged) << "after " << s.what;
    }
}

} // namespace
