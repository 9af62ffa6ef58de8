#include <GL/glew.h>

#include "pattern/pieces/PlacementOnFabricAction.h"

#include "core/Failure.h"
#include "core/Geometry2D.h"
#include "core/Matrix3.h"
#include "core/SelectionSnapshot.h"
#include "core/SmallHelpers.h"
#include "core/ViewControlSettings.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/ViewRedraws.h"
#include "graphics/Material.h"
#include "graphics/Texture.h"
#include "pattern/pieces/EditingState.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "scene/Camera.h"
#include "scene/ColorScheme.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace Sartorine {

namespace {

constexpr int kColourTexture = 0;
// Screen sizes, in pixels: the margin of the drawn box, the handle's stick
// above it and the handle's reach.
constexpr float kBoxMargin = 40.0f;
constexpr float kHandleStick = 60.0f;
constexpr float kHandleReach = 12.0f;
// How far the tiles reach on each side of the texture origin (mm).
constexpr float kTileReach = 10000.0f;
constexpr float kSmallestBox = 0.1f;
constexpr int kStippleFactor = 4;
constexpr unsigned short kStipplePattern = 0xAAAA;
constexpr int kGuideColour = 9;   // of the colour scheme
constexpr int kHandleColour = 17; // of the colour scheme

Texture* ColourTexture(Fabric* fabric)
{
    Material* front = fabric ? fabric->GetMaterial(0) : nullptr;
    return front ? front->FindTextureByType(kColourTexture) : nullptr;
}

bool HasColourTexture(Fabric* fabric) { return ColourTexture(fabric) != nullptr; }

bool ShiftIn(unsigned modifiers) { return (modifiers & unsigned(ViewKeyShift)) != 0; }
bool CtrlIn(unsigned modifiers) { return (modifiers & unsigned(ViewKeyCtrl)) != 0; }

// The linear part of the matrix on a direction.
Vector2 Direction(const Matrix3& m, const Vector2& v)
{
    return Vector2(m.m[0] * v.x + m.m[3] * v.y, m.m[1] * v.x + m.m[4] * v.y);
}

void LineLoop(float x0, float y0, float x1, float y1)
{
    glBegin(GL_LINE_LOOP);
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
    glEnd();
}

} // namespace

void BoundingRectangleForPlacementOnFabric::Fit(const PatternList& patterns)
{
    constexpr float kBig = std::numeric_limits<float>::max();
    minX = minY = kBig;
    maxX = maxY = -kBig;
    for (Pattern* pattern : patterns) {
        if (!pattern) continue;
        outline.clear();
        pattern->CollectFabricOutline(outline);
        for (const Vector2& p : outline) {
            if (p.x < minX) minX = p.x;
            if (p.x > maxX) maxX = p.x;
            if (p.y < minY) minY = p.y;
            if (p.y > maxY) maxY = p.y;
        }
    }
}

int BoundingRectangleForPlacementOnFabric::HitTest(const Vector2& position, const Camera& camera)
{
    // The handle sits 60 pixels above the box grown by 40; it answers within
    // 12 pixels.
    const float pixel = camera.GetHalfPixelSize();
    const Vector2 handle((minX + maxX) * 0.5f, maxY + (kBoxMargin + kHandleStick) * pixel);
    const float reach = kHandleReach * pixel;
    const bool on = std::fabs(position.x - handle.x) < reach && std::fabs(position.y - handle.y) < reach;
    handleUnderMouse = on ? kRotationHandle : -1;
    return handleUnderMouse;
}

void BoundingRectangleForPlacementOnFabric::Draw(const Camera& camera, const Vector3& colour,
                                                 float size) const
{
    const float pixel = camera.GetHalfPixelSize();
    const float m = kBoxMargin * pixel;
    const float centreX = (minX + maxX) * 0.5f;
    const float top = maxY + m;
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
    glDisable(GL_POINT_SMOOTH);
    glColor3f(0.8f, 0.8f, 0.8f);
    LineLoop(minX - m, minY - m, maxX + m, top);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(kStippleFactor, kStipplePattern);
    glColor3f(colour.x, colour.y, colour.z);
    LineLoop(minX - m, minY - m, maxX + m, top);
    glDisable(GL_LINE_STIPPLE);
    glPointSize(size + 5.0f);
    glEnable(GL_POINT_SMOOTH);
    const float handleY = top + kHandleStick * pixel;
    glBegin(GL_LINES);
    glVertex2f(centreX, top);
    glVertex2f(centreX, handleY);
    glEnd();
    glBegin(GL_POINTS);
    glVertex2f(centreX, handleY);
    glEnd();
    const Vector3& fill = SchemeColors[kHandleColour];
    glPointSize(4.0f);
    glColor3f(fill.x, fill.y, fill.z);
    glBegin(GL_POINTS);
    glVertex2f(centreX, handleY);
    glEnd();
    glPopAttrib();
}

