// The avatar's placement aids in the real 3D window under Xvfb: a 200 mm
// square pattern in front of the camera, an upright round bounding volume to
// its right with a "Front" arrangement point facing the camera. The points
// and volumes are drawn only while shown; a click on the point with the
// pattern selected places the pattern there as one undo step; the reset and
// re-place commands put the pattern back on its point or in front of the
// avatar. Judged in the model and in the painted frames.
#include <GL/glew.h>

#include "support/GarmentSceneWindow.h"

#include "avatar/Arrangement.h"
#include "avatar/Pan.h"
#include "editor/PatternEditor.h"
#include "pattern/curves/Line.h"
#include "pattern/curves/Point.h"
#include "scene/Camera.h"
#include "support/FrameCoverage.h"
#include "undo/UnReChangeClothShape.h"
#include "undo/UnReSelection.h"
#include "undo/UnReSetArrangementPoint.h"
#include "view/QtView3D.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>

#include <cmath>
#include <memory>
#include <vector>

using namespace Sartorine;

namespace {

constexpr int kAidsWidth = 800;
constexpr int kAidsHeight = 600;
// The volume: radius, height and centre (its front faces the camera).
constexpr float kVolumeRadius = 100.0f;
constexpr float kVolumeHeight = 400.0f;
const Vector3 kVolumeAt(320.0f, 0.0f, -300.0f);
constexpr float kPointOffset = 10.0f;

bool IsPointBlue(const QColor& c) { return c.blue() > 180 && c.blue() > c.red() + 80; }
bool IsVolumeGreen(const QColor& c) { return c.green() > c.red() + 25 && c.green() > c.blue() + 10; }

std::vector<Vector3> Vertices3D(const Pattern& p)
{
    return std::vector<Vector3>(p.Mesh3D::vertices.get(), p.Mesh3D::vertices.get() + p.Mesh3D::vertexCount);
}

float LargestGap(const std::vector<Vector3>& a, const std::vector<Vector3>& b)
{
    float gap = a.size() == b.size() ? 0.0f : 1e9f;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) gap = std::max(gap, (a[i] - b[i]).Length());
    return gap;
}

class ArrangementAidsGL : public VstTest::GarmentSceneWindow {
protected:
    void SetUp() override
    {
        GarmentSceneWindow::SetUp();
        keptPans = gLibrary.pans.size();
        keptPoints = gLibrary.arrangements.size();
        pattern = Grid(10, 10, 20.0f, Vector2(-100, -100));
        // Its outline: the grid's four sides.
        const Vector2 corners[4] = {{-100, -100}, {100, -100}, {100, 100}, {-100, 100}};
        for (int k = 0; k < 4; ++k) ends[k] = std::make_unique<Point>(corners[k], false, 0);
        for (int k = 0; k < 4; ++k) {
            sides[k] = std::make_unique<Line>();
            sides[k]->start = ends[k].get();
            sides[k]->end = ends[(k + 1) % 4].get();
            sides[k]->listStart = float(k) / 4.0f;
            sides[k]->listEnd = float(k + 1) / 4.0f;
            pattern->Lines.push_back(sides[k].get());
        }
        volume.name = "Torso";
        volume.radiusX = volume.radiusY = kVolumeRadius;
        volume.height = kVolumeHeight;
        volume.RebuildOutline();
        volume.SetLocalMatrix(Matrix4::Translation(kVolumeAt));
        gLibrary.pans.push_back(&volume);
        front.name = "Front";
        front.boundingVolumeName = "Torso";
        front.offset = kPointOffset;
        gLibrary.arrangements.push_back(&front);
        gLibrary.arrangementPointRadius = 18.0f;

        OpenGarmentWindow(kAidsWidth, kAidsHeight);
        if (HasFatalFailure()) return;
        scene->camera->SetLocalMatrix(InvertRigidMatrix4(
            MakeLookAtMatrix(Vector3(0, 0, 1000), Vector3(), Vector3(0, 1, 0))));
        scene->camera->targetPoint = Vector3();
        Show(form.action_ShowArrangement, false);
        Show(form.action_ShowPan, false);
    }
    void TearDown() override
    {
        if (pattern) pattern->Lines.elements.clear();
        while (gLibrary.pans.size() > keptPans) gLibrary.pans.erase(gLibrary.pans.end() - 1);
        while (gLibrary.arrangements.size() > keptPoints)
            gLibrary.arrangements.erase(gLibrary.arrangements.end() - 1);
        GarmentSceneWindow::TearDown();
    }

