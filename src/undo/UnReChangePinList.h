// UnReChangePinList: the undo record of a pin step on the simulated cloth
// (pins created, toggled, removed or deleted at particles). Keeps the pin
// lists of the touched patterns and outline lines from before the step and
// exchanges them with the live ones on undo and redo, then puts back the
// selection of that side. The pins themselves belong to the pattern and
// line that made them; the record only holds them (PinHolds). Level 0. GUI
// thread only.
#pragma once

#include "core/SelectionSnapshot.h"
#include "editor/UnReFunction.h"
#include "pattern/pieces/PinSteps.h"

#include <utility>
#include <vector>

namespace Sartorine {

// The pins an undo record names (its stored lists and the pins it added),
// each once and with its id, held while the record lives. When the record
// goes, a pin that no other record names and no live list holds can never
// come back: its maker deletes it, so removed pins do not pile up in their
// pattern and in the element map. A pin already gone with its pattern is
// recognised by its id and left alone.
class PinHolds {
public:
    PinHolds(const PinListChange& change, const PinList& added);
    PinHolds(const PinHolds&) = delete;
    PinHolds& operator=(const PinHolds&) = delete;
    ~PinHolds();

private:
    std::vector<std::pair<Pin*, int>> pins_;
};

class UnReChangePinList : public UnReFunctionCloth {
public:
    UnReChangePinList(Editor2D* owner, const PinListChange& change,
                      const std::vector<SelectionSnapshot>& before,
                      const std::vector<SelectionSnapshot>& after, const PinList& addedPins);

    const char* ClassName() const override { return "UnReChangePinList"; }
    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    void Dump(FILE* file) override;

    PinListChange change;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;
    PinList addedPins;

private:
    PinHolds holds_;
    void Apply(Editor2D* editor, const std::vector<SelectionSnapshot>& shown, int firstCheckLine);
};

// Exchanges the live lists of the change's owners with its stored ones:
// the live lists take the stored elements and flags and the other way round.
void ExchangePinLists(PinListChange& change);

} // namespace Sartorine
