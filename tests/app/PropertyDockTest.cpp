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
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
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

} // namespace
