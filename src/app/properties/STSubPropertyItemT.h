// STSubPropertyItemT: the part of every typed property row that holds the
// selection: the elements last handed to it (with their ids, so an element
// the document freed meanwhile is skipped), the row that holds the widget,
// the values saved at a slider press and the mixed colour. Its templates are
// the one edit path every row kind shares: collect the values of class C,
// tell whether they are mixed, collect the targets (each one's mirrored twin
// after them), write a value with one undo record, and end a slider drag with
// one record whose old values are those of the press. GUI thread only.
#pragma once

#include "core/Element.h"
#include "core/Failure.h"
#include "core/frame/MainFrameBase.h"
#include "core/frame/View2DBase.h"
#include "core/frame/View3DBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "scene/SymmetricElement.h"
#include "undo/UnReSetParameter.h"
#include "undo/UnReSetPlacingParameter.h"

#include <QColor>

#include <cstdint>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

class QWidget;

namespace Sartorine {

class Material;
class PatternList;
class STPropertyItem;
class Texture;

// What a row records in place of its shown values, where those round what
// the objects hold (a slider position, a length in the display unit): the
// held values, taken before the write, so that undo gives them back exactly.
class StoredRecord {
public:
    virtual ~StoredRecord() = default;
    virtual void Take(const std::vector<Element*>& objects) = 0;
    virtual size_t Count() const = 0;
    // One step over the targets, paired with the values taken; with the
    // garment's shape of before, its undo gives that back.
    virtual void Push(const std::vector<Element*>& targets, int level,
                      std::optional<KeptGarmentShape> shape) = 0;
};

class STSubPropertyItemT {
public:
    enum SliderEventType { SliderMove = 0, SliderPress = 1, SliderRelease = 3 };

    STSubPropertyItemT();
    virtual ~STSubPropertyItemT() = default;
    STSubPropertyItemT(const STSubPropertyItemT&) = delete;
    STSubPropertyItemT& operator=(const STSubPropertyItemT&) = delete;

    // Keeps the list; the bound kinds show their class's values of it.
    virtual void SetElements(const std::vector<Element*>& elements) { KeepElements(elements); }
    virtual void SetElementsWithList(const std::vector<Element*>&, PatternList*) {}

    void SetOwnerRow(STPropertyItem* row) { ownerRow = row; }
    STPropertyItem* OwnerRow() const { return ownerRow; }
    void ShowOwnerRow(bool show);
    const std::vector<Element*>& ElementList() const { return elements; }
    // The kept elements still alive, in order: what a row may hand on (the
    // kept list can hold one freed since, which must not be read).
    std::vector<Element*> LiveElementList() const
    {
        std::vector<Element*> live;
        live.reserve(elements.size());
        for (size_t i = 0; i < elements.size(); ++i)
            if (Element* element = Object<Element>(i)) live.push_back(element);
        return live;
    }
    const QColor& MixedColor() const { return mixedColor; }

    // The element's own object of class C when it is one and still alive.
    template <class C> C* Object(size_t index) const
    {
        if (index >= elements.size() || FindElementById(ids[index]) != elements[index])
            return nullptr;
        return dynamic_cast<C*>(elements[index]);
    }

    template <class C, class T> std::vector<T> CollectValues(T (C::*getter)() const) const
    {
        std::vector<T> values;
        for (size_t i = 0; i < elements.size(); ++i)
            if (C* object = Object<C>(i)) values.push_back((object->*getter)());
        return values;
    }

    // Two distinct values among the objects of class C; others never count.
    template <class C, class T> bool HasMixedValues(T (C::*getter)() const) const
    {
        bool any = false;
        T first{};
        for (size_t i = 0; i < elements.size(); ++i)
            if (C* object = Object<C>(i)) {
                const T value = (object->*getter)();
                if (!any) {
                    first = value;
                    any = true;
                } else if (!(value == first))
                    return true;
            }
        return false;
    }

    // The objects of class C in list order, then each one's twin.
    template <class C> std::vector<C*> CollectTargets() const
    {
        std::vector<C*> targets;
        for (size_t i = 0; i < elements.size(); ++i)
            if (C* object = Object<C>(i)) targets.push_back(object);
        AppendTwins(targets, nullptr);
        return targets;
    }

    // The row records the objects' own values through these accessors.
    template <class C, class S> void RecordStoredValues(S (C::*getter)() const, void (C::*setter)(S));
    // The row's setter places the patterns again (the arrangement rows): the
    // undo of its steps gives the garment the shape it had before back.
    void KeepGarmentShape() { keepsShape = true; }

