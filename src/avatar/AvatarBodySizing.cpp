// Avatar: body sizing (the skeleton and the skin re-shaped to the current
// body by blending the sampled bodies of the matrix, the pose carried over),
// the size controls' value blends and the timed size morph.
#include "avatar/Avatar.h"

#include "avatar/SkinController.h"
#include "core/AffineTransform.h"
#include "core/Failure.h"
#include "core/ParallelLoops.h"
#include "scene/Transformer3D.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Sartorine {

namespace {

using BodyMatrix = std::vector<std::vector<Body>>;

// A list shorter than the index reads as 0, so bodies whose value lists were never filled can
// still be compared and blended.
float ValueOf(const std::vector<float>& values, size_t index)
{
    return index < values.size() ? values[index] : 0.0f;
}

float Clamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }

// Rows keyed by R of their first body, columns by C; the matrix is valid and
// rectangular (checked by the callers). With narrow the row weight of two
// rows closer than 10 keys is held to [-1, 2].
template <class RowKey, class ColumnKey>
Avatar::BodyCell FindCell(const BodyMatrix& m, float x, RowKey R, float y, ColumnKey C, bool narrow)
{
    // Needs at least two rows and two columns, since r0 and c0 are taken as one below r1 and c1.
    Avatar::BodyCell cell;
    // The upper row is the first, from the second on, whose key exceeds x, or else the last. With
    // keys 1400, 1500 and 1600, x = 1550 gives rows 1 and 2 with u = 0.5, 1350 gives rows 0 and 1
    // with u = -0.5, and 1650 gives rows 1 and 2 with u = 1.5. Values outside the matrix are thus
    // extrapolated from its edge rows.
    size_t r1 = m.size() - 1;
    for (size_t i = 1; i < m.size(); ++i)
        if (x < R(m[i][0])) {
            r1 = i;
            break;
        }
    const size_t r0 = r1 - 1;
    const float rowSpan = R(m[r1][0]) - R(m[r0][0]);
    // Rows with practically the same key would divide by zero, so u then keeps its initial value.
    if (std::fabs(rowSpan) >= 1e-6f) {
        // A small span turns a modest overshoot into a large weight: with rows 4 apart, x lying 20
        // above the lower one gives 5, which is held to 2 here.
        const bool close = narrow && std::fabs(rowSpan) < 10.0f;
        cell.u = Clamp((x - R(m[r0][0])) / rowSpan, close ? -1.0f : -4.0f, close ? 2.0f : 5.0f);
    }
    const float u = cell.u;
    // The column keys are those of an imagined row at u, not of either real row: keys 300 and 340
    // at u = 0.25 give 310. The columns are therefore searched only after u is known, and both
    // rows must be equally long.
    const auto column = [&](size_t k) { return (1.0f - u) * C(m[r0][k]) + u * C(m[r1][k]); };
    const size_t columns = m[r1].size();
    size_t c1 = columns - 1;
    for (size_t k = 1; k < columns; ++k)
        if (y < column(k)) {
            c1 = k;
            break;
        }
    const size_t c0 = c1 - 1;
    const float a = column(c0), columnSpan = column(c1) - a;
    if (std::fabs(columnSpan) >= 1e-6f) cell.v = Clamp((y - a) / columnSpan, -4.0f, 5.0f);
    // The order matters to BodyCell::Weight: bit 1 of the index picks the row, bit 0 the column.
    cell.bodies[0] = &m[r0][c0];
    cell.bodies[1] = &m[r0][c1];
    cell.bodies[2] = &m[r1][c0];
    cell.bodies[3] = &m[r1][c1];
    return cell;
}

// A segment is placed only when every body involved has both its joints.
bool SegmentJointsValid(const BodySegment& s, size_t jointCount)
{
    // A negative second joint means that the segment has only one, which is allowed. The first
    // joint is mandatory, and its sign is tested before the cast to size_t.
    return s.jointIndex0 >= 0 && size_t(s.jointIndex0) < jointCount &&
           (s.jointIndex1 < 0 || size_t(s.jointIndex1) < jointCount);
}

