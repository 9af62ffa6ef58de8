// The piping tools: the route over the merged boundary graph, the piping
// made along it, and their drawing.
#include <GL/glew.h>

#include "tools/AvatarWindowPipingAction.h"

#include "cloth/ClothController.h"
#include "core/SelectionSnapshot.h"
#include "editor/GarmentStore.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "pattern/pieces/PipingPattern.h"
#include "scene/Camera.h"
#include "sewing/Piping.h"
#include "sewing/SeamLinePair.h"
#include "undo/UnReAddPiping.h"
#include "view/ViewSession.h"

#include <QKeyEvent>

#include <cmath>
#include <utility>
#include <vector>

namespace Sartorine {

// ---- the route over the boundary

AvatarWindowSegmentSelectBase::AvatarWindowSegmentSelectBase(SceneGraph* scene)
    : AvatarWindowPickingBase(scene)
{
}

// Both routes are emptied, but hoverValid and hoveredEdge stay as they are, so a caller that also
// wants the hover gone resets it itself, as KeyPress and CreatePiping do with hoverValid.
void AvatarWindowSegmentSelectBase::ClearPaths()
{
    selectedPath.Steps.clear();
    selectedPath.Waypoints.clear();
    previewPath.Steps.clear();
    previewPath.Waypoints.clear();
}

// The methods here that follow or store graph edges call this first, because the paths and
// hoveredEdge hold plain pointers into the graph.
bool AvatarWindowSegmentSelectBase::KeepRouteOnGraph()
{
    ClothController* cloth = SessionCloth();
    const MergedGraph* graph = cloth ? &cloth->sewnBoundaryGraph : nullptr;
    const uint64_t stamp = graph ? graph->Stamp() : 0;
    // The graph is a member of the cloth, so its address can stay the same when its contents are
    // rebuilt; the stamp is compared as well to notice that. Losing the garment also counts as a
    // change, since graph is then null.
    if (graph != routeGraph || stamp != routeStamp) {
        ClearPaths();
        hoverValid = false;
        hoveredEdge = nullptr;
        routeGraph = graph;
        routeStamp = stamp;
    }
    return graph != nullptr;
}

// With no clicked point left this still returns true; the result only tells that a garment is
// there.
bool AvatarWindowSegmentSelectBase::RemoveLastPoint()
{
    if (!KeepRouteOnGraph()) return false;
    ClothController* cloth = SessionCloth();
    if (!selectedPath.Waypoints.empty()) {
        selectedPath.Waypoints.pop_back();
        selectedPath.Rebuild(cloth->sewnBoundaryGraph);
    }
    // The preview starts at the last clicked point, which has just changed, so it is searched
    // again towards the same hovered edge.
    RefreshPreview();
    return true;
}

// The pick first finds the pattern under the cursor, then the eye ray finds its nearest boundary
// segment, and the segment's two vertices are looked up as nodes of the merged graph to reach the
// edge between them.
bool AvatarWindowSegmentSelectBase::UpdateHover(const Vector2& pos, Camera* camera)
{
    if (!KeepRouteOnGraph()) return false;
    // Cleared up front so that every early return below leaves no valid hover. hoveredEdge and the
    // preview keep their last values until the next hover succeeds.
    hoverValid = false;
    if (!camera) return false;
    const float region[2] = {float(kHoverPixels), float(kHoverPixels)};
    auto* pattern = dynamic_cast<Pattern*>(PickElement(pos, PickCloth | PickAvatar, region, camera));
    if (!pattern) return false;
    Vector3 eye, dir;
    EyeRay(*camera, pos, eye, dir);
    if (NormalizeVec3(dir) < 1e-12f) return false;
    int a = -1, b = -1;
    float s = 0.0f;
    // A pattern without 3D boundary data has no point to offer.
    const float d = pattern->NearestBoundarySegmentToRay(eye, dir, a, b, s);
    if (d < 0.0f) return false;
    // The pixel limit is converted to a world length at the pattern's position, so the tolerance
    // on screen stays about the same at any zoom. The negated comparison also rejects a distance
    // that is not a number.
    if (!(d < camera->PixelsToWorldLength(pattern->GetPosition(), unsigned(kHoverPixels)))) return false;
    ClothController* cloth = SessionCloth();
    if (!cloth) return false;
    MergedGraph& graph = cloth->sewnBoundaryGraph;
    const int i = cloth->IndexOfPattern(pattern);
    const int nodeA = graph.FindNode(i, a), nodeB = graph.FindNode(i, b);
    // A pattern or outline the graph was built without: nothing to follow.
    if (nodeA < 0 || nodeB < 0) return false;
    MergedGraphEdge* e = graph.FindEdge(uint32_t(nodeA), uint32_t(nodeB));
    if (!e) return false;
    float parameter = 0.0f;
    // s runs from vertex a to vertex b, while the edge has its own direction from Node1 to Node2.
    // With s = 0.25 the parameter is 0.25 when a is Node1, and 0.75 when a is Node2.
    if (e->Node1 == uint32_t(nodeA))
        parameter = s;
    else if (e->Node2 == uint32_t(nodeA))
        parameter = 1.0f - s;
    else
        return false;
    if (selectedPath.ContainsPoint(e, parameter)) return false;
    hoverValid = true;
    hoveredEdge = e;
    hoveredParameter = parameter;
    RefreshPreview();
    return true;
}

// The preview is emptied before any check, so it stays empty without a garment, a clicked point or
// a hovered edge.
void AvatarWindowSegmentSelectBase::RefreshPreview()
{
    previewPath.Steps.clear();
    previewPath.Waypoints.clear();
    if (!KeepRouteOnGraph()) return;
    ClothController* cloth = SessionCloth();
    if (selectedPath.Waypoints.empty() || !hoveredEdge) return;
    MergedGraphPoint hovered;
    hovered.GraphEdge = hoveredEdge;
    hovered.Parameter = hoveredParameter;
    cloth->sewnBoundaryGraph.FindPath(selectedPath.LastPoint(), selectedPath, hovered, previewPath);
}

bool AvatarWindowSegmentSelectBase::AddHoverPoint()
{
    if (!KeepRouteOnGraph() || !hoverValid) return false;
    // The first click finds both step lists empty and still has to record its point, hence the
    // test on the route's own steps. Once the route has steps, an empty preview means there is
    // nothing to append, and the point is left out.
    if (selectedPath.Steps.empty() || !previewPath.Steps.empty()) {
        selectedPath.Append(previewPath);
        MergedGraphPoint hovered;
        hovered.GraphEdge = hoveredEdge;
        hovered.Parameter = hoveredParameter;
        selectedPath.Waypoints.push_back(hovered);
        // Emptied once appended, so a second press without a move, as in a double click, does not
        // add the same stretch twice.
        previewPath.Steps.clear();
        previewPath.Waypoints.clear();
    }
    return true;
}

// ---- the pipings drawn

AvatarWindowPipingAction::AvatarWindowPipingAction(Camera* viewCamera)
    : AvatarWindowCameraAction(viewCamera)
{
    ApplyToolRenderMode();
}

void AvatarWindowPipingAction::Reset()
{
    pipingsShown = true;
    ApplyToolRenderMode();
}

void AvatarWindowPipingAction::DrawOverlay()
{
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT);
    glDisable(GL_LIGHTING);
    PatternEditor* editor = DocumentEditorOfStore();
    if (pipingsShown && editor)
        for (Piping* piping : editor->pipings)
            if (piping) piping->Draw3D();
    glPopAttrib();
}

