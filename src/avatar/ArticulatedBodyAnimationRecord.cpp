// ArticulatedBodyAnimation blocks: the articulated block of the animation
// file and the motion block of the motion file (binary from version 4, text
// in versions 1 to 3), and the resampling of a loaded motion onto the
// avatar's own nodes.
#include "avatar/ArticulatedBodyAnimation.h"

#include "avatar/Avatar.h"
#include "core/RecordStream.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "document/Library.h"
#include "scene/Transformer3D.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>

#include <QHash>

namespace Sartorine {

namespace {

// An empty name, the fields and no key.
constexpr uint64_t kRecordBytes = 4 + 7 * 4 + 3 * 4 + 16 * 4 + 4;
// Quotes, six integers, twenty values and the key count, one character each.
constexpr uint64_t kTextRecordBytes = 2 + 6 + 20 + 14;
// A damaged range must not sample for ever: at most an hour of samples, at
// most 2^22 keys in all (about 290 MB), and at most the sampling limit's
// steps of work (each sample evaluates every source record and multiplies
// out every target's transform list, which a record can lengthen to 1024
// entries).
constexpr double kMaxSamples = 30.0 * 60.0 * 60.0;
constexpr double kMaxResampledKeys = double(1 << 22);
uint64_t gSamplingLimit = uint64_t(1) << 25;

void Report(const char* text, int percent)
{
    if (STProgressManager* progress = StoreProgress())
        progress->SetProgressText(QString::fromLatin1(text), percent);
}

int Percent(size_t i, size_t count, int span, int base)
{
    return int(float(i) / float(count) * float(span) + float(base));
}

struct OwnedRecords {
    std::vector<TransformerAnimation*> list;
    ~OwnedRecords()
    {
        for (TransformerAnimation* r : list) delete r;
    }
};

} // namespace

void ArticulatedBodyAnimation::Save(FILE* file, float from, float to)
{
    Report("Saving Articulated Body Animation", 5);
    WriteStringToFile(file, name);
    RecordWriter(file).WriteI32(int32_t(records.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        records[i]->Save(file, from, to);
        Report("Saving Articulated Body Animation", Percent(i, records.size(), 95, 5));
    }
}

void ArticulatedBodyAnimation::SaveMotion(FILE* file, float from, float to)
{
    RecordWriter w(file);
    w.WriteI32(int32_t(records.size()));
    w.WriteFloat(startTime);
    w.WriteFloat(endTime);
    for (size_t i = 0; i < records.size(); ++i) {
        records[i]->SaveMotion(file, from, to);
        Report("Saving Motion", Percent(i, records.size(), 80, 10));
    }
}

bool ArticulatedBodyAnimation::Load(FILE* file, unsigned version, const NodeNameMap& nodes)
{
    damagedBlock = true;
    QString readName = name;
    if (version > 5 && !ReadStringFromFile(file, readName)) return false;
    RecordReader r(file);
    uint32_t count = 0;
    if (!r.ReadCount(count, kRecordBytes)) return false;
    OwnedRecords kept;
    for (uint32_t i = 0; i < count; ++i) {
        auto record = std::make_unique<TransformerAnimation>();
        bool found = false;
        if (!record->Load(file, nodes, found)) return false;
        if (found) kept.list.push_back(record.release());
        Report("Loading Motion", Percent(i, count, 90, 0));
    }
    damagedBlock = false;
    name = readName;
    records.insert(records.end(), kept.list.begin(), kept.list.end());
    kept.list.clear();
    UpdateTimeRange();
    Report("Complete", 100);
    return !records.empty();
}

bool ArticulatedBodyAnimation::LoadMotion(FILE* file, unsigned version, const NodeNameMap& nodes)
{
    RecordReader r(file);
    uint32_t count = 0;
    float start = 0.0f, end = 0.0f;
    if (version > 3) {
        if (!r.ReadCount(count, kRecordBytes) || !r.ReadFloat(start) || !r.ReadFloat(end))
            return false;
    } else {
        int32_t n = -1;
        if (std::fscanf(file, " Animation: %d %f %f", &n, &start, &end) != 3 || n < 0 ||
            !AllFinite({start, end}) || !r.CanHold(uint32_t(n), kTextRecordBytes))
            return false;
        if (!ScanMotionSeparator(file, version)) return false;
        count = uint32_t(n);
    }
    OwnedRecords read;
    read.list.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        read.list.push_back(new TransformerAnimation);
        if (!read.list.back()->LoadMotion(file, version, nodes)) return false;
        Report("Loding Transformer Animation", Percent(i, count, 50, 5));
    }
    records.insert(records.end(), read.list.begin(), read.list.end());
    read.list.clear();
    UpdateTimeRange();
    return true;
}

uint64_t ArticulatedBodyAnimation::SetSamplingLimit(uint64_t steps)
{
    const uint64_t before = gSamplingLimit;
    gSamplingLimit = steps;
    return before;
}

bool ArticulatedBodyAnimation::ResampleOnAvatar(ArticulatedBodyAnimation& source,
                                                const Vector3& offset, int retarget)
{
    const Avatar& avatar = gLibrary.avatar;
    const double start = source.startTime, end = source.endTime;
    std::vector<Transformer3D*> nodes;
    if (avatar.root) avatar.root->CollectNodes(nodes);
    std::set<Transformer3D*> targets;
    source.CollectTargets(targets);
    const bool keyed = std::any_of(source.records.begin(), source.records.end(),
                                   [](const TransformerAnimation* r) { return !r->keys.empty(); });
    if (!keyed || !(start <= end) || !std::isfinite(start) || !std::isfinite(end) || nodes.empty())
        return false;
    // A motion that drives none of the avatar's nodes would build no key.
    if (std::none_of(nodes.begin(), nodes.end(),
                     [&](Transformer3D* node) { return targets.count(node) != 0; }))
        return false;
    const double samples = std::floor((end - start) * 30.0) + 2.0;
    if (samples > kMaxSamples || samples * double(targets.size()) > kMaxResampledKeys) return false;
    {
        std::unordered_map<const Transformer3D*, size_t> lengths;
        for (const Transformer3D* target : targets) lengths[target] = target->poseLayers.size();
        for (const TransformerAnimation* r : source.records)
            if (r->targetNode && r->kind != 4 && r->transformIndex >= 0) {
                size_t& length = lengths[r->targetNode];
                length = std::max(length, size_t(r->transformIndex) + 1);
            }
        double perSample = double(source.records.size());
        for (const auto& entry : lengths) perSample += double(entry.second) + 1.0;
        if (samples * perSample > double(gSamplingLimit)) return false;
    }

    // The reference translation of each node, found once by name: the last
    // rest-pose node of that name wins.
    QHash<QString, const Matrix4*> referenceByName;
    std::vector<Transformer*> referenceNodes;
    Transformer::CollectSubtree(avatar.restPose, referenceNodes);
    for (Transformer* node : referenceNodes)
        if (auto* reference = dynamic_cast<Transformer3D*>(node))
            referenceByName[reference->name] = &reference->localMatrix;
    const int64_t modelRootId = avatar.modelRootIds.empty() ? -1 : avatar.modelRootIds.front();

    struct Slot {
        TransformerAnimation* record;
        const Matrix4* reference; // null without a same-named rest-pose node
        bool modelRoot;
        bool targeted;
        Matrix4 sample;
    };
    std::vector<Slot> slots;
    slots.reserve(nodes.size());
    std::unordered_map<const Transformer3D*, size_t> slotOfNode;
    startTime = source.startTime;
    endTime = source.endTime;
    for (size_t i = 0; i < nodes.size(); ++i) {
        auto* record = new TransformerAnimation;
        record->kind = 4;
        record->targetNode = nodes[i];
        records.push_back(record);
        const Matrix4* reference = referenceByName.value(nodes[i]->name, nullptr);
        const bool targeted = targets.count(nodes[i]) != 0;
        if (targeted) record->keys.reserve(size_t(samples));
        slots.push_back({record, reference, int64_t(nodes[i]->id) == modelRootId, targeted,
                         Matrix4()});
        slotOfNode.emplace(nodes[i], i);
        Report("Loding Transformer Animation", Percent(i, nodes.size(), 30, 50));
    }
    // Each target's slot, or none for a node outside the avatar's tree.
    std::vector<std::pair<Transformer3D*, Slot*>> sampled;
    for (Transformer3D* target : targets) {
        const auto it = slotOfNode.find(target);
        sampled.emplace_back(target, it == slotOfNode.end() ? nullptr : &slots[it->second]);
    }

    int reported = -1;
    for (double g = start;; g += 0.03333333333333333) {
        if (g != start && g > end - 0.016666666666666666) g = end;
        const float t = float(g);
        for (TransformerAnimation* record : source.records) record->Evaluate(t);
        // Taking the sample clears it, so the nodes' own matrices stay.
        for (auto& entry : sampled) {
            const Matrix4 m = entry.first->TakePoseMatrix();
            if (entry.second) entry.second->sample = m;
        }
        for (Slot& slot : slots) {
            if (!slot.targeted) continue;
            Matrix4 m = slot.sample;
            if (retarget == 1) {
                m[12] -= offset.x;
                m[13] -= offset.y;
                m[14] -= offset.z;
                if (!slot.modelRoot && slot.reference) {
                    m[12] = (*slot.reference)[12];
                    m[13] = (*slot.reference)[13];
                    m[14] = (*slot.reference)[14];
                }
            }
            // Finite records can still multiply out past the float range.
            if (!AllFinite(m.m, 16)) return false;
            slot.record->keys.emplace_back(t, m);
        }
        const double share = end > 0.0 ? std::min(std::max(g / end, 0.0), 1.0) : 1.0;
        const int percent = int(float(share) * 20.0f + 80.0f);
        if (percent != reported) Report("Loding Transformer Animation", reported = percent);
        if (g == end) break;
    }
    return true;
}

} // namespace Sartorine