// The subtree the pose is carried on: the body model alone, without the
// accessories beside it.
Transformer3D* PoseTree(Transformer3D* tree, bool firstChild)
{
    // With firstChild the result is null when the tree has no children or its first child is not a
    // Transformer3D; PoseNodes turns that into an empty list.
    if (!tree || !firstChild) return tree;
    return tree->children.empty() ? nullptr : dynamic_cast<Transformer3D*>(tree->children[0]);
}

// Asked of the live root alone, and the answer is then used for the rest pose too, so that both
// trees are cut at the same place and their nodes pair up by index.
bool PoseTreeIsFirstChild(const Transformer3D* root) { return root && root->children.size() > 1; }

// The tree's nodes in depth-first order, gathered into `kept`, whose room
// stays from one sizing to the next.
const std::vector<Transformer3D*>& PoseNodes(Transformer3D* tree, std::vector<Transformer3D*>& kept)
{
    // The returned reference is `kept` itself, so it holds only until the next call with the same
    // vector. Two trees walked side by side need two vectors.
    kept.clear();
    if (tree) tree->CollectNodes(kept);
    return kept;
}

// Only the translation is cleared; any scale in the matrix stays with the rotation.
Matrix4 RotationPart(Matrix4 m)
{
    m.SetTranslation(Vector3());
    return m;
}

} // namespace

float Avatar::BodyCell::Weight(int k) const
{
    // Bilinear weights that add up to 1 even outside the cell, where some turn negative: u = 1.5
    // and v = 0 give -0.5, 0, 1.5 and 0.
    const float a = (k & 2) ? u : 1.0f - u;
    const float b = (k & 1) ? v : 1.0f - v;
    return a * b;
}

namespace {

// Sizing needs the rows to be of equal length as well.
bool Rectangular(const BodyMatrix& m)
{
    // An empty matrix passes, as m[0] is read only inside the loop. The callers test
    // HasValidBodySpaceData first.
    for (const std::vector<Body>& row : m)
        if (row.size() != m[0].size()) return false;
    return true;
}

} // namespace

Avatar::BodyCell Avatar::FindSizingCell() const
{
    // Rows and columns are compared in the raw units of the length values, which is what the
    // 10-key limit of the narrow search is measured in.
    const auto toNeck = [](const Body& b) { return ValueOf(b.lengthValues, Body::ToNeck); };
    const auto shoulder = [](const Body& b) {
        return ValueOf(b.lengthValues, Body::ShoulderWidth);
    };
    return FindCell(bodyMatrix, toNeck(currentBody), toNeck, shoulder(currentBody), shoulder, true);
}

Avatar::BodyCell Avatar::FindSegmentCell(const BodySegment& segment) const
{
    // Each segment looks up its own cell, so an arm and a leg may be blended from different
    // samples. A fatness index outside the lists reads 0 for every body, which leaves the column
    // span at 0 and v at its initial value.
    const auto length = [&](const Body& b) {
        return b.GetSegmentLength(segment.jointIndex0, segment.jointIndex1);
    };
    const auto fatness = [&](const Body& b) {
        return ValueOf(b.fatnessValues, segment.fatnessIndex);
    };
    return FindCell(bodyMatrix, length(currentBody), length, fatness(currentBody), fatness, true);
}

namespace {

// (value - min) / (max - min); an empty range leaves the value as it is.
float Normalised(float value, float lo, float hi)
{
    // In a range of 1500 to 1900, 1700 becomes 0.5. Target and sample keys go through the same
    // call, so they stay comparable in the empty case as well.
    return std::fabs(hi - lo) >= 1e-6f ? (value - lo) / (hi - lo) : value;
}

// The waist's place both in bodyFatnesses and in the fatnessValues of a body.
constexpr size_t kWaist = 5;

} // namespace

