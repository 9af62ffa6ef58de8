// Avatar: the avatar model of the document: the root node of its imported
// node tree (skeleton joints, skinned meshes and their skin controllers), a
// copy of that tree in its rest pose, the sizing model (current body, body
// matrix, segments, length and fatness entries), the user's measures, the
// size morph state and the display settings. Held by value by the document
// store; the trees under root and restPose are deleted by Clear, not by the
// destructor. GUI thread only.
#pragma once

#include "avatar/Body.h"
#include "avatar/BodyLength.h"
#include "avatar/BodySegment.h"
#include "avatar/Measure.h"
#include "core/Matrix3.h"
#include "core/Matrix4.h"
#include "core/SuperVector.h"
#include "core/Vector3.h"

#include <QString>

#include <map>
#include <memory>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace Sartorine {

class XmlTextWriter;

class ArticulatedBodyAnimation;
class BvhMotion;
class Mesh;

class MatShape;
class SkinController;
class SkinMesh;
class Transformer3D;

class Avatar {
public:
    Avatar();
    virtual ~Avatar() = default;
    Avatar(const Avatar&) = delete;
    Avatar& operator=(const Avatar&) = delete;

    // Back to the empty defaults (no avatar, display mode 1, the default
    // entries, no measures) without deleting anything; the current body, the
    // body matrix, the segments and the size values stay.
    void InitDefaults();
    // Deletes the avatar's nodes, sizing data, measures and the document's
    // bounding volumes and arrangement points, forgets the avatar files and
    // resets; the current body stays. Nothing happens without a root.
    void Clear();
    // Clear after removing every accessory hung on the avatar's joints
    // (defined with the accessories, document/).
    void Unload();
    // 1 textured fill, 2 fill without textures, anything else wireframe; on
    // every render shape of the tree, hidden nodes included.
    void SetDisplayMode(int mode);
    // Appends the selected measures, in list order.
    void CollectSelectedMeasures(std::vector<Measure*>& out) const;
    // The measure list's edits, each one undo step (document/AvatarMeasures.cpp).
    // A copy of source (of the kind: 1 tape, 2 circumference, 3 height)
    // appended and alone selected; null, nothing done, when source is not of
    // that kind.
    Measure* AddMeasureCopy(int32_t kind, const Measure& source);
    // The selected measures leave the list; no step when none is selected.
    void DeleteSelectedMeasures();
    // The selected measures whose flag differs take it; no step when none.
    void SetSelectedMeasuresShown(bool shown);
    // Empties loadedMeasures: a measure an undo step keeps in its other list
    // goes over to the oldest such step (the stack drops the newer ones
    // first), the others are deleted.
    void ReleaseLoadedMeasures();
    // Every measure of the list in its kind's colours, in one saved GL state.
    void DrawMeasures();
    // The measure file (document/AvatarMeasureFile.cpp): version 3 in the
    // container; false when it cannot be written whole.
    bool SaveMeasureFile(const QString& path);
    // Replaces the measures by the file's (one undo step with recordUndo,
    // else owned by loadedMeasures) and fits them to the skin. A damaged,
    // foreign or newer file shows why and changes nothing.
    bool LoadMeasureFile(const QString& path, bool recordUndo);
    // Heights remeasured, the others' points and paths moved with the main
    // skin's current mesh.
    void RecomputeMeasures();
    // Every measure rebuilt from its surface points on the main skin.
    void RemeasureAll();
    // The main skin controller's mesh, null without one.
    const Mesh* MeasureMesh() const;
    float GetWaistFatness() const;
    // The first length entry; null without entries.
    const BodyLength* GetBodyLengths() const;
    // Joint markers over the scene and the meshes drawn as X-ray (draw mode
    // 2, never picked); switching off resets only draw mode 2.
    void SetXRay(bool on);
    bool IsXRay() const;
    // Centre of the union of the skin controllers' boxes; the origin without
    // one.
    Vector3 GetBoundingBoxCenter() const;
    // That union; false without a skin controller.
    bool GetBoundingBox(Vector3& low, Vector3& high) const;
    // A timed size transition from the current body's size values to the
    // target (Body::CollectSizeValues' order) over a number of steps; it
    // runs only with an avatar loaded.
    void BeginSizeTransition(const std::vector<float>& target, float steps);
    // One step of the size morph (AvatarBodySizing.cpp): the size values
    // move by the progress so far towards the target and the avatar is
    // re-shaped, then the progress grows by 1 / steps (steps below 1 count
    // 1). False, and the morph over, once the progress reached 1 or when no
    // morph runs.
    bool StepSizeTransition(float steps);

