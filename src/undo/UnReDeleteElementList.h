// UnReDeleteElementList<T>: undo record of a list of library entries removed
// from their panel (fabrics, sewing styles). The entries stay in their lists
// with flag A clear; the record keeps plain pointers and the former flags.
// Owned by the undo stack. GUI thread only.
#pragma once

#include "core/Element.h"
#include "core/SelectionSnapshot.h"
#include "editor/UnReFunction.h"
#include "undo/UndoSteps.h"

#include <vector>

namespace Sartorine {

template <typename T> class UnReDeleteElementList : public UnReFunctionCloth {
public:
    const char* ClassName() const override { return "UnReDeleteElementList"; }
    UnReDeleteElementList(Editor2D* owner, std::vector<T*> deleted, std::vector<bool> flagsBefore,
                          std::vector<SelectionSnapshot> before, std::vector<SelectionSnapshot> after)
        : UnReFunctionCloth(owner),
          elements(std::move(deleted)),
          previousFlagsA(std::move(flagsBefore)),
          selectionBefore(std::move(before)),
          selectionAfter(std::move(after)),
          editorGiven(owner != nullptr)
    {
        RefreshPanel();
    }

    void Undo(Editor2D* editor) override
    {
        SwapSyncFlag(editor);
        for (size_t i = 0; i < elements.size(); ++i) {
            if (!elements[i]) continue;
            elements[i]->SetFlagA();
            elements[i]->SetFlagAValue(i < previousFlagsA.size() && previousFlagsA[i]);
        }
        RequestRedrawBoth();
        RestoreSelection(selectionBefore);
        if (!selectionBefore.empty()) RefreshPanel();
    }

    void Redo(Editor2D* editor) override
    {
        SwapSyncFlag(editor);
        for (T* e : elements)
            if (e) e->DeselectAndClearFlagA();
        RequestRedrawBoth();
        RestoreSelection(selectionAfter);
        RefreshPanel();
    }

    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }

    std::vector<T*> elements;
    std::vector<bool> previousFlagsA;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;

private:
    void RefreshPanel()
    {
        if (editorGiven && !elements.empty() && elements.front())
            RefreshListPanel(elements.front()->kind);
    }

    bool editorGiven = false;
};

} // namespace Sartorine
