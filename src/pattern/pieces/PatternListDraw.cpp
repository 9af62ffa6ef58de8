// The pattern list's walks that draw: the pattern window's GL drawing and
// the printed page.
#include "pattern/pieces/PatternList.h"

#include "pattern/pieces/Pattern.h"
#include "pattern/pieces/PipingPattern.h"

namespace Sartorine {

namespace {

const Vector3 kSymmetryFill(0.353f, 0.667f, 1.0f);
const Vector3 kSymmetryLine(0.0f, 0.0f, 1.0f);

} // namespace

void PatternList::Draw2D(int flags, bool syncTint, int drawCode, const Camera& camera)
{
    // The links first, so that every piece lies over them.
    for (Pattern* p : *this)
        if (p) p->DrawSymmetryLink(kSymmetryFill, kSymmetryLine);
    for (Pattern* p : *this)
        if (p && !dynamic_cast<PipingPattern*>(p)) p->Draw(flags, syncTint, drawCode, camera);
}

void PatternList::DrawFabricTextures()
{
    for (Pattern* p : *this)
        if (p && p->Visible) p->DrawOnFabric();
}

void PatternList::Print(QPainter* painter, bool textured, bool mesh, bool syncTint, int kind)
{
    // The painter form of a piece has no texture, mesh or tint of its own.
    (void)textured, (void)mesh, (void)syncTint;
    if (!painter) return;
    for (Pattern* p : *this)
        if (p) p->DrawPainterIfVisible(painter, kind);
}

} // namespace Sartorine
