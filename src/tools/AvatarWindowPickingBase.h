// AvatarWindowPickingBase: the mix-in through which a 3D tool finds what lies
// under the mouse. It draws the pickable kinds of the scene in GL selection
// mode around the cursor, chooses one hit, resolves it to an element (a
// pattern hit refined to its pin, a handle name to the tool's handle, a
// piping pattern to its piping) and keeps the picked element's id, the pick
// centre a drag moves and the state a move undo step needs. The owner scene
// is the 3D view's (not owned). GUI thread only, with the view's GL context
// current for the picks.
#pragma once

#include "core/Vector2.h"
#include "core/Vector3.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

class Camera;
class Element;
class Pattern;
class SceneGraph;
class SelectionSnapshot;

// The kinds RenderForPicking draws, one bit each.
enum PickKind : int {
    PickCloth = 0x1,
    PickAvatar = 0x2,
    PickGizmo = 0x4,
    PickBoundingVolumes = 0x8,
    PickArrangementPoints = 0x10,
    PickWindAndLights = 0x40,
    PickPins = 0x80,
    PickAvatarNodes = 0x100,
    PickTextureManipulator = 0x200,
    PickObjectMap = 0x400,
    PickTacksAndBastings = 0x1000,
    PickBasePolylines = 0x2000,
    PickEverything = 0xfff,                           // every bit up to 0x800
    PickEditCloth = PickCloth | PickGizmo | PickPins, // modes 13 to 16
};

class AvatarWindowPickingBase {
public:
    // Words of the GL selection buffer; a record is name count, minimum
    // depth, maximum depth, then the names (one per drawn item).
    static constexpr int kSelectionWords = 512;
    // Names of tool handle parts (gizmo handles, texture manipulator parts).
    static constexpr uint32_t kFirstHandleName = 300000001u;
    static constexpr uint32_t kLastHandleName = 400000000u;
    // The pick region every caller passes, in pixels.
    static constexpr float kPickRegion = 8.0f;

    explicit AvatarWindowPickingBase(SceneGraph* scene);
    virtual ~AvatarWindowPickingBase();
    AvatarWindowPickingBase(const AvatarWindowPickingBase&) = delete;
    AvatarWindowPickingBase& operator=(const AvatarWindowPickingBase&) = delete;

    // The gizmo tools override it to move their gizmo along.
    virtual void SetPickCenter(const Vector3& centre);
    virtual void SetPickedId(int id);
    // Centre (0, 0, 0), id 0, handle -1, then the cloth's selection marks.
    virtual void ClearPick();
    // The drag anchor and the captured particle of the picked element.
    virtual void CaptureDragAnchor();

    // The element under the window point (x from the left, y from the top)
    // among the kinds of flags, or null.
    Element* PickElement(const Vector2& pos, int flags, const float region[2], Camera* camera);
    // Hit records of a selection pass around the GL window point (y from the
    // bottom); -1 without a camera.
    int RenderForPicking(int x, int y, int flags, const float region[2], Camera* camera);
    // The chosen name of count records; -1 for a negative count.
    int ChooseHit(int count, const uint32_t* buffer);
    // The picked id's element; else the first selected element; else null.
    Element* GetPickedElement();
    // The pick centre of e (or of the picked element for null).
    void UpdatePickCenter(Element* e);
    // The pattern whose 3D mesh the eye ray meets, with the triangle and the
    // weights of its corners; null on a miss.
    Pattern* PickPatternSurface(const Vector2& pos, int* face, Vector3* weights, Camera* camera);
    // The index of the collision body the eye ray meets first, with the
    // triangle and weights; -1 for none or without a cloth.
    int PickAvatarSurface(const Vector2& pos, int* face, Vector3* weights, Camera* camera);
    // pos in GL window coordinates. True when a cloth pattern is under the
    // point; the hover flag tells whether its nearest vertex may be selected.
    bool HoverClothVertex(const Vector2& pos, Camera* camera);

    // The eye ray through a window point (x from the left, y from the top).
    static void EyeRay(const Camera& camera, const Vector2& pos, Vector3& eye, Vector3& dir);
    // The corner of a hit triangle the weights (u, v) of corners 1 and 2 lie
    // nearest to.
    static int NearestVertex(float u, float v);
    // The render shape of a print texture of some cloth pattern.
    static bool IsPrintTextureShape(int id);

    // A handle name of the tool in place of an element: the gizmo tools
    // record the handle and answer their gizmo, the texture tool its
    // manipulator. Null for tools without handles.
    virtual Element* ResolveHandleName(int name, int x, int y)
    {
        (void)name, (void)x, (void)y;
        return nullptr;
    }
    // The handles of bit 0x4 (gizmo) and 0x200 (texture manipulator) drawn
    // with their names at the GL window point; false when the tool has none
    // shown.
    virtual bool DrawGizmoForPicking(int x, int y)
    {
        (void)x, (void)y;
        return false;
    }
    virtual bool DrawTextureManipulatorForPicking(int x, int y)
    {
        (void)x, (void)y;
        return false;
    }

    Vector3 dragAnchor;
    Vector3 capturedParticlePosition;
    bool hoverFlag = false;
    int32_t capturedPatternIndex = -1;
    int32_t capturedParticleIndex = -1;
    uint32_t selectionBuffer[kSelectionWords] = {};
    Vector3 pickCenter;
    int32_t pickedId = 0;
    SceneGraph* ownerScene = nullptr; // not owned
    int32_t handleId = -1;

    // Without culling every pickable triangle is drawn: the reference pass
    // the culled one must equal.
    static bool cullPicks;

protected:
    // The 3D position of a particle of a cloth pattern; false when absent.
    static bool ParticlePosition(int patternIndex, int vertex, Vector3& out);
    static bool PinVertexPosition(Element* pin, Vector3& out);

private:
    void DrawKinds(int flags, int x, int y);
    std::vector<int> avatarNodeIds; // of one pass, kept for its capacity
    // The selection and the selected 3D items of one pick-centre update,
    // which the 3D view runs after every simulation step; kept for their
    // capacity.
    std::vector<SelectionSnapshot> selection;
    std::vector<Element*> selectedItems;
};

} // namespace Sartorine
