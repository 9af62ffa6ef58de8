// SeamLine: drawing in the pattern window (with the direction tick and the
// length label) and on the owning pattern's 3D mesh (with the direction
// mark).
#include <GL/glew.h>

#include "pattern/seams/SeamLine.h"

#include "core/LengthUnit.h"
#include "core/Matrix3.h"
#include "core/Matrix4.h"
#include "graphics/Text.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/LineList.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/Camera.h"
#include "scene/DrawContext.h"

#include <QString>

#include <cstdint>

namespace Sartorine {

namespace {

constexpr Vector3 kRed{1.0f, 0.0f, 0.0f};
constexpr Vector3 kLime{185.0f / 255.0f, 1.0f, 0.0f};
constexpr Vector3 kWhite{1.0f, 1.0f, 1.0f};
constexpr Vector3 kEndMarker{0.1f, 0.5f, 0.7f};

// A list parameter moved along the seam by a share of the outline, wrapped.
float Along(float start, float share, bool forward)
{
    // 0.9 plus 0.2 forward gives 0.1, and 0.1 less 0.2 backward gives 0.9. A single wrap is enough
    // only while start lies in 0..1 and share is at most 1.
    float t = forward ? start + share : start - share;
    if (t < 0.0f) t += 1.0f;
    else if (t > 1.0f) t -= 1.0f;
    return t;
}

} // namespace

Vector3 SeamLine::LineColor(int state, bool ownColor) const
{
    // The highlight wins over the line's own colour.
    if (state == 2) return Marked ? kRed : kLime;
    return ownColor ? Color : kWhite;
}

void SeamLine::Draw2D(int state, bool showLength, bool ownColor, const Camera& camera)
{
    // In OpenGL selection mode this replaces the top of the name stack, so the caller must have
    // pushed a name; what follows is then picked under this line's id.
    glLoadName(static_cast<GLuint>(id));
    glPushMatrix();
    const float alpha = state != 0 ? 1.0f : 0.6f;
    const float width = SelectedPart == 3 ? 4.0f : 2.0f;
    const Vector3 color = LineColor(state, ownColor);
    // Part 1 enlarges the start marker and part 2 the end marker; part 3 enlarges both and widens
    // the line.
    const float startSize = SelectedPart == 1 || SelectedPart == 3 ? 8.0f : 6.0f;
    const float endSize = SelectedPart == 2 || SelectedPart == 3 ? 8.0f : 6.0f;
    ParametricLine::Draw2D(startSize, endSize, kEndMarker, kEndMarker, width, color, alpha);

    if (IsValid(false)) {
        // Saves the colour, point and line state that the tick and label change; the matching pop
        // is at the end of this block.
        glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT);
        glColor4f(color.x, color.y, color.z, alpha);
        const LineList& lines = OwnerShape->Lines;
        const Matrix3 m = OwnerShape->GetWorldMatrix();
        const float start = ToListParameter(0.0f, false);
        const float fraction = GetFraction(false);
        // Tied to the visible width, so the tick keeps its share of the view at any zoom: a half
        // width of 500 gives 10 to each side.
        const float extent = camera.halfWidth / 50.0f;

        float u = 0.0f;
        // A fifth of the way along in seam direction: being nearer the start, the tick shows which
        // way the seam runs. It is left out when no line is found there.
        if (const Line* line = lines.FindLineAt(Along(start, 0.2f * fraction, Forward), u)) {
            const Vector2 d = TransformPoint2D(m, line->start->position) -
                              TransformPoint2D(m, line->end->position);
            const float length = d.Length();
            // Perpendicular to the straight chord of the line, not to the curve at the point. A
            // chord of almost no length would divide by nearly zero and gets a vertical tick.
            const Vector2 n = length > 1e-5f ? Vector2(-d.y, d.x) / length : Vector2(0.0f, 1.0f);
            const Vector2 p = TransformPoint2D(m, line->GetPointAt(u));
            glBegin(GL_LINES);
            glVertex2f(p.x + extent * n.x, p.y + extent * n.y);
            glVertex2f(p.x - extent * n.x, p.y - extent * n.y);
            glEnd();
        }
        if (showLength) {
            glColor3f(0.0f, 0.0f, 0.0f);
            if (const Line* line = lines.FindLineAt(Along(start, 0.5f * fraction, Forward), u)) {
                const Vector2 p = TransformPoint2D(m, line->GetPointAt(u));
                const float position[2] = {p.x + extent, p.y};
                // A stretch covering 0.25 of an outline 800 long is 200 before conversion to the
                // display unit.
                const float value =
                    ConvertLengthUnit(fraction * lines.totalLength, 4, Drawing().displayUnit);
                const QString text = QStringLiteral("%1").arg(static_cast<double>(value), 0, 'f', 2);
                Text& font = SharedTextFonts()[1];
                if (!font.HasError()) font.DrawAt2D(position, text.toUtf8().constData());
            }
        }
        glPopAttrib();
    }
    glPopMatrix();
}

