// What the render shapes do not show of the garment, drawn after them every
// frame: the colour maps, seam threads and springs, tacks, base polylines,
// contact points, pins, cartoon outlines, the sewing tools' seam lines,
// pattern names and the marked particles. Immediate-mode GL; every state it
// sets is saved and restored by attribute pushes.
#include <GL/glew.h>

#include "cloth/ClothController.h"
#include "cloth/PinWalk.h"

#include "core/Failure.h"
#include "core/ViewControlSettings.h"
#include "graphics/MatShape.h"
#include "graphics/Text.h"
#include "graphics/glShader.h"
#include "pattern/pieces/EditingState.h"
#include "pattern/seams/ParametricBasePolyline.h"
#include "scene/DrawContext.h"
#include "scene/Transformer3D.h"
#include "sewing/Basting.h"
#include "sewing/ButtonHead.h"
#include "sewing/Pin.h"
#include "sewing/SeamLinePair.h"
#include "sewing/Tack.h"

#include <QString>

#include <algorithm>
#include <cfloat>

namespace Sartorine {

namespace {

constexpr float kPinColour[3] = {218.0f / 255.0f, 88.0f / 255.0f, 90.0f / 255.0f};
const Vector3 kSelectionColour(1.0f, 1.0f, 0.0f);
const Vector3 kTackColour(104.0f / 255.0f, 79.0f / 255.0f, 1.0f);
const Vector3 kBastingColour(0.0f, 32.0f / 255.0f, 96.0f / 255.0f);
const Vector3 kBasePolylineColour(127.0f / 255.0f, 117.0f / 255.0f, 188.0f / 255.0f);

void Vertex(const Vector3& x) { glVertex3f(x.x, x.y, x.z); }

// The overlay program made current with its offset, or else the polygon
// offset of filled polygons; null when the polygon offset serves.
cwc::glShader* BeginOverlay()
{
    cwc::glShader* program = Drawing().overlayProgram;
    if (program && cwc::GlslAvailable) {
        if (program->linked && program->enabled) {
            // A glUniform call acts on the program in use, so Use has to come before the offset is
            // set.
            program->Use();
            program->SetUniform1f("positionOffset", 0.6f);
        }
        return program;
    }
    if (!program) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -3.0f);
    }
    return nullptr;
}

