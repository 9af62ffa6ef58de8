// PatternEditor: the paste placement of tool mode 17. The pasted content
// follows the pointer; the release places copies of the clipboard there as
// one undo step and returns to the remembered mode. Copied patterns take
// precedence, then copied inner shapes, then copied prints. The new items'
// names come from MakeUniqueName.
#include "editor/PatternEditor.h"

#include "avatar/Avatar.h"
#include "avatar/AvatarLookup.h"
#include "core/Failure.h"
#include "core/ViewControlSettings.h"
#include "pattern/curves/SubLayer.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PatternList.h"
#include "pattern/pieces/PrintTexture.h"
#include "pattern/shapes/BoundingRectangle.h"
#include "sewing/SeamLinePair.h"

#include <QCoreApplication>

#include <memory>

namespace Sartorine {

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("PatternEditor", text); }

// Centre of the box around all shapes together, not the mean of their centres. Boxes (0, 0) to (4,
// 2) and (6, 0) to (10, 6) give (5, 3). Null entries are skipped, and a list with no shapes gives
// a default Vector2.
template <class List>
Vector2 BoxCentreOf(const List& list)
{
    BoundingRectangle box;
    box.Reset(); // a fresh box holds the origin
    for (const Shape2D* shape : list)
        if (shape) {
            box.Extend(shape->Box.Min);
            box.Extend(shape->Box.Max);
        }
    return box.IsEmpty() ? Vector2() : box.Centre();
}

// The number of a name's trailing digits, -1 without any (or past the
// 32-bit range, where such a run counts as no number).
int SuffixNumber(const QString& name, int at)
{
    if (at >= name.size()) return -1;
    bool ok = false;
    const int value = name.mid(at).toInt(&ok);
    return ok ? value : -1;
}

// Visits a node before its children, down the whole tree; a null node ends its branch.
template <typename Visit>
void ForEachNodeName(const Transformer* node, const Visit& visit)
{
    if (!node) return;
    visit(node->name);
    for (const Transformer* child : node->children) ForEachNodeName(child, visit);
}

} // namespace

// Uses the same precedence as ReleasePaste, so the content that follows the pointer is the content
// that gets placed. With nothing copied it returns false and leaves anchor untouched.
bool PatternEditor::PasteAnchor(Vector2& anchor) const
{
    if (!copiedPatterns.empty()) anchor = BoxCentreOf(copiedPatterns);
    else if (!copiedShapes.empty()) anchor = BoxCentreOf(copiedShapes);
    else if (!copiedPrintTextures.empty()) anchor = BoxCentreOf(copiedPrintTextures);
    else return false;
    return true;
}

bool PatternEditor::MovePaste()
{
    Vector2 anchor;
    if (!PasteAnchor(anchor)) return false;
    // The offset brings the centre of the copied content to the pointer: anchor (5, 3) and pointer
    // (20, 10) give (15, 7). The paste methods later apply this stored value to each copy. With
    // Shift held, ConstrainToGuides supplies the offset instead.
    pasteOffset = (HeldKeyState & ViewKeyShift) ? ConstrainToGuides(anchor) : currentPoint - anchor;
    return true;
}

// Returns the index where the trailing digits begin: 6 for "Sleeve12", and the name's full length
// when it ends in no digit. isDigit also accepts digits of other scripts, so the second test
// limits the run to ASCII.
int PatternEditor::FindNumberSuffix(const QString& name)
{
    int at = name.size();
    while (at > 0 && name[at - 1].isDigit() && name[at - 1].unicode() < 128) --at;
    return at;
}

