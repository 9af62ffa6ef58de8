// The measures' draw: paths, placed points, the height's level square and
// the length labels.
#include <GL/glew.h>

#include "avatar/MeasureKinds.h"

#include "avatar/Avatar.h"

#include "graphics/Text.h"

namespace Sartorine {

namespace {

// Yellow marks a selected measure whatever its type or part; the given colour serves only an
// unselected one.
void SelectionOr(bool selected, float r, float g, float b)
{
    if (selected)
        glColor3f(1.0f, 1.0f, 0.0f);
    else
        glColor3f(r, g, b);
}

// The 12-point label font, the 15-point one for a selected measure; null
// when it did not load.
Text* LabelFont(bool selected)
{
    Text* fonts = SharedTextFonts();
    if (!fonts) return nullptr;
    Text& font = fonts[selected ? 2 : 1];
    return font.font && !font.HasError() ? &font : nullptr;
}

// With the depth test off, the body in front of the spot cannot hide the text. Without a loaded
// font the measure is drawn with no label.
void DrawLabel(bool selected, const Vector3& at, const QString& text)
{
    Text* font = LabelFont(selected);
    if (!font) return;
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_DEPTH_TEST);
    const float position[3] = {at.x, at.y, at.z};
    font->DrawAt3D(position, text.toLocal8Bit().constData());
    glPopAttrib();
}

// Emits one vertex, so it belongs between glBegin and glEnd. The 2 mm lift along the normal keeps
// the marker from sinking into the skin it lies on.
void PointAt(const MeasurePoint& p)
{
    const Vector3 at = p.position + p.normal * 2.0f;
    glVertex3f(at.x, at.y, at.z);
}

} // namespace

void TapeMeasure::Draw()
{
    if (!shown) return;
    DrawPaths();
    const bool selected = IsSelected();
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT);
    glPointSize(5.0f);
    glLineWidth(2.0f);
    if (type == Basic)
        SelectionOr(selected, 0.784f, 0.196f, 0.98f);
    else
        SelectionOr(selected, 1.0f, 0.608f, 0.039f);
    glBegin(GL_POINTS);
    for (const MeasurePoint& p : points) PointAt(p);
    glEnd();
    // The lengths are brought up to date before GetLabelText is asked for the text below.
    UpdateLengths();
    const int shownType = type == Basic ? Basic : Surface;
    if (!points.empty()) {
        const std::vector<MeasurePoint>& current = currentSegment[shownType].points;
        // While a span is being drawn the label follows its far end; otherwise it sits at the
        // middle placed point, index 2 of 5 points.
        const Vector3 at =
            current.empty() ? points[points.size() / 2].position : current.back().position;
        if (shownType == Basic)
            SelectionOr(selected, 0.255f, 0.0f, 0.51f);
        else
            SelectionOr(selected, 1.0f, 0.373f, 0.0f);
        DrawLabel(selected, at, GetLabelText());
    }
    glPopAttrib();
}

// Draws the loop, its placed points and, while just one point is placed, a line to the cursor's
// end. The label needs a finished loop, or a candidate loop with two points placed.
void CircumMeasure::Draw()
{
    if (!shown) return;
    DrawPaths();
    const bool selected = IsSelected();
    const int shownType = type == Basic ? Basic : Surface;
    if (pointCount > 0) {
        glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_ENABLE_BIT);
        if (shownType == Basic)
            SelectionOr(selected, 0.784f, 0.196f, 0.98f);
        else
            SelectionOr(selected, 1.0f, 0.608f, 0.039f);
        glBegin(GL_POINTS);
        // The bound of 3 keeps the loop inside the fixed array even if pointCount holds more.
        for (int k = 0; k < pointCount && k < 3; ++k) PointAt(points[k]);
        glEnd();
        if (pointCount == 1) {
            glLineWidth(2.0f);
            glDisable(GL_DEPTH_TEST);
            glBegin(GL_LINES);
            PointAt(points[0]);
            const Vector3& end = rubberBandEnd.position;
            glVertex3f(end.x, end.y, end.z);
            glEnd();
        }
        glPopAttrib();
    }
    UpdateLengths();
    const std::vector<MeasurePoint>* labelled = nullptr;
    if (!segments[shownType].empty())
        labelled = &segments[shownType].front().points;
    else if (!currentSegment[shownType].points.empty() && pointCount == 2)
        labelled = &currentSegment[shownType].points;
    if (!labelled || labelled->empty()) return;
    // The label stands at the mean of the path's points, which falls inside the girth rather than
    // on the skin, and shows because DrawLabel ignores depth.
    Vector3 mean;
    for (const MeasurePoint& p : *labelled) mean = mean + p.position;
    mean = mean * (1.0f / float(labelled->size()));
    glPushAttrib(GL_CURRENT_BIT);
    if (shownType == Basic)
        SelectionOr(selected, 0.255f, 0.0f, 0.51f);
    else
        SelectionOr(selected, 1.0f, 0.373f, 0.0f);
    DrawLabel(selected, mean, GetLabelText());
    glPopAttrib();
}

void HeightMeasure::Draw()
{
    // A height reads the Surface slot whatever its type, and draws nothing until that slot holds a
    // path.
    const std::vector<MeasurePoint>& current = currentSegment[Surface].points;
    if (!shown || (current.empty() && segments[Surface].empty())) return;
    glPushAttrib(GL_ENABLE_BIT);
    glDisable(GL_DEPTH_TEST);
    DrawPaths();
    glPopAttrib();

    const bool selected = IsSelected();
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT);
    glPointSize(5.0f);
    SelectionOr(selected, 0.549f, 0.863f, 0.392f);
    if (current.empty()) {
        glBegin(GL_POINTS);
        glVertex3f(point.position.x, point.position.y, point.position.z);
        glEnd();
    }
    // While a candidate is shown, the square and label follow its path's first point; afterwards
    // they follow the placed point.
    const Vector3 from = current.empty() ? point.position : current.front().position;
    glColor4f(0.961f, 1.0f, 0.0f, 0.2f);
    glBegin(GL_POLYGON);
    glVertex3f(from.x - 100.0f, level, from.z - 100.0f);
    glVertex3f(from.x - 100.0f, level, from.z + 100.0f);
    glVertex3f(from.x + 100.0f, level, from.z + 100.0f);
    glVertex3f(from.x + 100.0f, level, from.z - 100.0f);
    glEnd();
    UpdateLengths();
    SelectionOr(selected, 0.098f, 0.686f, 0.353f);
    // The label hangs halfway down the vertical: a point at 1000 mm with its level at 400 puts it
    // at 700.
    DrawLabel(selected, Vector3(from.x, (from.y + level) * 0.5f, from.z), GetLabelText());
    glPopAttrib();
}

void Avatar::DrawMeasures()
{
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_ENABLE_BIT);
    glLineWidth(2.0f);
    glDisable(GL_LIGHTING);
    // CircumMeasure::Draw sets no point size of its own and relies on this one.
    glPointSize(5.0f);
    for (Measure* m : measures) {
        if (!m) continue;
        // Kind() picks the class for the cast, so a class must answer its own number: with
        // another's, the static_cast would be undefined behaviour. An unknown kind is skipped.
        switch (m->Kind()) {
        case kTapeMeasureKind: static_cast<TapeMeasure*>(m)->Draw(); break;
        case kCircumMeasureKind: static_cast<CircumMeasure*>(m)->Draw(); break;
        case kHeightMeasureKind: static_cast<HeightMeasure*>(m)->Draw(); break;
        default: break;
        }
    }
    glPopAttrib();
}

} // namespace Sartorine
