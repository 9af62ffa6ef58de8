/*
 * Draws, picks and stores the arrow that links two patterns. Drawing and hit testing both take the
 * box centres afresh from the patterns, so the arrow follows them without stored geometry. Hit
 * testing sets the hover and selection flags that the next drawing reads for its colours. In a
 * file the patterns are list indices, so the pattern list must be filled before a link is read.
 */
#include <GL/glew.h>

#include "pattern/curves/SubLayer.h"

#include "core/DrawArrow2D.h"
#include "core/Failure.h"
#include "core/RecordStream.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"

#include <algorithm>

namespace Sartorine {

namespace {

const Vector3 kHighlightBlue(46 / 255.0f, 170 / 255.0f, 241 / 255.0f);
const Vector3 kSelectionYellow(1, 1, 0);
const Vector3 kHandleGrey(199 / 255.0f, 199 / 255.0f, 199 / 255.0f);
const Vector3 kNormalGrey(0.1f, 0.1f, 0.1f);

// Line c2-c1 with a filled head whose tip is at c1.
void DrawPlainArrow(const Vector2& c1, const Vector2& c2, float headLength, float headWidth,
                    const Vector3& colour)
{
    // The unit direction points from c2 to c1, so stepping back along it from the tip finds the
    // middle of the head's base.
    Vector2 d = c1 - c2;
    NormalizeVector2D(d);
    const Vector2 n(-d.y, d.x);
    const Vector2 base = c1 - d * headLength;
    glColor3f(colour.x, colour.y, colour.z);
    glLineWidth(1);
    glBegin(GL_LINES);
    glVertex2f(c2.x, c2.y);
    glVertex2f(c1.x, c1.y);
    glEnd();
    const Vector2 left = base + n * (headWidth * 0.5f);
    const Vector2 right = base - n * (headWidth * 0.5f);
    glBegin(GL_TRIANGLES);
    glVertex2f(c1.x, c1.y);
    glVertex2f(left.x, left.y);
    glVertex2f(right.x, right.y);
    glEnd();
}

} // namespace

bool SubLayer::GetCentres(Vector2& c1, Vector2& c2) const
{
    if (!first || !second) return false;
    first->UpdateBoundingBox(true);
    second->UpdateBoundingBox(true);
    c1 = first->GetBoxCentre();
    c2 = second->GetBoxCentre();
    return true;
}

void SubLayer::Draw(const Camera& camera)
{
    Vector2 c1, c2;
    if (!GetCentres(c1, c2)) return;
    const float u = camera.GetHalfPixelSize();
    const float length = (c1 - c2).Length();
    // Comes after the early return, so the push is matched by the pop at the end.
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_ENABLE_BIT);
    glDisable(GL_LIGHTING);
    Vector3 handleColour;
    if (selected) {
        // Nearly coinciding centres give no direction to draw along, so only the handle appears.
        if (length >= 1e-5f) DrawPlainArrow(c1, c2, 20 * u, 20 * u, kSelectionYellow);
        handleColour = kSelectionYellow;
    } else if (lineHovered) {
        DrawArrow2D(c2, c1, 1, 20 * u, 20 * u, kHighlightBlue.x, kHighlightBlue.y,
                    kHighlightBlue.z);
        handleColour = kHighlightBlue;
    } else {
        if (length >= 1e-5f) DrawPlainArrow(c1, c2, 20 * u, 20 * u, kNormalGrey);
        handleColour = kNormalGrey;
    }
    DrawHandle((c1 + c2) * 0.5f, handleColour, camera);
    glPopAttrib();
}

void SubLayer::DrawHandle(const Vector2& m, const Vector3& colour, const Camera& camera)
{
    const float u = camera.GetHalfPixelSize();
    // Hovering the handle overrides the arrow's colour, even on a selected link.
    const Vector3 outer = handleHovered ? kHighlightBlue : colour;
    glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT);
    // A 12 pixel dot under a 10 pixel grey one leaves a rim one pixel wide in the outer colour.
    glPointSize(12);
    glColor3f(outer.x, outer.y, outer.z);
    glBegin(GL_POINTS);
    glVertex2f(m.x, m.y);
    glEnd();
    glPointSize(10);
    glColor3f(kHandleGrey.x, kHandleGrey.y, kHandleGrey.z);
    glBegin(GL_POINTS);
    glVertex2f(m.x, m.y);
    glEnd();
    glLineWidth(2);
    glColor3f(outer.x, outer.y, outer.z);
    glBegin(GL_LINES);
    glVertex2f(m.x - 6 * u, m.y);
    glVertex2f(m.x + 6 * u, m.y);
    // The second bar turns the minus into a plus.
    if (direction) {
        glVertex2f(m.x, m.y - 6 * u);
        glVertex2f(m.x, m.y + 6 * u);
    }
    glEnd();
    glPopAttrib();
}

bool SubLayer::HitTest(const Vector2& p, float tolerance, bool hoverMode, const Camera& camera,
                       bool& handleHit)
{
    handleHit = false;
    // Only the flags of the current mode are cleared, so hovering leaves the selection alone and a
    // click leaves the hover flags.
    if (hoverMode) {
        lineHovered = false;
        handleHovered = false;
    } else {
        selected = false;
    }
    Vector2 c1, c2;
    if (!GetCentres(c1, c2)) return false;
    const float u = camera.GetHalfPixelSize();
    const Vector2 m = (c1 + c2) * 0.5f;
    // Tested before the arrow, because the handle lies on it and could otherwise count as a line
    // hit. A click here leaves the link unselected.
    if ((p - m).Length() < 14 * u) {
        if (hoverMode)
            handleHovered = true;
        else
            handleHit = true;
        return true;
    }
    Vector2 d = c1 - c2;
    const float length = NormalizeVector2D(d);
    // Distance along the arrow from c2, held to its ends: on a length of 100, a projection of 130
    // becomes 100, so the gap is measured to the tip. Coinciding centres give 0.
    const float t = std::clamp((p - c2).Dot(d), 0.0f, length > 1e-5f ? length : 0.0f);
    if ((c2 + d * t - p).Length() < tolerance) {
        if (hoverMode)
            lineHovered = true;
        else
            selected = true;
        return true;
    }
    return false;
}

bool SubLayer::Write(FILE* file) const
{
    if (!first || !second) {
        ST_ASSERT(false);
        return false;
    }
    RecordWriter out(file);
    out.WriteI32(first->index);
    out.WriteI32(second->index);
    out.WriteBool(direction);
    return out.Ok();
}

bool SubLayer::Read(FILE* file, const PatternList& patterns, int baseIndex)
{
    RecordReader in(file);
    int32_t a = 0, b = 0;
    bool dir = true;
    if (!in.ReadI32(a) || !in.ReadI32(b) || !in.ReadBool(dir)) return false;
    // Added in 64 bits so that a large stored index cannot overflow. With a base of 10, a stored 2
    // names the pattern at index 12.
    const int64_t ia = int64_t(a) + baseIndex;
    const int64_t ib = int64_t(b) + baseIndex;
    auto valid = [&](int64_t i) { return i >= 0 && uint64_t(i) < patterns.size() && patterns[size_t(i)]; };
    // A damaged garment file is refused by its reader; it must not end the
    // program with the open document.
    if (!valid(ia) || !valid(ib)) return false;
    first = patterns[size_t(ia)];
    second = patterns[size_t(ib)];
    direction = dir;
    return true;
}

} // namespace Sartorine
