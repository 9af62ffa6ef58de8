// The property panel's share of the column it fills with the object
// browser: its pages scroll and ask for no height, so the first start's
// layout must give it room.
#include "SharedWindow.h"
#include "app/browsers/ObjectBrowserDockWidget.h"
#include "app/mainwindow/Vestoria.h"
#include "app/widgets/STDockWidget.h"
#include "core/VersionInfo.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "support/DocumentFixture.h"
#include "support/TestSeams.h"

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Sartorine;

TEST(PropertyDock, StartsWithAFairShareOfItsColumnAndKeepsItWithAPage)
{
    VstTest::KeptVersionInfo keptVersion;
    FillStartupVersionInfo(VersionInfo::Instance());
    const QString previousSettings =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, VstTest::MakeScratchFolder());
    gLibrary.Initialize();
    // A window of its own: the shared one's layout is another suite's.
    auto window = std::make_unique<Vestoria>(nullptr, nullptr, nullptr, QString());
    window->resize(1280, 900);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QWidget* panel = window->propertyDock;
    QWidget* browser = window->objectBrowser;
    ASSERT_TRUE(panel && browser);
    const auto share = [&] {
        return double(panel->height()) / double(panel->height() + browser->height());
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return share() > 0.35; }, 2000))
        << "panel " << panel->height() << " px under a browser of " << browser->height();

    PatternEditor* editor = gLibrary.GetPatternEditor();
    ASSERT_NE(editor, nullptr);
    auto* fabric = new Fabric(QStringLiteral("Denim"));
    gLibrary.AddFabric(fabric, false);
    Pattern* pattern = VstTest::AddRectanglePattern(*editor, fabric, 0, 0, 100, 100);
    pattern->Select();
    const int before = panel->height();
    window->ChangePropertyWidget({pattern}, true);
    QApplication::processEvents();
    EXPECT_EQ(panel->height(), before) << "a page changed the panel's height";

    gLibrary.DeselectAll();
    window->ChangePropertyWidget({}, true);
    VstTest::ReleaseGarment(*editor);
    window.reset();
    gLibrary.ClearAll();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, previousSettings);
}

} // namespace