// Finds the highest number used with the same base, with or without an underscore, and takes the
// next. Pasting "Sleeve" beside "Sleeve" gives "Sleeve_1", and once that exists, "Sleeve_2". A
// number is added even when no other item bears the name.
QString PatternEditor::MakeUniqueName(const QString& name, const std::vector<QString>& chosenNames)
{
    QString base = name.left(FindNumberSuffix(name));
    const QString underscored = base + QLatin1Char('_');
    bool underscoreForm = false;
    int highestAny = -1, highestPlain = -1;
    const auto consider = [&](const QString& other) {
        const int at = FindNumberSuffix(other);
        // Only an exact base counts, so "SleeveTop3" has no effect on "Sleeve".
        const QStringRef b = other.leftRef(at);
        const bool plain = b == base;
        if (!plain && b != underscored) return;
        const int n = SuffixNumber(other, at);
        highestAny = std::max(highestAny, n);
        if (plain) highestPlain = std::max(highestPlain, n);
        else underscoreForm = true;
    };
    for (Pattern* pattern : patterns) {
        if (!pattern) continue;
        consider(pattern->name);
        for (Shape2D* inner : pattern->innerShapes)
            if (inner) consider(inner->name);
        if (pattern->printTextures)
            for (PrintTexture* print : *pattern->printTextures)
                if (print) consider(print->name);
    }
    if (Avatar* avatar = CurrentAvatar(); avatar && avatar->root) ForEachNodeName(avatar->root, consider);
    // Names given earlier in the same paste belong to items that are not in the garment yet, so
    // the loops above cannot see them.
    for (const QString& n : chosenNames) consider(n);

    QString number = highestAny != -1 ? QString::number(highestAny + 1) : QStringLiteral("_1");
    // The plain form wins over the underscore form: beside "Sleeve3" and "Sleeve_9" the new name
    // is "Sleeve4". With underscored names alone, the base takes the underscore and continues from
    // their highest number.
    if (highestPlain != -1) number = QString::number(highestPlain + 1);
    else if (underscoreForm) base = underscored;
    return base + number;
}

void PatternEditor::ReleasePaste()
{
    // The destructor restores the mode at every return below, refusals included. It runs after the
    // paste methods, so they still work in the paste mode's state.
    struct BackToRememberedMode {
        PatternEditor* editor;
        ~BackToRememberedMode() { editor->SetToolMode(editor->rememberedMode); }
    } back{this};

    if (copiedPatterns.empty() && copiedShapes.empty() && copiedPrintTextures.empty()) {
        ShowMessageBox(Tr("Please copy a pattern or shape first."));
        return;
    }
    if (symmetricPaste && copiedPatterns.empty()) {
        ShowMessageBox(Tr("You MUST select pattern for symmetric copy"));
        return;
    }
    // Reached with patterns on the clipboard, as the check above has returned otherwise. Shapes
    // copied along with them must not have a twin, neither on the copy nor on its source; an id of
    // 0 counts as no source.
    if (symmetricPaste)
        for (Shape2D* copied : copiedShapes) {
            if (!copied) continue;
            auto* source = dynamic_cast<Shape2D*>(FindElementById(unsigned(copied->LinkedSourceId)));
            if (copied->GetTwin() || (copied->LinkedSourceId && source && source->GetTwin())) {
                ShowMessageBox(Tr("This pattern has already been symmetrized. Please remove symmetry and try again."));
                return;
            }
        }
    if (!copiedPatterns.empty()) {
        PastePatterns();
        return;
    }
    // Shapes and prints need a pattern under the pointer to belong to. Patterns stand on their own
    // and have been handled above.
    Pattern* target = OwningPattern(PickShape(currentPoint, PickTolerance(), false, 20, &camera));
    if (!target) {
        ShowMessageBox(Tr("Please click on the inside of a Pattern."));
        return;
    }
    if (!copiedShapes.empty()) PasteInnerShapes(*target);
    else PastePrintTextures(*target);
}

