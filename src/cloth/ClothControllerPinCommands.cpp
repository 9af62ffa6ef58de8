// ClothController: the pin commands of the simulated cloth: pins created,
// toggled and removed at particles, the selected pins deleted, every pin
// removed; the group new pins join; the solver's fix and release of a
// particle; and the undo step each command records through PinSteps.
// Removals mark their pins and take them out in one pass per list. Pins
// taken out of the lists are not deleted: the pattern or line that made a
// pin owns it until no undo step can bring it back (PinHolds).
#include "cloth/ClothController.h"

#include "cloth/PinWalk.h"
#include "core/Failure.h"
#include "core/frame/AvatarWindowAction.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "pattern/pieces/PinSteps.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace Sartorine {

namespace {

void CopyList(const PinList& from, PinList& to)
{
    to.elements = from.elements;
    to.ownsElements = from.ownsElements;
}

void CollectSelection(std::vector<SelectionSnapshot>& out)
{
    out.clear();
    if (PinSteps* steps = PinStepsPort()) steps->CollectSelection(out);
}

bool HasFlag(const std::vector<uint8_t>& flags, uint32_t v) { return v < flags.size() && flags[v]; }

// Takes out of the list every marked pin and every pin whose vertex is
// known and not flagged pinned; the owner is noted before its first change.
template <class Note>
void SweepUnflagged(PinList& list, const std::vector<uint8_t>& pinned,
                    const std::unordered_set<const Pin*>& marked, Note&& note)
{
    auto stale = [&pinned, &marked](const Pin* pin) {
        if (pin && !marked.empty() && marked.count(pin)) return true;
        return pin && pin->vertex >= 0 && size_t(pin->vertex) < pinned.size() &&
               !pinned[size_t(pin->vertex)];
    };
    auto& e = list.elements;
    if (std::none_of(e.begin(), e.end(), stale)) return;
    note(list);
    e.erase(std::remove_if(e.begin(), e.end(), stale), e.end());
}

// The first pin of each vertex in a pattern's own list and, for vertices
// without one there, on its outline lines (in list order): the pin a
// removal at that vertex takes.
struct PinIndex {
    explicit PinIndex(Pattern& p)
    {
        for (Pin* pin : p.pins)
            if (pin && pin->vertex >= 0) own.emplace(pin->vertex, pin);
        for (Line* line : p.Lines)
            if (line)
                for (Pin* pin : line->pins)
                    if (pin && pin->vertex >= 0) onLines.emplace(pin->vertex, std::make_pair(line, pin));
    }
    std::unordered_map<int, Pin*> own;
    std::unordered_map<int, std::pair<Line*, Pin*>> onLines;
};

} // namespace

// The recording rule: each owner once, with the list it had before the
// whole operation. The sets keep the look-up linear in the owners, and a
// list is copied only the first time its owner changes.
class ClothController::PinRecording {
public:
    bool Has(Pattern* pattern, Line* line) const
    {
        return line ? lines_.count(line) != 0 : pattern && patterns_.count(pattern) != 0;
    }
    void Note(Pattern* pattern, Line* line, const PinList& previous)
    {
        if (line) {
            if (!lines_.insert(line).second) return;
            change.lines.push_back(line);
            change.previousLinePins.emplace_back();
            CopyList(previous, change.previousLinePins.back());
        } else if (pattern) {
            if (!patterns_.insert(pattern).second) return;
            change.patterns.push_back(pattern);
            change.previousPatternPins.emplace_back();
            CopyList(previous, change.previousPatternPins.back());
        }
    }
    // The owner's list had its last pin appended just now.
    void NoteBeforeAppend(Pattern* pattern, Line* line, const PinList& now)
    {
        if (Has(pattern, line)) return;
        Note(pattern, line, now);
        PinList& kept = line ? change.previousLinePins.back() : change.previousPatternPins.back();
        kept.elements.pop_back();
    }
    bool Empty() const { return change.patterns.empty() && change.lines.empty(); }

    PinListChange change;

private:
    std::unordered_set<Pattern*> patterns_;
    std::unordered_set<Line*> lines_;
};

class ClothController::PinRemoval {
public:
    explicit PinRemoval(size_t patternCount) : indices_(patternCount) {}
    const PinIndex& IndexOf(int patternIndex, Pattern& pattern)
    {
        std::unique_ptr<PinIndex>& index = indices_[size_t(patternIndex)];
        if (!index) {
            index = std::make_unique<PinIndex>(pattern);
            touched_.push_back(&pattern);
        }
        return *index;
    }
    // Takes out of the pattern's own list and its outline lines' every
    // marked pin and every pin on a vertex known and not flagged in pinned.
    void Sweep(Pattern& p, const std::vector<uint8_t>& pinned, PinRecording& recording) const
    {
        SweepUnflagged(p.pins, pinned, doomed, [&](const PinList& list) { recording.Note(&p, nullptr, list); });
        for (Line* line : p.Lines)
            if (line)
                SweepUnflagged(line->pins, pinned, doomed,
                               [&](const PinList& list) { recording.Note(nullptr, line, list); });
    }
    // Only the marked pins go, from the patterns that had one looked up.
    void TakeOutMarked(PinRecording& recording) const
    {
        if (doomed.empty()) return;
        static const std::vector<uint8_t> noFlags;
        for (Pattern* p : touched_) Sweep(*p, noFlags, recording);
    }

