// UnReSetParameter<C,T>: undo record of one parameter changed on a list of
// objects through a getter and a setter. Keeps the values for the next undo
// or redo and those of the opposite direction; each undo and redo writes
// one set through the setter and swaps them. Targets are not owned; an
// element target is kept with its id, and one the document freed since is
// left out. Owned by the undo stack. GUI thread only.
#pragma once

#include "core/Failure.h"
#include "editor/UnReFunction.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"

#include <type_traits>
#include <utility>
#include <vector>

namespace Sartorine {

class StitchProperty;

// Raises the update level of the shapes the stitches lie on (an outer-line
// stitch's shape, both shapes of a seam stitch pair) to the level; a
// sewing style's stitch lies on none.
void StampStitchShapes(const std::vector<StitchProperty*>& stitches, int level);

template <class C, class T> class UnReSetParameter : public UnReFunctionCloth {
public:
    const char* ClassName() const override { return "UnReSetParameter"; }
    using Getter = T (C::*)();
    using ConstGetter = T (C::*)() const;
    using Setter = void (C::*)(T);

    // The caller has changed the targets already; `before` holds their
    // values before the change, one per target.
    UnReSetParameter(Editor2D* owner, std::vector<C*> targets_, std::vector<T> before,
                     Getter getter_, Setter setter_, int updateLevel_ = 0)
        : UnReFunctionCloth(owner), targets(std::move(targets_)), nextValues(std::move(before)),
          getter(getter_), setter(setter_), updateLevel(updateLevel_)
    {
        refreshProperties = true;
        otherValues.reserve(targets.size());
        for (C* target : targets) otherValues.push_back(target ? (target->*getter)() : T());
        KeepIds();
    }
    // The same over a const getter (the model's getters are const); a
    // template so that a null getter still picks the constructor above.
    template <class G, std::enable_if_t<std::is_same_v<G, ConstGetter>, int> = 0>
    UnReSetParameter(Editor2D* owner, std::vector<C*> targets_, std::vector<T> before,
                     G getter_, Setter setter_, int updateLevel_ = 0)
        : UnReFunctionCloth(owner), targets(std::move(targets_)), nextValues(std::move(before)),
          constGetter(getter_), setter(setter_), updateLevel(updateLevel_)
    {
        refreshProperties = true;
        otherValues.reserve(targets.size());
        for (C* target : targets) otherValues.push_back(target ? (target->*constGetter)() : T());
        KeepIds();
    }

    void Undo(Editor2D* editor) override
    {
        SwapSyncFlag(editor);
        for (size_t i = 0; i < targets.size() && i < nextValues.size(); ++i)
            if (C* target = Live(i)) (target->*setter)(nextValues[i]);
        std::swap(nextValues, otherValues);
    }
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return updateLevel; }

    int StampUpdateLevel() override
    {
        // A record over no targets is a caller's choice, not a fault: it
        // touches nothing, and a sync over it must not end the program.
        if (targets.empty()) return updateLevel;
        if (!targets.front()) {
            stAssert(false, "UndoFunctions", 2382);
            return updateLevel;
        }
        if (updateLevel == 0) return 0;
        if constexpr (std::is_same_v<C, StitchProperty>) {
            std::vector<StitchProperty*> live;
            for (size_t i = 0; i < targets.size(); ++i)
                if (C* target = Live(i)) live.push_back(target);
            StampStitchShapes(live, updateLevel);
        }
        if constexpr (std::is_base_of_v<Shape2D, C>) {
            for (size_t i = 0; i < targets.size(); ++i)
                if (auto* pattern = dynamic_cast<Pattern*>(Live(i)))
                    if (pattern->UpdateLevel < updateLevel) pattern->UpdateLevel = updateLevel;
        }
        return updateLevel;
    }

    std::vector<C*> targets;
    std::vector<T> nextValues;
    std::vector<T> otherValues;
    Getter getter = nullptr;
    ConstGetter constGetter = nullptr;
    Setter setter;
    int updateLevel = 0;

private:
    // A target the document freed since (an arrangement point or board of
    // an avatar replaced, whose own steps went with it, while this step of
    // the other side stays) is skipped: its id no longer names it.
    void KeepIds()
    {
        if constexpr (std::is_base_of_v<Element, C>) {
            targetIds.reserve(targets.size());
            for (C* target : targets) targetIds.push_back(target ? unsigned(target->GetId()) : 0u);
        }
    }
    C* Live(size_t i) const
    {
        C* target = targets[i];
        if constexpr (std::is_base_of_v<Element, C>)
            if (target && (i >= targetIds.size() || FindElementById(targetIds[i]) != target)) return nullptr;
        return target;
    }
    std::vector<unsigned> targetIds;
};

// The same scheme over pattern lists: each target a copy of a list naming
// live patterns, the parameter read and written through members of the
// list. Level 0, stamping nothing.
template <class T, class L = PatternList> class UnReSetPatternListParameter : public UnReFunctionCloth {
public:
    const char* ClassName() const override { return "UnReSetPatternListParameter"; }
    using Getter = T (L::*)();
    using ConstGetter = T (L::*)() const;
    using Setter = void (L::*)(T);

    // The lists are changed already; `before` holds one value per list.
    UnReSetPatternListParameter(Editor2D* owner, std::vector<L> targets_, std::vector<T> before,
                                Getter getter_, Setter setter_)
        : UnReFunctionCloth(owner), targets(std::move(targets_)), nextValues(std::move(before)),
          getter(getter_), setter(setter_)
    {
        refreshProperties = true;
        otherValues.reserve(targets.size());
        for (L& target : targets) otherValues.push_back((target.*getter)());
    }
    template <class G, std::enable_if_t<std::is_same_v<G, ConstGetter>, int> = 0>
    UnReSetPatternListParameter(Editor2D* owner, std::vector<L> targets_, std::vector<T> before,
                                G getter_, Setter setter_)
        : UnReFunctionCloth(owner), targets(std::move(targets_)), nextValues(std::move(before)),
          constGetter(getter_), setter(setter_)
    {
        refreshProperties = true;
        otherValues.reserve(targets.size());
        for (L& target : targets) otherValues.push_back((target.*constGetter)());
    }

    void Undo(Editor2D* editor) override
    {
        SwapSyncFlag(editor);
        for (size_t i = 0; i < targets.size() && i < nextValues.size(); ++i)
            (targets[i].*setter)(nextValues[i]);
        std::swap(nextValues, otherValues);
    }
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }

    std::vector<L> targets;
    std::vector<T> nextValues;
    std::vector<T> otherValues;
    Getter getter = nullptr;
    ConstGetter constGetter = nullptr;
    Setter setter;
};

} // namespace Sartorine