Avatar::BodyCell Avatar::FindSizeCell(float height, float waist) const
{
    // The keys are normally fractions of the permitted range, so rows are usually far less than 10
    // apart. That is why the narrow limit is switched off here and the wider one of -4 to 5
    // applies.
    const float lo = GetMinHeight(), hi = GetMaxHeight();
    const float wLo = kWaist < bodyFatnesses.size() ? bodyFatnesses[kWaist].fatnessMin : 0.0f;
    const float wHi = kWaist < bodyFatnesses.size() ? bodyFatnesses[kWaist].fatnessMax : 0.0f;
    const auto row = [&](const Body& b) { return Normalised(b.GetTotalHeight(), lo, hi); };
    const auto column = [&](const Body& b) {
        return Normalised(ValueOf(b.fatnessValues, kWaist), wLo, wHi);
    };
    return FindCell(bodyMatrix, Normalised(height, lo, hi), row, Normalised(waist, wLo, wHi),
                    column, false);
}

Avatar::BodyCell Avatar::FindNeckSizeCell(float toNeck, float waist) const
{
    // Works as FindSizeCell does, but the rows are told apart by the length to the neck alone,
    // leaving neck and head out of the choice. A missing entry gives the range 0 to 0, and
    // Normalised then passes the raw values through.
    const bool entry = size_t(Body::ToNeck) < bodyLengths.size();
    const float lo = entry ? bodyLengths[Body::ToNeck].lengthMin : 0.0f;
    const float hi = entry ? bodyLengths[Body::ToNeck].lengthMax : 0.0f;
    const float wLo = kWaist < bodyFatnesses.size() ? bodyFatnesses[kWaist].fatnessMin : 0.0f;
    const float wHi = kWaist < bodyFatnesses.size() ? bodyFatnesses[kWaist].fatnessMax : 0.0f;
    const auto row = [&](const Body& b) {
        return Normalised(ValueOf(b.lengthValues, Body::ToNeck), lo, hi);
    };
    const auto column = [&](const Body& b) {
        return Normalised(ValueOf(b.fatnessValues, kWaist), wLo, wHi);
    };
    return FindCell(bodyMatrix, Normalised(toNeck, lo, hi), row, Normalised(waist, wLo, wHi),
                    column, false);
}

void Avatar::ComputeSegmentRestPositions(size_t index, std::vector<Vector3>& out) const
{
    // An index past the end leaves `out` as it was, while the refusals below leave it empty. The
    // body matrix must already have been checked by the caller, and its bodies must have the same
    // joints as the current one.
    if (index >= bodySegments.size()) return;
    const BodySegment& segment = bodySegments[index];
    out.clear();
    const size_t joints = currentBody.joints.size();
    if (!mainSkinController || joints != mainSkinController->jointCount ||
        !SegmentJointsValid(segment, joints) || segment.vertexIndices.empty())
        return;
    const BodyCell cell = FindSegmentCell(segment);
    Matrix4 toJoint[4];
    // Each sampled vertex is brought into the frame of the segment's first joint in its own body
    // before blending. The samples then differ only in shape around the joint, not in where the
    // joint stands, and the result stays local to the joint until ApplyBodySizing places it.
    for (int k = 0; k < 4; ++k)
        toJoint[k] = InvertMatrix4(cell.bodies[k]->joints[size_t(segment.jointIndex0)].matrix);
    const Vector3* positions[4];
    size_t counts[4];
    float weights[4];
    for (int k = 0; k < 4; ++k) {
        positions[k] = cell.bodies[k]->vertexPositions.data();
        counts[k] = cell.bodies[k]->vertexPositions.size();
        weights[k] = cell.Weight(k);
    }
    out.resize(segment.vertexIndices.size());
    const uint32_t* indices = segment.vertexIndices.data();
    Vector3* placed = out.data();
    const int64_t count = int64_t(out.size());
#pragma omp parallel for schedule(static) if (count >= ParallelSkinningCount)
    // An iteration writes only its own element of `placed` and otherwise reads, so the loop can be
    // split between threads without locking. The vector must have its full size beforehand.
    for (int64_t i = 0; i < count; ++i) {
        const size_t n = indices[i];
        Vector3 sum;
        // A body with too few vertices adds nothing for this one.
        for (int k = 0; k < 4; ++k)
            if (n < counts[k]) sum += TransformAffine(toJoint[k], positions[k][n]) * weights[k];
        placed[i] = sum;
    }
}

