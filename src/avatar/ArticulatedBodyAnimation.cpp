/*
 * Moves an avatar through a list of per-node key records. Playback takes two steps: ApplyFrame or
 * ApplyFirstFrame evaluates the records, which leaves a pending sample on their nodes, and
 * ResetTarget then writes the resolved samples into the local matrices. The cached start and end
 * times steer both HasData and RecordFrame, so code that changes keys must refresh them.
 */
#include "avatar/ArticulatedBodyAnimation.h"

#include "avatar/TransformerAnimation.h"
#include "core/Failure.h"
#include "scene/Transformer3D.h"

#include <algorithm>
#include <cfloat>

namespace Sartorine {

ArticulatedBodyAnimation::ArticulatedBodyAnimation(const QString& animationName)
{
    name = animationName;
}

ArticulatedBodyAnimation::ArticulatedBodyAnimation(const QString& animationName,
                                                   const std::vector<Transformer3D*>& nodes,
                                                   const std::vector<Matrix4>& poses,
                                                   float duration)
{
    name = animationName;
    // On a count mismatch the object keeps its name but gets no records.
    if (poses.size() != nodes.size()) {
        stAssert(false, "ArticulatedBodyAnimation.cpp", 845);
        return;
    }
    records.reserve(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        auto* record = new TransformerAnimation;
        record->kind = 4;
        record->targetNode = nodes[i];
        // A null node has no current pose to start from, so its record holds only the key at the
        // duration.
        if (nodes[i]) record->keys.emplace_back(0.0f, nodes[i]->localMatrix);
        record->keys.emplace_back(duration, poses[i]);
        records.push_back(record);
    }
    UpdateTimeRange();
}

ArticulatedBodyAnimation::~ArticulatedBodyAnimation()
{
    for (TransformerAnimation* record : records) delete record;
}

void ArticulatedBodyAnimation::RecordFrame(float t)
{
    // Keys are accepted only in rising time, which keeps each record sorted; a repeated time or a
    // NaN is dropped.
    if (records.empty() || !(t > endTime)) return;
    endTime = t;
    for (TransformerAnimation* record : records)
        if (record->targetNode) record->keys.emplace_back(t, record->targetNode->localMatrix);
    // Records that had no keys leave the start at FLT_MAX, and HasData would stay false without
    // this update.
    for (TransformerAnimation* record : records)
        if (!record->keys.empty()) {
            startTime = record->keys.front().time;
            break;
        }
}

void ArticulatedBodyAnimation::ApplyFrame(float t, double, bool&)
{
    if (!enabled) return;
    for (TransformerAnimation* record : records) record->Evaluate(t);
}

void ArticulatedBodyAnimation::ResetTarget()
{
    if (!enabled) return;
    for (TransformerAnimation* record : records) {
        Transformer3D* node = record->targetNode;
        // Resolving clears the pending sample, so a shared node is set once.
        if (node && node->posePending) node->SetLocalMatrix(node->TakePoseMatrix());
    }
}

void ArticulatedBodyAnimation::ApplyFirstFrame()
{
    // Unlike ApplyFrame, this ignores the enabled flag, and each record uses its own first key
    // time.
    for (TransformerAnimation* record : records)
        if (record->targetNode && !record->keys.empty())
            record->Evaluate(record->keys.front().time);
}

void ArticulatedBodyAnimation::CollectTargets(std::set<Transformer3D*>& nodes)
{
    for (TransformerAnimation* record : records)
        if (record->targetNode) nodes.insert(record->targetNode);
}

bool ArticulatedBodyAnimation::HasData(float t) const
{
    return startTime - 1e-5f <= t && t <= endTime + 1e-5f && !records.empty();
}

void ArticulatedBodyAnimation::ShiftTime(float seconds)
{
    // A positive shift moves keys earlier: with 0.5, a key at 2.0 goes to 1.5.
    for (TransformerAnimation* record : records)
        for (KeyPose& key : record->keys) key.time -= seconds;
    UpdateTimeRange();
}

void ArticulatedBodyAnimation::UpdateTimeRange()
{
    // These start values make an animation without keys fail HasData, yet let RecordFrame accept a
    // first key at 0. Reading just the front and back keys relies on sorted records.
    startTime = FLT_MAX;
    endTime = -1.0f;
    for (const TransformerAnimation* record : records) {
        if (record->keys.empty()) continue;
        startTime = std::min(startTime, record->keys.front().time);
        endTime = std::max(endTime, record->keys.back().time);
    }
}

void ArticulatedBodyAnimation::InsertHold(float holdStart, float holdEnd)
{
    for (TransformerAnimation* record : records) record->InsertHold(holdStart, holdEnd);
    UpdateTimeRange();
}

} // namespace Sartorine
