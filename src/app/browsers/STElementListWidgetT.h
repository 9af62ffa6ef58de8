// STElementListWidgetT: the list of one element library (the sewing styles'
// shown list, whose mirror is the store's backing library) on STListWidget:
// entry keys are the elements' indices in the library, which never move
// (a deleted element keeps its place with flag A clear). Every change is
// one undo step on the document's pattern editor. Flag B marks the fixed
// element, C one the selection uses, D one some seam uses. GUI thread only.
#pragma once

#include "app/browsers/STListWidget.h"
#include "core/ElementPointerLibrary.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/SelectionSnapshot.h"
#include "document/ElementLibraryRecords.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "files/OpenableFiles.h"
#include "undo/UnReDeleteElementList.h"
#include "undo/UnReSelection.h"
#include "view/DropPayload.h"

#include <QFileInfo>

#include <algorithm>

#include <memory>
#include <vector>

namespace Sartorine {

class SewingStyleProperty;

// Flags C (used by the selection) and D (in use) of the sewing styles, made
// again by the style library's own marks.
void MarkSewingStylesInUse(ElementPointerLibrary<SewingStyleProperty>& library);

// The base class owns the rows and turns clicks into keys; the hooks here map a key to an element
// and change it. The methods that alter the list or the selection follow one order: snapshot the
// selection, change, snapshot again, then hand both to one undo step. A "before" taken after the
// change would make the step hold the wrong state.
template <typename T> class STElementListWidgetT : public STListWidget {
public:
    // The library may be null and is never deleted here, so the methods test it, directly or
    // through ElementAt, before using it.
    STElementListWidgetT(QWidget* owner, Vestoria* mainWindow, ElementPointerLibrary<T>* library)
        : STListWidget(owner, mainWindow),
          library(library)
    {
        // A temporary T is built just to read its kind. OnStartDrag uses this number as the drag
        // format only while dragFormat is empty.
        kindCode = T().kind;
        // Row 0 then gets no delete button, and OnItemDelete refuses position 0.
        firstEntryProtected = true;
        fixBoxesShown = true;
        dragFormat = QLatin1String(DropPayload::SewingStyleMimeType());
    }
    ElementPointerLibrary<T>* Library() const { return library; }
    // Null stands for "no such entry", also when there is no library; the hooks below test for it
    // instead of checking the key's range.
    T* ElementAt(int index) const { return library ? library->GetAt(index) : nullptr; }

    // ---- Called by owners ----
    void ReloadEntries() override
    {
        // The marks must be made before Refresh, because the rows read flags C and D while they
        // are built. The call takes a library of SewingStyleProperty, so this method compiles only
        // for that T.
        if (library) MarkSewingStylesInUse(*library);
        Refresh();
    }
    void RefreshPictures() override
    {
        // Rows stay in place and only their pictures change. The key is looked up for each row
        // because hidden elements shift the rows: with key 1 deleted, row 1 shows key 2. An
        // element without an icon leaves its row's present picture standing.
        for (int p = 0; p < RowCount(); ++p)
            if (const QPixmap* pixmap = GetEntryPixmap(EntryKeyAt(p))) SetItemPixmap(pixmap, p);
    }
    void RefreshNames() override
    {
        for (int p = 0; p < RowCount(); ++p) SetItemName(GetEntryName(EntryKeyAt(p)), p);
    }
    std::vector<Element*> GetSelectedElements() override
    {
        std::vector<Element*> out;
        if (!library) return out;
        std::vector<SelectionSnapshot> selection;
        library->CollectSelectionSnapshots(selection);
        // An element gone since its snapshot is left out.
        for (const SelectionSnapshot& s : selection)
            if (Element* element = s.GetElement()) out.push_back(element);
        return out;
    }
    // The default element, without undo: fixed, counted once more so it is
    // never purged, everything deselected.
    void AddNewEntry() override
    {
        // Nothing would own it.
        if (!library || !(library->ownsElements || (library->linkedLibrary && library->linkedLibrary->ownsElements)))
            return;
        T* element = library->CreateElement();
        library->Add(element);
        gLibrary.DeselectAllStyles();
        ++element->referenceCount;
        element->UpdateThumbnail();
        if (fixBoxesShown) {
            // Clearing first leaves the new element as the one marked fixed.
            library->ClearFixedMarks();
            element->SetFlagB();
        }
        Refresh();
    }

    // ---- The user's actions ----
    void DropFiles(const QStringList& paths) override
    {
        if (!library || paths.isEmpty()) return;
        // Only the first path decides whether the drop is taken; the whole list then goes to
        // AddFromFiles. The suffix is what follows the last dot, in lower case, so "Top.v2.ABC" is
        // tested as "abc".
        if (!IsOpenableFileExtension(QFileInfo(paths.front()).suffix().toLower())) return;
        // No files are added while a progress run is active.
        if (STProgressManager* progress = StoreProgress(); progress && progress->IsActive()) return;
        std::vector<SelectionSnapshot> before;
        library->CollectSelectionSnapshots(before);
        // The pointers are copied before the add, since the undo step needs the list as it was.
        const std::vector<T*> listBefore = library->elements;
        gLibrary.DeselectAllStyles();
        std::vector<T*> added;
        library->AddFromFiles(paths, added);
        if (added.empty()) return;
        std::vector<SelectionSnapshot> after;
        library->CollectSelectionSnapshots(after);
        if (PatternEditor* editor = gLibrary.GetPatternEditor())
            editor->AddUndo(new UnReAddElement<T>(editor, listBefore, added, before, after));
    }
    void DropFileOnItem(const QString& path, int position) override
    {
        if (!library || !IsOpenableFileExtension(QFileInfo(path).suffix().toLower())) return;
        // The file is loaded into a temporary first, so one that fails to load leaves the target
        // untouched.
        auto loaded = std::make_unique<T>();
        if (!loaded->LoadPreset(path)) return;
        T* target = ElementAt(EntryKeyAt(position));
        PatternEditor* editor = gLibrary.GetPatternEditor();
        // Both are checked before the raw allocation below, so this return leaves nothing to free.
        if (!target || !editor) return;
        // The old state must be saved before CopyFrom overwrites the target. The saved copy is not
        // freed here; it is passed to the undo step.
        T* saved = new T;
        saved->CopyWhole(*target);
        target->CopyFrom(*loaded);
        editor->AddUndo(new UnReLoadSewingStyle(editor, {saved}, {target}));
    }
    void AddEntry() override
    {
        if (!library) return;
        std::vector<SelectionSnapshot> before;
        library->CollectSelectionSnapshots(before);
        // With no style selected, whatever else is selected is recorded as the state before and
        // then deselected, so the step still knows what the add replaced.
        if (before.empty()) {
            CollectSelectedElements(before);
            gLibrary.DeselectAll();
        }
        const std::vector<T*> listBefore = library->elements;
        gLibrary.DeselectAllStyles();
        T* element = library->CreateElement();
        library->Add(element);
        // Deselecting again after Add leaves the new element as the one selected style, whatever
        // Add did to the selection.
        gLibrary.DeselectAllStyles();
        element->Select();
        std::vector<SelectionSnapshot> after;
        library->CollectSelectionSnapshots(after);
        if (PatternEditor* editor = gLibrary.GetPatternEditor())
            editor->AddUndo(new UnReAddElement<T>(editor, listBefore, {element}, before, after));
    }
    void CopyEntries(const std::vector<int>& keys) override
    {
        if (!library) return;
        std::vector<SelectionSnapshot> before;
        library->CollectSelectionSnapshots(before);
        const std::vector<T*> listBefore = library->elements;
        gLibrary.DeselectAllStyles();
        // Keys without an element are dropped here, so DuplicateAt gets only indices that resolve.
        std::vector<int> sources;
        for (int key : keys)
            if (ElementAt(key)) sources.push_back(key);
        std::vector<T*> added;
        library->DuplicateAt(sources, added);
        if (added.empty()) return;
        std::vector<SelectionSnapshot> after;
        library->CollectSelectionSnapshots(after);
        if (PatternEditor* editor = gLibrary.GetPatternEditor())
            editor->AddUndo(new UnReAddElement<T>(editor, listBefore, added, before, after));
    }
    void FixEntry(int key) override
    {
        T* element = ElementAt(key);
        PatternEditor* editor = gLibrary.GetPatternEditor();
        // A deleted element (flag A clear) cannot be fixed, and fixing the fixed one again would
        // only add an empty undo step.
        if (!element || !editor || !element->GetFlagA() || element->GetFlagB()) return;
        // No flag is set in this method; the element and its library are handed to the step.
        editor->AddUndo(new UnReFixElement<T>(editor, library, element));
    }
    void DeleteEntry(int key) override
    {
        T* element = ElementAt(key);
        if (!element) return;
        std::vector<SelectionSnapshot> before;
        library->CollectSelectionSnapshots(before);
        gLibrary.DeselectAllStyles();
        // This has to be read before the next line clears flag A. The step gets 1 for an element
        // that was listed and 0 for one already deleted. The element keeps its index, so the other
        // rows' keys stay valid.
        const bool listed = element->GetFlagA();
        element->DeselectAndClearFlagA();
        std::vector<SelectionSnapshot> after;
        library->CollectSelectionSnapshots(after);
        if (PatternEditor* editor = gLibrary.GetPatternEditor())
            editor->AddUndo(new UnReDeleteElement<T>(editor, element, listed ? 1 : 0, before, after));
    }
    void DeleteEntries(const std::vector<int>& keys) override
    {
        std::vector<T*> elements;
        // The elements are gathered before anything is changed, so one key without an element
        // cancels the whole delete rather than leaving half of it done.
        for (int key : keys) {
            T* element = ElementAt(key);
            if (!element) return;
            elements.push_back(element);
        }
        if (elements.empty()) return;
        std::vector<SelectionSnapshot> before;
        library->CollectSelectionSnapshots(before);
        // Entry i belongs to elements[i]: each flag is read just before it is cleared, and both
        // lists go to the step in the same order.
        std::vector<bool> listed;
        for (T* element : elements) {
            listed.push_back(element->GetFlagA());
            element->DeselectAndClearFlagA();
        }
        std::vector<SelectionSnapshot> after;
        library->CollectSelectionSnapshots(after);
        if (PatternEditor* editor = gLibrary.GetPatternEditor())
            editor->AddUndo(new UnReDeleteElementList<T>(editor, elements, listed, before, after));
    }
    void ResetEntry(int key) override
    {
        if (!ElementAt(key)) return;
        std::vector<T*> copies;
        std::vector<T*> targets;
        library->CopyAllAndReset(key, copies, targets);
        PatternEditor* editor = gLibrary.GetPatternEditor();
        if (targets.empty() || !editor) {
            // No undo step takes the copies on this path, so they are freed here.
            for (T* copy : copies) delete copy;
            return;
        }
        // The targets' positions in the copies' order: the entry reset.
        int position = -1;
        // With targets {a, b, c} and b the element of this key, position becomes 1. It stays -1 if
        // the element is not among the targets.
        for (size_t i = 0; i < targets.size(); ++i)
            if (targets[i] == ElementAt(key)) position = int(i);
        editor->AddUndo(new UnReResetElementList<T>(editor, {position}, copies, targets));
    }
    void SetEntrySelected(int key, bool selected) override
    {
        // This records no undo step. OnSelectOnItem uses it to clear the elements before
        // ChangeSelection records the whole click.
        if (T* element = ElementAt(key)) selected ? element->Select() : element->Deselect();
    }
    void ChangeSelection(const std::vector<int>& before, const std::vector<int>& after, bool flag) override
    {
        // The old selection comes as keys because OnSelectOnItem may already have deselected the
        // elements, so the library could no longer tell it.
        std::vector<SelectionSnapshot> selectionBefore;
        for (int key : before)
            if (T* element = ElementAt(key)) selectionBefore.emplace_back(element);
        if (selectionBefore.empty()) {
            CollectSelectedElements(selectionBefore);
            gLibrary.DeselectAll();
        } else {
            gLibrary.DeselectAllStyles();
        }
        std::vector<SelectionSnapshot> selectionAfter;
        // The search covers only the keys before i. With 2 and 5 selected, a Ctrl click on 5 gives
        // {2, 5, 5}; the last 5 is found at index 1 and skipped, so {2, 5} stays selected.
        for (size_t i = 0; i < after.size(); ++i) {
            T* element = ElementAt(after[i]);
            // A Ctrl click on a selected row names it twice.
            if (!element || std::find(after.begin(), after.begin() + long(i), after[i]) != after.begin() + long(i))
                continue;
            selectionAfter.emplace_back(element);
            // The elements were deselected above, so they must be selected again before the test
            // for an unchanged selection; returning earlier would leave them cleared.
            flag ? element->Select() : element->Deselect();
        }
        // A click that leaves the selection as it was records nothing.
        if (IsSameSelection(selectionBefore, selectionAfter)) return;
        if (PatternEditor* editor = gLibrary.GetPatternEditor())
            editor->AddUndo(new UnReSelection(editor, selectionBefore, selectionAfter));
    }

    // ---- The rebuild's queries ----
    int GetEntryCount() override { return library ? int(library->size()) : 0; }
    // GetEntryCount counts deleted elements too, so the rebuild visits every index and this test
    // leaves out those with flag A clear.
    bool IsEntryShown(int key) override { return Flag(key, &Element::GetFlagA); }
    bool IsEntrySelected(int key) override { return Flag(key, &Element::IsSelected); }
    bool IsEntryFixed(int key) override { return Flag(key, &Element::GetFlagB); }
    bool IsEntryHighlighted(int key) override { return Flag(key, &Element::GetFlagC); }
    QString GetEntryName(int key) override
    {
        const T* element = ElementAt(key);
        return element ? element->name : QString();
    }
    // The pointer is to the element's own icon, not a copy, and is null when the element is
    // missing or has none.
    const QPixmap* GetEntryPixmap(int key) override
    {
        const T* element = ElementAt(key);
        return element ? element->icon : nullptr;
    }
    bool IsEntryDeletable(int key) override
    {
        // An element that a seam uses cannot be deleted, and neither can a missing one.
        T* element = ElementAt(key);
        return element && !element->GetFlagD();
    }
    void OnRefreshed() override
    {
        // Refresh calls this last, when the rows are complete. An empty selection passes through
        // harmlessly, as ShowElementProperties ignores it.
        if (MainWindow()) ShowElementProperties(MainWindow(), GetSelectedElements());
    }

private:
    // The member pointer lets one null check serve all the flag queries: a key without an element
    // reads as false, so it is neither shown, selected, fixed nor highlighted.
    bool Flag(int key, bool (Element::*read)()) const
    {
        T* element = ElementAt(key);
        return element && (element->*read)();
    }

    ElementPointerLibrary<T>* library = nullptr;
};

} // namespace Sartorine