void Avatar::CapturePoseOffsets(std::vector<Matrix4>& out) const
{
    // Must run while the live tree and restPose still belong together, that is, before sizing
    // changes either.
    out.clear();
    const bool first = PoseTreeIsFirstChild(root);
    const std::vector<Transformer3D*>& live = PoseNodes(PoseTree(root, first), sizing_.live);
    const std::vector<Transformer3D*>& rest = PoseNodes(PoseTree(restPose, first), sizing_.rest);
    // Trees that do not match node for node give an empty list, which RestorePoseOffsets then
    // refuses by its size test.
    if (live.size() != rest.size()) return;
    out.reserve(live.size());
    for (size_t j = 0; j < live.size(); ++j) {
        const Matrix4& present = live[j]->localMatrix;
        const Matrix4& before = rest[j]->localMatrix;
        // The turn away from rest is kept apart from the shift. A joint at 50 degrees whose rest
        // is 30 about the same axis stores 20; a position of 12 against a rest of 10 stores 2.
        // Clearing both translations first keeps them from leaking into the product.
        Matrix4 offset = RotationPart(present).Multiply(InvertMatrix4(RotationPart(before)));
        offset.SetTranslation(present.GetTranslation() - before.GetTranslation());
        out.push_back(offset);
    }
}

void Avatar::RestorePoseOffsets(const std::vector<Matrix4>& offsets)
{
    const bool first = PoseTreeIsFirstChild(root);
    Transformer3D* liveTree = PoseTree(root, first);
    const std::vector<Transformer3D*>& live = PoseNodes(liveTree, sizing_.live);
    const std::vector<Transformer3D*>& rest = PoseNodes(PoseTree(restPose, first), sizing_.rest);
    // The offsets are matched by index alone, so the trees must not gain or lose nodes between
    // capture and restore.
    if (offsets.size() != live.size() || rest.size() != live.size()) return;
    std::vector<bool>& below = sizing_.below;
    below.clear();
    if (liveTree && !skeletonRootIds.empty()) {
        std::vector<int>& ids = sizing_.rootIds;
        // When the pose tree is only the first child, just the first skeleton root is looked for
        // in it.
        if (first) ids.assign(1, skeletonRootIds[0]);
        else ids.assign(skeletonRootIds.begin(), skeletonRootIds.end());
        liveTree->MarkDescendantsOfIds(below, ids, false, true);
    }
    for (size_t j = 0; j < live.size(); ++j) {
        const Matrix4& restLocal = rest[j]->localMatrix;
        // The rotation is re-applied on top of the new rest: 20 stored degrees over a rest of 35
        // give 55. The translation of this product is not used and is replaced below.
        Matrix4 m = offsets[j].Multiply(restLocal);
        // `below` is read with the index of the node list, so both walks must visit the nodes in
        // the same order. Nodes beyond its end count as unmarked.
        const bool marked = j < below.size() && below[j];
        // Marked nodes take the new rest translation unchanged, so the bone lengths that sizing
        // has just set are not altered by the old pose. The others keep their shift: a stored 2
        // over a new rest of 11 gives 13.
        m.SetTranslation(marked ? restLocal.GetTranslation()
                                : offsets[j].GetTranslation() + restLocal.GetTranslation());
        live[j]->SetLocalMatrix(m);
    }
}

