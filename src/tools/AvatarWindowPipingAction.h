// The piping tools of the 3D window. AvatarWindowSegmentSelectBase builds a
// route over the garment's merged boundary graph from clicked boundary
// points, with a preview to the point under the cursor. AvatarWindowPipingAction
// draws the garment's pipings; AvatarWindowPipingCreateAction (mode 18) lays
// a new piping with its strip along the route on a double click, as one
// undo step. The graph's edges and the patterns pointed to are the
// garment's (not owned). GUI thread only, with the view's GL context
// current for the picks.
#pragma once

#include "pattern/seams/MergedGraph.h"
#include "tools/AvatarWindowCameraAction.h"
#include "tools/AvatarWindowPickingBase.h"

namespace Sartorine {

class AvatarWindowSegmentSelectBase : public AvatarWindowPickingBase {
public:
    // The hover region and the largest distance of the ray from the
    // boundary, in pixels.
    static constexpr int kHoverPixels = 15;

    explicit AvatarWindowSegmentSelectBase(SceneGraph* scene);

    // The last clicked point dropped and the route rebuilt through the
    // others; false without a garment.
    virtual bool RemoveLastPoint();
    // True when a boundary point not on the route yet lies under the
    // cursor (window point, y from the top); the preview then runs to it.
    // A pattern without 3D boundary data, or whose boundary the garment's
    // graph does not hold, gives no hover.
    bool UpdateHover(const Vector2& pos, Camera* camera);
    // The hovered point and the preview's route appended to the route;
    // false without a valid hover. Once the route has stretches, a point the
    // preview cannot reach adds nothing.
    bool AddHoverPoint();
    // The preview: the shortest route from the last clicked point to the
    // hovered one, avoiding the route's edges.
    void RefreshPreview();
    void ClearPaths();
    // The route, the preview and the hover dropped when the garment's graph
    // is not the one they were made on (the garment rebuilt, by an undo or
    // by the piping's own sync, which may draw before it returns): their
    // edges died with it. False without a garment.
    bool KeepRouteOnGraph();

    MergedGraphEdge* hoveredEdge = nullptr; // not owned
    float hoveredParameter = -1.0f;
    MergedGraphPath selectedPath;
    MergedGraphPath previewPath;
    bool hoverValid = false;

private:
    const MergedGraph* routeGraph = nullptr;
    uint64_t routeStamp = 0;
};

class AvatarWindowPipingAction : public AvatarWindowCameraAction {
public:
    explicit AvatarWindowPipingAction(Camera* viewCamera);

    void Reset() override;
    // The pattern editor's pipings, while they are shown.
    void DrawOverlay() override;
    bool ShowsPipingsIn2D() const override { return true; }

    bool pipingsShown = true;
};

class AvatarWindowPipingCreateAction : public AvatarWindowPipingAction,
                                       public AvatarWindowSegmentSelectBase {
public:
    static constexpr int kCursor = 89;

    AvatarWindowPipingCreateAction(Camera* viewCamera, SceneGraph* scene);

    bool OnDelete() override { return false; }
    // The route stays.
    void Reset() override;
    // The pipings, the route and its preview, and the candidate outlines
    // dashed black and white.
    void DrawOverlay() override;
    bool MousePress(const Vector2& pos, const Points& points, bool doubleClick, bool shift,
                    bool ctrl, int& cursor) override;
    bool MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor) override;
    bool MouseRelease(const Vector2& pos, const Points& points, int& cursor) override;
    // Escape drops the route.
    bool KeyPress(QKeyEvent* event, int& cursor) override;
    bool RemoveLastPoint() override { return false; }

    // A piping along the route with its strip, one undo step; nothing
    // without stretches, a garment or a pattern editor. The route is
    // emptied in every case.
    void CreatePiping();
};

} // namespace Sartorine