    // Skin offset (mm) and friction of the avatar skin: the getters answer
    // for the first skin controller under root (0 without one); the setters
    // change every one and ignore negative values.
    float GetSkinOffset() const;
    void SetSkinOffset(float offset);
    float GetStaticFriction() const;
    void SetStaticFriction(float value);
    float GetKineticFriction() const;
    void SetKineticFriction(float value);

    // The subtree's first Joint (depth first, nothing searched below a
    // joint) into lastSkeletonRoot, setting found; unchanged when none.
    void FindFirstJoint(Transformer3D* subtree, bool& found);
    // An accessory's copy joins restPose; a body model replaces restPose by
    // a copy of the whole tree under root.
    void UpdateRestPose(Transformer3D* model, bool accessory);
    // The main skin controller among a newly loaded model's skin controllers:
    // the most joints, else the most vertices, the first winning a tie. Kept
    // as it was when the model has none.
    void SelectMainSkinController(Transformer3D* model);
    static SkinController* ChooseMainSkinController(const std::vector<SkinController*>& skins);
    // The first render shape under root (rising id order) whose shape has
    // exactly that many vertices; null without one or without a root.
    MatShape* FindMatShapeByVertexCount(uint32_t vertexCount) const;
    // The render shape that draws the main skin controller's shape, or null.
    MatShape* FindMainSkinShape() const;

    // Skin look-ups over the render shapes of the tree (hidden ones too) in
    // rising element id order, passing over shapes no skin controller drives:
    // the first skin controller with that vertex count, and with that shape
    // name too; the name of the first shape the skin controller drives
    // (empty when none does).
    SkinController* FindSkinControllerByVertexCount(int32_t vertexCount) const;
    SkinController* FindSkinControllerByVertexCountAndName(int32_t vertexCount,
                                                           const QString& shapeName) const;
    QString GetSkinControllerShapeName(const SkinMesh* skin) const;
    // After a pose jump: every skin is flagged as moving (reset) or re-skinned
    // at once (force), and a skin taking part in collision takes its new
    // surface as its previous one too, so the jump is not seen as motion.
    void ResetSkinCollisionState();

    // ---- Motion files (defined in files/, over the store's project
    // session) ----
    // The seconds a transition into a loaded motion takes.
    static constexpr float kTransitionDuration = 1.4999999f;
    // The controller's avatar motion as a motion file (".mtn"); whole or
    // only what overlaps the play range. A failed write keeps the file that
    // was at the path; false then, and without a motion.
    bool SaveMotionFile(const QString& path, bool whole);
    // A motion file (container, or an older plain or gzip text form) onto
    // the avatar; a refused file keeps the current motion. True when the
    // motion was loaded.
    bool LoadMotionFile(const QString& path, bool createTransition);
    // The motion file's container and header, or the BVH file's text and
    // joints, checked before anything asks about the file: false after the
    // message that says what is wrong.
    bool CheckMotionFile(const QString& path);
    bool CheckBvhFile(const QString& path);
    // The BVH file read and checked as CheckBvhFile checks it: null after
    // the message. Handed to LoadBvhFile, the file is not read again.
    std::unique_ptr<BvhMotion> ReadCheckedBvhFile(const QString& path);
    // A BVH file onto the avatar, replacing its motion; the import values
    // go to the BVH motion constructor. True when it was loaded. `read`:
    // the file's motion as ReadCheckedBvhFile read it, else it is read here.
    bool LoadBvhFile(const QString& path, bool createTransition, float scale, int axisX, int axisY,
                     int axisZ, bool negateX, bool negateY, bool negateZ,
                     const BvhMotion* read = nullptr);
    // From the current pose to the first pose of the controller's
    // animations; null without an avatar.
    ArticulatedBodyAnimation* CreateTransitionAnimation(float duration);
    // World position of the last skeleton root of the rest pose (0 without).
    Vector3 RestPelvisPosition() const;
    void ForceSkinning();
    // The rotation turning the frame of a into that of b (their upper-left
    // blocks): B x inverse(A).
    static Matrix3 GetRotationBetween(const Matrix4& a, const Matrix4& b);