    std::unordered_set<const Pin*> doomed;

private:
    std::vector<std::unique_ptr<PinIndex>> indices_;
    std::vector<Pattern*> touched_;
};

void ClothController::ReleaseParticle(const VertexPair& particle)
{
    if (!HasSimulationData()) return;
    const int64_t key = PatternList::MakeKey(particle.first, int(particle.second));
    if (IsVertexFixed(key, true, true)) return;
    const int32_t i = patterns.GetParticleIndex(key);
    if (i < 0 || i >= clothVertexCount || size_t(i) >= constraintKinds.size()) return;
    constraintKinds[size_t(i)] = 0;
    if (size_t(i) < vertices.size()) vertices[size_t(i)].solid = nullptr;
}

int32_t ClothController::GetPinGroupForNewPins(const std::vector<SelectionSnapshot>& selection)
{
    if (selection.empty()) return PinGroupCounter;
    Element* first = selection.front().element;
    if (!first || first->kind != KindPin) return PinGroupCounter;
    auto* pin = dynamic_cast<Pin*>(first);
    if (!pin) {
        stAssert(false, "ClothController", 8929);
        return PinGroupCounter;
    }
    return pin->groupSerial;
}

void ClothController::CreatePinAtVertex(const VertexPair& particle, Pattern*& pattern, Line*& line,
                                        Pin*& pin, PinRecording& recording, int32_t group)
{
    Pattern* p = ListedPattern(particle.first);
    if (!p || !p->active) return;
    Line* owner = nullptr;
    Pin* made = p->PlacePinAtVertex(int(particle.second), owner, group);
    if (!made) return;
    p->selectedParticles.insert(particle.second);
    pin = made;
    line = owner;
    pattern = owner ? nullptr : p;
    recording.NoteBeforeAppend(pattern, line, owner ? owner->pins : p->pins);
    PinVertex(PatternList::MakeKey(particle.first, int(particle.second)));
}

bool ClothController::RemovePinAtVertex(const VertexPair& particle, PinRemoval& removal,
                                        PinRecording& recording)
{
    Pattern* p = ListedPattern(particle.first);
    if (!p) return false;
    const PinIndex& index = removal.IndexOf(particle.first, *p);
    const int v = int(particle.second);
    const bool built = HasSimulationData();
    if (const auto own = index.own.find(v); own != index.own.end()) {
        recording.Note(p, nullptr, p->pins);
        removal.doomed.insert(own->second);
        p->SetPinnedFlag(v, false);
        if (built) {
            if (particle.second < p->vertexFlagsA.size()) p->vertexFlagsA[particle.second] = 0;
            ReleaseParticle(particle);
        }
        return true;
    }
    const auto onLine = index.onLines.find(v);
    if (onLine == index.onLines.end()) return false;
    recording.Note(nullptr, onLine->second.first, onLine->second.first->pins);
    removal.doomed.insert(onLine->second.second);
    p->SetPinnedFlag(v, false);
    if (built) ReleaseParticle(particle);
    return true;
}

void ClothController::CreatePinsForSelection(const std::set<VertexPair>& particles)
{
    std::vector<SelectionSnapshot> before, after;
    CollectSelection(before);
    const int32_t group = GetPinGroupForNewPins(before);
    PinRecording recording;
    PinList added;
    for (const VertexPair& particle : particles) {
        Pattern* p = ListedPattern(particle.first);
        if (!p || !p->active || p->IsVertexPinned(particle.second)) continue;
        const int64_t key = PatternList::MakeKey(particle.first, int(particle.second));
        if (IsVertexFixed(key, false, false) && !HasFlag(p->vertexFlagsA, particle.second)) continue;
        Pattern* pattern = nullptr;
        Line* line = nullptr;
        Pin* pin = nullptr;
        CreatePinAtVertex(particle, pattern, line, pin, recording, group);
        if (!pin) {
            stAssert(false, "ClothController", 8992);
            continue;
        }
        added.push_back(pin);
    }
    CollectSelection(after);
    if (added.empty()) return;
    if (PinSteps* steps = PinStepsPort()) steps->RecordPinListChange(recording.change, before, after, added);
}