// Takes what BeginOverlay returned. The offset goes back to 0 before the program is disabled, so
// later drawing with the same program is not shifted.
void EndOverlay(cwc::glShader* program)
{
    if (program) {
        if (program->linked && program->enabled) program->SetUniform1f("positionOffset", 0.0f);
        program->Disable();
        cwc::CheckGLError(__FILE__, __LINE__);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// Gives null when the shared fonts are missing, or when the second one has no font or reports an
// error. The caller has to test the result before drawing text.
Text* LabelFont()
{
    Text* fonts = SharedTextFonts();
    Text* font = fonts ? &fonts[1] : nullptr;
    return font && font->font && !font->HasError() ? font : nullptr;
}

} // namespace

// Kind 1 takes a ratio and prints a percentage: 0.125 becomes 12.5 %. For the other kinds the
// value is printed as kPa unless the unit is 1 or 2, which scale it first: 2.0 with unit 2 becomes
// 15.02 mmHg.
QString ClothController::MapLabelText(int mapKind, int pressureUnit, float value)
{
    if (mapKind == 1) return QStringLiteral("%1 %").arg(double(value) * 100.0, 0, 'f', 1, QLatin1Char(' '));
    const float shown = pressureUnit == 1 ? value * 10.204082f : pressureUnit == 2 ? value * 7.510204f : value;
    const char* unit = pressureUnit == 1 ? "gf/cm2" : pressureUnit == 2 ? "mmHg" : "kPa";
    return QStringLiteral("%1 ").arg(double(shown), 0, 'f', 2) + QLatin1String(unit);
}

// Runs from green at the minimum through yellow at a third of the range to red at the maximum;
// values outside are clamped to the ends. With a range of 0 to 100, 66.5 gives t = 0.665 and w =
// 0.335 / 0.67 = 0.5, so the colour is (1, 0.5, 0). Equal limits give green instead of a division
// by zero.
Vector3 ClothController::MapColour(float value, float minimum, float maximum)
{
    float t = maximum != minimum ? (value - minimum) / (maximum - minimum) : 0.0f;
    t = std::min(1.0f, std::max(0.0f, t));
    if (t <= 0.33f) return Vector3(t / 0.33f, 1.0f, 0.0f);
    const float w = (t - 0.33f) / 0.67f;
    return Vector3(1.0f, 1.0f - w, 0.0f);
}

// Leaves one flag per pattern, at the same index as in patterns. Draw calls this before anything
// else is drawn, because DrawMapDisplay and EmitSelectedParticleMarkers read the flags later in
// the frame. A null pattern, or one without a render shape, counts as hidden.
void ClothController::GatherShownPatterns()
{
    drawShown_.resize(patterns.size());
    for (size_t i = 0; i < patterns.size(); ++i) {
        Pattern* p = patterns[i];
        MatShape* render = p ? p->GetRenderShape() : nullptr;
        drawShown_[i] = render && render->shown;
    }
}

// The extras drawn here run with the lit program already off, whichever
// pass called: the same in both.
void ClothController::DrawWithMatrix(bool outline, void* viewMatrix, bool)
{
    Draw(outline, static_cast<const float*>(viewMatrix));
}

// Goes from the surface outwards: the colour map first, then seams, springs and lines, then points
// and pins, and last the things drawn with the depth test off. A missing or hidden render node
// suppresses all of it. The steps share GL state, so moving one can change its line width, polygon
// mode or depth test.
void ClothController::Draw(bool outline, const float* viewMatrix)
{
    if (!renderNode || !renderNode->shown) return;
    GatherShownPatterns();
    // Modes 5 to 7 are the pressure, strain and fit maps, which need filled triangles. In the
    // other modes polygons are drawn as lines unless a step sets its own mode, as DrawPins does.
    const bool mapMode = displayMode >= 5 && displayMode <= 7;
    const bool simulated = HasSimulationData();

    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_LINE_BIT | GL_POINT_BIT | GL_CURRENT_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, mapMode ? GL_FILL : GL_LINE);
    // Much of what follows lies exactly on the cloth already drawn. GL_LEQUAL lets a fragment of
    // equal depth pass, where GL's default GL_LESS would reject it.
    glDepthFunc(GL_LEQUAL);
    const int units = std::max(1, cwc::TextureUnitCount);
    // GL_TEXTURE_2D is enabled separately for each texture unit, so it has to be switched off on
    // each one. Unit 0 is made active again at the end because later texture calls act on the
    // active unit. The function pointer is null where GLEW did not load it.
    if (units > 1 && glActiveTexture) {
        for (int unit = 0; unit < units; ++unit) {
            glActiveTexture(GLenum(GL_TEXTURE0 + unit));
            glDisable(GL_TEXTURE_2D);
        }
        glActiveTexture(GL_TEXTURE0);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    glDisable(GL_LIGHTING);

    // The sizes must agree exactly, as the values are looked up by vertex number; an array of
    // another length belongs to a different set of vertices.
    if (mapMode && simulated && mapValues.size() == vertexCount) DrawMapDisplay();

    // The ribbons draw in either pass: kept out of the shader pass they were
    // never seen with shaders on, the switch changing nothing.
    if (seamLinesShown)
        for (SeamLinePair* pair : seamLinePairs) {
            if (!pair) continue;
            const bool first = dynamic_cast<Pattern*>(pair->firstLine.OwnerShape) != nullptr;
            const bool second = dynamic_cast<Pattern*>(pair->secondLine.OwnerShape) != nullptr;
            // Equal flags mean that both lines lie on patterns or that neither does. A ribbon is
            // drawn only when exactly one of the two does.
            if (first == second) pair->DrawRibbon(seamTexture.get());
        }

    glPointSize(4.0f);
    if (seamSpringsShown) {
        glLineWidth(1.0f);
        // The pairs' vertex lists are matched when the garment comes into
        // 3D, before any simulation builds the spring table: placed pieces
        // show their threads across the gap they are to close.
        DrawSeamSprings(seamDrawing);
        DrawTacksAndButtons();
    }
    glLineWidth(1.0f);
    DrawBasePolylines();
    glLineWidth(4.0f);

    if (contactPointsShown && simulated) {
        glPushAttrib(GL_POINT_BIT);
        glPointSize(6.0f);
        glBegin(GL_POINTS);
        // The bound is the smallest of the vertex count and the two array lengths, so neither
        // array is read past its end.
        const uint32_t n = std::min<uint32_t>(vertexCount, uint32_t(std::min(positions.size(), constraintKinds.size())));
        for (uint32_t v = 0; v < n; ++v) {
            const int32_t state = constraintKinds[v];
            // Bit 4 is tested first: state 5 is drawn blue, state 1 red, and states such as 0, 2
            // or 3 give no point.
            if (state & 4) glColor3f(0.0f, 0.0f, 1.0f);
            else if (state == 1) glColor3f(1.0f, 0.0f, 0.0f);
            else continue;
            Vertex(positions[v]);
        }
        glEnd();
        glPopAttrib();
    }

    if (fixedPointsShown) DrawPins(&patterns);
    if (outline && simulated) DrawOutlines(viewMatrix);

    const int tool = Drawing().actionMode3D;
    EditingState* editor = Editing();
    if (editor && (tool == 9 || tool == 10 || tool == 11)) DrawShownSeamLines();
    // From here on things are drawn over the cloth even where they lie behind it, unless a step
    // enables the test for itself, as DrawSelectedParticles does. The closing glPopAttrib brings
    // the caller's setting back.
    glDisable(GL_DEPTH_TEST);
    if (editor && (tool == 5 || tool == 9 || tool == 10))
        DrawEditorSeamLines((HeldKeyState & ViewKeyShift) ? 2 : 1, editor);
    // Moved by the gizmo since the build: the flags follow the placement.
    if (!running) MarkCrossedSeams();
    // Reads the crossed flags, so it has to come after MarkCrossedSeams; otherwise the connectors
    // would lag a frame behind the placement.
    DrawCrossedSeamConnectors();

    if (patternNamesShown)
        for (Pattern* p : patterns)
            if (p) p->DrawName3D();

    if (HasSelectedParticles()) DrawSelectedParticles();
    glPopAttrib();
}

// Colours the cloth by region for kind 2 and by vertex value for the other kinds, after labelling
// the picked point. The negative polygon offset pulls the fill towards the eye, so that it wins
// over the surface it coincides with, and stays on until the end of the method.
void ClothController::DrawMapDisplay()
{
    const MapDisplaySettings& map = Drawing().mapDisplay;
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -3.0f);

    // The value under the picked point, over the merged triangle's normal.
    Vector3 picked;
    if (GetPickedPoint(picked)) {
        // The pick names a pattern and a triangle within it, while indices and faceNormals are
        // numbered over the whole garment. The lookup turns one into the other; a negative result
        // means there is no such triangle and no label is drawn.
        const int32_t merged = patterns.GetTriangleIndex(PatternList::MakeKey(pickedPattern, pickedTriangle));
        if (merged >= 0 && uint32_t(merged) < triangleCount && 3 * size_t(merged) + 2 < indices.size()) {
            // The label shows the largest of the three corner values, not a value interpolated at
            // the point: corners of 1.2, 3.4 and 2.0 give 3.4.
            float value = -FLT_MAX;
            for (int k = 0; k < 3; ++k) {
                const uint32_t v = indices[3 * size_t(merged) + size_t(k)];
                if (v < mapValues.size()) value = std::max(value, mapValues[v]);
            }
            const Vector3 normal = size_t(merged) < faceNormals.size() ? faceNormals[size_t(merged)] : Vector3();
            // Moves the text 50 units off the surface along the normal, so that it does not sit in
            // the cloth.
            const Vector3 anchor = picked + normal * 50.0f;
            if (Text* font = LabelFont()) {
                glColor3f(0.0f, 0.0f, 0.0f);
                const float at[3] = {anchor.x, anchor.y, anchor.z};
                font->DrawAt3D(at, MapLabelText(map.mapKind, map.pressureUnit, value).toLocal8Bit().constData());
            }
        }
    }

    auto corner = [&](uint32_t triangle, int k) -> uint32_t { return indices[3 * size_t(triangle) + size_t(k)]; };
    const uint32_t triangles = std::min<uint32_t>(triangleCount, uint32_t(indices.size() / 3));
    if (map.mapKind == 2) {
        auto drawRegion = [&](const FitRegionRow& row, uint32_t r) {
            glBegin(GL_TRIANGLES);
            // Region r owns the entries from starts[r] up to, but not including, starts[r + 1].
            // With starts of 0, 4, 9, region 1 covers entries 4 to 8. The array therefore needs
            // one entry more than there are regions.
            for (uint32_t k = row.starts[r]; k < row.starts[r + 1] && k < row.triangles.size(); ++k) {
                const uint32_t t = row.triangles[k];
                if (t >= triangles) continue;
                for (int c = 0; c < 3; ++c)
                    if (corner(t, c) < positions.size()) Vertex(positions[corner(t, c)]);
            }
            glEnd();
        };
        const float colours[2][3] = {{1.0f, 228.0f / 255.0f, 0.0f}, {254.0f / 255.0f, 17.0f / 255.0f, 0.0f}};
        // Row 0 is drawn in yellow and row 1 in red, so where both cover a triangle the later red
        // one is the one seen.
        for (int row = 0; row < 2; ++row) {
            glColor3fv(colours[row]);
            for (uint32_t r = 0; r < fitRows[row].RegionCount(); ++r) drawRegion(fitRows[row], r);
        }
        // The region under the row's cursor is drawn a second time as green lines. Their offset
        // factor of -2, against -1 for the fill, brings them in front of it, and the push keeps
        // the line mode and offset from reaching later steps.
        if (visitedFitRow >= 0 && visitedFitRow < 2) {
            const FitRegionRow& row = fitRows[visitedFitRow];
            if (row.cursor >= 0 && uint32_t(row.cursor) < row.RegionCount()) {
                glPushAttrib(GL_ALL_ATTRIB_BITS);
                glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
                glEnable(GL_POLYGON_OFFSET_LINE);
                glPolygonOffset(-2.0f, -3.0f);
                glColor3f(138.0f / 255.0f, 232.0f / 255.0f, 0.0f);
                drawRegion(row, uint32_t(row.cursor));
                glPopAttrib();
            }
        }
    } else {
        const bool strain = map.mapKind == 1;
        const float minimum = strain ? map.strainMin : map.pressureMin;
        const float maximum = strain ? map.strainMax : map.pressureMax;
        // One colour per vertex and the shown patterns' corners, into arrays
        // kept between frames, drawn as one vertex-array batch.
        const uint32_t n = std::min<uint32_t>(uint32_t(positions.size()), uint32_t(mapValues.size()));
        drawColours_.resize(n);
        // Colours are worked out for hidden patterns too, so that a vertex keeps the same number
        // in positions and in drawColours_. Hiding happens below, by leaving a pattern's triangles
        // out of the index list.
        for (uint32_t v = 0; v < n; ++v) drawColours_[v] = MapColour(mapValues[v], minimum, maximum);
        drawIndices_.clear();
        for (size_t i = 0; i < patterns.size(); ++i) {
            if (!drawShown_[i]) {
                stAssert(!patterns[i] || patterns[i]->GetRenderShape() != nullptr, "ClothController", 10594);
                continue;
            }
            // The listed numbers refer to the merged triangles, so their corners index positions
            // and drawColours_ directly, with no offset per pattern.
            const PatternList::SolverTriangles* own = GetPatternSolverTriangles(int(i));
            if (!own) continue;
            for (uint32_t t : own->listed) {
                if (t >= triangles) continue;
                const uint32_t a = corner(t, 0), b = corner(t, 1), c = corner(t, 2);
                // A corner at or past n would make glDrawElements read outside the arrays. The
                // whole triangle is dropped, since leaving out a single corner would shift the
                // grouping by threes for all that follow.
                if (a >= n || b >= n || c >= n) continue;
                drawIndices_.insert(drawIndices_.end(), {a, b, c});
            }
        }
        if (!drawIndices_.empty()) {
            // Array pointers and their enables are client state, which glPushAttrib does not save;
            // they need this push of their own. Having at least one index also proves that both
            // arrays have a first element to point at.
            glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
            glEnableClientState(GL_VERTEX_ARRAY);
            glEnableClientState(GL_COLOR_ARRAY);
            glVertexPointer(3, GL_FLOAT, sizeof(Vector3), &positions[0].x);
            glColorPointer(3, GL_FLOAT, sizeof(Vector3), &drawColours_[0].x);
            glDrawElements(GL_TRIANGLES, GLsizei(drawIndices_.size()), GL_UNSIGNED_INT, drawIndices_.data());
            glPopClientAttrib();
        }
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

// There are two sources for the threads. The matched form joins the seam lines' vertex lists on
// the patterns' own vertices and needs no simulation; the other form reads the spring table and
// the merged positions. The caller sets the line width, because GL does not allow it to change
// between glBegin and glEnd.
void ClothController::DrawSeamSprings(bool matched)
{
    glBegin(GL_LINES);
    if (matched) {
        const bool ownColours = Drawing().seamThreadOwnColours;
        for (SeamLinePair* pair : seamLinePairs) {
            if (!pair || !pair->show) continue;
            // Lists of unequal length come from files; the build left such a
            // pair out of the sewing, so it has no springs to show.
            if (!IsPairSewable(pair)) continue;
            const Pattern* sides[2] = {SeamLinePair::OwningPattern(pair->firstLine),
                                       SeamLinePair::OwningPattern(pair->secondLine)};
            if (!sides[0] || !sides[1] || !sides[0]->Mesh3D::vertices || !sides[1]->Mesh3D::vertices) continue;
            if (pair->activate) {
                const Vector3& c = pair->firstLine.Color;
                if (ownColours) glColor4f(c.x, c.y, c.z, 1.0f);
                else glColor4f(1.0f, 0.0f, 0.0f, 1.0f);
            } else {
                glColor4f(1.0f, 1.0f, 1.0f, 0.2f);
            }
            const std::vector<uint32_t>& a = pair->firstLine.MeshVertexIndices;
            const std::vector<uint32_t>& b = pair->secondLine.MeshVertexIndices;
            // Only the first list is counted while both are read at k, which relies on
            // IsPairSewable having turned away lists of unequal length.
            for (size_t k = 0; k < a.size(); ++k) {
                if (a[k] >= sides[0]->Mesh3D::vertexCount || b[k] >= sides[1]->Mesh3D::vertexCount) continue;
                Vertex(sides[0]->Mesh3D::vertices[a[k]]);
                Vertex(sides[1]->Mesh3D::vertices[b[k]]);
            }
        }
    } else {
        glColor3f(1.0f, 0.0f, 0.0f);
        const uint32_t n = std::min<uint32_t>(springCount, uint32_t(springs.size()));
        for (uint32_t s = 0; s < n; ++s) {
            const DeforSartorSpring& spring = springs[s];
            // Kind 5 is drawn whatever its rest length; the length test below concerns kind 3
            // alone.
            if (spring.kind != 3 && spring.kind != 5) continue;
            // A piping's cord, not a seam: the only open seam springs with
            // a length of their own.
            if (spring.kind == 3 && spring.restLength > 0.0f) continue;
            if (spring.vertexA >= positions.size() || spring.vertexB >= positions.size()) continue;
            Vertex(positions[spring.vertexA]);
            Vertex(positions[spring.vertexB]);
        }
    }
    glEnd();
}

// Draw calls this in the seam spring branch, so switching the springs off hides the tacks and
// button heads as well.
void ClothController::DrawTacksAndButtons()
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_LIGHTING);
    for (Basting* basting : bastings) {
        if (!basting) continue;
        BastingDrawStyle style;
        style.colour = dynamic_cast<Tack*>(basting) ? kTackColour : kBastingColour;
        style.selectionColour = kSelectionColour;
        style.opacity = tackOpacity;
        style.lineWidth = basting->selected ? 2.0f : 1.0f;
        style.endPointSize = 7.0f;
        style.showEnds = showTackEnds;
        style.colliders = &colliders;
        basting->Draw3D(style);
    }
    for (Pattern* p : patterns) {
        auto* head = dynamic_cast<ButtonHead*>(p);
        Vector3 normal, axis;
        float tilt = 0.0f;
        if (!head || !head->ComputeSurfaceFrame(normal, axis, tilt)) continue;
        const ParametricPoint& at = head->attachments.front().mainPoint;
        Vector3 point;
        // The attachment is kept as a triangle with weights, not as a position, so the point is
        // worked out again on each call.
        at.pattern->GetPointOnFace3D(&point, uint32_t(at.triangle), at.weights);
        head->DrawMarker3D(point, axis, tilt);
    }
    glPopAttrib();
}

