// The avatar's measure list edits: adding a finished measure, deleting and
// showing or hiding the selected ones, each as one undo step of the pattern
// editor; and the release of the measures the avatar owns.
#include "avatar/Avatar.h"
#include "avatar/MeasureKinds.h"
#include "core/frame/MainFrameBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "undo/UnReChangeMeasure.h"
#include "undo/UnReShowHideMeasure.h"

#include <memory>

namespace Sartorine {

namespace {

// The result is null unless `kind` equals the source's own kind and is one of the three handled
// here. The kind test comes first because the static casts below are unchecked: a tape measure
// read as a CircumMeasure would be undefined behaviour. A new measure kind needs its branch here,
// or AddMeasureCopy refuses it.
std::unique_ptr<Measure> CopyOfKind(int32_t kind, const Measure& source)
{
    if (source.Kind() != kind) return nullptr;
    if (kind == kTapeMeasureKind) {
        auto m = std::make_unique<TapeMeasure>();
        m->CopyFrom(static_cast<const TapeMeasure&>(source));
        return m;
    }
    if (kind == kCircumMeasureKind) {
        auto m = std::make_unique<CircumMeasure>();
        m->CopyFrom(static_cast<const CircumMeasure&>(source));
        return m;
    }
    if (kind == kHeightMeasureKind) {
        auto m = std::make_unique<HeightMeasure>();
        m->CopyFrom(static_cast<const HeightMeasure&>(source));
        return m;
    }
    return nullptr;
}

Element* FirstSelectedMeasure(const Avatar& avatar)
{
    std::vector<Measure*> selected;
    avatar.CollectSelectedMeasures(selected);
    return selected.empty() ? nullptr : selected.front();
}

// Hands the record to the pattern editor and shows the first selected
// measure in the window's measure tree; without an editor the change stands
// and the record is dropped (what it created stays listed).
void PushMeasureRecord(UnReFunction* record, const Avatar& avatar)
{
    // The record is gone for the caller after either branch: handed to the editor or deleted.
    // Callers therefore finish with it before the call and do not touch it afterwards.
    PatternEditor* editor = gLibrary.GetPatternEditor();
    if (editor)
        editor->AddUndo(record);
    else
        delete record;
    if (MainFrameBase* frame = MainFrame()) frame->RefreshMeasureTree(FirstSelectedMeasure(avatar));
}

} // namespace

Measure* Avatar::AddMeasureCopy(int32_t kind, const Measure& source)
{
    // Copied before the selection or the list changes, so a refused kind returns null with the
    // avatar as it was and no undo step.
    std::unique_ptr<Measure> copy = CopyOfKind(kind, source);
    if (!copy) return nullptr;
    std::vector<SelectionSnapshot> before, after;
    CollectSelectedElements(before);
    // The old list and the `before` selection have to be taken ahead of DeselectAll and push_back;
    // taken later, the undo step would hold the new state on both sides.
    const ElementVector<Measure*> previous = measures;
    gLibrary.DeselectAll();
    Measure* added = copy.release();
    measures.push_back(added);
    added->Select();
    CollectSelectedElements(after);
    auto* record = new UnReChangeMeasure(gLibrary.GetPatternEditor(), previous, {added},
                                         std::move(before), std::move(after));
    PushMeasureRecord(record, *this);
    return added;
}

void Avatar::DeleteSelectedMeasures()
{
    std::vector<SelectionSnapshot> before, after;
    CollectSelectedElements(before);
    const ElementVector<Measure*> previous = measures;
    std::vector<Measure*> kept;
    // Null entries are kept, so the size test below compares like with like: of five entries with
    // two selected, three are kept and the delete goes on; with none selected, five equal five and
    // no undo step is made.
    for (Measure* m : measures)
        if (!m || !m->IsSelected()) kept.push_back(m);
    if (kept.size() == measures.size()) return;
    // The deleted measures leave the list but are not freed here: `previous` still points to them,
    // and the undo record needs them alive to put them back.
    measures.elements = kept;
    CollectSelectedElements(after);
    auto* record = new UnReChangeMeasure(gLibrary.GetPatternEditor(), previous, {},
                                         std::move(before), std::move(after));
    PushMeasureRecord(record, *this);
}

void Avatar::SetSelectedMeasuresShown(bool shown)
{
    // Measures already in the wanted state are left out, so the record names just those that were
    // switched, and a call that switches none adds no undo step.
    std::vector<Measure*> changed;
    for (Measure* m : measures)
        if (m && m->IsSelected() && m->IsShown() != shown) {
            m->SetShown(shown);
            changed.push_back(m);
        }
    if (changed.empty()) return;
    auto* record = new UnReShowHideMeasure(gLibrary.GetPatternEditor(), changed);
    if (MainFrameBase* frame = MainFrame()) frame->RefreshMeasureItems(changed);
    if (PatternEditor* editor = gLibrary.GetPatternEditor())
        editor->AddUndo(record);
    else
        delete record;
}

// Frees the measures that LoadMeasureFile put into `loadedMeasures` when it made no undo step. One
// that a change record on the undo stack still lists as previous is given to that record instead,
// since undoing it would otherwise bring back a freed measure. The search stops at the first such
// record, so a measure gets one owner.
void Avatar::ReleaseLoadedMeasures()
{
    PatternEditor* editor = gLibrary.GetPatternEditor();
    for (Measure* m : loadedMeasures) {
        if (!m) continue;
        UnReChangeMeasure* keeper = nullptr;
        if (editor)
            for (auto it = editor->undoStack.begin(); it != editor->undoStack.end() && !keeper; ++it) {
                auto* record = dynamic_cast<UnReChangeMeasure*>(*it);
                if (record && record->previousList.Contains(m)) keeper = record;
            }
        if (keeper)
            keeper->ownedItems.push_back(m);
        else
            delete m;
    }
    // Empties the plain pointer vector without deleting through it: its measures were freed or
    // handed over in the loop.
    loadedMeasures.elements.clear();
}

} // namespace Sartorine