PlacementOnFabricAction::PlacementOnFabricAction(EditingState* owner)
    : fabricPatterns(std::make_unique<PatternList>()),
      selectedPatterns(std::make_unique<PatternList>())
{
    ST_ASSERT(owner);
    SelectFirstTexturedFabric();
    editor = owner;
}

PlacementOnFabricAction::~PlacementOnFabricAction() { previewShapes.Clear(true); }

void PlacementOnFabricAction::SelectFirstTexturedFabric()
{
    fabricIndex = 0;
    FabricLibrary* fabrics = DocumentFabrics();
    if (!fabrics) return;
    for (int i = 0; i < fabrics->Count(); ++i) {
        Fabric* fabric = (*fabrics)[size_t(i)];
        if (fabric && fabric->inUse && HasColourTexture(fabric)) {
            fabricIndex = i;
            return;
        }
    }
}

bool PlacementOnFabricAction::CurrentFabricHasTexture() const
{
    Fabric* fabric = CurrentFabric();
    return fabric && HasColourTexture(fabric);
}

Fabric* PlacementOnFabricAction::CurrentFabric() const
{
    FabricLibrary* fabrics = DocumentFabrics();
    if (!fabrics || fabricIndex < 0 || fabricIndex >= fabrics->Count()) return nullptr;
    return (*fabrics)[size_t(fabricIndex)];
}

void PlacementOnFabricAction::CollectFabricPatterns(PatternList& out) const
{
    out.Clear(false);
    Fabric* fabric = CurrentFabric();
    if (!editor || !HasColourTexture(fabric)) return;
    for (Pattern* pattern : editor->EditedPatterns())
        if (pattern && pattern->GetFabric() == fabric) out.push_back(pattern);
}

void PlacementOnFabricAction::CollectSelectedFabricPatterns(PatternList& out) const
{
    PatternList onFabric;
    CollectFabricPatterns(onFabric);
    for (Pattern* pattern : onFabric)
        if (pattern->selected) out.push_back(pattern);
}

Pattern* PlacementOnFabricAction::PickPattern(const Vector2& position)
{
    CollectFabricPatterns(*fabricPatterns);
    // The selection may have changed outside this tool (another view).
    if (!IsFittedSelection()) FitSelectionBox();
    for (int i = fabricPatterns->Count() - 1; i >= 0; --i) {
        Pattern* pattern = (*fabricPatterns)[size_t(i)];
        selectionBox.handleUnderMouse = -1;
        if (pattern->selected &&
            selectionBox.HitTest(position, editor->EditingCamera()) ==
                BoundingRectangleForPlacementOnFabric::kRotationHandle)
            return pattern;
        pattern->CollectFabricOutline(outline);
        if (IsPointInPolygon2D(outline, position)) return pattern;
    }
    return nullptr;
}

void PlacementOnFabricAction::UpdateHover(const Vector2& position, int& cursorKind)
{
    CollectFabricPatterns(*fabricPatterns);
    for (Pattern* pattern : *fabricPatterns) pattern->HoverHighlight = false;
    hoveredPattern = PickPattern(position);
    if (!hoveredPattern) return;
    hoveredPattern->HoverHighlight = true;
    if (selectionBox.handleUnderMouse == BoundingRectangleForPlacementOnFabric::kRotationHandle)
        cursorKind = kRotateCursor;
}