    template <class C, class T>
    void ApplyValue(T (C::*getter)() const, void (C::*setter)(T), T value, bool record, int level)
    {
        // A row whose page applies the choice itself writes nothing here.
        if (!setter) {
            RedrawViews();
            return;
        }
        if (!record) {
            // A live move: the same targets in the same order, nothing kept.
            WriteLive(setter, value);
            RedrawViews();
            return;
        }
        std::vector<C*> targets = CollectTargets<C>();
        std::vector<T> before;
        before.reserve(targets.size());
        for (C* target : targets) before.push_back((target->*getter)());
        if (storedRecord) storedRecord->Take(AsElements(targets));
        std::optional<KeptGarmentShape> shape = ShapeBeforeChange();
        for (C* target : targets) (target->*setter)(value);
        if (record && !targets.empty()) {
            if (FirstIsSewingProperty()) RefreshSewing();
            if (storedRecord)
                storedRecord->Push(AsElements(targets), level, std::move(shape));
            else
                PushRecord(targets, std::move(before), getter, setter, level, std::move(shape));
        }
        RedrawViews();
    }

    // At press: the value of each object of class C, twins left out.
    template <class C, class T> void SaveSliderValues(T (C::*getter)() const)
    {
        static_assert(sizeof(T) == 4, "slider values are four bytes");
        saved.clear();
        std::vector<Element*> objects;
        for (size_t i = 0; i < elements.size(); ++i)
            if (C* object = Object<C>(i)) {
                const T value = (object->*getter)();
                std::uint32_t bits;
                std::memcpy(&bits, &value, 4);
                saved.push_back(bits);
                objects.push_back(object);
            }
        if (storedRecord) storedRecord->Take(objects);
        pressedShape = ShapeBeforeChange();
    }

    template <class C, class T>
    void ApplySliderRelease(T (C::*getter)() const, void (C::*setter)(T), T value, bool record,
                            int level)
    {
        std::vector<C*> targets;
        for (size_t i = 0; i < elements.size(); ++i)
            if (C* object = Object<C>(i)) targets.push_back(object);
        // An object freed since the press has no value here: pair by count.
        if (targets.size() != saved.size()) {
            stAssert(false, "PropertyGrid/STSubPropertyItemT", 1);
            return;
        }
        std::vector<T> before(targets.size());
        for (size_t i = 0; i < targets.size(); ++i) std::memcpy(&before[i], &saved[i], 4);
        AppendTwins(targets, &before);
        for (C* target : targets) (target->*setter)(value);
        if (record && !targets.empty()) {
            // The held values were taken at the press for the owners alone.
            if (storedRecord && storedRecord->Count() == targets.size())
                storedRecord->Push(AsElements(targets), level, std::move(pressedShape));
            else
                PushRecord(targets, std::move(before), getter, setter, level,
                           std::move(pressedShape));
            pressedShape.reset();
        }
        RedrawViews();
    }

    size_t SavedSliderCount() const { return saved.size(); }

    // The per-line rows' edit: the value on the selected lines of every
    // object of C and twin, one record of each target's vector of values.
    template <class C, class T>
    void ApplyLineValue(std::vector<T> (C::*subGetter)(), void (C::*setter)(T),
                        void (C::*subSetter)(std::vector<T>), T value, bool record, int level)
    {
        std::vector<C*> targets = CollectTargets<C>();
        std::vector<std::vector<T>> before;
        before.reserve(targets.size());
        for (C* target : targets) before.push_back((target->*subGetter)());
        for (C* target : targets) (target->*setter)(value);
        if (record && !targets.empty())
            if (PatternEditor* editor = gLibrary.GetPatternEditor())
                editor->AddUndo(new UnReSetParameter<C, std::vector<T>>(editor, targets, std::move(before), subGetter,
                                                                        subSetter, level));
        RedrawViews();
    }
    // Whether two objects of C have differing vectors (lines of one object
    // never count).
    template <class C, class T> bool HasMixedVectors(std::vector<T> (C::*subGetter)()) const
    {
        bool any = false;
        std::vector<T> first;
        for (size_t i = 0; i < elements.size(); ++i)
            if (C* object = Object<C>(i)) {
                std::vector<T> values = (object->*subGetter)();
                if (!any) {
                    first = std::move(values);
                    any = true;
                } else if (values != first)
                    return true;
            }
        return false;
    }
    // The vectors of the objects of C one after the other.
    template <class C, class T> std::vector<T> JoinVectors(std::vector<T> (C::*subGetter)()) const
    {
        std::vector<T> all;
        for (size_t i = 0; i < elements.size(); ++i)
            if (C* object = Object<C>(i)) {
                const std::vector<T> values = (object->*subGetter)();
                all.insert(all.end(), values.begin(), values.end());
            }
        return all;
    }
    // The first value of each object's vector, objects without one skipped.
    template <class C, class T> std::vector<T> FirstOfVectors(std::vector<T> (C::*subGetter)()) const
    {
        std::vector<T> firsts;
        for (size_t i = 0; i < elements.size(); ++i)
            if (C* object = Object<C>(i)) {
                const std::vector<T> values = (object->*subGetter)();
                if (!values.empty()) firsts.push_back(values.front());
            }
        return firsts;
    }

    // Each changed material gets a texture of the file (of the type), with
    // one step over both lists; a material with a texture of that file
    // already is unchanged. Every texture is made before any material
    // changes: when the file gives none, the image library's message (or
    // ours) and false, nothing changed. Nothing to change records nothing.
    static bool SetTextureFromFile(const std::vector<Material*>& changed, const std::vector<Material*>& unchanged,
                                   const QString& path, bool record, int textureType, int face);
    // A texture of the file, typed; null after the message when it cannot
    // be made.
    static Texture* MakeTexture(const QString& path, int textureType);