void Avatar::BuildBodySegments(const SkinController* skin)
{
    // Groups the skin's vertices by the joint node that influences them, in the order the nodes
    // are first met. Segments are appended to bodySegments without clearing it, and their joint
    // and fatness indices are not set here.
    ST_ASSERT(skin);
    if (!skin) return;
    std::map<const Transformer3D*, size_t> segmentOf;
    const size_t influences = skin->jointInfluences.size();
    for (size_t v = 0; v < skin->jointWeights.size(); ++v) {
        const SkinController::JointWeight& jw = skin->jointWeights[v];
        const size_t first = std::min<size_t>(jw.first, influences);
        // The range is cut to the influences that exist: first 98 and count 4 in a list of 100 end
        // at 100. A negative count gives an empty range.
        const size_t end =
            first + std::min<size_t>(size_t(std::max(jw.count, 0)), influences - first);
        for (size_t k = first; k < end; ++k) {
            const SkinController::JointInfluence& influence = skin->jointInfluences[k];
            if (influence.joint >= skin->jointNodes.size() || !skin->jointNodes[influence.joint])
                continue;
            const Transformer3D* node = skin->jointNodes[influence.joint];
            auto found = segmentOf.find(node);
            if (found == segmentOf.end()) {
                found = segmentOf.emplace(node, bodySegments.size()).first;
                bodySegments.emplace_back();
                bodySegments.back().name = node->name;
            }
            BodySegment& segment = bodySegments[found->second];
            // Indices and weights grow in step and are read as pairs later. A vertex held 0.7 by
            // one joint and 0.3 by another is entered in both segments.
            segment.vertexIndices.push_back(uint32_t(v));
            segment.vertexWeights.push_back(influence.weight);
        }
    }
}

void Avatar::InitBodyMatrix(int32_t rows, int32_t columns)
{
    if (!root) return;
    // A resize: the author's bodies in cells that stay are kept.
    bodyMatrix.resize(size_t(std::max(rows, 0)));
    for (std::vector<Body>& row : bodyMatrix) {
        row.resize(size_t(std::max(columns, 0)));
        for (Body& body : row) {
            // The value lists follow the current entries: new places start at 0 and surplus ones
            // are cut. Joints and vertices are not touched here; SetBodySample supplies them.
            body.lengthValues.resize(bodyLengths.size(), 0.0f);
            body.fatnessValues.resize(bodyFatnesses.size(), 0.0f);
        }
    }
}

Body* Avatar::GetBodySample(int32_t row, int32_t column)
{
    // The returned pointer leads into the matrix itself, so a later InitBodyMatrix may invalidate
    // it.
    if (row < 0 || column < 0 || size_t(row) >= bodyMatrix.size() ||
        size_t(column) >= bodyMatrix[size_t(row)].size())
        return nullptr;
    return &bodyMatrix[size_t(row)][size_t(column)];
}

void Avatar::SetBodySample(int32_t row, int32_t column, const QString& name,
                           const std::vector<Transformer3D*>& jointNodes,
                           const std::vector<Vector3>& vertexPositions)
{
    // InitBodyMatrix has to make the cell first; outside the matrix the call does nothing. The
    // length and fatness values of the sample are left as they are.
    Body* body = GetBodySample(row, column);
    if (!body) return;
    body->name = name;
    body->SetJointsFromNodes(int(jointNodes.size()), jointNodes.data());
    body->vertexPositions = vertexPositions;
}

