// UnReChangePatternAndRelatedToPattern: the whole-garment undo record of the
// commands that add, remove or rebuild garment items together. It keeps the
// side of the change that is not shown (garment container, fabric and
// sewing-style lists, per-pattern lists, shape geometry, seam-line ends,
// scene tree) and exchanges it with the live one on every undo and redo.
// Copies are of pointers only. Owned by the pattern editor's stack; it
// deletes only what the live garment no longer holds. Update level 7. GUI
// thread only.
#pragma once

#include "avatar/Arrangement.h"
#include "core/SelectionSnapshot.h"
#include "core/Vector2.h"
#include "editor/ClothItems.h"
#include "editor/UnReFunction.h"
#include "pattern/curves/DummyShape2D.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/pieces/UndoPatternAndShape.h"
#include "pattern/seams/ParametricLineForUndo.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"
#include "scene/SymmetricElement.h"
#include "sewing/SewingStyleProperty.h"

#include <vector>

namespace Sartorine {

class HierarchyDeposit;
class PatternEditor;

class UnReChangePatternAndRelatedToPattern : public UnReFunctionCloth {
public:
    // Both deposits pass to the record; everything else is copied (lists
    // with their owning flags, the sewing-style lists with their linked
    // library). heldItems carries one reference of each of its patterns and
    // pairs, handed over by the caller.
    UnReChangePatternAndRelatedToPattern(
        PatternEditor* editor, std::vector<UndoPatternAndShape> patternSnapshots,
        std::vector<ShapeGeometrySnapshot> geometrySnapshots, HierarchyDeposit* hierarchyBefore,
        HierarchyDeposit* hierarchyAfter, std::vector<SelectionSnapshot> selectionBefore,
        std::vector<SelectionSnapshot> selectionAfter, const ClothItems& itemsBefore,
        const ClothItems& heldItems, const PatternList& detachedPatterns,
        const FabricLibrary& fabricsBefore, const FabricLibrary& heldFabrics,
        const SewingStylePropertyLibrary& sewingStylesBefore,
        const SewingStylePropertyLibrary& heldSewingStyles,
        std::vector<ParametricLineForUndo> seamLineEnds, const Shape2DList& ownedShapes,
        const DummyShape2DList& ownedDummyShapes, const PrintTextureList& ownedPrintTextures,
        SymmetricPairs linksMade, SymmetricPairs linksRemoved);
    ~UnReChangePatternAndRelatedToPattern() override;

    void Undo(Editor2D* editor) override;
    void Redo(Editor2D* editor) override;
    int GetUpdateLevel() override { return 7; }
    int StampUpdateLevel() override;
    // Writes no line.
    void Dump(FILE*) override {}
    const char* ClassName() const override { return "UnReChangePatternAndRelatedToPattern"; }

    std::vector<UndoPatternAndShape> patternSnapshots;
    std::vector<ShapeGeometrySnapshot> geometrySnapshots;
    HierarchyDeposit* hierarchyBefore = nullptr;
    HierarchyDeposit* hierarchyAfter = nullptr;
    std::vector<SelectionSnapshot> selectionBefore;
    std::vector<SelectionSnapshot> selectionAfter;
    ClothItems otherGarment;
    ClothItems heldItems;
    PatternList detachedPatterns;
    Shape2DList ownedShapes;
    DummyShape2DList ownedDummyShapes;
    PrintTextureList ownedPrintTextures{false};
    SymmetricPairs linksMade;
    SymmetricPairs linksRemoved;
    FabricLibrary fabricList;
    FabricLibrary heldFabrics;
    SewingStylePropertyLibrary sewingStyleList;
    SewingStylePropertyLibrary heldSewingStyles;
    std::vector<ParametricLineForUndo> seamLineEnds;
    // With exchangesEditorBaseLines, the editor's own base lines of the side
    // not shown (an import's); the record deletes those the editor does not
    // list when it goes.
    bool exchangesEditorBaseLines = false;
    DummyShape2DList editorBaseLines{false};
    // With exchangesSizeNames, the garment's size names and current size of
    // the side not shown (an import brings the file's).
    bool exchangesSizeNames = false;
    std::vector<QString> otherSizeNames;
    int32_t otherCurrentSize = 0;

    // The fields of a pattern updated in place from a file read again (name,
    // notches, arrangement) as the side not shown has them.
    struct PatternFields {
        Pattern* pattern = nullptr;
        QString name;
        std::vector<Vector2> notchPoints;
        Arrangement arrangement;
        // A refresh that placed the pattern anew keeps its matrix too.
        bool exchangesMatrix = false;
        Matrix3 matrix;
    };
    std::vector<PatternFields> otherPatternFields;

    // The settings of a seam-line pair updated in place from a file read
    // again (owner shapes, directions, fold) as the side not shown has them;
    // the ends are in seamLineEnds.
    struct SeamPairFields {
        SeamLinePair* pair = nullptr;
        Shape2D* firstOwner = nullptr;
        Shape2D* secondOwner = nullptr;
        bool firstForward = true;
        bool secondForward = true;
        float foldValue = 0.0f;
    };
    std::vector<SeamPairFields> otherSeamFields;

protected:
    void Exchange(PatternEditor* editor, bool undo);
    // Sets the buttons' on-garment marks and rebuilds the patterns' button
    // lists from them.
    static void RebindButtons(PatternEditor* editor);
    static void ExchangeGeometry(ShapeGeometrySnapshot& snapshot);
    void PointBrowserAt(PatternEditor* editor, const std::vector<SelectionSnapshot>& selection);

    PatternEditor* owner = nullptr;
};

} // namespace Sartorine
