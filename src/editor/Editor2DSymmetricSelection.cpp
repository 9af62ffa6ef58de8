// A point or line selected on both halves of a mirrored pair would take
// every edit twice: the selection gestures refuse such a selection.
#include "editor/Editor2D.h"

#include "core/Failure.h"
#include "editor/GarmentStore.h"
#include "pattern/pieces/Pattern.h"

#include <QCoreApplication>

namespace Sartorine {

namespace {

bool SharesSelection(Pattern& pattern, Pattern& twin)
{
    if (pattern.HasSelection(false) && pattern.SelectionOverlapsTwin(twin)) return true;
    if (pattern.innerShapes.size() != twin.innerShapes.size()) {
        stAssert(false, "Source/PatternEditor/PatternEditor", 11000);
        return false;
    }
    for (size_t j = 0; j < pattern.innerShapes.size(); ++j) {
        Shape2D* a = pattern.innerShapes[j];
        Shape2D* b = twin.innerShapes[j];
        if (a && b && a->SelectionOverlapsTwin(*b)) return true;
    }
    return false;
}

} // namespace

void Editor2D::DeselectEverything()
{
    if (GarmentStore* store = DocumentStore())
        store->DeselectAll();
    else
        DeselectRecursive();
}

void Editor2D::TakeSelectionSnapshot(std::vector<SelectionSnapshot>& out)
{
    out.clear();
    if (GarmentStore* store = DocumentStore()) store->CollectSelection(out);
}

bool Editor2D::IsSymmetricSelectionBroken()
{
    for (Pattern* p : patterns) {
        // A whole pattern may be selected with its whole twin.
        if (!p || p->IsEntirelySelected(true)) continue;
        auto* twin = dynamic_cast<Pattern*>(p->GetTwin());
        if (!twin || !SharesSelection(*p, *twin)) continue;
        ShowMessageBox(QCoreApplication::translate(
            "PatternEditor", "You can't select symmetric pattern simultaneously"));
        return true;
    }
    return false;
}

} // namespace Sartorine