void ClothController::DrawBasePolylines()
{
    // Each polyline is given its own line width; the push keeps those widths from reaching the
    // steps that follow.
    glPushAttrib(GL_LINE_BIT);
    for (ParametricBasePolyline* polyline : basePolylines) {
        if (!polyline) continue;
        if (polyline->selected) polyline->Draw(kSelectionColour, 3.0f);
        else polyline->Draw(kBasePolylineColour, 2.0f);
    }
    glPopAttrib();
}

// An edge is drawn when it has a single face, being a border, or when one of its two faces is
// turned towards the eye and the other away. These edges depend on the view and are picked again
// on each call. The inner shapes and both sides of each seam pair are then added whatever the
// view.
void ClothController::DrawOutlines(const float* view)
{
    glLineWidth(3.0f);
    glColor3f(0.0f, 0.0f, 0.0f);
    // Elements 2, 6 and 10 are the third row of a column-major matrix, which is the view axis in
    // world space. One direction serves for the whole garment, as in a parallel projection;
    // without a matrix it is the z axis.
    const Vector3 eye = view ? Vector3(view[2], view[6], view[10]) : Vector3(0.0f, 0.0f, 1.0f);
    // The edge records are large; their ends and faces are copied into a
    // flat table once per build of the collision edges.
    if (outlineEdgesOf_ != edgeRecords.data() || outlineEdgeCount_ != edgeRecords.size()) {
        // The array's address and length together are the key of the table. Both are stored with
        // the refill, so the next frame with the same array skips it.
        outlineEdgesOf_ = edgeRecords.data();
        outlineEdgeCount_ = edgeRecords.size();
        outlineEdges_.clear();
        for (const InteractiveEdge& edge : edgeRecords) {
            const std::vector<uint32_t>& faces = edge.adjacentTriangles;
            // Edges with no face or with more than two are left out, as the test of two facing
            // sides does not apply to them. A border edge gets UINT32_MAX in place of its second
            // face.
            if (faces.size() != 1 && faces.size() != 2) continue;
            outlineEdges_.push_back({edge.vertex0, edge.vertex1, faces[0], faces.size() == 2 ? faces[1] : UINT32_MAX});
        }
    }
    drawIndices_.clear();
    const size_t vertexLimit = positions.size(), faceLimit = faceNormals.size();
    for (const OutlineEdge& edge : outlineEdges_) {
        if (edge.a >= vertexLimit || edge.b >= vertexLimit) continue;
        bool drawn = edge.g == UINT32_MAX;
        // The product is negative only when the two normals point to opposite sides: 0.5 and -0.2
        // give -0.1 and the edge is drawn, while 0.5 and 0.2 give 0.1 and it is not. A face seen
        // exactly edge-on gives 0 and does not count.
        if (!drawn && edge.f < faceLimit && edge.g < faceLimit)
            drawn = faceNormals[edge.f].Dot(eye) * faceNormals[edge.g].Dot(eye) < 0.0f;
        if (drawn) drawIndices_.insert(drawIndices_.end(), {edge.a, edge.b});
    }
    if (!drawIndices_.empty()) {
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, sizeof(Vector3), &positions[0].x);
        glDrawElements(GL_LINES, GLsizei(drawIndices_.size()), GL_UNSIGNED_INT, drawIndices_.data());
        glPopClientAttrib();
    }
    for (Pattern* p : patterns) {
        if (!p || !p->Mesh3D::vertices) continue;
        const uint32_t n = p->Mesh3D::vertexCount;
        for (const Shape2D* inner : p->innerShapes) {
            if (!inner) continue;
            // One strip runs through all the lines of a shape, so the end of each line is joined
            // to the start of the next.
            glBegin(GL_LINE_STRIP);
            for (const Line* line : inner->Lines)
                if (line)
                    for (uint32_t v : line->meshVertices)
                        if (v < n) Vertex(p->Mesh3D::vertices[v]);
            glEnd();
        }
    }
    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair) continue;
        for (const SeamLine* side : {&pair->firstLine, &pair->secondLine}) {
            const Pattern* p = SeamLinePair::OwningPattern(*side);
            if (!p || !p->Mesh3D::vertices) continue;
            glBegin(GL_LINE_STRIP);
            for (uint32_t v : side->MeshVertexIndices)
                if (v < p->Mesh3D::vertexCount) Vertex(p->Mesh3D::vertices[v]);
            glEnd();
        }
    }
}

