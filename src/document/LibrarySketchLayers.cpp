// The document store's sketch layers: the owning list, the current layer and
// the tool mode every layer shares, and their section of the garment file.
#include "document/Library.h"

#include "core/Failure.h"
#include "core/RecordStream.h"
#include "editor/SketchEditor.h"
#include "core/frame/MainFrameBase.h"
#include "scene/Transformer3D.h"

#include <memory>
#include <unordered_set>

namespace Sartorine {

void Library::AddSketchEditor(SketchEditor* editor)
{
    if (!editor) return;
    // The list owns its layers: one listed twice would be deleted twice, so a
    // listed layer only becomes current again.
    const bool listed = sketchEditors.Contains(editor);
    if (!listed) sketchEditors.push_back(editor);
    // Has to follow the push_back, because SetCurrentSketchEditor accepts only a layer it finds in
    // the list.
    SetCurrentSketchEditor(editor);
    // A layer already listed is not added to the scene node a second time.
    if (!listed && sketchDesignNode) sketchDesignNode->AddChild(editor);
}

// Selects the given layer and deselects all others. If the editor is null or not listed, every
// layer is deselected, but currentSketchEditor keeps its value; callers that want none must clear
// it themselves.
void Library::SetCurrentSketchEditor(SketchEditor* editor)
{
    // The former layer is dealt with before the loop, since the loop overwrites the pointer to it.
    // Setting the current layer again skips this part.
    if (currentSketchEditor && currentSketchEditor != editor) {
        auto* former = dynamic_cast<SketchEditor*>(currentSketchEditor);
        if (mainFrame) mainFrame->AddSketchToList(former);
        if (former) former->HideComments();
    }
    for (SketchEditor* layer : sketchEditors) {
        if (!layer) continue;
        if (layer == editor) {
            layer->Select();
            currentSketchEditor = layer;
        } else {
            layer->DeselectAll();
            layer->Deselect();
        }
    }
}

void Library::DeleteSketchEditor(SketchEditor* editor)
{
    const int at = editor ? sketchEditors.IndexOf(editor) : -1;
    if (at < 0) return;
    editor->DetachFromParent();
    // Cleared before the delete, or SetCurrentSketchEditor below would treat the deleted layer as
    // the former one and call into it.
    if (currentSketchEditor == editor) currentSketchEditor = nullptr;
    sketchEditors.erase(sketchEditors.begin() + at);
    delete editor;

    if (sketchEditors.empty()) {
        currentSketchEditor = nullptr;
        return;
    }
    // Picks the layer that moved into the gap, or the new last one. With four layers, deleting
    // index 1 selects the new index 1; deleting index 3 gives min(3, 2) = 2. This happens even if
    // the deleted layer was not the current one.
    const size_t next = std::min(static_cast<size_t>(at), sketchEditors.size() - 1);
    SetCurrentSketchEditor(sketchEditors[next]);
}

void Library::ClearSketchEditors()
{
    // The layers are taken out of the scene node before they are deleted, or the node would keep
    // pointers to dead children.
    if (sketchDesignNode) {
        const std::unordered_set<const Transformer*> layers(sketchEditors.begin(), sketchEditors.end());
        std::vector<Transformer*>& nodes = sketchDesignNode->children.elements;
        size_t out = 0;
        for (Transformer* node : nodes) {
            if (node && layers.count(node)) {
                node->parent = nullptr;
                continue;
            }
            // Closes the gaps in place and keeps the order: children A, layer, B, layer become A,
            // B, and the resize drops the leftover tail.
            nodes[out++] = node;
        }
        nodes.resize(out);
    }
    // The list owns its layers and deletes them here, so the current pointer must be reset as
    // well.
    sketchEditors.Clear(true);
    currentSketchEditor = nullptr;
}

void Library::DeselectSketchEditors()
{
    for (SketchEditor* layer : sketchEditors)
        if (layer) layer->Deselect();
    currentSketchEditor = nullptr;
}

// Remembers the mode as well as setting it on each layer, because ReadSketchEditors builds new
// layers with the remembered one. The edit state is reset before the mode changes.
void Library::PropagateSetting(int toolMode)
{
    sketchToolMode = toolMode;
    for (SketchEditor* layer : sketchEditors) {
        if (!layer) continue;
        layer->ResetEditState();
        layer->toolMode = toolMode;
    }
}

void Library::RefreshAll()
{
    for (SketchEditor* layer : sketchEditors)
        if (layer) layer->HideComments();
}

namespace {

// Smallest sketch record: an empty shape list, an empty thumbnail and the
// camera matrix.
constexpr uint64_t kSmallestSketchRecord = 4 + 16 + 64;

} // namespace

// Writes the layer count, the layers and then the index of the current layer, or -1 if none is
// current. With three layers and the second one current, the last number is 1.
bool Library::WriteSketchEditors(FILE* file)
{
    if (!file) return false;
    RecordWriter out(file);
    out.WriteI32(sketchEditors.Count());
    if (!out.Ok()) return false;
    int current = -1;
    for (size_t i = 0; i < sketchEditors.size(); ++i) {
        SketchEditor* layer = sketchEditors[i];
        // A null entry fails the whole write: the count already includes it, and skipping it would
        // leave fewer records than announced.
        if (!layer || !layer->Write(file)) return false;
        if (current < 0 && layer == currentSketchEditor) current = int(i);
    }
    RecordWriter tail(file);
    tail.WriteI32(current);
    return tail.Ok();
}

bool Library::ReadSketchEditors(FILE* file, unsigned version, Camera* camera, bool keepExisting)
{
    if (!file) return false;
    RecordReader in(file);
    int32_t count = 0;
    // Each sketch takes at least 84 bytes, so a count of 10 needs 840 bytes left in the file
    // before any memory is reserved.
    if (!in.ReadI32(count) || count < 0 || !in.CanHold(uint64_t(count), kSmallestSketchRecord))
        return false;
    // The layers are read whole before the list changes.
    std::vector<std::unique_ptr<SketchEditor>> read;
    read.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        auto layer = std::make_unique<SketchEditor>(file, version, camera, sketchToolMode);
        if (!layer->readOk) return false;
        read.push_back(std::move(layer));
    }
    int32_t stored = -1;
    if (!RecordReader(file).ReadI32(stored)) return false;

    const size_t kept = keepExisting ? sketchEditors.size() : 0;
    int64_t current = -1;
    if (stored != -1) {
        // The stored index counts only the file's layers, so kept layers shift it: with two kept,
        // a stored 1 becomes 3. The sum is made in 64 bits, where it cannot overflow, and is
        // checked before the list changes.
        current = int64_t(stored) + int64_t(kept);
        if (current < 0 || current >= int64_t(kept + read.size())) {
            stAssert(false, "Library.cpp", 2868);
            return false;
        }
    }

    if (!keepExisting) ClearSketchEditors();
    // Each call makes the added layer current, so after the loop the last one read is current. The
    // stored index then corrects that; with none stored and existing layers kept, the choice
    // stands.
    for (auto& layer : read) AddSketchEditor(layer.release());
    if (current >= 0)
        currentSketchEditor = sketchEditors[size_t(current)];
    else if (!keepExisting)
        currentSketchEditor = nullptr;
    // The pointer is already set, so no layer is handled as the former one; the call only brings
    // the selection of all layers into line with it. With null, all of them are deselected.
    SetCurrentSketchEditor(static_cast<SketchEditor*>(currentSketchEditor));
    if (mainFrame) mainFrame->UnselectAllSketches();
    return true;
}

} // namespace Sartorine