void PlacementOnFabricAction::MousePress(const Vector2& point, bool doubleClick,
                                         unsigned modifiers, int& cursorKind)
{
    cursorKind = 0;
    lastPoint = point;
    shiftHeld = ShiftIn(modifiers);
    ctrlHeld = CtrlIn(modifiers);
    if (!editor) return;
    std::vector<SelectionSnapshot> before, after;
    editor->CollectDocumentSelection(before);
    pickedPattern = PickPattern(point);
    if (pickedPattern) {
        const bool onHandle =
            selectionBox.handleUnderMouse == BoundingRectangleForPlacementOnFabric::kRotationHandle;
        if (!onHandle) pickedPattern->SelectPicked(shiftHeld, doubleClick);
        selectionBox.handleAtPress = selectionBox.handleUnderMouse;
        boxSelecting = false;
        UpdateHover(point, cursorKind);
    } else {
        if (!shiftHeld) editor->DeselectAllElements();
        boxSelecting = true;
        boxStart = boxEnd = point;
        cursorKind = kBoxCursor;
    }
    // Pieces of other fabrics never stay selected here.
    editor->CollectDocumentSelection(after);
    Fabric* fabric = CurrentFabric();
    after.erase(std::remove_if(after.begin(), after.end(),
                               [fabric](const SelectionSnapshot& s) {
                                   auto* pattern = dynamic_cast<Pattern*>(s.GetElement());
                                   if (!pattern || pattern->GetFabric() == fabric) return false;
                                   pattern->Deselect();
                                   return true;
                               }),
                after.end());
    FitSelectionBox();
    if (!IsSameSelection(before, after)) {
        editor->AddSelectionStep(before, after);
        return;
    }
    if (after.empty()) return;
    if (MainFrameBase* frame = MainFrame()) frame->ShowElementProperties(after.front().GetElement());
}

bool PlacementOnFabricAction::MouseMove(const Vector2& point, bool, unsigned modifiers,
                                        int& cursorKind, bool& firstMove)
{
    cursorKind = 0;
    lastPoint = point;
    shiftHeld = ShiftIn(modifiers);
    ctrlHeld = CtrlIn(modifiers);
    if (!editor) return true;
    // Other buttons, and Alt or Space alone, are the view's navigation.
    const int keys = int(modifiers);
    if (HeldButtonState != ViewButtonLeft || keys == ViewKeyAlt || keys == ViewKeySpace) {
        UpdateHover(point, cursorKind);
        return true;
    }
    if (firstMove && pickedPattern) BuildPreviewShapes();
    if (!previewShapes.empty() && pickedPattern) {
        ResetPreviewMatrices();
        if (selectionBox.handleAtPress == BoundingRectangleForPlacementOnFabric::kRotationHandle) {
            const float angle = DragAngle(shiftHeld);
            const Vector2 pivot = previewShapes.GetAnchorPoint(1);
            for (Shape2D* shape : previewShapes) shape->Rotate(angle, pivot);
        } else {
            const Vector2 offset = DragOffset(shiftHeld);
            for (Shape2D* shape : previewShapes) shape->Translate(offset);
        }
    } else if (boxSelecting) {
        boxEnd = point;
    }
    return true;
}

void PlacementOnFabricAction::MouseRelease(const Vector2& point, const Vector2& drag)
{
    lastPoint = point;
    if (editor) {
        int cursorKind = 0;
        if (pickedPattern && (drag.x != 0.0f || drag.y != 0.0f))
            ApplyDrag();
        else if (pickedPattern)
            UpdateHover(point, cursorKind);
        else if (boxSelecting)
            SelectInBox(shiftHeld);
        editor->EndEditingGesture(); // drops the gesture too
    } else {
        DropGesture();
    }
    RedrawBothViews(MainFrame());
}

float PlacementOnFabricAction::DragAngle(bool shift) const
{
    const Vector2 centre((selectionBox.minX + selectionBox.maxX) * 0.5f,
                         (selectionBox.minY + selectionBox.maxY) * 0.5f);
    const Vector2 now = editor->EditingCurrentPoint() - centre;
    const Vector2 press = editor->EditingPressPoint() - centre;
    const float angle = GetAngleDegrees2D(now.x, now.y) - GetAngleDegrees2D(press.x, press.y);
    return shift ? SnapAngleTo45(angle, 8.0f) : angle;
}

Vector2 PlacementOnFabricAction::DragOffset(bool shift) const
{
    const Vector2 press = editor->EditingPressPoint();
    return shift ? editor->ConstrainDragOffset(press) : editor->EditingCurrentPoint() - press;
}

