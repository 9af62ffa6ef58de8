// One frame of the 3D view: the scene, the ground grid and the end of the
// frame handshake with the tick.
#include <GL/glew.h>

#include "view/View3D.h"
#include "view/ViewShared.h"

#include "cloth/ClothController.h"
#include "cloth/solver/SolverThreads.h"
#include "core/StoreHooks.h"
#include "core/frame/AvatarWindowAction.h"
#include "editor/GarmentStore.h"
#include "editor/SketchEditor.h"
#include "scene/DrawContext.h"
#include "avatar/AnimationController.h"
#include "graphics/Text.h"
#include "pattern/pieces/Pattern.h"
#include "scene/Camera.h"
#include "view/ViewSession.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Sartorine {

namespace {

constexpr float kGridHalf = 1500.0f;
constexpr float kGridStep = 100.0f;
// 3000 / 100 gives 31 positions from -1500 to 1500; without the one at 0, where the axis goes, 30
// remain. A change to the half size or the step has to be carried over here, since the vertex
// array is sized by it.
constexpr int kGridLines = 30; // each way, the middle one left out

// The grid's lines along x, then along z, then the two axes: built once.
struct GridLines {
    // Two directions of 30 lines and 2 axes, two ends each: 124 vertices.
    float vertices[(2 * kGridLines + 2) * 2][3];
    GridLines()
    {
        int n = 0;
        for (int batch = 0; batch < 2; ++batch)
            for (int i = 0; i <= kGridLines; ++i) {
                // i = 15 lies at 0, where the axis is drawn in its own colour.
                if (i == kGridLines / 2) continue;
                const float c = float(i) * kGridStep - kGridHalf;
                for (float end : {-kGridHalf, kGridHalf}) {
                    float* v = vertices[n++];
                    v[0] = batch == 0 ? end : c;
                    v[1] = 0.0f;
                    v[2] = batch == 0 ? c : end;
                }
            }
        const float axes[4][3] = {
            {-kGridHalf, 0, 0}, {kGridHalf, 0, 0}, {0, 0, -kGridHalf}, {0, 0, kGridHalf}};
        for (const auto& a : axes) {
            float* v = vertices[n++];
            v[0] = a[0], v[1] = a[1], v[2] = a[2];
        }
    }
    // The 120 vertices before the axes: the count of the first draw call and the start of the
    // second.
    static constexpr int kGridVertices = 2 * kGridLines * 2;
};

constexpr int kHudFont = 1;
// kPa to gf/cm2 and to mmHg.
constexpr float kUnitFactors[3] = {1.0f, 10.204082f, 7.510204f};
constexpr float kLegendLeft = 110.0f; // from the viewport's right edge
constexpr float kLegendDown = 240.0f; // from its top edge

const GridLines& Grid()
{
    // Static, because OpenGL is handed a pointer to these vertices and not a copy.
    static const GridLines grid;
    return grid;
}

} // namespace

void View3D::Draw(float width, float height)
{
    // Leaves frameDrawn as it was and keeps the solver's threads, as no frame was made.
    if (!IsDrawingEnabled()) return;
    // Restores attributes but not matrices, so the grid and the HUD push and pop theirs
    // themselves.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    SetDefaultGLState();
    // An active action draws the scene in place of RenderScene, and its own overlay after it; the
    // grid, the sketch overlay and the HUD follow in both cases.
    if (currentAction) {
        currentAction->DrawScene(this, int(width), int(height));
        currentAction->DrawOverlay();
    } else {
        RenderScene(unsigned(width), unsigned(height), stereo);
    }
    if (showGrid) DrawGroundGrid();
    DrawSketchOverlay(int(width), int(height));
    DrawHud();
    glPopAttrib();
    frameDrawn = true;
    // The frame's step and copies are done: the solver's threads would
    // otherwise spin on through the rasterizing.
    ReleaseSolverThreads();
}

void View3D::DrawSketchOverlay(int width, int height)
{
    if (Drawing().workMode != ViewShared::kSketchWorkMode) return;
    GarmentStore* store = DocumentStore();
    // The current sketch editor may be missing or of another type; the cast then gives null and
    // nothing is drawn.
    auto* layer = store ? dynamic_cast<SketchEditor*>(store->CurrentSketchEditor()) : nullptr;
    if (layer) layer->DrawOverlay(width, height);
}