// Makes all copies first, then their twin links, seam-line pairs and sub-layers, which refer to
// the finished copies. Everything goes to ChangePatternsWithUndo in one call, so it forms a single
// undo step.
void PatternEditor::PastePatterns()
{
    // A symmetric paste is a mirrored one that also links each copy to its source.
    const bool mirrored = mirroredPaste || symmetricPaste;
    // A copy's source counts while the garment still holds it.
    const auto liveSource = [&](const Pattern* copied) -> Pattern* {
        auto* source = dynamic_cast<Pattern*>(FindElementById(unsigned(copied->LinkedSourceId)));
        return source && patterns.Contains(source) ? source : nullptr;
    };
    // Every refusal comes before anything is made.
    if (symmetricPaste) {
        for (Pattern* copied : copiedPatterns) {
            if (!copied) continue;
            Pattern* source = liveSource(copied);
            if (!source) {
                ShowMessageBox(Tr("You MUST select pattern only for symmetric copy."));
                return;
            }
            if (source->GetTwin()) {
                ShowMessageBox(Tr("Copied pattern already has symmetric pattern."));
                return;
            }
        }
    }
    // One centre for the whole clipboard: the patterns are mirrored as a group and keep their
    // places relative to each other.
    const Vector2 centre = BoxCentreOf(copiedPatterns);
    ClothItems items;
    std::vector<QString> chosen;
    std::vector<Pattern*> copied;
    std::vector<Pattern*> made;
    SymmetricPairs links;
    for (Pattern* clip : copiedPatterns) {
        if (!clip) continue;
        Pattern* pattern = nullptr;
        if (!mirrored) {
            pattern = new Pattern(*clip, false, pasteOffset, true, false, false, 0);
        } else {
            // Without its source (cut since the Copy) the clipboard's copy,
            // which holds the source as it was, is mirrored instead.
            Pattern* source = liveSource(clip);
            // Built without an offset because the mirroring must happen around the centre of the
            // unmoved content. With the centre at x = 5 and an offset of 15, a point at x = 2 goes
            // to 8 and then to 23.
            pattern = new Pattern(source ? *source : *clip, false, Vector2(), true, false, false, 0);
            // The qualified calls run the Shape2D versions, which leaves the meshes to
            // MirrorMeshes with the same centre and offset.
            pattern->Shape2D::Scale(Vector2(-1.0f, 1.0f), centre);
            pattern->Shape2D::Translate(pasteOffset);
            pattern->MirrorMeshes(centre, pasteOffset);
            // The source cannot be null here, as the loop above refused a symmetric paste with a
            // missing source.
            if (symmetricPaste) links.emplace_back(source, pattern);
        }
        pattern->SelectExclusive(false, false, true);
        pattern->name = MakeUniqueName(pattern->name, chosen);
        chosen.push_back(pattern->name);
        for (Shape2D* inner : pattern->innerShapes) {
            if (!inner) continue;
            inner->name = MakeUniqueName(inner->name, chosen);
            chosen.push_back(inner->name);
        }
        // Filled together with made, so the same index gives a clipboard pattern and its copy.
        // LinkTwinCopies relies on this and on there being no null entries.
        copied.push_back(clip);
        made.push_back(pattern);
        items.patterns.push_back(pattern);
    }
    LinkTwinCopies(copied, made, links);
    CopySeamLinePairsToPatternCopies(copiedPatterns, copiedSeamLinePairs, made, items.seamLinePairs);
    for (SeamLinePair* pair : items.seamLinePairs)
        if (pair) pair->ApplySewingStyle();
    CopySubLayersToCopies(copiedPatterns, copiedSubLayers, made, items.subLayers);
    ChangePatternsWithUndo(items, FabricLibrary(), SewingStylePropertyLibrary(), links);
}

// Links two copies when their sources are twins of each other, so a pasted pair stays a pair. A
// symmetric paste gains no links here, since sources that have a twin were refused.
void PatternEditor::LinkTwinCopies(const std::vector<Pattern*>& copied, const std::vector<Pattern*>& made,
                                   SymmetricPairs& links)
{
    // A copy's source counts while the garment still holds it.
    std::vector<Pattern*> sources(copied.size(), nullptr);
    for (size_t i = 0; i < copied.size(); ++i) {
        auto* source = dynamic_cast<Pattern*>(FindElementById(unsigned(copied[i]->LinkedSourceId)));
        if (source && patterns.Contains(source)) sources[i] = source;
    }
    for (size_t i = 0; i < sources.size(); ++i) {
        if (!sources[i]) continue;
        const SymmetricElement* twin = sources[i]->GetTwin();
        // Starting past i finds each pair once. A source without a twin matches nothing, because
        // the entries compared with it are not null.
        for (size_t j = i + 1; j < sources.size(); ++j) {
            if (!sources[j] || twin != sources[j]) continue;
            // The primary side's copy makes the link.
            if (sources[j]->primary && !sources[i]->primary) links.emplace_back(made[j], made[i]);
            else links.emplace_back(made[i], made[j]);
        }
    }
}

