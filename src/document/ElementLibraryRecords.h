// Undo records of a preset panel's element library (class templates over
// the entry type T): entries added, the fixed entry marked, one entry
// deleted, entries reset to their defaults. Deleted entries stay listed with
// flag A clear. They sit beside the store because they exchange its shown
// lists. Owned by the undo stack. GUI thread only.
#pragma once

#include "core/Element.h"
#include "core/ElementPointerLibrary.h"
#include "core/Failure.h"
#include "core/SelectionSnapshot.h"
#include "core/frame/MainFrameBase.h"
#include "document/ElementLibraryFunction.h"
#include "editor/PatternEditor.h"
#include "editor/UnReFunction.h"
#include "undo/UndoSteps.h"

#include <cstdint>
#include <vector>

namespace Sartorine {

namespace ElementLibraryRecordSteps {

// The panel of the kind (fabrics 34, sewing styles 42), only with an editor.
inline void RefreshPanel(bool editorGiven, int kind)
{
    if (editorGiven) RefreshListPanel(kind);
}

// Sewing styles only: the seam pairs take their styles again.
inline void RefreshSeams(int kind)
{
    if (kind != KindSewingStyleProperty) return;
    if (PatternEditor* editor = gLibrary.GetPatternEditor()) RefreshSeamsAndThickLines(*editor);
    if (MainFrameBase* frame = MainFrame()) frame->ShowSewingStyleSelectionProperties();
}

inline void ShowFirstSelected(const std::vector<SelectionSnapshot>& selection)
{
    if (selection.empty()) return;
    Element* first = FirstAliveElement(selection);
    if (first && MainFrame()) MainFrame()->ShowElementProperties(first);
}

} // namespace ElementLibraryRecordSteps

template <typename T> class UnReAddElement : public UnReFunctionCloth {
public:
    const char* ClassName() const override { return "UnReAddElement"; }
    UnReAddElement(Editor2D* owner, std::vector<T*> listBefore, std::vector<T*> added,
                   std::vector<SelectionSnapshot> before, std::vector<SelectionSnapshot> after)
        : UnReFunctionCloth(owner), storedList(std::move(listBefore)), addedElements(std::move(added)),
          selectionBefore(std::move(before)), selectionAfter(std::move(after)), editorGiven(owner != nullptr)
    {
        for (T* e : addedElements) {
            if (!e) continue;
            ++e->referenceCount;
            e->UpdateThumbnail();
        }
        if (editorGiven) ElementLibraryRecordSteps::ShowFirstSelected(selectionAfter);
    }
    ~UnReAddElement() override
    {
        for (T* e : addedElements)
            if (e) e->MinusRefer();
        ElementLibraryFunction<T>().PurgeLibrary();
    }

    void Undo(Editor2D* editor) override
    {
        SwapSyncFlag(editor);
        Exchange();
        RequestRedrawBoth();
        RestoreSelection(selectionBefore);
        if (MainFrameBase* frame = editorGiven ? MainFrame() : nullptr) {
            Element* first = selectionBefore.empty() ? nullptr : FirstAliveElement(selectionBefore);
            frame->SelectInBrowsers(first);
            if (first) frame->ShowElementProperties(first);
        }
        ElementLibraryRecordSteps::RefreshPanel(editorGiven, Kind());
    }
    void Redo(Editor2D* editor) override
    {
        SwapSyncFlag(editor);
        Exchange();
        RequestRedrawBoth();
        RestoreSelection(selectionAfter);
        if (!selectionAfter.empty()) ElementLibraryRecordSteps::RefreshPanel(editorGiven, Kind());
    }
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }

    std::vector<T*> storedList;
    std::vector<T*> addedElements;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;

private:
    int Kind() const
    {
        for (T* e : addedElements)
            if (e) return e->kind;
        return ElementLibraryFunction<T>::kServed ? int(KindSewingStyleProperty) : 0;
    }
    void Exchange()
    {
        const std::vector<T*> held = storedList;
        ElementPointerLibrary<T> shown(false);
        ElementLibraryFunction<T>().CollectFromLibrary(&shown);
        storedList = shown.elements;
        ElementLibraryFunction<T>().ReplaceLibraryList(held);
    }
    bool editorGiven = false;
};