void ClothController::DrawShownSeamLines()
{
    for (SeamLinePair* pair : seamLinePairs) {
        if (!pair || !pair->show) continue;
        // An active pair gets 2 and any other 1. DrawEditorSeamLines fills the same parameter from
        // the shift key instead.
        const int state = pair->activate ? 2 : 1;
        pair->firstLine.DrawOnPattern3D(state, true);
        pair->secondLine.DrawOnPattern3D(state, true);
    }
}

// A pair that has been sewn is passed over even if its crossed flag is still set.
void ClothController::DrawCrossedSeamConnectors()
{
    for (SeamLinePair* pair : seamLinePairs)
        if (pair && pair->crossed && !pair->sewn) pair->DrawConnectors3D(SeamLinePair::kCrossedMode);
}

// The caller passes 2 while shift is held and 1 otherwise. Connectors between the two sides appear
// only while the editor is building a seam.
void ClothController::DrawEditorSeamLines(int mode, EditingState* editor)
{
    if (!editor) return;
    const bool building = editor->IsBuildingSeam();
    for (SeamLinePair* pair : editor->SewingSeamPairs()) {
        if (!pair) continue;
        pair->firstLine.DrawOnPattern3D(mode, true);
        pair->secondLine.DrawOnPattern3D(mode, true);
        if (building) pair->DrawConnectors3D(mode);
    }
}

