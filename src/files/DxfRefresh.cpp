// The refresh of the open garment from a DXF, AAMA or ASTM file read again:
// the question, the read, the pieces matched by name, the seams that lost a
// line, and the one undo step over all of it.
#include "editor/PatternEditor.h"

#include "core/DialogMessageBox.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "core/Utility.h"
#include "editor/GarmentBeforeImages.h"
#include "editor/GarmentStore.h"
#include "editor/UnReChangePatternAndRelatedToPattern.h"
#include "exchange/DxfLoader.h"
#include "exchange/DxfPatternBuilder.h"
#include "exchange/DxfReader.h"
#include "files/RefreshUndoParts.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/UndoPatternAndShape.h"
#include "pattern/seams/ParametricLineForUndo.h"
#include "pattern/shapes/ShapeGeometrySnapshot.h"
#include "scene/HierarchyDeposit.h"
#include "sewing/SeamLinePair.h"

#include <QCoreApplication>

#include <algorithm>
#include <memory>
#include <unordered_set>

namespace Sartorine {

namespace {

QString DxfRefreshTr(const char* text) { return QCoreApplication::translate("PatternEditor", text); }

} // namespace

bool PatternEditor::RefreshFromDxf(const QString& path)
{
    {
        DialogMessageBox box(DxfRefreshTr("All seam lines will be deleted because this DXF file is "
                                          "not compatible. Do you want to proceed?"),
                             3, nullptr, QString());
        box.exec();
        if (box.GetResultCode() != MessageResultOk) return false;
    }
    DxfPatternBuilder builder(1.0f, false, 5.0f);
    const QByteArray local = path.toLocal8Bit();
    const auto refuse = [&](const char* why) {
        builder.Release();
        ShowMessageBox(SupportRequestMessage(
            DxfRefreshTr("Failed to Load DXF File."),
            DxfRefreshTr(" Please send us the file to quickly solve this problem at "),
            DxfRefreshTr(why)));
        return false;
    };
    if (!builder.GetLoader() || !LoadDxfFile(builder.GetLoader(), local.constData())) {
        const std::unique_ptr<DxfReader> reader = DxfReader::Open(local.constData());
        if (!reader) return refuse("The file cannot be opened.");
        return refuse(reader->IsBinary()
                          ? "Binary DXF files cannot be read; save the drawing as ASCII DXF."
                          : "The file is not a DXF drawing that can be read.");
    }
    ShowStoreProgress(DxfRefreshTr("Refresh DXF"), 1);
    builder.BuildPieces();
    // A drawing without a piece would change nothing and say nothing.
    const std::vector<DxfPiece>& pieces = builder.GetPieces();
    if (std::none_of(pieces.begin(), pieces.end(),
                     [](const DxfPiece& piece) { return piece.HasLines(); }))
        return refuse("The drawing holds no pattern piece.");

    GarmentBeforeImages before(*this);
    GarmentStore* store = before.store;
    if (store) store->DeselectAll();
    std::vector<ParametricLineForUndo> seamEnds = SeamEndsBeforeRefresh(seamLinePairs);
    std::unique_ptr<HierarchyDeposit> hierarchyBefore(new HierarchyDeposit(this));
    // Every pattern's matrix as it was: a refreshed one is placed anew.
    std::vector<UnReChangePatternAndRelatedToPattern::PatternFields> fieldsBefore =
        PatternFieldsBeforeRefresh(patterns);

    std::vector<Pattern*> added;
    std::vector<UndoPatternAndShape> patternSnapshots;
    std::vector<ShapeGeometrySnapshot> geometry;
    patterns.RefreshDxfPieces(this, builder, path, added, patternSnapshots, geometry);
    builder.Release();

    SeamLinePairList removedPairs;
    ExtractIncompleteSeamLinePairs(removedPairs);
    if (patternSnapshots.empty() && added.empty() && removedPairs.empty()) return false;

    // The record holds one reference of what it may have to give back or
    // take away: the new patterns bring the one they got as they joined the
    // list, the pairs that left get one.
    ClothItems held;
    for (Pattern* p : added) {
        if (!p) continue;
        if (store) store->RegisterPattern(p);
        held.patterns.push_back(p);
    }
    held.seamLinePairs.elements = removedPairs.elements;
    removedPairs.Clear(false);
    for (SeamLinePair* pair : held.seamLinePairs)
        if (pair) ++pair->referenceCount;

    std::unordered_set<const Pattern*> refreshed;
    for (const UndoPatternAndShape& s : patternSnapshots) refreshed.insert(s.pattern);
    std::vector<UnReChangePatternAndRelatedToPattern::PatternFields> kept;
    kept.reserve(refreshed.size());
    for (UnReChangePatternAndRelatedToPattern::PatternFields& f : fieldsBefore)
        if (refreshed.count(f.pattern)) kept.push_back(std::move(f));

    auto* hierarchyAfter = new HierarchyDeposit(this);
    std::vector<SelectionSnapshot> selectionAfter;
    if (store) store->CollectSelection(selectionAfter);
    auto* record = new UnReChangePatternAndRelatedToPattern(
        this, std::move(patternSnapshots), std::move(geometry), hierarchyBefore.release(),
        hierarchyAfter, std::move(before.selection), std::move(selectionAfter), before.items, held,
        PatternList(), before.fabrics, FabricLibrary(), before.styles, SewingStylePropertyLibrary(),
        std::move(seamEnds), Shape2DList(), DummyShape2DList(), PrintTextureList(false), {}, {});
    record->otherPatternFields = std::move(kept);
    AddUndo(record);
    held.Reset(false);
    return true;
}

} // namespace Sartorine