    // ---- The pose file (document/AvatarPoseFile.cpp) ----
    // Load types: the file's local matrices as they are (bone lengths
    // included), or its movement from its own rest pose carried onto the
    // avatar's rest pose.
    enum PoseLoadType { PoseAsStored = 0, PoseRelativeToRest = 1 };
    // The rest and current pose of the avatar's tree as a container of the
    // pose kind; remembered on success. A failed write keeps the file that
    // was at the path; false without an avatar.
    bool SavePoseFile(const QString& path);
    // A pose file (the container, or an older plain text or binary form)
    // onto the avatar. Everything is read and checked before a node moves: a
    // refused file shows its message (when it has one) and changes nothing.
    // With asTransition the avatar is left alone and the move into the pose
    // comes back as an animation the caller owns; otherwise null. lastModelOnly
    // poses only the model attached last. ok, when given, tells whether the
    // pose was taken.
    ArticulatedBodyAnimation* LoadPoseFile(const QString& path, bool asTransition,
                                           bool skipQuestion, int loadType, bool lastModelOnly,
                                           bool* ok = nullptr);
    // The reader on an open stream (text: an older plain text form).
    ArticulatedBodyAnimation* ApplyPoseFromFile(FILE* stream, bool asTransition, bool skipQuestion,
                                                int loadType, bool text, bool& ok,
                                                bool lastModelOnly);
    // Whether the relative load type fits without asking: the file's pose
    // has the rest pose's structure and only turns joints (bone lengths kept
    // within 0.1 mm). Older forms and refused files answer true (their load
    // tells). Reads only; the avatar does not move.
    bool IsPoseCompatible(const QString& path, bool lastModelOnly);

    // Sizing data (AvatarSizeData.cpp). Valid: at least two rows of the
    // body matrix, all as wide as the first, which holds at least two
    // bodies; a main skin controller; every body with its joint count of
    // joints.
    bool HasValidBodySpaceData() const;
    static bool IsValidBodySpace(const std::vector<std::vector<Body>>& matrix,
                                 const SkinController* mainSkin);

    // The avatar size file (document/AvatarSizeFile.cpp). Saving needs a
    // first body of the matrix and a main skin controller; a failed write
    // keeps the file at the path. Loading takes a container of its kind or
    // a plain payload; reading checks everything before the sizing model is
    // replaced; with applySizing the avatar is then re-shaped to the loaded
    // body. Each shows its message on refusal; the path is remembered on
    // success.
    bool SaveAvatarSizeFile(const QString& path);
    bool LoadAvatarSizeFile(const QString& path, bool applySizing);
    bool ReadAvatarSizeFile(FILE* file, bool applySizing);
    // The current body's size values (Body::CollectSizeValues' order).
    void CollectSizeData(std::vector<float>& out) const;
    // The values into the current body and currentSizeValues, then body
    // sizing; false, nothing changed, for fewer than 25. True once the values
    // are taken, also when the avatar cannot be re-shaped.
    bool ApplySizeData(const std::vector<float>& values);

    // ---- Body sizing (AvatarBodySizing.cpp) ----
    // Four neighbouring bodies of the matrix and the blend weights between
    // them: u along the rows, v along the columns; the bodies are (r0, c0),
    // (r0, c1), (r1, c0), (r1, c1). u and v may lie outside [0, 1].
    struct BodyCell {
        float u = 0.0f;
        float v = 0.0f;
        const Body* bodies[4] = {};
        float Weight(int k) const;
    };
    // Re-shapes the main skin's bind shape and the skeleton to currentBody,
    // keeps the pose and re-skins. False, nothing changed, without valid
    // sizing data (or with rows of different lengths).
    bool ApplyBodySizing();
    // The interchange file's "Avatar" element from the current body
    // (centimetres); nothing when the body has no length or fatness values.
    void WritePacxAvatar(XmlTextWriter& writer, const QString& avatarName) const;
    // Measures in centimetres by attribute name; 0 or missing leaves that
    // value; body sizing runs after.
    void ApplyPacxAvatarValues(const std::map<QString, float>& values);
    // The cell lookups; callers check the sizing data first.
    BodyCell FindSizingCell() const;
    BodyCell FindSegmentCell(const BodySegment& segment) const;
    BodyCell FindSizeCell(float height, float waist) const;
    BodyCell FindNeckSizeCell(float toNeck, float waist) const;
    // The segment's vertices in its joint's frame, blended for the current
    // body; empty for a segment whose joints the bodies lack, unchanged for
    // an index that names no segment.
    void ComputeSegmentRestPositions(size_t index, std::vector<Vector3>& out) const;
    // Each node's pose against its rest pose (rotation and translation), in
    // the pose tree's depth-first order; empty when the trees differ.
    void CapturePoseOffsets(std::vector<Matrix4>& out) const;
    // The offsets onto the (new) rest pose: joints below a skeleton root keep
    // the rest bone lengths, the roots and the nodes above them their
    // displacement. Nothing when the counts differ.
    void RestorePoseOffsets(const std::vector<Matrix4>& offsets);
    // Appends one segment per joint node that moves a vertex of the skin,
    // named after the node, with every such vertex (rising) and weight; the
    // joint and fatness indices are left for the sizing author to set.
    void BuildBodySegments(const SkinController* skin);
    // The segments again from the skin on the node "bodyShape_skin" of a
    // COLLADA model, which is read for it and freed (document/
    // AvatarBodySamples.cpp). False, the segments kept, for another
    // extension, a file the reader refuses or a model without that skin.
    bool LoadBodySegments(const QString& path);
    // The sizing author's matrix resized to rows x columns: bodies in cells
    // that stay are kept, new ones are fresh, and every body gets one value
    // per entry (kept, new ones 0; nothing without a root); one cell (null
    // outside); one cell filled from a skinned model (ignored outside).
    void InitBodyMatrix(int32_t rows, int32_t columns);
    Body* GetBodySample(int32_t row, int32_t column);
    void SetBodySample(int32_t row, int32_t column, const QString& name,
                       const std::vector<Transformer3D*>& jointNodes,
                       const std::vector<Vector3>& vertexPositions);