    // The display command as the menu runs it: the action's check, then the
    // scene's slot.
    void Show(QAction* action, bool on)
    {
        action->setChecked(on);
        if (action == form.action_ShowArrangement)
            scene->OnShowArrangement();
        else
            scene->OnShowPan();
    }
    // The point's centre on the widget (y from the top).
    QPoint PointPixel() const
    {
        Matrix4 frame;
        volume.GetSurfaceFrame(frame, Vector2(0.0f, 0.0f));
        const Vector3 centre = frame.TransformPoint(Vector3(0.0f, 0.0f, kPointOffset + 1.0f));
        const Vector2 w = scene->camera->WorldToWindow(centre);
        return QPoint(int(std::lround(w.x)), int(std::lround(kAidsHeight - w.y)));
    }
    QPoint PatternPixel() const
    {
        const Vector2 w = scene->camera->WorldToWindow(pattern->GetBoundsCentre3D());
        return QPoint(int(std::lround(w.x)), int(std::lround(kAidsHeight - w.y)));
    }
    void Click(QPoint at)
    {
        Move(at);
        Press(Qt::LeftButton, at);
        Release(Qt::LeftButton, at);
    }
    // Pixels of the colour within the radius of the widget point.
    template <class Test> static int Near(const QImage& image, QPoint at, int radius, Test test)
    {
        int n = 0;
        for (int y = at.y() - radius; y <= at.y() + radius; ++y)
            for (int x = at.x() - radius; x <= at.x() + radius; ++x)
                if (image.valid(x, y) && test(image.pixelColor(x, y))) ++n;
        return n;
    }
    template <class Record> int Count() const
    {
        int n = 0;
        for (UnReFunction* r : editor.undoStack) n += dynamic_cast<Record*>(r) != nullptr;
        return n;
    }
    // Every vertex on the volume's surface widened by the point's offset:
    // wrapped round it, a little deeper the farther from the point.
    void ExpectOnVolume(const char* when) const
    {
        SCOPED_TRACE(when);
        for (const Vector3& v : Vertices3D(*pattern)) {
            const float r = std::hypot(v.x - kVolumeAt.x, v.z - kVolumeAt.z);
            EXPECT_NEAR(r, kVolumeRadius + kPointOffset, 12.0f);
            EXPECT_LT(std::fabs(v.y - kVolumeAt.y), kVolumeHeight / 2);
        }
        EXPECT_GT(pattern->GetBoundsCentre3D().z, kVolumeAt.z) << "on the side facing the camera";
    }

    Pattern* pattern = nullptr;
    std::unique_ptr<Point> ends[4];
    std::unique_ptr<Line> sides[4];
    Pan volume;
    Arrangement front;
    size_t keptPans = 0, keptPoints = 0;
};

} // namespace