// The fixed mark is flag B: at most one entry carries it.
template <typename T> class UnReFixElement : public UnReFunctionCloth {
public:
    const char* ClassName() const override { return "UnReFixElement"; }
    // Fixes the element itself.
    UnReFixElement(Editor2D* owner, ElementPointerLibrary<T>* library_, T* element)
        : UnReFunctionCloth(owner), library(library_), fixedElement(element), editorGiven(owner != nullptr)
    {
        if (!element || !element->GetFlagA()) {
            stAssert(false, "UndoFunctions", 3057);
            return;
        }
        if (!library) {
            stAssert(false, "UndoFunctions", 3058);
            return;
        }
        previousElement = library->GetFixedElement();
        library->ClearFixedMarks();
        element->SetFlagB();
        ElementLibraryRecordSteps::RefreshPanel(editorGiven, element->kind);
    }

    void Undo(Editor2D* editor) override
    {
        SwapSyncFlag(editor);
        std::swap(fixedElement, previousElement);
        if (library) library->ClearFixedMarks();
        if (fixedElement) fixedElement->SetFlagB();
        RequestRedrawBoth();
        T* any = fixedElement ? fixedElement : previousElement;
        if (any) ElementLibraryRecordSteps::RefreshPanel(editorGiven, any->kind);
    }
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }

    ElementPointerLibrary<T>* library = nullptr;
    T* fixedElement = nullptr;    // the entry fixed now
    T* previousElement = nullptr; // the one the next step fixes (null for none)

private:
    bool editorGiven = false;
};

template <typename T> class UnReDeleteElement : public UnReFunctionCloth {
public:
    const char* ClassName() const override { return "UnReDeleteElement"; }
    // The caller has cleared the element's flag A.
    UnReDeleteElement(Editor2D* owner, T* deleted, int flagABefore, std::vector<SelectionSnapshot> before,
                      std::vector<SelectionSnapshot> after)
        : UnReFunctionCloth(owner), element(deleted), previousFlagA(flagABefore),
          selectionBefore(std::move(before)), selectionAfter(std::move(after)), editorGiven(owner != nullptr)
    {
        if (element) ElementLibraryRecordSteps::RefreshPanel(editorGiven, element->kind);
    }

    void Undo(Editor2D* editor) override
    {
        SwapSyncFlag(editor);
        if (element) {
            element->SetFlagA();
            element->SetFlagAValue(previousFlagA != 0);
        }
        Finish(selectionBefore);
    }
    void Redo(Editor2D* editor) override
    {
        SwapSyncFlag(editor);
        if (element) element->DeselectAndClearFlagA();
        Finish(selectionAfter);
    }
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }

    T* element = nullptr;
    int previousFlagA = 0;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;

private:
    void Finish(const std::vector<SelectionSnapshot>& selection)
    {
        RequestRedrawBoth();
        RestoreSelection(selection);
        if (editorGiven) ElementLibraryRecordSteps::ShowFirstSelected(selection);
        if (element) ElementLibraryRecordSteps::RefreshPanel(editorGiven, element->kind);
    }
    bool editorGiven = false;
};

