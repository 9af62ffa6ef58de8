// The 3D window's orientation commands on the garment: the picked pattern
// with the other selected ones (or their selected particles) turned by pi
// about the vertical or the x axis, the selected patterns' faces flipped,
// and the selected particles mirrored across the plane through their mean.
// The 2D shapes stay; each command is at most one undo step.
#include "view/QtView3D.h"

#include "cloth/ClothController.h"
#include "core/Element.h"
#include "editor/PatternEditor.h"
#include "pattern/pieces/Pattern.h"
#include "undo/UnReFlipNormal.h"
#include "undo/UnReRollUpPartialCloth.h"
#include "undo/UnReTransform3D.h"
#include "view/ViewSession.h"

#include <set>
#include <vector>

namespace Sartorine {

namespace {

constexpr float kOrientationHalfTurn = 3.1415927f;

// The picked pattern and the others it collects (itself and every selected
// pattern of its garment, in the garment's order).
struct OrientationTargets {
    Pattern* picked = nullptr;
    std::vector<Element*> patterns;
};

// The mean of the selected particles of the collected patterns; false when
// none is selected.
bool MeanOfSelectedParticles(const std::vector<Element*>& patterns, Vector3& centre)
{
    Vector3 sum;
    size_t count = 0;
    for (Element* e : patterns) {
        auto* p = static_cast<Pattern*>(e);
        for (uint32_t v : p->selectedParticles)
            if (v < p->Mesh3D::vertexCount) {
                sum += p->vertices[v];
                ++count;
            }
    }
    if (count == 0) return false;
    centre = sum * (1.0f / float(count));
    return true;
}

bool CollectOrientationTargets(Element* picked, OrientationTargets& out)
{
    if (!SessionCloth()) return false;
    out.picked = dynamic_cast<Pattern*>(picked);
    if (!out.picked) return false;
    out.picked->CollectSelected3D(out.patterns);
    return true;
}

} // namespace

void QtView3D::ReverseSelection(const Vector3& axis)
{
    OrientationTargets c;
    if (!CollectOrientationTargets(PickedElement(), c)) return;
    ClothController* cloth = SessionCloth();
    // Particles of the picked pattern turn about their common mean, else the
    // patterns about the mean of their centres.
    const bool particleMode = !c.picked->selectedParticles.empty();
    Vector3 centre;
    if (particleMode) {
        MeanOfSelectedParticles(c.patterns, centre);
    } else if (!c.patterns.empty()) {
        for (Element* e : c.patterns) centre += e->GetPosition();
        centre = centre * (1.0f / float(c.patterns.size()));
    }
    cloth->RotateSelection(axis, kOrientationHalfTurn, centre, particleMode);
    if (auto* editor = dynamic_cast<PatternEditor*>(Editing()))
        editor->AddUndo(new UnReRotateCloth(editor, c.patterns, axis, kOrientationHalfTurn, centre, particleMode));
    RequestRedraw(false);
}

void QtView3D::RollUpSelection(const Vector3& axis)
{
    OrientationTargets c;
    if (!CollectOrientationTargets(PickedElement(), c)) return;
    if (c.picked->selectedParticles.empty()) return;
    ClothController* cloth = SessionCloth();
    std::vector<ClothController::VertexPair> keys;
    cloth->CollectSelectedVertices(keys);
    std::vector<Vector3> before;
    before.reserve(keys.size());
    for (const auto& [pattern, vertex] : keys) {
        Pattern* p = cloth->ListedPattern(pattern);
        before.push_back(p && vertex < p->Mesh3D::vertexCount ? p->vertices[vertex] : Vector3());
    }
    Vector3 centre;
    MeanOfSelectedParticles(c.patterns, centre);
    cloth->RollUpSelectedParticles(axis, kOrientationHalfTurn, Vector3(0.0f, 0.0f, 1.0f), centre);
    if (auto* editor = dynamic_cast<PatternEditor*>(Editing())) {
        auto* record = new UnReRollUpPartialCloth(editor);
        record->particles = std::move(keys);
        record->pickedParticle = cloth->PickedParticle();
        record->storedPositions = std::move(before);
        editor->AddUndo(record);
    }
    RequestRedraw(false);
}

void QtView3D::OnReverseX() { ReverseSelection(Vector3(0.0f, 1.0f, 0.0f)); }
void QtView3D::OnReverseY() { ReverseSelection(Vector3(1.0f, 0.0f, 0.0f)); }
void QtView3D::OnRollUpX() { RollUpSelection(Vector3(0.0f, 1.0f, 0.0f)); }
void QtView3D::OnRollUpY() { RollUpSelection(Vector3(1.0f, 0.0f, 0.0f)); }

void QtView3D::OnFlipNormal()
{
    ClothController* cloth = SessionCloth();
    if (!cloth) return;
    // The garment first takes the pattern window's changes.
    if (ViewSession* session = Session()) session->StartSync(true, true, false);
    cloth = SessionCloth();
    if (!cloth) return;
    std::vector<Pattern*> flipped;
    for (Pattern* p : cloth->patterns)
        if (p && p->IsSelected()) {
            p->FlipNormal();
            flipped.push_back(p);
        }
    auto* editor = dynamic_cast<PatternEditor*>(Editing());
    if (editor && !flipped.empty()) editor->AddUndo(new UnReFlipNormal(editor, flipped));
    RequestRedraw(false);
}

} // namespace Sartorine
