// UnReAddButtonStyleBase: undo record of a button head or button hole style
// added to the document store. Keeps the store's shown style list of that
// kind as it was the other way round and holds one reference on each added
// style; the store's list of all styles is never touched. Owned by the undo
// stack. GUI thread only.
#pragma once

#include "core/SelectionSnapshot.h"
#include "editor/UnReFunction.h"
#include "sewing/ButtonStyleBase.h"

#include <vector>

namespace Sartorine {

class UnReAddButtonStyleBase : public UnReFunctionCloth {
public:
    const char* ClassName() const override { return "UnReAddButtonStyleBase"; }
    // kind: 1 button head styles, 0 button hole styles.
    UnReAddButtonStyleBase(Editor2D* owner, int kind, const ButtonStyleBaseLibrary& previousList,
                           std::vector<ButtonStyleBase*> added, std::vector<SelectionSnapshot> before,
                           std::vector<SelectionSnapshot> after);
    ~UnReAddButtonStyleBase() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }

    int kind;
    ButtonStyleBaseLibrary previousList; // never owns what it points at
    std::vector<ButtonStyleBase*> addedStyles;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;

private:
    void ExchangeLists(Editor2D* editor, const std::vector<SelectionSnapshot>& selection);
};

} // namespace Sartorine