TEST_F(ArrangementAidsGL, PointsAndVolumesAreDrawnOnlyWhileShown)
{
    const QPoint point = PointPixel();
    ASSERT_GT(point.x(), 420);
    ASSERT_LT(point.x(), kAidsWidth);
    const Vector2 side = scene->camera->WorldToWindow(kVolumeAt + Vector3(kVolumeRadius * 0.7f, 0, kVolumeRadius * 0.7f));
    const QPoint volumeSide(int(std::lround(side.x)), int(std::lround(kAidsHeight - side.y)));
    struct Case {
        const char* name;
        QAction* action;
        QPoint at;
        bool (*colour)(const QColor&);
        int least;
    } cases[] = {
        {"arrangement points", form.action_ShowArrangement, point, IsPointBlue, 20},
        {"bounding volumes", form.action_ShowPan, volumeSide, IsVolumeGreen, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage hidden = Frame();
        EXPECT_EQ(Near(hidden, c.at, 8, c.colour), 0);
        Show(c.action, true);
        const QImage shown = Frame();
        EXPECT_GE(Near(shown, c.at, 8, c.colour), c.least);
        // What appeared lies about the point, or over the volume.
        const VstTest::Coverage added = VstTest::Compare(shown, hidden);
        EXPECT_GT(added.count, c.least);
        EXPECT_GT(added.left, kAidsWidth / 2);
        Show(c.action, false);
        EXPECT_EQ(Near(Frame(), c.at, 8, c.colour), 0);
    }
}

TEST_F(ArrangementAidsGL, AClickOnAPointPlacesTheSelectedPatternThereAsOneStep)
{
    Show(form.action_ShowArrangement, true);
    const std::vector<Vector3> flat = Vertices3D(*pattern);
    Frame();
    Click(PatternPixel());
    ASSERT_TRUE(pattern->IsSelected());
    ASSERT_EQ(editor.undoStack.size(), 1u);

    Click(PointPixel());
    EXPECT_EQ(pattern->arrangement.name, "Front");
    EXPECT_EQ(pattern->arrangement.boundingVolumeName, "Torso");
    ExpectOnVolume("placed");
    EXPECT_EQ(editor.undoStack.size(), 2u);
    EXPECT_EQ(Count<UnReSetArrangementPoint>(), 1);
    // The garment's picture follows: the pattern is drawn over the point.
    Show(form.action_ShowArrangement, false);
    const QImage with = Frame();
    cloth->renderNode->shown = false;
    const QImage without = Frame();
    cloth->renderNode->shown = true;
    const VstTest::Coverage drawn = VstTest::Compare(with, without);
    EXPECT_NEAR(drawn.x, PointPixel().x(), 25.0);

    editor.Undo();
    EXPECT_LT(LargestGap(Vertices3D(*pattern), flat), 1e-3f) << "one undo puts it back";
    EXPECT_NE(pattern->arrangement.name, "Front");
    editor.Redo();
    ExpectOnVolume("redone");
}

TEST_F(ArrangementAidsGL, ResetThreeDArrangementPutsThePatternBackOnItsPoint)
{
    pattern->Select();
    front.ApplyToSelectedPatterns();
    ASSERT_EQ(pattern->arrangement.name, "Front");
    const std::vector<Vector3> placed = Vertices3D(*pattern);
    // As a drape leaves it: moved off the point.
    for (uint32_t v = 0; v < pattern->Mesh3D::vertexCount; ++v)
        pattern->Mesh3D::vertices[v] = pattern->Mesh3D::vertices[v] + Vector3(0.0f, -60.0f, 40.0f);
    pattern->draped = 1;
    const std::vector<Vector3> moved = Vertices3D(*pattern);
    const size_t steps = editor.undoStack.size();

    scene->OnRearrangeAllPatterns();
    EXPECT_LT(LargestGap(Vertices3D(*pattern), placed), 1e-3f);
    EXPECT_FALSE(pattern->draped);
    EXPECT_EQ(pattern->arrangement.name, "Front");
    EXPECT_EQ(editor.undoStack.size(), steps + 1);
    EXPECT_EQ(Count<UnReChangeClothShape>(), 1);
    editor.Undo();
    EXPECT_LT(LargestGap(Vertices3D(*pattern), moved), 1e-3f) << "one undo brings the drape back";
    // A frozen pattern keeps its place.
    pattern->SetFrozen(true);
    scene->OnRearrangeAllPatterns();
    EXPECT_LT(LargestGap(Vertices3D(*pattern), moved), 1e-3f);
    pattern->SetFrozen(false);
    pattern->SetActive(true);

    // Back to the 2D layout: the point is dropped and the pattern stands
    // flat in front of the avatar.
    scene->OnResetTo2DArrangementForAllPatterns();
    EXPECT_EQ(pattern->arrangement.name, "Arrangement Point");
    EXPECT_TRUE(pattern->arrangement.boundingVolumeName.isEmpty());
    const float depth = gLibrary.avatar.GetBoundingBoxCenter().z + 200.0f;
    for (const Vector3& v : Vertices3D(*pattern)) EXPECT_NEAR(v.z, depth, 1e-3f);
}