bool Avatar::ApplyBodySizing()
{
    // Refused before anything is changed. The cell searches and the dereference of
    // mainSkinController below rely on this test.
    if (!HasValidBodySpaceData() || !Rectangular(bodyMatrix)) return false;
    SkinController& skin = *mainSkinController;
    const uint32_t jointCount = skin.jointCount;
    std::vector<Matrix4>& pose = sizing_.pose;
    pose.clear();
    // The pose is taken first, because the steps below overwrite the local matrices and the rest
    // pose it is measured against.
    if (root) CapturePoseOffsets(pose);

    const BodyCell cell = FindSizingCell();
    // A body that never had the skeleton starts from the cell's first one;
    // the entries then move the joints they name.
    if (currentBody.joints.size() != jointCount) currentBody.joints = cell.bodies[0]->joints;
    if (currentBody.lengthValues.size() < bodyLengths.size())
        currentBody.lengthValues.resize(bodyLengths.size(), 0.0f);
    if (currentBody.fatnessValues.size() < bodyFatnesses.size())
        currentBody.fatnessValues.resize(bodyFatnesses.size(), 0.0f);
    // The resizing above only lengthens the lists. One longer than bodyLengths skips the blend,
    // and the joints stay as they are.
    if (currentBody.lengthValues.size() == bodyLengths.size())
        currentBody.BlendJoints(cell.u, cell.v, *cell.bodies[0], *cell.bodies[1], *cell.bodies[2],
                                *cell.bodies[3], bodyLengths);

    std::vector<Vector3>& bind = skin.bindPositions;
    // The bind positions are built up as weighted sums over the segments, so they have to start
    // from zero.
    std::fill(bind.begin(), bind.end(), Vector3());
    std::vector<Vector3>& placed = sizing_.placed;
    for (size_t i = 0; i < bodySegments.size(); ++i) {
        ComputeSegmentRestPositions(i, placed);
        const BodySegment& segment = bodySegments[i];
        // A segment with vertices that could not be placed comes back empty and is passed over.
        if (placed.size() != segment.vertexIndices.size()) continue;
        const Matrix4& frame = currentBody.joints[size_t(segment.jointIndex0)].matrix;
        const size_t weights = segment.vertexWeights.size();
        for (size_t k = 0; k < placed.size() && k < weights; ++k) {
            const size_t n = segment.vertexIndices[k];
            if (n < bind.size())
                bind[n] += TransformAffine(frame, placed[k]) * segment.vertexWeights[k];
        }
    }
    skin.dirty = true;

    if (root) {
        // Back to the rest pose first, so that nodes which are not joints of the skin stand at
        // rest when the joints' local matrices are derived from their parents.
        root->CopyLocalMatricesFrom(restPose);
        root->UpdateWorldMatrix();
    }
    const uint32_t bound = std::min<uint32_t>(jointCount, uint32_t(skin.jointNodes.size()));
    for (uint32_t j = 0; j < bound; ++j)
        if (Transformer3D* node = skin.jointNodes[j])
            node->worldMatrix = currentBody.joints[j].matrix;
    // A second pass, because a local matrix depends on the parent's new world matrix, and the
    // joints need not be listed parents first. With unrotated joints, a parent at height 1000 and
    // a child at 1400 give a local height of 400.
    for (uint32_t j = 0; j < bound; ++j)
        if (Transformer3D* node = skin.jointNodes[j])
            node->SetLocalMatrix(
                InvertMatrix4(node->GetParentWorldMatrix()).Multiply(node->worldMatrix));
    if (skin.inverseBindMatrices.size() < jointCount) skin.inverseBindMatrices.resize(jointCount);
    // The inverses must come from the same joint matrices the bind positions were built with; in
    // the new rest pose the two cancel out and the skin keeps its sized shape.
    for (uint32_t j = 0; j < jointCount; ++j)
        skin.inverseBindMatrices[j] = InvertMatrix4(currentBody.joints[j].matrix);

    if (root) {
        // The tree now stands in the newly sized rest pose, so this is the moment to copy it.
        // RestorePoseOffsets reads that copy, and the world matrices must be current before any
        // skinning.
        RefreshRestPose();
        RestorePoseOffsets(pose);
        root->UpdateWorldMatrix();
        std::vector<SkinController*>& skins = sizing_.skins;
        skins.clear();
        CollectSkinControllers(root, skins);
        // The main skin need not hang below root. It is added only when the walk did not find it,
        // so it is not skinned twice.
        if (std::find(skins.begin(), skins.end(), &skin) == skins.end()) skins.push_back(&skin);
        for (SkinController* s : skins) s->ApplySkinning(true, 0.0333f);
    } else {
        skin.ApplySkinning(true, 0.0333f);
    }
    // The measures lie on the skin that just changed shape.
    RecomputeMeasures();
    return true;
}