    // ---- Size controls and the size morph (AvatarBodySizing.cpp) ----
    // Sum of the ranges' ends of To Neck, Neck Length and Head Length.
    float GetMinHeight() const;
    float GetMaxHeight() const;
    // The target's length and fatness values, sized to the entries, as the
    // bilinear blend of the cell's bodies; joints and positions untouched.
    void BlendBodyValues(Body& target, const BodyCell& cell) const;
    // A 2-value (height, waist) or 8-value size parameter list replaced by
    // the 26 size values of the body it describes; any other count, or no
    // valid sizing data, leaves the list as it is. ByNeck reads value 0 as
    // To Neck (8 values only).
    void ComputeSizeValues(std::vector<float>& values) const;
    // The current body blended from the size cell of the total height and
    // Waist, then the avatar re-shaped; nothing without a valid body matrix.
    void SetBodySize(float height, float waist);
    // The current body becomes a copy of the cell's body (also without a
    // valid matrix), then with apply sized by its own height and Waist.
    // Nothing without a root or for a cell that does not exist.
    void SelectBodySample(uint32_t row, uint32_t column, bool apply);
    void ComputeSizeValuesByNeck(std::vector<float>& values) const;
    // Size parameters 1 to 4, 6 and 7 into the body, scaling the values
    // that hang on each (a previous value of 0 scales nothing).
    static void ApplySizeParameters(Body& body, double toHip, double arm, double bicep,
                                    double chest, double thigh, double neck);
    // The command line's sizing: 2 or 8 measurements (mm) become the target
    // of a size morph over the given steps. False, nothing started, without
    // valid sizing data or for another count.
    bool ApplySizeMeasurements(const std::vector<float>& millimetres, float steps);
    bool ApplySizeMeasurementsToNeck(const std::vector<float>& millimetres, float steps);

    int32_t displayMode = 1;
    std::vector<std::vector<Body>> bodyMatrix;
    std::vector<BodySegment> bodySegments;
    std::vector<BodyLength> bodyLengths;
    std::vector<BodyFatness> bodyFatnesses;
    Body currentBody;
    SkinController* mainSkinController = nullptr; // not owned
    std::vector<float> currentSizeValues;
    std::vector<float> targetSizeValues;
    float morphProgress = 0.0f;
    bool morphing = false;
    float morphSteps = 1.0f;
    std::vector<int32_t> skeletonRootIds;
    std::vector<int32_t> modelRootIds; // the body model first, then accessories
    Transformer3D* restPose = nullptr; // owned
    ElementVector<Measure*> measures{false};
    ElementVector<Measure*> loadedMeasures{true};
    Transformer3D* root = nullptr; // owned; null while no avatar is loaded
    Transformer3D* lastSkeletonRoot = nullptr; // not owned

private:
    // Kept from one sizing to the next, since a size morph sizes on every
    // step: the pose trees' node lists and one sizing's buffers.
    struct SizingLists {
        std::vector<Transformer3D*> live;
        std::vector<Transformer3D*> rest;
        std::vector<bool> below;
        std::vector<int> rootIds;
        std::vector<Matrix4> pose;
        std::vector<SkinController*> skins;
        std::vector<Vector3> placed;
    };
    mutable SizingLists sizing_;
    // The rest pose as UpdateRestPose makes it from root, written into its
    // own nodes while they have the shape a new copy would have.
    void RefreshRestPose();
};

} // namespace Sartorine
