// PatternEditor: three commands of the main window's menus: removing the
// mirror links of the selected patterns, switching the graded size, and the
// copy into the pattern clipboard; the sketch layer's copy beside it.
#include "editor/PatternEditor.h"

#include "core/Failure.h"
#include "core/frame/MainFrameBase.h"
#include "editor/SketchEditor.h"
#include "editor/UnReFunction.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/curves/SubLayer.h"
#include "pattern/pieces/CurvedPattern.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "pattern/pieces/PrintTexture.h"
#include "sewing/SeamLinePair.h"

#include <QCoreApplication>

#include <algorithm>

namespace Sartorine {

namespace {

// Pattern i and twin i were linked before the command. The lists do not own
// them; the stack's order keeps both alive while the record can run.
class UnReRemoveSymmetry : public UnReFunctionCloth {
public:
    UnReRemoveSymmetry(Editor2D* editor, std::vector<Pattern*> patterns,
                       std::vector<Pattern*> twins)
        : UnReFunctionCloth(editor),
          patterns(std::move(patterns)),
          twins(std::move(twins))
    {
    }
    const char* ClassName() const override { return "UnReRemoveSymmetry"; }
    void Undo(Editor2D* editor) override
    {
        SwapSyncFlag(editor);
        for (size_t i = 0; i < patterns.size(); ++i) {
            if (!patterns[i] || i >= twins.size() || !twins[i]) {
                stAssert(false, "UndoFunctions", 11000);
                return;
            }
            patterns[i]->LinkTwin(twins[i]);
        }
    }
    void Redo(Editor2D* editor) override
    {
        SwapSyncFlag(editor);
        for (Pattern* pattern : patterns) {
            if (!pattern) {
                stAssert(false, "UndoFunctions", 11000);
                return;
            }
            Unlink(*pattern);
        }
    }
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }
    bool DumpsClothLine() const override { return true; }

    static void Unlink(Pattern& pattern)
    {
        if (SymmetricElement* twin = pattern.GetTwin()) twin->twinId = 0;
        pattern.twinId = 0;
    }

private:
    std::vector<Pattern*> patterns;
    std::vector<Pattern*> twins;
};

// Undo and redo exchange the two sizes and switch to the remembered one.
class UnReReloadDifferentSizePattern : public UnReFunctionCloth {
public:
    UnReReloadDifferentSizePattern(Editor2D* editor, int before, int after)
        : UnReFunctionCloth(editor),
          sizeBefore(before),
          sizeAfter(after)
    {
    }
    const char* ClassName() const override { return "UnReReloadDifferentSizePattern"; }
    void Undo(Editor2D* editor) override
    {
        SwapSyncFlag(editor);
        const int size = sizeBefore;
        std::swap(sizeBefore, sizeAfter);
        auto* owner = dynamic_cast<PatternEditor*>(editor);
        if (!owner) return;
        owner->SetCurrentSize(size, false);
        // Only the refresh needs the window.
        if (!owner->mainFrame) return;
        owner->RedrawView2D();
        owner->mainFrame->RefreshObjectBrowser(nullptr);
    }
    void Redo(Editor2D* editor) override { RedoLikeUndo(editor); }
    int GetUpdateLevel() override { return 0; }
    int StampUpdateLevel() override { return 0; }

private:
    int sizeBefore;
    int sizeAfter;
};

// The copy stands alone: its points take the source's world matrix.
template <class Copy>
Copy* Baked(Copy* copy, const Shape2D& source)
{
    copy->TransformPoints(source.GetWorldMatrix());
    copy->matrix = Matrix3::Identity();
    copy->UpdateGeometry(false);
    return copy;
}

// An inner shape goes to the clipboard when a point of it, or every line, is
// selected.
bool PartlyCopied(const Shape2D& shape)
{
    for (const Point* point : shape.Points)
        if (point && point->selected) return true;
    if (shape.Lines.empty()) return false;
    for (const Line* line : shape.Lines)
        if (line && !line->selected) return false;
    return true;
}

} // namespace