void SeamLine::CollectMeshPolyline(const Vector3* positions, uint32_t count,
                                   std::vector<Vector3>& out) const
{
    // Cleared before the checks, so every early return hands back an empty polyline and not the
    // previous one.
    out.clear();
    if (!OwnerShape || !StartLine || !EndLine || !positions) return;
    const LineList& lines = OwnerShape->Lines;
    const int n = static_cast<int>(lines.size());
    int i = lines.IndexOf(StartLine);
    if (i < 0 || n == 0) return;
    const unsigned first = FindSampleSegment(StartT, *StartLine);
    const unsigned last = FindSampleSegment(EndT, *EndLine);
    if (StartLine == EndLine && first == last) return;
    // Lines share their end vertices: a vertex just taken is not taken again.
    uint64_t previous = UINT64_MAX;
    // Skips indices past the line's vertex list or past the positions. The initial previous value
    // is wider than any 32-bit index, so the first vertex is never taken for a repeat.
    const auto add = [&](const Line& line, size_t k) {
        if (k >= line.meshVertices.size()) return;
        const uint32_t v = line.meshVertices[k];
        if (v >= count || v == previous) return;
        out.push_back(positions[v]);
        previous = v;
    };
    // Vertices strictly after the start's interval, line by line in seam
    // direction, up to the end's interval.
    for (int visited = 0; visited <= n; ++visited) {
        const Line& line = *lines[static_cast<size_t>(i)];
        const size_t size = line.meshVertices.size();
        const bool atStart = visited == 0;
        // On the first visit the end counts only if it lies ahead: forward from interval 5 to
        // interval 2 runs on to the line's end, round the outline, and stops on the second visit.
        const bool atEnd = &line == EndLine && (visited > 0 || (Forward ? last >= first : last <= first));
        if (Forward) {
            // Within one line, intervals 2 to 5 give vertices 3, 4, 5 forward; backward from 5 to
            // 2 gives the same vertices as 5, 4, 3.
            const size_t from = atStart ? first + 1 : 0;
            const size_t to = atEnd ? static_cast<size_t>(last) + 1 : size;
            for (size_t k = from; k < to && k < size; ++k) add(line, k);
        } else {
            // Signed, because the backward loop ends by stepping to -1 when it runs down to vertex
            // 0; an empty line starts at -1 and adds nothing.
            const long from = atStart ? static_cast<long>(first) : static_cast<long>(size) - 1;
            const long to = atEnd ? static_cast<long>(last) + 1 : 0;
            for (long k = from; k >= to; --k) add(line, static_cast<size_t>(k));
        }
        if (atEnd) return;
        // Adding n - 1 steps back without going negative: from 0 with n = 4 it gives 3.
        i = Forward ? (i + 1) % n : (i + n - 1) % n;
    }
}

void SeamLine::DrawOnPattern3D(int state, bool ownColor)
{
    if (!IsValid(false)) return;
    Pattern* pattern = GetPattern();
    if (!pattern) return;
    glLineWidth(SelectedPart == 3 ? 6.0f : 4.0f);
    const Vector3 color = LineColor(state, ownColor);
    glColor4f(color.x, color.y, color.z, state == 2 ? 1.0f : 0.6f);
    Draw3D();

    // The direction mark ignores the state, so it does not turn red or lime with a highlighted
    // seam.
    const Vector3 mark = ownColor ? Color : kWhite;
    glColor4f(mark.x, mark.y, mark.z, 0.6f);
    uint32_t count = 0;
    const Vector3* positions = pattern->GetSimulatedPositions(false, count);
    // Drawn every frame on the GUI thread: the polyline keeps its room.
    static std::vector<Vector3> p;
    CollectMeshPolyline(positions, count, p);
    // Happens when start and end share a mesh interval; p[i] below needs at least one point.
    if (p.empty()) return;
    const unsigned i = FindPointAtLengthFraction(0.2f, p);
    // The last point has no successor; the zero vector then falls to the fixed direction below.
    Vector3 d = i + 1 < p.size() ? p[i] - p[i + 1] : Vector3(0.0f, 0.0f, 0.0f);
    if (NormalizeVec3(d) < 1e-5f) d = Vector3(1.0f, 0.0f, 0.0f);
    Vector3 v(0.0f, 0.0f, -1.0f);
    float extent = 0.0f;
    if (Camera* camera = Drawing().GetCamera()) {
        const Matrix4 toWorld = camera->GetCameraToWorld();
        // For an identity matrix this is (0, 0, -1), the same as the default used without a
        // camera.
        v = Vector3(-toWorld[8], -toWorld[9], -toWorld[10]);
        // Scales with the camera's local z offset: -1000 gives 5. The sign does not matter, as the
        // mark extends to both sides; without a camera the extent stays 0.
        extent = camera->localMatrix[14] / -200.0f;
    }
    if (NormalizeVec3(v) < 1e-5f) v = Vector3(1.0f, 0.0f, 0.0f);
    // Perpendicular to both the seam and the view direction, so the mark crosses the seam and lies
    // across the line of sight. It is not normalized and shortens as the view turns along the
    // seam.
    const Vector3 c = d.Cross(v);
    glLineWidth(2.0f);
    glBegin(GL_LINES);
    const Vector3 a = p[i] + c * extent;
    const Vector3 b = p[i] - c * extent;
    glVertex3f(a.x, a.y, a.z);
    glVertex3f(b.x, b.y, b.z);
    glEnd();
}

} // namespace Sartorine
