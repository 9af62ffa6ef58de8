/*
 * Checks how SketchEditor sets itself up, follows an outside camera, owns its shapes and holds its
 * thumbnail. Each test builds its own sketch, but the camera test also changes the global
 * gLibrary.workMode and has to put it back. The ownership test looks ids up in the global element
 * map, so it can ask about objects after they are deleted.
 */
#include "editor/SketchEditor.h"
#include "pattern/shapes/Shape2D.h"
#include "document/Library.h"
#include "scene/Camera.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

using namespace Sartorine;

// Looks up the id rather than a pointer, so it can be asked about an element that has already been
// destroyed.
bool IsSketchElementAlive(int id) { return ElementIdMap().count(static_cast<unsigned>(id)) != 0; }

TEST(SketchEditor, NewBlankSketchDefaults)
{
    QImage blank(4, 3, QImage::Format_ARGB32);
    blank.fill(Qt::white);
    SketchEditor sketch(blank, nullptr, 24);
    EXPECT_EQ(sketch.name, QString("Sketch_%1").arg(sketch.id));
    EXPECT_EQ(sketch.kind, KindSketchEditor);
    EXPECT_EQ(sketch.toolMode, 24);
    // The saved mode is 23 although the constructor was given 24, so it does not follow the
    // argument.
    EXPECT_EQ(sketch.savedToolMode, 23);
    EXPECT_EQ(sketch.cameraMatrix, Matrix4::Identity());
    EXPECT_EQ(sketch.camera3D, nullptr);
    EXPECT_EQ(sketch.camera.projectionMode, ProjectionOrthoKeepHeight);
    EXPECT_FLOAT_EQ(sketch.camera.halfHeight, 1500.0f);
    EXPECT_FLOAT_EQ(sketch.camera.halfWidth, 1500.0f); // square default viewport
    EXPECT_EQ(sketch.thumbnail.size(), blank.size());
    // A copy: painting the caller's image leaves the thumbnail as it was.
    blank.fill(Qt::black);
    EXPECT_EQ(sketch.thumbnail.pixel(0, 0), QColor(Qt::white).rgba());
}

// The sketch keeps the placement of the camera it was drawn with and puts the
// camera back there when it is shown in sketch mode, however the user orbited.
TEST(SketchEditor, ShowingInSketchModeRestoresTheCameraPlacement)
{
    Camera camera3D;
    camera3D.viewport[2] = 800;
    camera3D.viewport[3] = 600;
    camera3D.SetEyePosition(Vector3(0.0f, 920.0f, 3000.0f));
    // Copied by value after the eye is placed, so the later rotations of camera3D do not alter it.
    const Matrix4 drawnOn = camera3D.localMatrix;
    SketchEditor sketch(QImage(), &camera3D, 23);
    EXPECT_EQ(sketch.cameraMatrix, drawnOn);
    EXPECT_EQ(sketch.camera.viewport[2], 800);
    EXPECT_EQ(sketch.camera.viewport[3], 600);
    EXPECT_FLOAT_EQ(sketch.camera.halfHeight, 1500.0f);
    // Half width is half height times the viewport's aspect: 1500 * 800 / 600 = 2000.
    EXPECT_FLOAT_EQ(sketch.camera.halfWidth, 2000.0f);

    const int savedMode = gLibrary.workMode;
    struct Case {
        int workMode;
        bool restored;
    } cases[] = {{1, false}, {2, true}};
    // The order matters: mode 1 leaves the camera turned, so by the time mode 2 selects the sketch
    // two rotations have piled up, and both must be undone to match drawnOn.
    for (const Case& c : cases) {
        gLibrary.workMode = c.workMode;
        camera3D.RotateAroundPoint(0.5f, Vector3(), Vector3(0.0f, 1.0f, 0.0f));
        const Matrix4 orbited = camera3D.localMatrix;
        sketch.Select();
        EXPECT_TRUE(sketch.IsSelected());
        EXPECT_EQ(camera3D.localMatrix, c.restored ? drawnOn : orbited) << c.workMode;
        sketch.Deselect();
        EXPECT_FALSE(sketch.IsSelected());
    }
    // Showing again changes nothing and leaves the camera clean.
    sketch.Show(false);
    sketch.Show(false);
    EXPECT_EQ(camera3D.localMatrix, drawnOn);
    EXPECT_FALSE(camera3D.localChanged);
    gLibrary.workMode = savedMode;
}

// Drawn shapes are only the node's children, read ones are in the owning
// list too; each is deleted once with the sketch.
TEST(SketchEditor, DestroyingTheSketchReleasesEveryShapeOnce)
{
    auto* sketch = new SketchEditor(QImage(), nullptr, 23);
    auto* drawn = new Shape2D;
    auto* read = new Shape2D;
    auto* copied = new Shape2D;
    sketch->AddChild(drawn);
    sketch->AddChild(read);
    sketch->allShapes.push_back(read);
    sketch->shapes.push_back(drawn);
    sketch->shapes.push_back(read);
    sketch->clipboard.push_back(copied);
    sketch->previewShapes.push_back(drawn);
    // The ids are read before the delete, because the pointers dangle afterwards. The copied shape
    // was never added as a child, so only the clipboard list leads the sketch to it.
    const int ids[] = {drawn->id, read->id, copied->id, sketch->id};
    delete sketch;
    for (int id : ids) EXPECT_FALSE(IsSketchElementAlive(id));
}

TEST(SketchEditor, DeselectAllClearsOnlyTheCurrentShapes)
{
    SketchEditor sketch(QImage(), nullptr, 23);
    auto* current = new Shape2D;
    auto* former = new Shape2D;
    sketch.AddChild(current);
    sketch.AddChild(former);
    // Both shapes are children of the sketch, but only this one is listed in shapes, which is what
    // DeselectAll is expected to go by.
    sketch.shapes.push_back(current);
    current->Select();
    former->Select();
    sketch.DeselectAll();
    EXPECT_FALSE(current->IsSelected());
    EXPECT_TRUE(former->IsSelected());
}

TEST(SketchEditor, SetThumbnailKeepsACopyAndDropsTheFileBytes)
{
    SketchEditor sketch(QImage(), nullptr, 23);
    // Filled beforehand so that finding the buffer empty after SetThumbnail shows it was cleared.
    sketch.pixelBuffer = QByteArray(16, '\x7f');
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(Qt::red);
    sketch.SetThumbnail(picture);
    picture.fill(Qt::blue);
    EXPECT_TRUE(sketch.pixelBuffer.isEmpty());
    EXPECT_EQ(sketch.thumbnail.pixel(50, 50), QColor(Qt::red).rgba());
}

} // namespace