// ---- the piping tool

AvatarWindowPipingCreateAction::AvatarWindowPipingCreateAction(Camera* viewCamera, SceneGraph* scene)
    : AvatarWindowPipingAction(viewCamera), AvatarWindowSegmentSelectBase(scene)
{
}

// Unlike the base's version, this leaves pipingsShown as it is.
void AvatarWindowPipingCreateAction::Reset() { ApplyToolRenderMode(); }

void AvatarWindowPipingCreateAction::DrawOverlay()
{
    AvatarWindowPipingAction::DrawOverlay();
    // The check comes before the paths are drawn, because a graph rebuilt since the last mouse
    // event would leave them with dead edges.
    if (!KeepRouteOnGraph()) return;
    ClothController* cloth = SessionCloth();
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    // The outlines below use fixed-function colour and stipple, which a bound shader program would
    // bypass. The attribute stack does not cover the program, so none is bound afterwards.
    glUseProgram(0);
    glDisable(GL_LIGHTING);
    previewPath.Draw3D(cloth->patterns);
    selectedPath.Draw3D(cloth->patterns);
    // The outlines a route may follow, piping strips left out.
    glEnable(GL_LINE_STIPPLE);
    glEnable(GL_LINE_SMOOTH);
    // The two stipple masks are complements: each bit covers 4 pixels, and the black pass fills
    // exactly the gaps the white one leaves. The outlines thus stay visible on light and dark
    // cloth alike.
    glLineStipple(4, 0xAAAA);
    glColor3f(1.0f, 1.0f, 1.0f);
    cloth->DrawPatternOutlines(1.5f);
    glLineStipple(4, 0x5555);
    glColor3f(0.0f, 0.0f, 0.0f);
    cloth->DrawPatternOutlines(1.5f);
    glPopAttrib();
}