void PlacementOnFabricAction::ApplyDrag()
{
    CollectFabricPatterns(*fabricPatterns);
    std::vector<FabricShape2D*> shapes;
    std::vector<Vector2> offsets, sizes;
    std::vector<float> angles;
    const bool turn =
        selectionBox.handleAtPress == BoundingRectangleForPlacementOnFabric::kRotationHandle;
    const float angle = turn ? DragAngle(shiftHeld) : 0.0f;
    const Vector2 offset = turn ? Vector2() : DragOffset(shiftHeld);
    const Vector2 centre((selectionBox.minX + selectionBox.maxX) * 0.5f,
                         (selectionBox.minY + selectionBox.maxY) * 0.5f);
    for (Pattern* pattern : *fabricPatterns) {
        if (!pattern->selected) continue;
        Fabric* fabric = pattern->GetFabric();
        ST_ASSERT(fabric && fabric->GetMaterial(0));
        if (!fabric || !fabric->GetMaterial(0)) continue;
        // F: the texture frame (world rotation, world translation); T: the
        // texture's placement in it.
        Matrix3 frameInverse;
        pattern->GetTextureFrameInverse(&frameInverse);
        const Matrix3 frame = InvertMatrix3(frameInverse);
        const Matrix3 frameAndPlacement = frame.Multiply(pattern->GetTexturePlacementMatrix());
        shapes.push_back(pattern);
        offsets.push_back(pattern->textureOffset);
        angles.push_back(pattern->grainAngle);
        sizes.push_back(fabric->GetFaceTextureSize(0));
        if (turn) {
            pattern->RotateTexture(-angle, TransformPoint2D(frameAndPlacement, centre));
        } else {
            const Vector2 world = Direction(frameAndPlacement, offset);
            pattern->textureOffset =
                pattern->textureOffset - Direction(pattern->GetInverseWorldMatrix(), world);
        }
        // The render meshes follow, as after the texture tool's drag.
        pattern->BuildRenderMeshes(0);
    }
    if (shapes.empty()) return;
    std::vector<int> faces(shapes.size(), 0);
    editor->AddTextureTransformStep(std::move(shapes), std::move(offsets), std::move(sizes),
                                    std::move(angles), std::move(faces));
    FitSelectionBox(); // the pieces moved on the fabric
}

void PlacementOnFabricAction::BuildPreviewShapes()
{
    previewShapes.Clear(true);
    ST_ASSERT(pickedPattern);
    if (!pickedPattern) return;
    CollectFabricPatterns(*fabricPatterns);
    for (Pattern* pattern : *fabricPatterns) {
        if (!pattern->selected) continue;
        pattern->CollectFabricOutline(outline);
        // Each line gives both its ends: a corner once is enough.
        outline.erase(std::unique(outline.begin(), outline.end(),
                                  [](const Vector2& a, const Vector2& b) {
                                      return a.x == b.x && a.y == b.y;
                                  }),
                      outline.end());
        if (outline.size() > 1 && outline.front().x == outline.back().x &&
            outline.front().y == outline.back().y)
            outline.pop_back();
        previewShapes.push_back(new Shape2D(outline, nullptr, true, false, false));
    }
}

void PlacementOnFabricAction::ResetPreviewMatrices()
{
    for (Shape2D* shape : previewShapes) shape->ResetTransform();
}

void PlacementOnFabricAction::SelectInBox(bool additive)
{
    if (!boxSelecting || !editor) return;
    std::vector<SelectionSnapshot> before, after;
    editor->CollectDocumentSelection(before);
    if (!additive) editor->DeselectAllElements();
    const float x0 = std::min(boxStart.x, boxEnd.x), x1 = std::max(boxStart.x, boxEnd.x);
    const float y0 = std::min(boxStart.y, boxEnd.y), y1 = std::max(boxStart.y, boxEnd.y);
    if ((boxEnd - boxStart).Length() >= kSmallestBox) {
        CollectFabricPatterns(*fabricPatterns);
        for (Pattern* pattern : *fabricPatterns) {
            pattern->CollectFabricOutline(outline);
            const bool inside =
                !outline.empty() && std::all_of(outline.begin(), outline.end(), [&](const Vector2& p) {
                    return x0 < p.x && p.x < x1 && y0 < p.y && p.y < y1;
                });
            if (inside) pattern->SelectPicked(true, false);
        }
    }
    editor->CollectDocumentSelection(after);
    FitSelectionBox();
    if (!IsSameSelection(before, after)) editor->AddSelectionStep(before, after);
}

float PlacementOnFabricAction::TileExtent(float size)
{
    if (!(size > 0.0f)) return 0.0f;
    return std::trunc(kTileReach / size) * size;
}

void PlacementOnFabricAction::Draw()
{
    if (!editor) return;
    CollectFabricPatterns(*fabricPatterns);
    DrawFabricTiles(CurrentFabric());
    fabricPatterns->DrawFabricTextures();
    for (Shape2D* shape : previewShapes) shape->Draw(8, 0, Vector3(1.0f, 0.0f, 0.0f));
    // A selection made where the tool does not see it (another view, the
    // browser) still gets its box; otherwise the box is drawn as fitted.
    if (!IsFittedSelection()) FitSelectionBox();
    if (!selectedPatterns->empty())
        selectionBox.Draw(editor->EditingCamera(), Vector3(0.0f, 0.0f, 0.0f), 1.0f);
    if (boxSelecting) DrawSelectionBox();
    if (pickedPattern && !editor->DragGuide().empty()) DrawConstraintGuide();
}