// Works in two rounds: each shape is first tried on a temporary copy of the target, then the real
// shapes are made. One failed trial ends the paste before the target is touched.
void PatternEditor::PasteInnerShapes(Pattern& target)
{
    const Vector2 centre = BoxCentreOf(copiedShapes);
    // Used by both rounds so that the shape tried and the shape placed go through the same steps.
    // Mirroring comes before the move, because the centre belongs to the unmoved clipboard
    // content.
    const auto place = [&](Shape2D& shape, Pattern& under) {
        under.AddChild(&shape);
        if (mirroredPaste) shape.Scale(Vector2(-1.0f, 1.0f), centre);
        shape.Translate(pasteOffset);
        shape.UpdateGeometry(true);
    };
    for (Shape2D* copied : copiedShapes) {
        if (!copied) continue;
        // A new trial pattern for each shape, so a shape is checked against the target's own
        // content and not against the others being pasted.
        auto trial = std::make_unique<Pattern>(target, false, Vector2(), false, false, false, 0);
        auto* shape = new Shape2D(*copied, false, Vector2(), trial.get(), false);
        trial->innerShapes.push_back(shape);
        trial->ownedInnerShapes.push_back(shape); // the trial deletes it
        place(*shape, *trial);
        if (!trial->CheckValidity(true)) return;
    }
    std::vector<QString> chosen;
    std::vector<Shape2D*> to;
    Shape2DList made;
    for (Shape2D* copied : copiedShapes) {
        if (!copied) continue;
        auto* shape = new Shape2D(*copied, false, Vector2(), &target, false);
        shape->name = MakeUniqueName(shape->name, chosen);
        chosen.push_back(shape->name);
        place(*shape, target);
        shape->Select();
        // The shape is a child of the target only while it is being placed. It is handed over
        // detached, and AddInnerShapesAndSeamsWithUndo does the adding as part of the undo step.
        target.RemoveChild(shape);
        // Holds the same shapes in the same order as made; this plain vector is the form the
        // seam-line copying takes.
        to.push_back(shape);
        made.push_back(shape);
    }
    SeamLinePairList pairs;
    CopySeamLinePairsToShapeCopies(copiedShapes, copiedSeamLinePairs, &target, to, pairs);
    for (SeamLinePair* pair : pairs)
        if (pair) pair->ApplySewingStyle();
    AddInnerShapesAndSeamsWithUndo(&target, made, pairs);
}

// Follows the two rounds of PasteInnerShapes, but prints are only moved, never mirrored, and bring
// no seam-line pairs.
void PatternEditor::PastePrintTextures(Pattern& target)
{
    for (PrintTexture* copied : copiedPrintTextures) {
        if (!copied) continue;
        auto trial = std::make_unique<Pattern>(target, false, Vector2(), false, false, false, 0);
        auto* print = new PrintTexture(*copied, Vector2(), trial.get());
        trial->printTextures->push_back(print); // the trial deletes it
        trial->AddChild(print);
        print->Translate(pasteOffset);
        if (!trial->CheckValidity(true)) return;
    }
    std::vector<QString> chosen;
    PrintTextureList made(false);
    for (PrintTexture* copied : copiedPrintTextures) {
        if (!copied) continue;
        auto* print = new PrintTexture(*copied, Vector2(), &target);
        print->name = MakeUniqueName(print->name, chosen);
        chosen.push_back(print->name);
        target.AddChild(print);
        print->Translate(pasteOffset);
        // Detached again after the move, so that AddPrintTexturesWithUndo can add the print within
        // the undo step.
        target.RemoveChild(print);
        made.push_back(print);
    }
    AddPrintTexturesWithUndo(&target, made);
}

// ---- Carrying seam-line pairs and sub-layers over to copies ----

namespace {

// Compares pointers, not contents, and returns the first match or -1.
template <class List, class T>
int PositionIn(const List& list, const T* item)
{
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == item) return int(i);
    return -1;
}

} // namespace