bool AvatarWindowPipingCreateAction::MousePress(const Vector2& pos, const Points& points,
                                                bool doubleClick, bool shift, bool ctrl, int& cursor)
{
    bool r = AvatarWindowCameraAction::MousePress(pos, points, doubleClick, shift, ctrl, cursor);
    if (handled) return r;
    // The point is added before the double click is looked at, so the piping runs up to the point
    // under the cursor.
    r = AddHoverPoint();
    if (hoverValid && doubleClick) {
        CreatePiping();
        r = true;
    }
    cursor = kCursor;
    return r;
}

bool AvatarWindowPipingCreateAction::MouseMove(const Vector2& pos, bool shift, bool ctrl, int& cursor)
{
    const bool r = AvatarWindowCameraAction::MouseMove(pos, shift, ctrl, cursor);
    if (handled) return r;
    cursor = kCursor;
    return UpdateHover(pos, camera);
}

bool AvatarWindowPipingCreateAction::MouseRelease(const Vector2& pos, const Points& points, int& cursor)
{
    const bool r = AvatarWindowCameraAction::MouseRelease(pos, points, cursor);
    cursor = kCursor;
    return r;
}

bool AvatarWindowPipingCreateAction::KeyPress(QKeyEvent* event, int& cursor)
{
    const bool r = AvatarWindowCameraAction::KeyPress(event, cursor);
    if (handled) return r;
    if (!event || event->key() != Qt::Key_Escape) return false;
    event->accept();
    // Without this, a click made before the next mouse move would start a new route at the old
    // hovered point.
    hoverValid = false;
    ClearPaths();
    return true;
}

void AvatarWindowPipingCreateAction::CreatePiping()
{
    ClothController* cloth = SessionCloth();
    PatternEditor* editor = DocumentEditorOfStore();
    GarmentStore* store = DocumentStore();
    // KeepRouteOnGraph returning true also guarantees that cloth is not null, which the code below
    // relies on. The store is optional and is tested at each use.
    if (KeepRouteOnGraph() && !selectedPath.Steps.empty() && editor) {
        std::vector<SelectionSnapshot> before;
        if (store) store->CollectSelection(before);
        auto* piping = new Piping;
        // The route is turned into the piping's own lines here, while its edges are still alive;
        // it must come before ClearPaths.
        selectedPath.ToParametricLines(cloth->patterns, *piping);
        // The route's edges are the garment's graph's, which the piping's
        // sync may rebuild, and draw from, before it returns.
        hoverValid = false;
        ClearPaths();
        // The pipings, pairs and patterns are copied before BuildPattern is handed the editor's
        // lists, so that the undo step holds the state from before the piping.
        const std::vector<Piping*> pipingsBefore = editor->pipings;
        SeamLinePairList pairsBefore;
        pairsBefore.CopyStateOf(editor->seamLinePairs);
        const PatternList patternsBefore(editor->patterns);
        const PipingLists lists{editor->patterns, editor, editor->seamLinePairs, nullptr, nullptr};
        if (piping->BuildPattern(lists, cloth)) {
            // The store owns the strip and its pairs as it owns any pattern.
            if (store) {
                store->RegisterPattern(piping->pattern);
                for (SeamLinePair* pair : piping->seamPairs) store->RegisterSeamLinePair(pair);
            }
            editor->pipings.push_back(piping);
            // Everything is deselected first, so the selection collected for redo holds the new
            // piping without the earlier items.
            if (store) store->DeselectAll();
            piping->Select();
            std::vector<SelectionSnapshot> after;
            if (store) store->CollectSelection(after);
            editor->AddUndo(new UnReAddPiping(editor, pipingsBefore, piping, pairsBefore, patternsBefore,
                                              std::move(before), std::move(after)));
        } else {
            // A failed build leaves no undo step, and the piping has not yet entered the editor's
            // list, so it can simply be deleted.
            delete piping;
        }
        pairsBefore.elements.clear();
    }
    // Repeated for the case where the block above was skipped, for example after a double click on
    // a first point, which gives a route without steps.
    hoverValid = false;
    ClearPaths();
}

} // namespace Sartorine
