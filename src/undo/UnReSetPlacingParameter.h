// UnReKeepingShape<Record>: the undo record of a parameter (an
// UnReSetParameter or UnReSetPatternListParameter) whose setter places the
// patterns again on their arrangement points (the arrangement point, its
// shape style, positions, offset, orientation, the wrap direction). The undo
// sets the old values and then gives the garment back the shape it had
// before the change, so a draped or moved piece comes back as it was, not
// re-placed; the redo sets the new values, which place the patterns as the
// change did. The garment's patterns are not owned. Owned by the undo stack.
// GUI thread only.
#pragma once

#include "undo/UnReChangeClothShape.h"
#include "undo/UnReSetParameter.h"

#include <optional>
#include <utility>

namespace Sartorine {

template <class Record> class UnReKeepingShape : public Record {
public:
    // before: the garment as it was before the change; the rest are the
    // record's own arguments.
    template <class... Args>
    explicit UnReKeepingShape(KeptGarmentShape before_, Args&&... args)
        : Record(std::forward<Args>(args)...),
          before(std::move(before_))
    {
    }

    void Undo(Editor2D* editor) override
    {
        Record::Undo(editor);
        before.Restore();
    }
    void Redo(Editor2D* editor) override { Record::Undo(editor); }

    KeptGarmentShape before;
};

template <class T> using UnReSetPlacingParameter = UnReKeepingShape<UnReSetParameter<Pattern, T>>;

// The record of the kind, keeping the garment's shape when one was taken.
template <class Record, class... Args>
Record* NewPlacingRecord(std::optional<KeptGarmentShape> before, Args&&... args)
{
    if (before)
        return new UnReKeepingShape<Record>(std::move(*before), std::forward<Args>(args)...);
    return new Record(std::forward<Args>(args)...);
}

} // namespace Sartorine