// Both sides of a pair must lie in the list. With A and B in it, a seam between A and B is
// collected and one between A and C is not. The list receives the garment's own pairs, not copies.
void PatternEditor::CollectSeamLinePairsBetweenPatterns(const PatternList& among, SeamLinePairList& out)
{
    out.elements.clear(); // emptied, nothing deleted
    for (SeamLinePair* pair : seamLinePairs)
        if (pair && PositionIn(among, pair->firstLine.GetPattern()) >= 0 &&
            PositionIn(among, pair->secondLine.GetPattern()) >= 0)
            out.push_back(pair);
}

// Goes by the shape that owns each line rather than by its pattern, so two shapes in one pattern
// are told apart.
void PatternEditor::CollectSeamLinePairsBetweenShapes(const Shape2DList& among, SeamLinePairList& out)
{
    out.elements.clear(); // emptied, nothing deleted
    for (SeamLinePair* pair : seamLinePairs)
        if (pair && PositionIn(among, pair->firstLine.OwnerShape) >= 0 &&
            PositionIn(among, pair->secondLine.OwnerShape) >= 0)
            out.push_back(pair);
}

void PatternEditor::CollectSubLayersBetweenPatterns(const PatternList& among, std::vector<SubLayer>& out)
{
    out.clear();
    for (const SubLayer& layer : subLayers)
        if (PositionIn(among, layer.first) >= 0 && PositionIn(among, layer.second) >= 0)
            out.push_back(layer);
}

// A position in sources is used as the position in copies, so both must run in the same order.
// With sources A, B and copies C, D, a layer from A to B becomes one from C to D with the same
// direction. Layers with an end outside either list are dropped.
void PatternEditor::CopySubLayersToCopies(const PatternList& sources, const std::vector<SubLayer>& copied,
                                          const std::vector<Pattern*>& copies, std::vector<SubLayer>& out)
{
    out.clear();
    for (const SubLayer& layer : copied) {
        const int i = PositionIn(sources, layer.first);
        const int j = PositionIn(sources, layer.second);
        if (i < 0 || j < 0 || size_t(i) >= copies.size() || size_t(j) >= copies.size()) continue;
        SubLayer copy;
        copy.first = copies[size_t(i)];
        copy.second = copies[size_t(j)];
        copy.direction = layer.direction;
        // Selection and hover belong to the original layer on screen and are not carried over.
        copy.selected = copy.lineHovered = copy.handleHovered = false;
        out.push_back(copy);
    }
}

// Makes a new pair for each copied one; the constructor gets the old and new patterns as matching
// lists to move the lines across. The caller receives the new pairs in out.
void PatternEditor::CopySeamLinePairsToPatternCopies(const PatternList& sources, const SeamLinePairList& copied,
                                                     const std::vector<Pattern*>& copies, SeamLinePairList& out)
{
    out.elements.clear(); // emptied, nothing deleted
    const std::vector<Pattern*> from(sources.begin(), sources.end());
    for (SeamLinePair* pair : copied)
        if (pair) out.push_back(new SeamLinePair(copies, *pair, from));
}

// Builds each pair from an empty one, remapping both lines by shape and copying the remaining
// values one by one. A further SeamLinePair value that copies should keep has to be added here by
// hand.
void PatternEditor::CopySeamLinePairsToShapeCopies(const Shape2DList& sources, const SeamLinePairList& copied,
                                                   Transformer* newParent, const std::vector<Shape2D*>& copies,
                                                   SeamLinePairList& out)
{
    out.elements.clear(); // emptied, nothing deleted
    const std::vector<Shape2D*> from(sources.begin(), sources.end());
    for (SeamLinePair* pair : copied) {
        if (!pair) continue;
        auto* copy = new SeamLinePair();
        copy->firstLine.CopyRemappedByShape(from, &pair->firstLine, newParent, copies);
        copy->secondLine.CopyRemappedByShape(from, &pair->secondLine, newParent, copies);
        copy->foldValue = pair->foldValue;
        copy->foldStrength = pair->foldStrength;
        copy->interactive = pair->interactive;
        out.push_back(copy);
    }
}

} // namespace Sartorine
