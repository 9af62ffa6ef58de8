/*
 * Turns the current garment, avatar and seams into data that a test can read from outside the
 * process. Describe fills a JSON object with screen positions and states, using the cameras of the
 * 2D and 3D views to project points. It also compares the garment's vertices with a stored
 * baseline to get a mean speed, so its result depends on earlier calls on the same object.
 * WriteShape keeps no state and writes the raw vertices and joints to a text file. Both take the
 * garment's vertices from AppendGarmentPositions, in the order of the cloth controller's patterns.
 */
#include "app/startup/TestReportScene.h"

#include "app/mainwindow/Vestoria.h"
#include "avatar/AnimationController.h"
#include "avatar/Arrangement.h"
#include "avatar/Pan.h"
#include "avatar/SkinController.h"
#include "cloth/ClothController.h"
#include "cloth/PinWalk.h"
#include "core/Matrix3.h"
#include "core/Matrix4.h"
#include "core/frame/View3DBase.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"
#include "sewing/SeamLinePair.h"
#include "scene/Camera.h"
#include "scene/SceneGraph.h"
#include "scene/SimulationProperties.h"
#include "view/QtView2D.h"
#include "view/View3D.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QTextStream>
#include <QWidget>

#include <cmath>
#include <cstdio>

namespace Sartorine {

namespace {

// How far a pattern's faces turn away from the vertical line through the
// middle: each triangle's normal, by its winding, against its horizontal
// direction from that line, weighted by area; 1 all outward, -1 all inward.
double Outwardness(const Pattern& p, const Vector3& middle)
{
    const Vector3* v = p.Mesh3D::vertices.get();
    const int32_t* t = p.GetTriangleIndices();
    const uint32_t n = p.Mesh3D::vertexCount;
    double sum = 0.0, area = 0.0;
    // A mesh without vertices or indices skips the loop and ends up with 0.
    for (uint32_t i = 0; v && t && i < p.GetTriangleCount(); ++i) {
        const int32_t a = t[3 * i], b = t[3 * i + 1], c = t[3 * i + 2];
        // Triangles with a negative index or one past the vertex count are left out, as reading
        // them would run outside the array.
        if (a < 0 || b < 0 || c < 0 || uint32_t(a) >= n || uint32_t(b) >= n || uint32_t(c) >= n) continue;
        // The length of this cross product is twice the triangle's area. The factor two is in both
        // sums and cancels in the division.
        const Vector3 normal = (v[b] - v[a]).Cross(v[c] - v[a]);
        Vector3 out = (v[a] + v[b] + v[c]) * (1.0f / 3.0f) - middle;
        // Without its height the direction is purely horizontal, so a triangle's distance above or
        // below the middle does not count.
        out.y = 0.0f;
        const float length = out.Length(), size = normal.Length();
        // A triangle centred on the vertical line has no outward direction, and a degenerate one
        // no normal; both would add nothing useful or divide by zero.
        if (length <= 0.0f || size <= 0.0f) continue;
        // Dividing by length leaves size times the cosine. A triangle of size 4 facing 60 degrees
        // off outward adds 2, one of size 2 facing straight inward adds -2, and together they give
        // 0 / 6 = 0.
        sum += double(normal.Dot(out) / length);
        area += double(size);
    }
    return area > 0.0 ? sum / area : 0.0;
}

} // namespace

namespace {

// A window point of a camera (y from the bottom) on the screen.
QJsonArray OnScreen(const QWidget* widget, const Camera& camera, const Vector3& at)
{
    const Vector2 w = camera.WorldToWindow(at);
    // Qt counts y from the top, so the height turns it over: in a widget 600 high, a window y of
    // 100 becomes 500. Rounding comes before the shift to global coordinates.
    const QPoint global = widget->mapToGlobal(
        QPoint(int(std::lround(w.x)), int(std::lround(float(widget->height()) - w.y))));
    return QJsonArray{global.x(), global.y()};
}

Vector3 Flat(const Vector2& p) { return Vector3(p.x, p.y, 0.0f); }

ClothController* Garment() { return gLibrary.currentClothController; }

void AppendGarmentPositions(std::vector<Vector3>& out)
{
    out.clear();
    ClothController* cloth = Garment();
    if (!cloth) return;
    // Null patterns and those without vertices are skipped. The speed in Describe pairs vertices
    // by their index here, so the order must stay the same between calls.
    for (Pattern* p : cloth->patterns)
        if (p && p->Mesh3D::vertices)
            out.insert(out.end(), p->Mesh3D::vertices.get(),
                       p->Mesh3D::vertices.get() + p->Mesh3D::vertexCount);
}

} // namespace

// Builds the report section by section. A missing view, camera or widget leaves its section or key
// empty or absent instead of failing, but window itself must not be null.
void TestReportScene::Describe(Vestoria* window, QJsonObject& report)
{
    auto* scene = dynamic_cast<SceneGraph*>(window->GetView3D());
    auto* view2D = dynamic_cast<QtView2D*>(window->GetView2D());
    const Camera* camera3D = scene ? scene->camera : nullptr;
    PatternEditor* editor = view2D ? view2D->Editor() : nullptr;

    QJsonArray points;
    if (camera3D && window->widget3d) {
        const Vector3 eye = camera3D->GetCameraToWorld().GetTranslation();
        for (Arrangement* a : gLibrary.arrangements) {
            // The point is placed on the surface of the bounding volume it names; when no such
            // volume is found, it is left out of the report.
            const Pan* pan = a ? gLibrary.FindByName(a->boundingVolumeName) : nullptr;
            if (!pan) continue;
            // Where the point's disk is drawn, and whether it faces the eye.
            Matrix4 frame;
            // The stored position is a fraction of the surface: a positionX of 0.25 on a perimeter
            // of 400 lies 100 along it.
            pan->GetSurfaceFrame(
                frame, Vector2(a->positionX * pan->GetPerimeter(), a->positionY * pan->height));
            const Vector3 centre = frame.TransformPoint(Vector3(0.0f, 0.0f, a->offset + 1.0f));
            // A second point one unit further along the frame's z axis, minus the centre, gives
            // the normal as a direction without the frame's translation.
            const Vector3 normal = frame.TransformPoint(Vector3(0.0f, 0.0f, a->offset + 2.0f)) - centre;
            QJsonObject o;
            o["name"] = a->name;
            o["shown"] = a->shown;
            o["at"] = OnScreen(window->widget3d, *camera3D, centre);
            // The dot product is positive when the eye is on the side the normal points to; a disk
            // seen exactly edge-on counts as not facing.
            o["facing"] = normal.Dot(eye - centre) > 0.0f;
            points.append(o);
        }
    }
    report["arrangementPoints"] = points;

    QJsonArray patterns;
    if (editor) {
        ClothController* cloth = Garment();
        // The mean of the pieces' bounds centres, in which a small piece weighs as much as a large
        // one. It has to be complete before the second loop, where Outwardness measures each piece
        // against it.
        Vector3 garmentMiddle(0.0f, 0.0f, 0.0f);
        int placed = 0;
        for (Pattern* p : editor->EditedPatterns())
            if (p && p->Mesh3D::vertexCount > 0 && p->Mesh3D::vertices) {
                garmentMiddle += p->GetBoundsCentre3D();
                ++placed;
            }
        if (placed) garmentMiddle = garmentMiddle * (1.0f / float(placed));
        for (Pattern* p : editor->EditedPatterns()) {
            if (!p) continue;
            QJsonObject o;
            o["name"] = p->name;
            o["selected"] = p->IsSelected();
            o["shown3D"] = p->shownIn3D != 0;
            // The piece's part in the drape.
            o["active"] = p->active;
            o["frozen"] = p->frozen;
            o["strengthened"] = p->strengthened != 0;
            o["layer"] = p->GetLayer();
            o["arrangement"] = p->arrangement.name;
            QJsonArray corners;
            if (window->widget2d) {
                const Matrix3 world = p->GetWorldMatrix();
                // One corner per line, taken from its start point; a line without one is skipped,
                // so there can be fewer corners than lines.
                for (Line* line : p->Lines)
                    if (line && line->start)
                        corners.append(OnScreen(
                            window->widget2d, editor->camera,
                            Flat(TransformPoint2D(world, line->start->position))));
            }
            o["corners2D"] = corners;
            // This counts null entries too, while innerShapeDetails leaves them out, so the two
            // can differ.
            o["innerShapes"] = int(p->innerShapes.size());
            // Each inner shape's corners on the screen and whether it is cut
            // (a dart or a hole), to compare a reopened garment's.
            QJsonArray inner;
            for (Shape2D* shape : p->innerShapes) {
                if (!shape) continue;
                QJsonObject s;
                s["hole"] = shape->IsHole;
                QJsonArray at;
                if (window->widget2d) {
                    const Matrix3 shapeWorld = shape->GetWorldMatrix();
                    for (Line* line : shape->Lines)
                        if (line && line->start)
                            at.append(OnScreen(window->widget2d, editor->camera,
                                               Flat(TransformPoint2D(shapeWorld, line->start->position))));
                }
                s["corners2D"] = at;
                inner.append(s);
            }
            o["innerShapeDetails"] = inner;
            const Pattern* twin = p->GetSymmetricTwin();
            o["twin"] = twin ? twin->name : QString();
            o["grainAngle"] = double(p->GetGrainDirection());
            int topstitches = 0;
            // The condition adds 1 or 0, and a null line adds 0.
            for (const ThickParametricLine* line : p->ThickLines)
                topstitches += line && line->Style == ThickParametricLine::Stitch;
            o["topstitches"] = topstitches;
            int pins = 0, attached = 0;
            ForEachPin(*p, [&](const Pin& pin) {
                ++pins;
                attached += pin.attached;
            });
            o["pins"] = pins;
            o["pinsAttached"] = attached;
            // Without a cloth controller or 3D vertices, the keys middle3D and outward are missing
            // from the piece, so a reader has to allow for that.
            const bool simulated = cloth && p->Mesh3D::vertexCount > 0 && p->Mesh3D::vertices;
            if (simulated && camera3D && window->widget3d)
                o["middle3D"] = OnScreen(window->widget3d, *camera3D, p->GetBoundsCentre3D());
            if (simulated) o["outward"] = Outwardness(*p, garmentMiddle);
            patterns.append(o);
        }
        // The list's full size, null entries included; the seams array below can be shorter.
        report["seamPairs"] = int(editor->seamLinePairs.size());
        // Each seam with its warning mark and, per side, its piece and its
        // points at a quarter, half and three quarters of the way on the
        // 2D screen, to pick it as a user would.
        QJsonArray seams;
        for (SeamLinePair* pair : editor->seamLinePairs) {
            if (!pair) continue;
            QJsonObject o;
            o["crossed"] = pair->crossed;
            o["sewn"] = pair->sewn;
            o["activate"] = pair->activate;
            o["selected"] = pair->IsSelected();
            int index = 0;
            for (const SeamLine* side : {&pair->firstLine, &pair->secondLine}) {
                QJsonObject s;
                const Pattern* owner = SeamLinePair::OwningPattern(*side);
                s["piece"] = owner ? owner->name : QString();
                QJsonArray at;
                // A side without an owner shape keeps its place in the seam with an empty point
                // list.
                if (window->widget2d && side->OwnerShape)
                    for (const float f : {0.25f, 0.5f, 0.75f})
                        at.append(OnScreen(window->widget2d, editor->camera,
                                           Flat(TransformPoint2D(side->OwnerShape->GetWorldMatrix(),
                                                                 side->GetPointAt(f)))));
                s["points2D"] = at;
                // The counter is 0 for the first side and 1 for the second, which picks the key.
                o[index++ ? "second" : "first"] = s;
            }
            seams.append(o);
        }
        report["seams"] = seams;
    }
    report["patterns"] = patterns;

    // The avatar's motions by name, and the time they stand at.
    QJsonArray motions;
    // Instances without an animation and those that are not avatar animations are left out.
    for (const AnimationInstance& i : gLibrary.avatarMotion.instances)
        if (i.animation && i.animation->IsAvatarAnimation()) motions.append(i.animation->name);
    report["motions"] = motions;
    report["motionTime"] = double(gLibrary.avatarMotion.currentTime);
    // The friction the cloth's contacts read off the avatar's skin.
    if (const SkinController* skin = gLibrary.avatar.mainSkinController)
        report["skinFriction"] = QJsonObject{{"static", double(skin->staticFriction)},
                                             {"kinetic", double(skin->kineticFriction)}};

    // The mean speed over the time since the previous report.
    std::vector<Vector3> now;
    // From here on the order matters: the baseline of positions, time and steps is replaced
    // together at the end, and the early returns keep all three. Replacing one alone would divide
    // a movement by the wrong time.
    AppendGarmentPositions(now);
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    auto* view3D = dynamic_cast<View3D*>(window->GetView3D());
    const int steps = view3D ? view3D->SimulationSteps() : 0;
    const double stepSeconds = double(gLibrary.SimulationSettings().timeStep);
    // A step count below the last one means that the counting began again. Dropping the positions
    // sends this call into the first branch below, so no speed is taken across the restart.
    if (steps < lastSteps) lastSteps = steps, lastPositions.clear();
    // With no garment, no baseline or a changed vertex count, the vertices cannot be paired. The
    // speed becomes -1 for unknown, and the current positions are stored as the new baseline.
    if (now.empty() || now.size() != lastPositions.size()) {
        meanSpeed = -1.0;
    } else if (ms - lastMs >= 200 && steps > lastSteps && stepSeconds > 0.0) {
        // Mean distance per vertex over simulated time: a mean move of 2 mm in 10 steps of 0.02 s
        // gives 2 / 0.2 = 10 mm per second. The wall clock just sets the shortest interval of 200
        // ms.
        double moved = 0.0;
        for (size_t i = 0; i < now.size(); ++i) moved += double((now[i] - lastPositions[i]).Length());
        meanSpeed = moved / double(now.size()) / (double(steps - lastSteps) * stepSeconds);
    } else if (ms - lastMs >= 200 && steps == lastSteps) {
        // No step since the last report: a garment at rest, or a drape that
        // got no time; either way the last speed still holds.
        report["garmentVertices"] = int(now.size());
        report["meanSpeed"] = meanSpeed;
        // Returning here keeps the old baseline, so movement is still measured from it once steps
        // are made again.
        return;
    } else {
        // Mostly a report that comes too soon. The baseline stays, so short intervals add up: with
        // a call every 50 ms, the fourth one after the baseline can measure again.
        report["garmentVertices"] = int(now.size());
        report["meanSpeed"] = meanSpeed;
        return;
    }
    // After the swap, now holds the old positions, which is why the count below is read from
    // lastPositions.
    lastPositions.swap(now);
    lastMs = ms;
    lastSteps = steps;
    report["garmentVertices"] = int(lastPositions.size());
    report["meanSpeed"] = meanSpeed;
}

bool TestReportScene::WriteShape(const QString& path)
{
    // The text goes to a neighbouring file first, so a reader of path does not see a half-written
    // one.
    QFile file(path + ".part");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return false;
    QTextStream out(&file);
    // Fixed notation with three decimals keeps exponents out of the file and gives the numbers one
    // form.
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(3);
    std::vector<Vector3> garment;
    AppendGarmentPositions(garment);
    // The count comes from AppendGarmentPositions, so the loop below has to skip the same
    // patterns; otherwise the count would not match the lines that follow.
    out << "garment " << garment.size() << '\n';
    // Each with its pattern's index and its place in the 2D window, where
    // that pattern has one per vertex.
    if (ClothController* cloth = Garment()) {
        int index = 0;
        for (Pattern* p : cloth->patterns) {
            if (!p || !p->Mesh3D::vertices) continue;
            // With a different number of 2D positions, the lines carry a default Vector2 instead,
            // which keeps six values on each.
            const bool flat = p->Mesh2D::positions.size() == p->Mesh3D::vertexCount;
            for (uint32_t i = 0; i < p->Mesh3D::vertexCount; ++i) {
                const Vector3& v = p->Mesh3D::vertices[i];
                const Vector2 f = flat ? p->Mesh2D::positions[i] : Vector2();
                out << v.x << ' ' << v.y << ' ' << v.z << ' ' << index << ' ' << f.x << ' ' << f.y
                    << '\n';
            }
            // Skipped patterns do not advance the index, so it numbers the patterns written and
            // can be lower than the place in the controller's list.
            ++index;
        }
    }
    const SkinController* skin = gLibrary.avatar.mainSkinController;
    // Positions and normals must both cover vertexCount; if either is too short, or there is no
    // skin, the section is written as "skin 0".
    const uint32_t count = skin && skin->vertexNormals.size() >= skin->vertexCount &&
                                   skin->positions.size() >= skin->vertexCount
                               ? skin->vertexCount
                               : 0;
    out << "skin " << count << '\n';
    for (uint32_t i = 0; i < count; ++i) {
        const Vector3& p = skin->positions[i];
        const Vector3& n = skin->vertexNormals[i];
        out << p.x << ' ' << p.y << ' ' << p.z << ' ' << n.x << ' ' << n.y << ' ' << n.z << '\n';
    }
    if (skin)
        for (size_t j = 0; j < skin->jointNodes.size() && j < size_t(skin->jointNames.size()); ++j)
            if (Transformer3D* node = skin->jointNodes[j]) {
                const Vector3 at = node->GetPosition();
                out << "joint " << skin->jointNames[int(j)] << ' ' << at.x << ' ' << at.y << ' '
                    << at.z << '\n';
            }
    // The stream has its own buffer, which must reach the file before it is closed and renamed.
    out.flush();
    file.close();
    // Renamed over the old file in one step, as the report is: a remove
    // first left a moment with no file, which a reader took for no avatar.
    return std::rename(QFile::encodeName(file.fileName()).constData(),
                       QFile::encodeName(path).constData()) == 0;
}

} // namespace Sartorine
