// The document store's sketch layers: the owning list, the current layer and
// the tool mode every layer shares.
#include "scene/Library.h"

#include "editor/SketchEditor.h"
#include "models/MainFrameBase.h"
#include "scene/Transformer3D.h"

#include <unordered_set>

namespace Sartorine {

void Library::AddSketchEditor(SketchEditor* editor)
{
    if (!editor) return;
    // The layer must be in the list before it is made current, because SetCurrentSketchEditor only
    // selects layers it finds there.
    sketchEditors.push_back(editor);
    SetCurrentSketchEditor(editor);
    if (sketchDesignNode) sketchDesignNode->AddChild(editor);
}

void Library::SetCurrentSketchEditor(SketchEditor* editor)
{
    // The outgoing layer is handed to the main frame and its comments are hidden before the
    // selection moves; choosing the current layer again skips this.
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
    // The parent link and the current pointer are dropped before the delete, so neither the tree
    // nor SetCurrentSketchEditor meets a freed layer.
    editor->DetachFromParent();
    if (currentSketchEditor == editor) currentSketchEditor = nullptr;
    sketchEditors.erase(sketchEditors.begin() + at);
    delete editor;

    if (sketchEditors.empty()) {
        currentSketchEditor = nullptr;
        return;
    }
    // The layer that moved into the gap becomes current, or the last one if the end was removed.
    // Deleting index 2 of three leaves two, and min(2, 1) picks index 1.
    const size_t next = std::min(static_cast<size_t>(at), sketchEditors.size() - 1);
    SetCurrentSketchEditor(sketchEditors[next]);
}

void Library::ClearSketchEditors()
{
    if (sketchDesignNode) {
        // The set lets one pass over the children find every layer. The other nodes are packed to
        // the front in their old order: with children A, layer, B, node B moves to slot 1 and the
        // size becomes 2.
        const std::unordered_set<const Transformer*> layers(sketchEditors.begin(), sketchEditors.end());
        std::vector<Transformer*>& nodes = sketchDesignNode->children.elements;
        size_t out = 0;
        for (Transformer* node : nodes) {
            if (node && layers.count(node)) {
                node->parent = nullptr;
                continue;
            }
            nodes[out++] = node;
        }
        nodes.resize(out);
    }
    // Runs after the unlinking above, so the design node holds no pointer to a layer when the list
    // is cleared.
    sketchEditors.Clear(true);
    currentSketchEditor = nullptr;
}

void Library::DeselectSketchEditors()
{
    for (SketchEditor* layer : sketchEditors)
        if (layer) layer->Deselect();
    currentSketchEditor = nullptr;
}

void Library::PropagateSetting(int toolMode)
{
    sketchToolMode = toolMode;
    for (SketchEditor* layer : sketchEditors) {
        if (!layer) continue;
        // The reset comes before the assignment, while the layer still carries its former tool
        // mode.
        layer->ResetEditState();
        layer->toolMode = toolMode;
    }
}

void Library::RefreshAll()
{
    for (SketchEditor* layer : sketchEditors)
        if (layer) layer->HideComments();
}

} // namespace Sartorine