void ClothController::TogglePinsForSelection(const std::set<VertexPair>& particles)
{
    std::vector<SelectionSnapshot> before, after;
    CollectSelection(before);
    const int32_t group = GetPinGroupForNewPins(before);
    PinRecording recording;
    PinRemoval removal(patterns.size());
    PinList added;
    bool handled = false;
    for (const VertexPair& particle : particles) {
        Pattern* p = ListedPattern(particle.first);
        if (!p || !p->active) continue;
        handled = true;
        if (p->IsVertexPinned(particle.second)) {
            RemovePinAtVertex(particle, removal, recording);
        } else {
            Pattern* pattern = nullptr;
            Line* line = nullptr;
            Pin* pin = nullptr;
            CreatePinAtVertex(particle, pattern, line, pin, recording, group);
            if (!pin) {
                stAssert(false, "ClothController", 9078);
                continue;
            }
            added.push_back(pin);
        }
    }
    // The pins new here carry other vertices, so they stay.
    removal.TakeOutMarked(recording);
    CollectSelection(after);
    if (!handled) return;
    if (PinSteps* steps = PinStepsPort()) steps->RecordPinListChange(recording.change, before, after, added);
}

void ClothController::RemovePinsOfSelection(const std::set<VertexPair>& particles)
{
    std::vector<SelectionSnapshot> before, after;
    CollectSelection(before);
    std::vector<std::set<uint32_t>> pinned;
    CollectPinnedVerticesOfPatterns(particles, pinned);
    PinRecording recording;
    PinRemoval removal(patterns.size());
    for (const VertexPair& particle : particles) {
        if (particle.first < 0 || size_t(particle.first) >= pinned.size() ||
            !pinned[size_t(particle.first)].count(particle.second))
            continue;
        RemovePinAtVertex(particle, removal, recording);
    }
    // The marked pins, then further pins on a vertex whose pin went. Every
    // owner the sweep changes is recorded too, so that undo brings those
    // pins back as well.
    for (Pattern* p : patterns)
        if (p) removal.Sweep(*p, p->pinnedMarks, recording);
    CollectSelection(after);
    // Recorded also when nothing was removed: Undo after the command takes
    // back this command, not the one before it.
    if (PinSteps* steps = PinStepsPort())
        steps->RecordPinListChange(recording.change, before, after, PinList());
    ClearClothSelection();
}

void ClothController::DeleteSelectedPins()
{
    patterns.UpdateIndices();
    std::vector<SelectionSnapshot> selection;
    CollectSelection(selection);
    std::set<VertexPair> particles;
    for (const SelectionSnapshot& snapshot : selection) {
        auto* pin = dynamic_cast<Pin*>(snapshot.GetElement());
        if (!pin || pin->vertex < 0) continue;
        const auto found = ElementIdMap().find(unsigned(pin->patternId));
        auto* pattern = found != ElementIdMap().end() ? dynamic_cast<Pattern*>(found->second) : nullptr;
        if (!pattern || !pattern->IsInClothController()) continue;
        particles.insert({pattern->listIndex, uint32_t(pin->vertex)});
    }
    if (particles.empty()) return;
    RemovePinsOfSelection(particles);
    MainFrameBase* frame = MainFrame();
    if (!frame) return;
    if (View2DBase* view = frame->GetView2D()) view->RequestRedraw();
    if (View3DBase* view = frame->GetView3D()) {
        view->RequestRedraw(false);
        if (view->currentAction) view->currentAction->ClearPick();
    }
}

void ClothController::RemoveAllPins(bool selectedPatternsOnly)
{
    const bool built = HasSimulationData();
    PinRecording recording;
    for (size_t pi = 0; pi < patterns.size(); ++pi) {
        Pattern* p = patterns[pi];
        if (!p || (selectedPatternsOnly && !p->IsSelected())) continue;
        bool any = !p->pins.empty();
        auto release = [&](Pin& pin) {
            if (pin.vertex < 0) return;
            p->SetPinnedFlag(pin.vertex, false);
            if (built) ReleaseParticle({int(pi), uint32_t(pin.vertex)});
        };
        for (Pin* pin : p->pins)
            if (pin) release(*pin);
        for (Line* line : p->Lines) {
            if (!line || line->pins.empty()) continue;
            any = true;
            for (Pin* pin : line->pins)
                if (pin) release(*pin);
            recording.Note(nullptr, line, line->pins);
            line->pins.elements.clear();
        }
        if (any) {
            recording.Note(p, nullptr, p->pins);
            p->pins.elements.clear();
        }
    }
    if (!recording.change.patterns.empty())
        if (PinSteps* steps = PinStepsPort()) steps->RecordReleaseAllPins(recording.change);
    ClearClothSelection();
}

void ClothController::CollectPinsWithSerial(int serial, std::vector<Pin*>& out)
{
    for (Pattern* p : patterns)
        if (p)
            ForEachPin(*p, [&](Pin& pin) {
                if (pin.groupSerial == serial) out.push_back(&pin);
            });
}

} // namespace Sartorine