// Lets Draw skip the overlay set-up when nothing is marked. It does not look at visibility; hidden
// patterns are left out later, when the markers are emitted.
bool ClothController::HasSelectedParticles() const
{
    for (const Pattern* p : patterns)
        if (p && !p->selectedParticles.empty()) return true;
    return false;
}

// Has to run between glBegin(GL_QUADS) and glEnd, which DrawSelectedParticles supplies, so nothing
// called from here may change GL state such as line width or polygon mode. A pattern with no entry
// in drawShown_ counts as shown.
void ClothController::EmitSelectedParticleMarkers()
{
    for (size_t i = 0; i < patterns.size(); ++i) {
        Pattern* p = patterns[i];
        if (!p || p->selectedParticles.empty() || (i < drawShown_.size() && !drawShown_[i])) continue;
        p->DrawParticleAreas(p->selectedParticles);
    }
}

void ClothController::DrawSelectedParticles()
{
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_POLYGON_BIT);
    glLineWidth(1.0f);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // Draw has switched the depth test off by now; the markers need it so that cloth in front
    // hides them. The pop at the end switches it off again.
    glEnable(GL_DEPTH_TEST);
    cwc::glShader* program = BeginOverlay();
    glColor4f(0.0f, 0.8f, 0.0f, 0.6f);
    glBegin(GL_QUADS);
    EmitSelectedParticleMarkers();
    glEnd();
    EndOverlay(program);
    glPopAttrib();
}

