// The undo records of shapes added to a pattern: inner shapes (with copies on
// the mirror twin and new seam-line pairs) and print textures. Each keeps the
// other state of every list it exchanges and the scene tree before and
// after. Ownership: the added shapes belong to the pattern while the step is
// applied (its owning lists take them) and to the record while it is undone;
// the record deletes them only then. Update level 7. GUI thread only.
#pragma once

#include "core/SelectionSnapshot.h"
#include "editor/UnReFunction.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/shapes/Shape2D.h"
#include "sewing/SeamLinePair.h"

#include <vector>

namespace Sartorine {

class HierarchyDeposit;
class PatternEditor;

class UnReChangeInnerShapeAndSeamList : public UnReFunctionCloth {
public:
    // The shapes and pairs are in the live lists already; the deposits pass
    // to the record, the lists are copied. addedShapes holds two lists: the
    // pattern's new shapes, then the twin's copies (possibly empty). Each
    // added pair carries one reference, handed over.
    UnReChangeInnerShapeAndSeamList(PatternEditor* editor, HierarchyDeposit* hierarchyBefore,
                                    HierarchyDeposit* hierarchyAfter, const PatternList& patterns,
                                    std::vector<Shape2DList> innerShapesBefore,
                                    const SeamLinePairList& seamPairsBefore,
                                    std::vector<Shape2DList> addedShapes,
                                    const SeamLinePairList& addedPairs,
                                    std::vector<SelectionSnapshot> selectionBefore,
                                    std::vector<SelectionSnapshot> selectionAfter);
    ~UnReChangeInnerShapeAndSeamList() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() override { return 7; }
    int StampUpdateLevel() override;
    const char* ClassName() const override { return "UnReChangeInnerShapeAndSeamList"; }

    PatternList patterns;
    std::vector<Shape2DList> storedInnerShapes;
    SeamLinePairList storedSeamPairs;
    std::vector<Shape2DList> addedShapes;
    SeamLinePairList addedPairs;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;
    HierarchyDeposit* hierarchyBefore = nullptr;
    HierarchyDeposit* hierarchyAfter = nullptr;
    bool undone = false;

private:
    void Exchange(Editor2D* editor, bool undo);
};

class UnReChangePrintTextureList : public UnReFunctionCloth {
public:
    // The prints are in the pattern's list already; as above.
    UnReChangePrintTextureList(Editor2D* editor, HierarchyDeposit* hierarchyBefore,
                               HierarchyDeposit* hierarchyAfter, Pattern* pattern,
                               const PrintTextureList& printsBefore,
                               const PrintTextureList& addedPrints,
                               std::vector<SelectionSnapshot> selectionBefore,
                               std::vector<SelectionSnapshot> selectionAfter);
    ~UnReChangePrintTextureList() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() override { return 7; }
    int StampUpdateLevel() override;
    const char* ClassName() const override { return "UnReChangePrintTextureList"; }

    Pattern* pattern = nullptr;
    PrintTextureList storedPrints{false};
    PrintTextureList addedPrints{false};
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;
    HierarchyDeposit* hierarchyBefore = nullptr;
    HierarchyDeposit* hierarchyAfter = nullptr;
    bool undone = false;

private:
    void Exchange(Editor2D* editor, bool undo);
};

// A texture shape added to a pattern. The live list is the pattern's current
// texture-shape list; the record keeps its other state. Applied, the pattern
// deletes the shape with itself; undone, the record deletes it. Update
// level 0: nothing to simulate again.
class UnReAddTextureShape : public UnReFunctionCloth {
public:
    // The shape is in the live list and a child of the pattern already;
    // the deposits and the added list pass to the record.
    UnReAddTextureShape(Editor2D* editor, HierarchyDeposit* hierarchyBefore,
                        HierarchyDeposit* hierarchyAfter, TextureShapeList* liveList,
                        const TextureShapeList& listBefore, TextureShapeList* addedList);
    ~UnReAddTextureShape() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }
    const char* ClassName() const override { return "UnReAddTextureShape"; }

    TextureShapeList* liveList = nullptr;
    TextureShapeList storedList;
    TextureShapeList* addedList = nullptr;
    HierarchyDeposit* hierarchyBefore = nullptr;
    HierarchyDeposit* hierarchyAfter = nullptr;
    bool undone = false;

private:
    void ExchangeLists();
};

} // namespace Sartorine
