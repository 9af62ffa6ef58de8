// The store "Status" as the main window reads it: the input is the store's
// file. The start-up's layout steps, the default-layout command and a round
// of every work mode must survive any content: the window ends in simulation
// mode with only simulation tool bars shown, and no dock tucked twice.
#include "FuzzSupport.h"

#include "app/browsers/ObjectBrowserDockWidget.h"
#include "app/mainwindow/Vestoria.h"
#include "app/startup/SettingsStoreCheck.h"
#include "app/widgets/STDockingBar.h"
#include "app/widgets/STDockWidget.h"
#include "app/widgets/STToolBar.h"
#include "core/VersionInfo.h"

#include <QSettings>

#include <set>

using namespace Sartorine;
using namespace VstFuzz;

namespace {

QString Org() { return VersionInfo::Instance().GetOrganizationName(); }

// One window for the whole run (made on first use, kept to the end).
Vestoria& Window()
{
    static Vestoria* window = [] {
        FillStartupVersionInfo(VersionInfo::Instance());
        auto* made = new Vestoria(nullptr, nullptr, nullptr, QString());
        made->resize(800, 600);
        made->show();
        made->firstAnimation = false;
        return made;
    }();
    return *window;
}

} // namespace

// The window takes seconds to build under the sanitizers: longer, on a
// loaded machine, than the time limit of one input.
void VstFuzz::BeforeFirstInput() { Window(); }

namespace {

void WriteStore(const QByteArray& bytes)
{
    const QString path = QSettings(Org(), QStringLiteral("Status")).fileName();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) Fail("cannot write the store");
    file.write(bytes);
}

QByteArray ReadStore()
{
    QFile file(QSettings(Org(), QStringLiteral("Status")).fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void SwitchRound(Vestoria& w)
{
    w.OnChangeToAnimationMode(false);
    w.OnChangeToSketchMode(false);
    w.OnChangeToPlacementOnFabricMode(false);
    w.OnChangeToSimulationMode(false);
}

} // namespace

void VstFuzz::WriteSeeds()
{
    Vestoria& w = Window();
    SwitchRound(w);
    w.objectBrowser->SetHiddenInMode(0, true);
    SwitchRound(w);
    {
        QSettings status(Org(), QStringLiteral("Status"));
        w.SaveLayoutForMode(1);
        w.SaveModeLayouts(status);
        status.setValue(QStringLiteral("Measure ToolBar"), true);
        w.objectBrowser->close(); // writes its "Docking" map
    }
    Seed("layouts", ReadStore().toStdString());
    Seed("damaged", "[DockWidget]\n1=@ByteArray(no state)\nx=@ByteArray(y)\n"
                    "[MainDockWidget]\n1=7\n[Docking]\nLIBRARY=not a map\n"
                    "[DefaultLayout]\nIsSaveDefaultLayout=true\nDefaultState=@ByteArray(z)\n"
                    "3DwindowNormalGeometry=@Rect(0 0 -5 99999)\n");
    // A value nested past what Qt reads, and one within the bound.
    Seed("deep-variant", "[Docking]\nLIBRARY=" + NestedStoreVariant(1500) + "\n");
    Seed("variant-within-the-bound", "[Docking]\nLIBRARY=" + NestedStoreVariant(300) + "\n");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Vestoria& w = Window();
    WriteStore(QByteArray(reinterpret_cast<const char*>(data), int(size)));
    // The start sets a store Qt cannot read aside before anything reads it.
    const QString store = QSettings(Org(), QStringLiteral("Status")).fileName();
    if (SettingsStoreUnsafe(store)) QFile::remove(store);
    {
        QSettings status(Org(), QStringLiteral("Status"));
        w.RestoreModeLayoutsAtStart(status);
    }
    w.CheckToolBarVisibleStatusAtInitialize(false);
    w.CollapseDocksForMode(1);
    w.OnClickedDefaultWindowLayout();
    SwitchRound(w);
    SwitchRound(w);
    Require(gLibrary.workMode == 1, "the round did not end in simulation mode");
    for (STToolBar* bar : w.ToolBars())
        Require(bar->isHidden() || bar->Tag() == 1, "a tool bar of another mode is shown");
    std::set<const STDockWidget*> tucked;
    for (STDockingBar* bar : {w.leftDockingBar, w.rightDockingBar})
        for (STDockingButton* entry : bar->Entries())
            Require(tucked.insert(entry->button->dock).second, "a dock is tucked twice");
    EndInput();
    return 0;
}
