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

template <typename Visit>
void ForEachNodeName(const Transformer* node, const Visit& visit)
{
    if (!node) return;
    visit(node->name);
    for (const Transformer* child : node->children) ForEachNodeName(child, visit);
}

} // namespace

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
    pasteOffset = (HeldKeyState & ViewKeyShift) ? ConstrainToGuides(anchor) : currentPoint - anchor;
    return true;
}

int PatternEditor::FindNumberSuffix(const QString& name)
{
    int at = name.size();
    while (at > 0 && name[at - 1].isDigit() && name[at - 1].unicode() < 128) --at;
    return at;
}

QString PatternEditor::MakeUniqueName(const QString& name, const std::vector<QString>& chosenNames)
{
    QString base = name.left(FindNumberSuffix(name));
    const QString underscored = base + QLatin1Char('_');
    bool underscoreForm = false;
    int highestAny = -1, highestPlain = -1;
    const auto consider = [&](const QString& other) {
        const int at = FindNumberSuffix(other);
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
    for (const QString& n : chosenNames) consider(n);

    QString number = highestAny != -1 ? QString::number(highestAny + 1) : QStringLiteral("_1");
    if (highestPlain != -1) number = QString::number(highestPlain + 1);
    else if (underscoreForm) base = underscored;
    return base + number;
}

void PatternEditor::ReleasePaste()
{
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
    if (!copiedPatterns.empty()) {
        PastePatterns();
        return;
    }
    Pattern* target = OwningPattern(PickShape(currentPoint, PickTolerance(), false, 20, &camera));
    if (!target) {
        ShowMessageBox(Tr("Please click on the inside of a Pattern."));
        return;
    }
    if (!copiedShapes.empty()) PasteInnerShapes(*target);
    else PastePrintTextures(*target);
}

void PatternEditor::PastePatterns()
{
    // A mirrored or symmetric paste copies the copies' sources and mirrors
    // their 3D meshes, which this editor cannot do yet: it says so rather
    // than pasting plain copies.
    if (mirroredPaste || symmetricPaste) {
        ShowMessageBox(Tr("This command is not available yet."));
        return;
    }
    ClothItems items;
    std::vector<QString> chosen;
    std::vector<Pattern*> copied;
    std::vector<Pattern*> made;
    for (Pattern* source : copiedPatterns) {
        if (!source) continue;
        auto* pattern = new Pattern(*source, false, pasteOffset, true, false, false, 0);
        pattern->SelectExclusive(false, false, true);
        pattern->name = MakeUniqueName(pattern->name, chosen);
        chosen.push_back(pattern->name);
        for (Shape2D* inner : pattern->innerShapes) {
            if (!inner) continue;
            inner->name = MakeUniqueName(inner->name, chosen);
            chosen.push_back(inner->name);
        }
        copied.push_back(source);
        made.push_back(pattern);
        items.patterns.push_back(pattern);
    }
    SymmetricPairs links;
    LinkTwinCopies(copied, made, links);
    for (SeamLinePair* pair : copiedSeamLinePairs) {
        if (!pair) continue;
        auto* copy = new SeamLinePair(made, *pair, copied);
        copy->ApplySewingStyle();
        items.seamLinePairs.push_back(copy);
    }
    const auto madeOf = [&](const Shape2D* source) -> Pattern* {
        for (size_t i = 0; i < copied.size(); ++i)
            if (copied[i] == source) return made[i];
        return nullptr;
    };
    for (const SubLayer& layer : copiedSubLayers) {
        SubLayer copy;
        copy.first = madeOf(layer.first);
        copy.second = madeOf(layer.second);
        copy.direction = layer.direction;
        if (copy.first && copy.second) items.subLayers.push_back(copy);
    }
    ChangePatternsWithUndo(items, FabricLibrary(), SewingStylePropertyLibrary(), links);
}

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
        for (size_t j = i + 1; j < sources.size(); ++j) {
            if (!sources[j] || twin != sources[j]) continue;
            // The primary side's copy makes the link.
            if (sources[j]->primary && !sources[i]->primary) links.emplace_back(made[j], made[i]);
            else links.emplace_back(made[i], made[j]);
        }
    }
}

void PatternEditor::PasteInnerShapes(Pattern& target)
{
    const Vector2 centre = BoxCentreOf(copiedShapes);
    const auto place = [&](Shape2D& shape, Pattern& under) {
        under.AddChild(&shape);
        if (mirroredPaste) shape.Scale(Vector2(-1.0f, 1.0f), centre);
        shape.Translate(pasteOffset);
        shape.UpdateGeometry(true);
    };
    for (Shape2D* copied : copiedShapes) {
        if (!copied) continue;
        auto trial = std::make_unique<Pattern>(target, false, Vector2(), false, false, false, 0);
        auto* shape = new Shape2D(*copied, false, Vector2(), trial.get(), false);
        trial->innerShapes.push_back(shape);
        trial->ownedInnerShapes.push_back(shape); // the trial deletes it
        place(*shape, *trial);
        if (!trial->CheckValidity(true)) return;
    }
    std::vector<QString> chosen;
    std::vector<Shape2D*> from;
    std::vector<Shape2D*> to;
    Shape2DList made;
    for (Shape2D* copied : copiedShapes) {
        if (!copied) continue;
        auto* shape = new Shape2D(*copied, false, Vector2(), &target, false);
        shape->name = MakeUniqueName(shape->name, chosen);
        chosen.push_back(shape->name);
        place(*shape, target);
        shape->Select();
        target.RemoveChild(shape);
        from.push_back(copied);
        to.push_back(shape);
        made.push_back(shape);
    }
    SeamLinePairList pairs;
    for (SeamLinePair* pair : copiedSeamLinePairs) {
        if (!pair) continue;
        auto* copy = new SeamLinePair();
        copy->firstLine.CopyRemappedByShape(from, &pair->firstLine, &target, to);
        copy->secondLine.CopyRemappedByShape(from, &pair->secondLine, &target, to);
        copy->foldValue = pair->foldValue;
        copy->foldStrength = pair->foldStrength;
        copy->interactive = pair->interactive;
        copy->ApplySewingStyle();
        pairs.push_back(copy);
    }
    AddInnerShapesAndSeamsWithUndo(&target, made, pairs);
}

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
        target.RemoveChild(print);
        made.push_back(print);
    }
    AddPrintTexturesWithUndo(&target, made);
}

} // namespace Sartorine