void PlacementOnFabricAction::DrawFabricTiles(Fabric* fabric)
{
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_POINT_BIT);
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    Texture* texture = ColourTexture(fabric);
    if (!texture) {
        glDisable(GL_TEXTURE_2D);
        glPopAttrib();
        return;
    }
    glEnable(GL_TEXTURE_2D);
    // Leaves the texture's own scale in the texture matrix, which the
    // pieces drawn next build on.
    texture->Bind(0, nullptr);
    const Vector2 size = fabric->GetFaceTextureSize(0);
    const float x = TileExtent(size.x), y = TileExtent(size.y);
    const float u = float(int(x)), v = float(int(y));
    const float z = -editor->EditingCamera().nearDistance - 1e-4f;
    glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
    const float corners[4][2] = {{0.0f, 0.0f}, {0.0f, -y}, {-x, 0.0f}, {-x, -y}};
    glBegin(GL_QUADS);
    for (const auto& c : corners) {
        glTexCoord2f(0.0f, 0.0f), glVertex3f(c[0], c[1], z);
        glTexCoord2f(u, 0.0f), glVertex3f(c[0] + x, c[1], z);
        glTexCoord2f(u, v), glVertex3f(c[0] + x, c[1] + y, z);
        glTexCoord2f(0.0f, v), glVertex3f(c[0], c[1] + y, z);
    }
    glEnd();
    glPointSize(5.0f);
    glBegin(GL_POINTS);
    glVertex3f(0.0f, 0.0f, z);
    glEnd();
    glPopAttrib();
}

void PlacementOnFabricAction::DrawSelectionBox() const
{
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glLineWidth(1.0f);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(kStippleFactor, kStipplePattern);
    glDisable(GL_LINE_SMOOTH);
    glColor3f(0.05f, 0.05f, 0.05f);
    glBegin(GL_LINES);
    glVertex2f(boxStart.x, boxStart.y), glVertex2f(boxEnd.x, boxStart.y);
    glVertex2f(boxEnd.x, boxStart.y), glVertex2f(boxEnd.x, boxEnd.y);
    glVertex2f(boxEnd.x, boxEnd.y), glVertex2f(boxStart.x, boxEnd.y);
    glVertex2f(boxStart.x, boxEnd.y), glVertex2f(boxStart.x, boxStart.y);
    glEnd();
    glPopAttrib();
}

void PlacementOnFabricAction::DrawConstraintGuide() const
{
    const std::vector<Vector2>& guide = editor->DragGuide();
    const Vector3& colour = SchemeColors[kGuideColour];
    glPushAttrib(GL_ENABLE_BIT | GL_LINE_BIT | GL_CURRENT_BIT);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(kStippleFactor, kStipplePattern);
    glColor3f(colour.x, colour.y, colour.z);
    glBegin(GL_LINES);
    for (const Vector2& p : guide) glVertex2f(p.x, p.y);
    glEnd();
    glPopAttrib();
}

void PlacementOnFabricAction::DropGesture()
{
    previewShapes.Clear(true);
    pickedPattern = nullptr;
    hoveredPattern = nullptr;
    boxSelecting = false;
}

void PlacementOnFabricAction::ForgetPatterns(const PatternList& gone)
{
    if (gone.Contains(pickedPattern) || gone.Contains(hoveredPattern)) DropGesture();
    FitSelectionBox();
}

void PlacementOnFabricAction::FitSelectionBox()
{
    CollectFabricPatterns(*fabricPatterns);
    selectedPatterns->Clear(false);
    for (Pattern* pattern : *fabricPatterns)
        if (pattern->selected) selectedPatterns->push_back(pattern);
    selectionBox.Fit(*selectedPatterns);
}

bool PlacementOnFabricAction::IsFittedSelection() const
{
    size_t next = 0;
    for (Pattern* pattern : *fabricPatterns) {
        if (!pattern->selected) continue;
        if (next >= selectedPatterns->size() || (*selectedPatterns)[next] != pattern) return false;
        ++next;
    }
    return next == selectedPatterns->size();
}

} // namespace Sartorine