void Avatar::RefreshRestPose()
{
    // The existing clone is refreshed in place where possible; without one, or when the refresh is
    // refused, UpdateRestPose takes over.
    if (root && restPose && root->RefreshClone(*restPose)) {
        restPose->UpdateWorldMatrix();
        return;
    }
    UpdateRestPose(nullptr, false);
}

float Avatar::GetMinHeight() const
{
    // Total height is made up of three stacked lengths, and an entry that does not exist adds 0.
    // GetMaxHeight sums the same three, so the two form the range for FindSizeCell.
    float sum = 0.0f;
    for (size_t i : {size_t(Body::ToNeck), size_t(Body::NeckLength), size_t(Body::HeadLength)})
        if (i < bodyLengths.size()) sum += bodyLengths[i].lengthMin;
    return sum;
}

float Avatar::GetMaxHeight() const
{
    float sum = 0.0f;
    for (size_t i : {size_t(Body::ToNeck), size_t(Body::NeckLength), size_t(Body::HeadLength)})
        if (i < bodyLengths.size()) sum += bodyLengths[i].lengthMax;
    return sum;
}

void Avatar::BlendBodyValues(Body& target, const BodyCell& cell) const
{
    // Blends the numbers only; the joints and vertices of the target stay as they were until a
    // sizing uses the new values. Outside the cell the negative weights extrapolate.
    target.lengthValues.resize(bodyLengths.size(), 0.0f);
    target.fatnessValues.resize(bodyFatnesses.size(), 0.0f);
    const auto blend = [&](std::vector<float>& out, std::vector<float> Body::*list) {
        for (size_t i = 0; i < out.size(); ++i) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += cell.Weight(k) * ValueOf(cell.bodies[k]->*list, i);
            out[i] = sum;
        }
    };
    blend(target.lengthValues, &Body::lengthValues);
    blend(target.fatnessValues, &Body::fatnessValues);
}

void Avatar::ApplySizeParameters(Body& body, double toHip, double arm, double bicep, double chest,
                                 double thigh, double neck)
{
    // Lists too short for the fixed places used below leave the body unchanged.
    if (body.lengthValues.size() < size_t(Body::LengthCount) ||
        body.fatnessValues.size() < size_t(Body::FatnessCount))
        return;
    // The new value at one place, and the values hanging on it scaled by
    // new / previous.
    const auto set = [](std::vector<float>& list, size_t at, double value, size_t from, size_t to) {
        const double previous = list[at];
        // An unchanged value is skipped, so its dependants are not rounded again. A previous value
        // of 0 gives no ratio, so only the value itself is set.
        if (value == previous) return;
        list[at] = float(value);
        if (previous == 0.0) return;
        for (size_t i = from; i < to; ++i) list[i] = float(list[i] * (value / previous));
    };
    std::vector<float>& L = body.lengthValues;
    std::vector<float>& F = body.fatnessValues;
    if (toHip != double(L[Body::ToHip])) {
        const double previous = L[Body::ToHip];
        L[Body::ToHip] = float(toHip);
        if (previous != 0.0) {
            // Waist and knee heights keep their proportion to the hip: raising the hip from 800 to
            // 840 moves a knee at 450 to 472.5.
            L[Body::ToWaist] = float(L[Body::ToWaist] * (toHip / previous));
            L[Body::ToKnee] = float(L[Body::ToKnee] * (toHip / previous));
        }
    }
    if (arm != double(L[Body::LeftArmLength])) {
        const double previous = L[Body::LeftArmLength];
        // Read before SetArmLength, so that the upper arm is scaled from its old length: an arm
        // going from 600 to 630 takes an upper arm of 300 to 315.
        const double upper = L[Body::LeftUpperArmLength];
        body.SetArmLength(float(arm));
        if (previous != 0.0) body.SetUpperArmLength(float(arm / previous * upper));
    }
    set(F, 1, neck, 0, 0);
    set(F, 7, bicep, 8, 12);
    set(F, 4, chest, 2, 4);
    set(F, 12, thigh, 13, 17);
}