// Goes through the list twice, first for half-transparent filled cells and then for the points on
// top of them. The overlay stays in force for both passes. Pins whose vertex is negative or past
// the mesh are skipped in each.
void ClothController::DrawPins(PatternList* list)
{
    if (!list) return;
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_POLYGON_BIT | GL_DEPTH_BUFFER_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    cwc::glShader* program = BeginOverlay();
    // The polygon offset pulls the quads nearer than the points drawn after
    // them; quads that wrote depth would hide their own pin's point.
    if (!program) glDepthMask(GL_FALSE);
    glPointSize(5.0f);
    // The first state that applies decides: frozen, inactive, attached, selected, then plain. A
    // pin both attached and selected is thus dark red, not orange.
    auto colourOf = [&](const Pattern& p, const Pin& pin, bool points) {
        const float a = points ? 1.0f : 0.5f;
        if (p.frozen) glColor4f(0.58f, 0.59f, 0.91f, a);
        else if (!p.active) points ? glColor4f(0.58f, 0.59f, 0.91f, 0.6f) : glColor4f(0.0f, 0.0f, 0.8f, 0.2f);
        else if (pin.attached) glColor4f(0.5f, 0.0f, 0.0f, a);
        else if (pin.selected) glColor4f(0.94f, 0.61f, 0.25f, a);
        else glColor4f(kPinColour[0], kPinColour[1], kPinColour[2], a);
    };
    // Asks the render shape directly, because the flags in drawShown_ are numbered by patterns and
    // would not fit another list.
    auto shown = [&](const Pattern& p) {
        const MatShape* render = const_cast<Pattern&>(p).GetRenderShape();
        return render && render->shown;
    };
    for (Pattern* p : *list) {
        if (!p || !shown(*p) || !p->Mesh3D::vertices) continue;
        ForEachPin(*p, [&](Pin& pin) {
            if (pin.vertex < 0 || uint32_t(pin.vertex) >= p->Mesh3D::vertexCount) return;
            colourOf(*p, pin, false);
            // In GL's selection mode the name tells which pin was hit; outside that mode the call
            // has no effect. It is not allowed between glBegin and glEnd, so each cell needs a
            // glBegin of its own, while the points below can share one.
            glLoadName(GLuint(pin.id));
            glLineWidth(1.0f);
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            glEnable(GL_DEPTH_TEST);
            glBegin(GL_QUADS);
            p->DrawVertexCell3D(p->Mesh3D::vertices.get(), unsigned(pin.vertex));
            glEnd();
        });
    }
    glDepthMask(GL_TRUE);
    glBegin(GL_POINTS);
    for (Pattern* p : *list) {
        if (!p || !shown(*p) || !p->Mesh3D::vertices) continue;
        uint32_t backCount = 0;
        // Only display mode 0, the thick one, gives a pin a second point, on the back positions.
        // That array has its own count, so the vertex is checked against it separately.
        const Vector3* back = displayMode == 0 ? p->GetSimulatedPositions(true, backCount) : nullptr;
        ForEachPin(*p, [&](Pin& pin) {
            if (pin.vertex < 0 || uint32_t(pin.vertex) >= p->Mesh3D::vertexCount) return;
            colourOf(*p, pin, true);
            Vertex(p->Mesh3D::vertices[pin.vertex]);
            if (back && uint32_t(pin.vertex) < backCount) Vertex(back[pin.vertex]);
        });
    }
    glEnd();
    EndOverlay(program);
    glPopAttrib();
}

} // namespace Sartorine