    // A fresh palette, Text and WindowText in the mixed colour when mixed.
    void SetMixedPalette(QWidget* widget, bool mixed) const;
    void SetMixedPalette(QWidget* widget, QWidget* second, bool mixed) const;

    static void RedrawViews();

protected:
    void KeepElements(const std::vector<Element*>& list);
    bool FirstIsSewingProperty() const;
    static void RefreshSewing();

    template <class C, class T>
    static void PushRecord(const std::vector<C*>& targets, std::vector<T> before,
                           T (C::*getter)() const, void (C::*setter)(T), int level,
                           std::optional<KeptGarmentShape> shape = std::nullopt)
    {
        PatternEditor* editor = gLibrary.GetPatternEditor();
        if (!editor) return;
        editor->AddUndo(NewPlacingRecord<UnReSetParameter<C, T>>(
            std::move(shape), editor, targets, std::move(before), getter, setter, level));
    }
    // The current garment's shape when the row's setter places the patterns.
    std::optional<KeptGarmentShape> ShapeBeforeChange() const
    {
        return keepsShape ? KeptGarmentShape::OfCurrentGarment() : std::nullopt;
    }

    // Appends each target's twin; with `values`, the owner's value for it.
    template <class C, class T> static void AppendTwins(std::vector<C*>& targets, std::vector<T>* values)
    {
        const size_t owners = targets.size();
        for (size_t i = 0; i < owners; ++i) {
            auto* symmetric = dynamic_cast<SymmetricElement*>(targets[i]);
            SymmetricElement* twin = symmetric ? symmetric->GetTwin() : nullptr;
            if (!twin) continue;
            C* typed = dynamic_cast<C*>(twin);
            if (!typed) {
                stAssert(false, "PropertyGrid/STSubPropertyItemT", 2);
                continue;
            }
            targets.push_back(typed);
            if (values) values->push_back((*values)[i]);
        }
    }
    template <class C> static void AppendTwins(std::vector<C*>& targets, std::nullptr_t)
    {
        AppendTwins<C, int>(targets, static_cast<std::vector<int>*>(nullptr));
    }

    template <class C, class T> void WriteLive(void (C::*setter)(T), T value) const
    {
        for (size_t i = 0; i < elements.size(); ++i)
            if (C* object = Object<C>(i)) (object->*setter)(value);
        for (size_t i = 0; i < elements.size(); ++i)
            if (C* object = Object<C>(i))
                if (auto* symmetric = dynamic_cast<SymmetricElement*>(object))
                    if (SymmetricElement* twin = symmetric->GetTwin())
                        if (C* typed = dynamic_cast<C*>(twin)) (typed->*setter)(value);
    }

    // Rows over objects that are not elements (the stitches of a style) keep
    // no stored record: nothing to hand it.
    template <class C> static std::vector<Element*> AsElements(const std::vector<C*>& objects)
    {
        if constexpr (std::is_convertible_v<C*, Element*>)
            return std::vector<Element*>(objects.begin(), objects.end());
        else
            return {};
    }

    std::vector<Element*> elements;
    std::vector<unsigned> ids;
    std::unique_ptr<StoredRecord> storedRecord;
    STPropertyItem* ownerRow = nullptr;
    std::vector<std::uint32_t> saved;
    std::optional<KeptGarmentShape> pressedShape; // at a slider press
    bool keepsShape = false;
    QColor mixedColor;
};

template <class C, class S> class StoredRecordT final : public StoredRecord {
public:
    StoredRecordT(S (C::*getter_)() const, void (C::*setter_)(S)) : getter(getter_), setter(setter_) {}
    void Take(const std::vector<Element*>& objects) override
    {
        values.clear();
        for (Element* element : objects)
            if (C* object = dynamic_cast<C*>(element)) values.push_back((object->*getter)());
    }
    size_t Count() const override { return values.size(); }
    void Push(const std::vector<Element*>& targets, int level,
              std::optional<KeptGarmentShape> shape) override
    {
        std::vector<C*> typed;
        typed.reserve(targets.size());
        for (Element* element : targets)
            if (C* object = dynamic_cast<C*>(element)) typed.push_back(object);
        PatternEditor* editor = gLibrary.GetPatternEditor();
        if (!editor || typed.size() != values.size()) return;
        editor->AddUndo(NewPlacingRecord<UnReSetParameter<C, S>>(
            std::move(shape), editor, std::move(typed), values, getter, setter, level));
    }

private:
    S (C::*getter)() const;
    void (C::*setter)(S);
    std::vector<S> values;
};

template <class C, class S>
void STSubPropertyItemT::RecordStoredValues(S (C::*getter)() const, void (C::*setter)(S))
{
    storedRecord = std::make_unique<StoredRecordT<C, S>>(getter, setter);
}

} // namespace Sartorine
