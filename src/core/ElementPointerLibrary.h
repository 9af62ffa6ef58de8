// ElementPointerLibrary: a list of reference-counted preset elements of one
// kind (the sewing styles) with what a preset panel needs: unique names, new,
// duplicated and loaded entries, the selected entries and one fixed entry.
// Owns its elements only with the owns flag (the store's backing library);
// the shown list links to the backing one and both take new entries. T
// provides the preset steps (LoadPreset, CopyFrom, IsEqual, Reset); text1 is
// the icon key, text2 the category, flag A "listed", flag B "fixed". GUI
// thread only.
#pragma once

#include "core/Failure.h"
#include "core/SelectionSnapshot.h"
#include "core/SuperVector.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace Sartorine {

template <typename T> class ElementPointerLibrary : public ElementVector<T*> {
public:
    explicit ElementPointerLibrary(bool owns) : ElementVector<T*>(owns) {}
    virtual void RefreshInUse() {}
    // The usage marks of the kinds that have them: flag C on the entries
    // the selection uses, flag D on those in use. Nothing here.
    virtual void MarkSelectedStyles() {}
    virtual void MarkUsedStyles() {}

    // The element at the index; null for a negative index or one past the end.
    T* GetAt(int index) const
    {
        if (index < 0 || static_cast<size_t>(index) >= this->elements.size()) return nullptr;
        return this->elements[static_cast<size_t>(index)];
    }

    // The first entry that is the same preset (T::IsEqual), else -1.
    virtual int FindSame(const T* element) const
    {
        if (!element) return -1;
        for (size_t i = 0; i < this->elements.size(); ++i)
            if (this->elements[i] && this->elements[i]->IsEqual(*element)) return int(i);
        return -1;
    }
    // Appends the listed (flag A) selected entries, in list order.
    virtual void CollectSelected(std::vector<T*>& out) const
    {
        for (T* e : this->elements)
            if (e && e->GetFlagA() && e->IsSelected()) out.push_back(e);
    }
    virtual void SetLinkedLibrary(ElementPointerLibrary* library) { linkedLibrary = library; }
    // One new element per readable preset file, in order; unreadable files
    // give none. Nothing is added to the library.
    virtual void LoadFiles(const QStringList& paths, std::vector<T*>& out)
    {
        for (const QString& path : paths) {
            T* element = CreateElement();
            if (element->LoadPreset(path))
                out.push_back(element);
            else
                delete element;
        }
    }

    // A name no listed entry has: the icon key for an empty library,
    // category_n + 1 for an empty base, base_(n + 1) otherwise.
    QString MakeUniqueName(const QString& base) const
    {
        const T model;
        if (base.isEmpty() && this->elements.empty()) return model.text1;
        int n = 0;
        for (const T* e : this->elements) {
            if (!e || !const_cast<T*>(e)->GetFlagA()) continue;
            if (base.isEmpty()) {
                const QStringList fields = e->name.split(QLatin1Char('_'));
                bool ok = false;
                const int m = fields.size() > 1 ? fields[1].toInt(&ok, 10) : 0;
                if (fields[0] == e->text2 && ok) n = std::max(n, m);
                continue;
            }
            const QString tail = Field(e->name.split(base), 1);
            if (tail.isEmpty()) continue;
            const QString number =
                Field(Field(Field(tail.split(QLatin1Char('_')), 1).split(QLatin1Char('(')), 1)
                          .split(QLatin1Char(')')),
                      0);
            bool ok = false;
            const int m = number.toInt(&ok, 10);
            if (ok) n = std::max(n, m);
        }
        if (base.isEmpty()) return model.text2 + QLatin1Char('_') + QString::number(n + 1);
        return base + QStringLiteral("_(") + QString::number(n + 1) + QLatin1Char(')');
    }
    // A new default element named by MakeUniqueName(""), in no list.
    T* CreateElement() const
    {
        T* element = new T;
        element->name = MakeUniqueName(QString());
        return element;
    }
    // Copies of the entries at the indices, uniquely named and selected,
    // appended here, to out and to the linked library.
    void DuplicateAt(std::vector<int> indices, std::vector<T*>& out)
    {
        DeselectAllEntries();
        for (int index : indices) {
            T* entry = GetAt(index);
            if (!entry) {
                stAssert(false, "Element", 726);
                continue;
            }
            const QString newName = MakeUniqueName(entry->name);
            T* copy = CreateElement();
            copy->CopyFrom(*entry);
            copy->name = newName;
            copy->Select();
            Add(copy);
            out.push_back(copy);
        }
    }
    // The readable presets not already here: out is emptied first when any
    // file was read; each new one is selected and added.
    void AddFromFiles(const QStringList& paths, std::vector<T*>& out)
    {
        std::vector<T*> loaded;
        LoadFiles(paths, loaded);
        if (loaded.empty()) return;
        out.clear();
        for (T* element : loaded) {
            if (FindSame(element) >= 0) {
                delete element;
                continue;
            }
            out.push_back(element);
            element->Select();
            Add(element);
        }
    }
    // Counted copies of every entry into copies, the entry at index reset to
    // its defaults, every entry into targets.
    void CopyAllAndReset(int index, std::vector<T*>& copies, std::vector<T*>& targets)
    {
        for (size_t i = 0; i < this->elements.size(); ++i) {
            T* entry = this->elements[i];
            if (!entry) continue;
            T* copy = new T;
            copy->CopyWhole(*entry);
            ++copy->referenceCount;
            copies.push_back(copy);
            if (int(i) == index) entry->Reset();
            targets.push_back(entry);
        }
    }
    // A snapshot of every selected entry, listed or not.
    void CollectSelectionSnapshots(std::vector<SelectionSnapshot>& out) const
    {
        for (T* e : this->elements)
            if (e && e->IsSelected()) out.emplace_back(e);
    }
    void ClearFixedMarks()
    {
        for (T* e : this->elements)
            if (e) e->ClearFlagB();
    }
    T* GetFixedElement() const
    {
        for (T* e : this->elements)
            if (e && e->GetFlagB()) return e;
        return nullptr;
    }

    // The store's DeselectAllStyles: the backing library holds every style.
    void DeselectAllEntries()
    {
        for (T* e : this->elements)
            if (e) e->Deselect();
        if (linkedLibrary)
            for (T* e : linkedLibrary->elements)
                if (e) e->Deselect();
    }

    // Listed here and in the backing library.
    void Add(T* element)
    {
        this->push_back(element);
        if (linkedLibrary && linkedLibrary != this) linkedLibrary->push_back(element);
    }

    ElementPointerLibrary* linkedLibrary = nullptr;

private:
    static QString Field(const QStringList& fields, int index)
    {
        return index < fields.size() ? fields[index] : QString();
    }
};

} // namespace Sartorine