void PatternEditor::RemoveSymmetry()
{
    std::vector<Pattern*> selected;
    AppendSelectedPatterns(selected);
    std::vector<Pattern*> sides;
    std::vector<Pattern*> twins;
    for (Pattern* pattern : selected) {
        SymmetricElement* twin = pattern->GetTwin();
        if (!twin) continue;
        if (auto* twinPattern = dynamic_cast<Pattern*>(twin)) {
            sides.push_back(pattern);
            twins.push_back(twinPattern);
        }
        UnReRemoveSymmetry::Unlink(*pattern);
    }
    AddUndo(new UnReRemoveSymmetry(this, std::move(sides), std::move(twins)));
}

void PatternEditor::SetCurrentSize(int size, bool withRecord)
{
    if (patterns.sizeNames.empty()) {
        ShowMessageBox(QCoreApplication::translate("PatternEditor", "No size data."));
        return;
    }
    const int before = patterns.currentSize;
    for (Pattern* pattern : patterns) {
        pattern->SetCurrentSize(size);
        for (Shape2D* inner : pattern->innerShapes) inner->SetCurrentSize(size);
    }
    patterns.currentSize = size;
    if (withRecord) AddUndo(new UnReReloadDifferentSizePattern(this, before, size));
}

// The seam pairs between copied inner shapes are kept only when no pattern
// is copied, since the paste rebuilds the pairs against the copied patterns
// whenever there are any.
void PatternEditor::CopySelection()
{
    copiedPatterns.Clear(true);
    copiedShapes.Clear(true);
    copiedSeamLinePairs.Clear(true);
    copiedSubLayers.clear();
    copiedPrintTextures.Clear(true);
    PatternList sources;
    std::vector<Pattern*> copies;
    for (Pattern* pattern : patterns) {
        if (dynamic_cast<CurvedPattern*>(pattern)) continue;
        if (!pattern->IsEntirelySelected(true)) {
            // A pattern copied whole brings its prints; only the others' go alone.
            if (pattern->printTextures)
                for (PrintTexture* print : *pattern->printTextures)
                    if (print && print->IsSelected())
                        copiedPrintTextures.push_back(
                            Baked(new PrintTexture(*print, Vector2(), nullptr), *print));
            continue;
        }
        sources.push_back(pattern);
        copies.push_back(new Pattern(*pattern, false, Vector2(), true, false, true, 0));
        copiedPatterns.push_back(copies.back());
    }
    SeamLinePairList between;
    SeamLinePairList made;
    CollectSeamLinePairsBetweenPatterns(sources, between);
    CopySeamLinePairsToPatternCopies(sources, between, copies, made);
    for (SeamLinePair* pair : made) copiedSeamLinePairs.push_back(pair);
    std::vector<SubLayer> layers;
    CollectSubLayersBetweenPatterns(sources, layers);
    CopySubLayersToCopies(sources, layers, copies, copiedSubLayers);
    for (Pattern* pattern : patterns) {
        if (pattern->IsEntirelySelected(false)) continue;
        Shape2DList from;
        std::vector<Shape2D*> to;
        for (Shape2D* inner : pattern->innerShapes) {
            if (!inner || !PartlyCopied(*inner)) continue;
            from.push_back(inner);
            to.push_back(Baked(new Shape2D(*inner, false, Vector2(), nullptr, false), *inner));
            // Remembered for the symmetric paste's check; a linked copy
            // would leave out the stitches and thick lines.
            to.back()->LinkedSourceId = inner->id;
            copiedShapes.push_back(to.back());
        }
        if (from.empty() || !copies.empty()) continue;
        CollectSeamLinePairsBetweenShapes(from, between);
        CopySeamLinePairsToShapeCopies(from, between, nullptr, to, made);
        for (SeamLinePair* pair : made) copiedSeamLinePairs.push_back(pair);
    }
}

void SketchEditor::CopySelection()
{
    clipboard.Clear(true);
    for (Shape2D* shape : shapes)
        if (shape && shape->IsEntirelySelected(true))
            clipboard.push_back(new Shape2D(*shape, false, Vector2(), nullptr, false));
}

} // namespace Sartorine