namespace {

// False, the list unchanged, when it does not describe a body.
bool SizeValuesFromParameters(const Avatar& avatar, std::vector<float>& values, bool byNeck)
{
    if (!avatar.HasValidBodySpaceData() || !Rectangular(avatar.bodyMatrix)) return false;
    // Eight values are height or length to the neck, hip, arm, bicep, chest, waist, thigh and
    // neck, in that order. The short form, height and waist, is accepted only when not going by
    // the neck.
    if (values.size() != 8 && (byNeck || values.size() != 2)) return false;
    const bool eight = values.size() == 8;
    const float waist = eight ? values[5] : values[1];
    const Avatar::BodyCell cell =
        byNeck ? avatar.FindNeckSizeCell(values[0], waist) : avatar.FindSizeCell(values[0], waist);
    Body body;
    avatar.BlendBodyValues(body, cell);
    // The blended body supplies everything the list does not name; the individual measures are
    // then set over it. Height and waist are not set again, as they have already chosen the cell.
    if (eight)
        Avatar::ApplySizeParameters(body, values[1], values[2], values[3], values[4], values[6],
                                    values[7]);
    // The same list is input and output: the parameters are replaced by the size values of the
    // finished body.
    body.CollectSizeValues(values);
    return true;
}

} // namespace

void Avatar::ComputeSizeValues(std::vector<float>& values) const
{
    SizeValuesFromParameters(*this, values, false);
}

void Avatar::ComputeSizeValuesByNeck(std::vector<float>& values) const
{
    SizeValuesFromParameters(*this, values, true);
}

void Avatar::SetBodySize(float height, float waist)
{
    if (!HasValidBodySpaceData()) return;
    // The blend overwrites all length and fatness values of the current body, including any set
    // one by one before.
    BlendBodyValues(currentBody, FindSizeCell(height, waist));
    ApplyBodySizing();
}

void Avatar::SelectBodySample(uint32_t row, uint32_t column, bool apply)
{
    if (!root || row >= bodyMatrix.size() || column >= bodyMatrix[row].size()) return;
    currentBody = bodyMatrix[row][column];
    // Applying does not use the copied values as they are: the body is blended afresh from the
    // sample's height and waist.
    if (apply) SetBodySize(currentBody.GetTotalHeight(), GetWaistFatness());
}

namespace {

bool StartSizeMorph(Avatar& avatar, std::vector<float> values, bool byNeck, float steps)
{
    // `values` is a private copy, so the conversion leaves the caller's measurements alone. On
    // failure no transition is begun.
    if (!SizeValuesFromParameters(avatar, values, byNeck)) return false;
    avatar.BeginSizeTransition(values, steps);
    return true;
}

} // namespace

bool Avatar::ApplySizeMeasurements(const std::vector<float>& millimetres, float steps)
{
    return StartSizeMorph(*this, millimetres, false, steps);
}

bool Avatar::ApplySizeMeasurementsToNeck(const std::vector<float>& millimetres, float steps)
{
    return StartSizeMorph(*this, millimetres, true, steps);
}

bool Avatar::StepSizeTransition(float steps)
{
    if (!morphing) return false;
    const bool matched = currentSizeValues.size() == targetSizeValues.size();
    ST_ASSERT(matched);
    // The end is noticed on the call after the last step: it changes no sizes, clears the flag and
    // returns false.
    if (!matched || morphProgress >= 1.0f) {
        morphing = false;
        return false;
    }
    // The fraction is taken of the distance still left, not of the original one: a gap of 40 at
    // progress 0.25 closes by 10, and the remaining 30 at 0.5 by 15.
    for (size_t i = 0; i < currentSizeValues.size(); ++i)
        currentSizeValues[i] += (targetSizeValues[i] - currentSizeValues[i]) * morphProgress;
    ApplySizeData(currentSizeValues);
    // A count below one step (or not a number) would never end the morph.
    morphProgress += 1.0f / (std::isfinite(steps) && steps > 1.0f ? steps : 1.0f);
    return true;
}

} // namespace Sartorine
