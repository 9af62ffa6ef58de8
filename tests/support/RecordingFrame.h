// Test doubles of the window's interfaces: a main window that does nothing
// but count what the core asks of it, views that count redraw requests and a
// tool that counts cleared highlights.
#pragma once

#include "core/frame/AvatarWindowAction.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"

#include <QPixmap>
#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace VstTest {

class RecordingAction : public Sartorine::AvatarWindowAction {
public:
    void ClearPick() override { ++cleared; }
    int cleared = 0;
};

class RecordingView3D : public Sartorine::View3DBase {
public:
    void RequestRedraw(bool force) override { requests.push_back(force); }
    void SetClothRenderMode(int mode) override { renderModes.push_back(mode); }
    void SetSimulating(bool on, bool) override { simulating.push_back(on); }
    void UpdatePickCenter() override { ++pickCenterUpdates; }
    void SetTimerRunning(bool running) override { timer.push_back(running); }
    bool HasAdvancedShader() const override { return advancedShader; }
    std::vector<bool> requests;
    std::vector<bool> timer;
    bool advancedShader = false;
    std::vector<int> renderModes;
    std::vector<bool> simulating;
    int pickCenterUpdates = 0;
};

class RecordingView2D : public Sartorine::View2DBase {
public:
    void RequestRedraw() override { ++requests; }
    int requests = 0;
};

class RecordingFrame : public Sartorine::MainFrameBase {
public:
    Sartorine::View3DBase* GetView3D() override { return view3D; }
    Sartorine::View2DBase* GetView2D() override { return view2D; }
    void RefreshFabricList() override { ++fabricRefreshes; }
    // The feature switches listed in switchesOn are on, the others off.
    bool IsFeatureSwitchOn(int index) const override
    {
        for (int on : switchesOn)
            if (on == index) return true;
        return false;
    }
    std::vector<int> switchesOn;
    bool SaveFileOfKind(int, int, const QString&, bool) override { return false; }
    bool SaveGarmentAs(const QString&, int, bool) override { return false; }
    // The browser's items are the listed fabrics, in order.
    int GetFabricIndex(const Sartorine::Fabric* fabric) override
    {
        for (size_t i = 0; i < fabricItems.size(); ++i)
            if (fabricItems[i] == fabric) return int(i);
        return -1;
    }
    void SetCurrentFabricIndex(int index) override { currentFabricItems.push_back(index); }
    void RefreshFabricName(const Sartorine::Fabric* fabric) override
    {
        renamedFabrics.push_back(fabric);
    }
    void RefreshFabricThumbnail(const Sartorine::Fabric* fabric) override
    {
        repicturedFabrics.push_back(fabric);
    }

    // The 3D context menus by name, with their screen points.
    struct Menu {
        std::string name;
        int x, y;
    };
    void PopupMenu3DBackground(int x, int y) override { menus.push_back({"empty", x, y}); }
    void PopupMenu3DPattern(int x, int y, bool, bool) override { menus.push_back({"pattern", x, y}); }
    void PopupMenu3DPin(int x, int y) override { menus.push_back({"pin", x, y}); }
    void PopupMenu3DPiping(int x, int y) override { menus.push_back({"piping", x, y}); }
    void PopupMenu3DPatternEdit(int x, int y) override { menus.push_back({"particle", x, y}); }
    void PopupMenu3DOther(int x, int y) override { menus.push_back({"object", x, y}); }
    void PopupMenuWind(int x, int y) override { menus.push_back({"wind", x, y}); }
    void PopupMenuSketchKind2(int x, int y) override { menus.push_back({"sketch space", x, y}); }
    void PopupMenuSketchKind17(int x, int y) override { menus.push_back({"sketch shape", x, y}); }
    void PopupMenuSketchKind19(int x, int y) override { menus.push_back({"sketch line", x, y}); }
    void PopupMenuSketchKind18(int x, int y) override { menus.push_back({"sketch point", x, y}); }
    // The sketch panel's add and complete commands, as the view asks them.
    void AddSketchFromView() override
    {
        ++sketchesAsked;
        if (addSketch) addSketch();
    }
    void CompleteSketchFromView() override { ++sketchCompletions; }
    void RefreshObjectBrowser(Sartorine::Element* selected) override
    {
        shownInTrees.push_back(selected);
    }

    Sartorine::View3DBase* view3D = nullptr;
    Sartorine::View2DBase* view2D = nullptr;
    std::vector<Menu> menus;
    std::vector<Sartorine::Element*> shownInTrees;
    int fabricRefreshes = 0;
    std::function<void()> addSketch;
    int sketchesAsked = 0;
    int sketchCompletions = 0;
    std::vector<const Sartorine::Fabric*> fabricItems;
    std::vector<int> currentFabricItems;
    std::vector<const Sartorine::Fabric*> renamedFabrics;
    std::vector<const Sartorine::Fabric*> repicturedFabrics;
};

// A main window whose view gives a plain grey picture, for the containers
// that carry a thumbnail.
class ThumbnailFrame : public RecordingFrame {
public:
    QPixmap* RenderThumbnail(const QSize& size) override
    {
        auto* picture = new QPixmap(size);
        picture->fill(Qt::gray);
        return picture;
    }
};

} // namespace VstTest
