// ViewSession: what the 3D view's tick reads and steps of the document
// store: the simulation settings, the two animation controllers, the
// garment, the avatar, the per-tick stepping, and the tick's own flags. The
// store derives from it and installs itself when it is built
// (SetViewSession); without a store Session() answers null and the view
// steps nothing. GUI thread only.
#pragma once

#include <cstdint>
#include <vector>

class QString;

namespace Sartorine {

class AnimationController;
class Avatar;
class ClothController;
class Element;
class Fabric;
class MainFrameBase;
class SimulationProperties;
class Transformer;

class ViewSession {
public:
    // Fields of the store that only the tick and its callers use.
    bool animationPlayback = false;    // the main window's play action is checked
    bool firstTick = true;             // the start-up work is still to run
    bool afterStartup = false;         // the tick after it is still to come
    bool avatarTransition = false;     // an avatar size transition runs
    float avatarTransitionSteps = 0.0f; // its step count

    virtual SimulationProperties& SimulationSettings() = 0;
    // The main controller (the avatar's motion) and the one that records the
    // garment's animation.
    virtual AnimationController& MainAnimation() = 0;
    virtual AnimationController& RecordingAnimation() = 0;
    virtual ClothController* CurrentCloth() = 0;
    virtual Avatar& SceneAvatar() = 0;
    // Seconds of the last skin-controller step.
    virtual double LastSkinStepSeconds() const = 0;

    virtual void PlanSubSteps(float& dt, uint32_t& count, float& stepEndTime) = 0;
    virtual void StepControllers(uint32_t count, float dt, bool& animationEnded) = 0;
    virtual void StepControllersOfKind(int kind, float dt) = 0;
    virtual bool AnySkinNeedsReskin() = 0;
    virtual void ReskinChangedSkins() = 0;
    virtual void SyncWithUndoMarker(bool skipAnimationQuestion) = 0;
    // The pattern editor's 2D-to-3D sync with its undo record; with
    // onlyWhenNeeded nothing happens below update level 3. False when the
    // sync did not happen or failed.
    virtual bool StartSync(bool skipAnimationQuestion, bool showProgress, bool onlyWhenNeeded) = 0;
    // The main window the whole program reaches through MainFrame(); null
    // when the 3D scene that set it goes.
    virtual void SetMainFrame(MainFrameBase* frame) = 0;
    // Rendering switches the slots flip: the sewing-thread colour (true: the
    // seam line's colour, false: red), the pans and the arrangement points.
    virtual void SetThreadsInSeamColour(bool seamColour) = 0;
    virtual void ShowPans(bool shown) = 0;
    virtual void ShowArrangements(bool shown) = 0;
    // Deselects every element of the document.
    virtual void DeselectEverything() = 0;
    // Copies the quality preset of that name into the live simulation
    // settings; false, and nothing changed, when there is none.
    virtual bool ApplyQualityPresetNamed(const QString& name) = 0;
    // The store's fabrics: their count, and one by an index below it.
    virtual int FabricCount() = 0;
    virtual Fabric* GetFabric(int index) = 0;
    // An image file dropped on the target: the fabrics of the selected
    // elements of its kind take it. False when nothing took it.
    virtual bool DropImageFile(Element* target, const QString& path) = 0;
    // The scene's root node, under which the 2D view hangs its pattern editor.
    virtual Transformer& SceneRoot() = 0;

    // What the 3D tools' selection passes draw of the store, each item under
    // its element id as name: the bounding volumes, the arrangement points,
    // the wind controller's handle. Nothing without a store.
    virtual void DrawBoundingVolumes() {}
    virtual void DrawArrangementPoints() {}
    virtual void DrawWindForPicking() {}
    // The avatar's measures over the scene; nothing without a store.
    virtual void DrawMeasures() {}
    // The ordered object map (scene props) and the further avatar nodes the
    // store lists, as element ids.
    virtual int ObjectMapCount() const { return 0; }
    virtual int ObjectMapEntryAt(int n) const { (void)n; return 0; }
    virtual void CollectAvatarNodeIds(std::vector<int>& out) const { out.clear(); }

protected:
    ~ViewSession() = default;
};

void SetViewSession(ViewSession* session);
ViewSession* Session();
// The store's current cloth controller; null without a store or a cloth.
inline ClothController* SessionCloth()
{
    ViewSession* session = Session();
    return session ? session->CurrentCloth() : nullptr;
}

} // namespace Sartorine