// Level 5: the next sync maps the seam stitches and decorations again.
template <typename T> class UnReResetElementList : public UnReFunctionCloth {
public:
    const char* ClassName() const override { return "UnReResetElementList"; }
    // The caller has reset the entries at the positions; copies (one
    // reference each, the record's) hold every target as it was.
    UnReResetElementList(Editor2D* owner, std::vector<int32_t> positions_, std::vector<T*> copies_,
                         std::vector<T*> targets_)
        : UnReFunctionCloth(owner), positions(std::move(positions_)), copies(std::move(copies_)),
          targets(std::move(targets_)), editorGiven(owner != nullptr)
    {
        if (targets.empty()) {
            stAssert(false, "UndoFunctions", 2944);
            return;
        }
        RequestRedrawBoth();
        for (T* t : targets)
            if (t) t->UpdateThumbnail();
        Refresh();
    }
    ~UnReResetElementList() override
    {
        // The copies belong to no library: the record is their only holder.
        for (T* c : copies) {
            if (!c) continue;
            c->MinusRefer();
            if (c->referenceCount == 0) delete c;
        }
        ElementLibraryFunction<T>().PurgeLibrary();
    }

    void Undo(Editor2D* editor) override
    {
        SwapSyncFlag(editor);
        for (size_t i = 0; i < targets.size() && i < copies.size(); ++i) {
            if (!targets[i] || !copies[i]) continue;
            targets[i]->CopyWhole(*copies[i]);
            targets[i]->UpdateThumbnail();
            targets[i]->ApplyProperties();
        }
        RequestRedrawBoth();
        Refresh();
    }
    void Redo(Editor2D* editor) override
    {
        SwapSyncFlag(editor);
        for (int32_t p : positions)
            if (p >= 0 && size_t(p) < targets.size() && targets[size_t(p)]) targets[size_t(p)]->Reset();
        for (T* t : targets) {
            if (!t) continue;
            t->UpdateThumbnail();
            t->ApplyProperties();
        }
        RequestRedrawBoth();
        Refresh();
    }
    int GetUpdateLevel() override { return 5; }
    int StampUpdateLevel() override { return 5; }

    std::vector<int32_t> positions;
    std::vector<T*> copies;
    std::vector<T*> targets;

private:
    void Refresh()
    {
        for (T* t : targets) {
            if (!t) continue;
            ElementLibraryRecordSteps::RefreshPanel(editorGiven, t->kind);
            ElementLibraryRecordSteps::RefreshSeams(t->kind);
            return;
        }
    }
    bool editorGiven = false;
};

// A preset loaded into existing entries: whole entries exchanged with the
// copies made before the load (owned by the record; made with CopyWhole, so
// that a part an entry lacked is lacked again after undo), level 5. The sync flag
// is not swapped. The record holds one reference on every live entry, so
// none is purged while the record may give it back.
template <typename T> class UnReLoadElement : public UnReFunctionCloth {
public:
    const char* ClassName() const override { return "UnReLoadElement"; }
    UnReLoadElement(Editor2D* owner, std::vector<T*> saved, std::vector<T*> live)
        : UnReFunctionCloth(owner), savedElements(std::move(saved)), elements(std::move(live)),
          editorGiven(owner != nullptr)
    {
        for (T* e : elements)
            if (e) ++e->referenceCount;
        Refresh();
    }
    ~UnReLoadElement() override
    {
        for (T* e : savedElements) delete e;
        for (T* e : elements)
            if (e) e->MinusRefer();
        ElementLibraryFunction<T>().PurgeLibrary();
    }

    void Undo(Editor2D*) override
    {
        T held;
        for (size_t i = 0; i < elements.size() && i < savedElements.size(); ++i) {
            if (!elements[i] || !savedElements[i]) continue;
            held.CopyWhole(*elements[i]);
            elements[i]->CopyWhole(*savedElements[i]);
            savedElements[i]->CopyWhole(held);
        }
        Refresh();
    }
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return updateLevel; }
    int StampUpdateLevel() override { return updateLevel; }

    int updateLevel = 5;
    std::vector<T*> savedElements;
    std::vector<T*> elements;

private:
    void Refresh()
    {
        T* first = elements.empty() ? nullptr : elements.front();
        if (!editorGiven || !first) return;
        if (MainFrameBase* frame = MainFrame()) {
            if (first->kind == KindSewingStyleProperty) {
                // The styles took back their names and icons: the list shows them.
                frame->RefreshSewingStyleNames();
                frame->RefreshSewingStyleIcons();
                frame->SelectInBrowsers(first);
            }
            frame->ShowElementProperties(first);
        }
        ElementLibraryRecordSteps::RefreshSeams(first->kind);
    }
    bool editorGiven = false;
};

class UnReLoadSewingStyle : public UnReLoadElement<SewingStyleProperty> {
public:
    using UnReLoadElement<SewingStyleProperty>::UnReLoadElement;
    const char* ClassName() const override { return "UnReLoadSewingStyle"; }
    bool DumpsClothLine() const override { return true; }
};

} // namespace Sartorine