void View3D::DrawGroundGrid()
{
    const GridLines& grid = Grid();
    glPushAttrib(GL_CURRENT_BIT | GL_POINT_BIT | GL_LINE_BIT | GL_ENABLE_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glDisable(GL_LIGHTING);
    glDisable(GL_LINE_SMOOTH);
    glDisable(GL_TEXTURE_2D);
    // The scene's programs stay off the grid.
    glUseProgram(0);
    // With a buffer bound, glVertexPointer would read the address as an offset into that buffer.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, grid.vertices);
    glLineWidth(1.0f);
    glColor4f(gridGrey / 255.0f, gridGrey / 255.0f, gridGrey / 255.0f, gridAlpha / 255.0f);
    glDrawArrays(GL_LINES, 0, GridLines::kGridVertices);
    glColor4f(axisGrey / 255.0f, axisGrey / 255.0f, axisGrey / 255.0f, axisAlpha / 255.0f);
    glDrawArrays(GL_LINES, GridLines::kGridVertices, 4);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
}

void View3D::FormatLegendValues(const MapDisplaySettings& map, const char* unit,
                                char (&values)[3][kHudTextSize])
{
    const bool pressure = map.mapKind == 0;
    const float top = pressure ? map.pressureMax : map.strainMax * 100.0f;
    const float bottom = pressure ? map.pressureMin : map.strainMin * 100.0f;
    const float middle = (top + bottom) * 0.5f;
    const float shown[3] = {top, middle, bottom};
    // Any unit other than 0 or 1 takes the last factor: 10 kPa is shown as 102.04 for unit 1 and
    // as 75.10 for unit 2. The unit's name comes from the caller and has to match.
    const int unitIndex = map.pressureUnit == 0 || map.pressureUnit == 1 ? map.pressureUnit : 2;
    for (int i = 0; i < 3; ++i) {
        if (pressure)
            std::snprintf(values[i], kHudTextSize, "%.2f %s",
                          double(shown[i] * kUnitFactors[unitIndex]), unit);
        else
            std::snprintf(values[i], kHudTextSize, "%.1f%%", double(shown[i]));
    }
}

void View3D::FormatFitTexts(const FitStatistics& fit, char (&texts)[4][kHudTextSize])
{
    // Coverage is a fraction, so 0.125 reads 12.5%.
    std::snprintf(texts[0], kHudTextSize, "%.1f%% Area Coverage", double(fit.tight * 100.0f));
    std::snprintf(texts[1], kHudTextSize, "%d Spots", fit.tightSpots);
    std::snprintf(texts[2], kHudTextSize, "%.1f%% Area Coverage", double(fit.cantWear * 100.0f));
    std::snprintf(texts[3], kHudTextSize, "%d Spots", fit.cantWearSpots);
}

View3D::FitStatistics View3D::FitStatisticsOf(const ClothController& cloth)
{
    const ClothController::FitRegionRow* rows = cloth.fitRows;
    // Filled by position: both area fractions first, then both region counts, with row 0 before
    // row 1 in each pair. The field order of FitStatistics must stay the same.
    return {rows[0].areaFraction, rows[1].areaFraction, int(rows[0].RegionCount()),
            int(rows[1].RegionCount())};
}

// Lays the legend out around its own origin, the bar's foot, then moves that origin into the view.
// The translation stays on the modelview matrix, which DrawHud pushes before and pops after.
// Without a font the bar is still drawn, only its texts are left out.
void View3D::DrawLegend(int width, int height, Text* font, const FitStatistics& fitStatistics)
{
    const MapDisplaySettings& map = Drawing().mapDisplay;
    const bool fit = map.mapKind == 2;
    // Labels left of the bar end this far before it; the legend keeps this
    // far inside the view.
    constexpr float kLabelGap = 4.0f;
    constexpr float kMargin = 5.0f;
    struct Line {
        float x, y;
        const char* text;
        bool label; // left of the bar
    };
    // The fit legend uses all six entries, the pressure and strain legends three.
    Line lines[6];
    int count = 0;
    if (fit) {
        FormatFitTexts(fitStatistics, fitTexts);
        lines[count++] = {-70, 150, "Tight", true};
        lines[count++] = {5, 150, fitTexts[0], false};
        lines[count++] = {5, 135, fitTexts[1], false};
        lines[count++] = {-100, 210, "Can't Wear", true};
        lines[count++] = {5, 210, fitTexts[2], false};
        lines[count++] = {5, 195, fitTexts[3], false};
    } else {
        // The unit's text is fetched again only when the unit changes, not on every frame.
        if (unitTextFor != map.pressureUnit) {
            unitTextFor = map.pressureUnit;
            std::snprintf(unitText, sizeof unitText, "%s",
                          Drawing().GetPressureUnitText().toLatin1().constData());
        }
        FormatLegendValues(map, unitText, legendTexts);
        // Values stand at heights 200, 100 and 0, the top, middle and foot of the bar.
        for (int i = 0; i < 3; ++i) lines[count++] = {40, 200.0f - 100.0f * float(i), legendTexts[i], false};
    }

    // The texts measured in the font they are drawn with: a label ends before
    // the bar, and the whole legend moves in from the right edge as far as its
    // widest text needs (up from the bottom in a short view), its left edge
    // and top kept in view.
    const float barLeft = fit ? -40.0f : 0.0f, barRight = fit ? 0.0f : 30.0f;
    float left = barLeft, right = barRight;
    for (int i = 0; i < count; ++i) {
        Line& line = lines[i];
        const float advance = font ? font->Advance(line.text) : 0.0f;
        // Only moves a label further left: one at -70 with an advance of 50 goes to -40 - 4 - 50 =
        // -94, with an advance of 20 it stays.
        if (line.label) line.x = std::min(line.x, barLeft - kLabelGap - advance);
        left = std::min(left, line.x);
        right = std::max(right, line.x + advance);
    }
    const float descent = font ? font->Descent() : 0.0f;
    const float bottom = fit ? 135.0f - descent : -descent, top = fit ? 220.0f : 200.0f;
    float x = float(width) - kLegendLeft, y = float(height) - kLegendDown;
    // In a view 800 wide with right = 130, x starts at 690 and moves to 800 - 5 - 130 = 665. The
    // left limit is applied last, so in a view too narrow for both the left edge stays visible.
    x = std::max(std::min(x, float(width) - kMargin - right), kMargin - left);
    // Here the top limit is applied last: in a view 200 high a bar of 200 gets y = 0, even though
    // the bottom margin asks for more.
    y = std::min(std::max(y, kMargin - bottom), float(height) - top);

    // Whole pixels, so the swatches cover the same ones at any size.
    glTranslatef(std::floor(x), std::floor(y), 0.0f);
    glBegin(GL_QUADS);
    if (fit) {
        // The yellow square belongs to the Tight texts at 150 and 135, the red one above it to the
        // Can't Wear texts at 210 and 195.
        glColor3f(1.0f, 228.0f / 255.0f, 0.0f);
        glVertex2f(-40, 120), glVertex2f(0, 120), glVertex2f(0, 160), glVertex2f(-40, 160);
        glColor3f(254.0f / 255.0f, 17.0f / 255.0f, 0.0f);
        glVertex2f(-40, 180), glVertex2f(0, 180), glVertex2f(0, 220), glVertex2f(-40, 220);
    } else {
        // A third of the bar's height of 200: green blends to yellow below it, yellow to red
        // above. The first two vertices of the upper quad keep the yellow set before them, so the
        // halves meet without a seam.
        const float yellow = 66.666664f;
        glColor3f(0, 1, 0), glVertex2f(0, 0), glVertex2f(30, 0);
        glColor3f(1, 1, 0), glVertex2f(30, yellow), glVertex2f(0, yellow);
        glVertex2f(0, yellow), glVertex2f(30, yellow);
        glColor3f(1, 0, 0), glVertex2f(30, 200), glVertex2f(0, 200);
    }
    glEnd();
    if (!font) return;
    glColor3f(0.0f, 0.0f, 0.0f);
    for (int i = 0; i < count; ++i) {
        const float at[2] = {lines[i].x, lines[i].y};
        font->DrawAt2D(at, lines[i].text);
    }
}

void View3D::DrawHud()
{
    // Returns before anything is pushed, so the pops at the end stay balanced.
    if (!camera) return;
    const int* viewport = camera->viewport;
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    // Over the scene whatever its depth.
    glDisable(GL_DEPTH_TEST);
    glUseProgram(0);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // One unit is one pixel, counted from the window's corner and not the viewport's.
    glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3],
            -1000.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    Text& font = SharedTextFonts()[kHudFont];
    // A font that is missing or has failed silences the texts here and reaches DrawLegend as null.
    const bool text = font.font && !font.HasError();
    const auto write = [&](float x, float y, const char* line) {
        if (!text) return;
        const float at[2] = {x, y};
        font.DrawAt2D(at, line);
    };
    // In animation mode the lines move up by 20, which frees the row at 10 for the remaining time
    // shown while recording.
    const bool animation = Drawing().workMode == ViewShared::kAnimationWorkMode;
    ViewSession* session = Session();
    ClothController* cloth = session ? session->CurrentCloth() : nullptr;
    glColor3f(0.0f, 0.0f, 0.0f);
    if (showFrameRate) {
        if (cloth) {
            std::snprintf(polyText, sizeof polyText, "Poly Count: %u tris, %u verts",
                          cloth->GetPatternTriangleCount(),
                          cloth->GetVertexCount());
            write(10.0f, animation ? 50.0f : 30.0f, polyText);
        }
        write(10.0f, animation ? 30.0f : 10.0f, speedText);
    }
    if (animation && session && session->MainAnimation().recording)
        write(10.0f, 10.0f, remainingTimeText);

    // Without a cloth the mode is 0, outside 5 to 7, so the cloth is dereferenced below only when
    // there is one.
    const int mode = cloth ? cloth->DisplayMode() : 0;
    if (mode >= 5 && mode <= 7)
        DrawLegend(viewport[2], viewport[3], text ? &font : nullptr, FitStatisticsOf(*cloth));

    // Each matrix stack is popped under its own mode; the pop of the attributes doesn't bring the
    // matrices back.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

} // namespace Sartorine
