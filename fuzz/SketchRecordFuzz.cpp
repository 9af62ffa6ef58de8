// Sketch records of the garment file (shapes, thumbnail, camera matrix,
// comments and leaders), read into a sketch under construction. A refused
// record leaves the sketch as it was.
#include "FuzzSupport.h"

#include "editor/Comment.h"
#include "editor/SketchEditor.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/Camera.h"

#include <QImage>

using namespace Sartorine;
using namespace VstFuzz;

namespace {

Camera& TheCamera()
{
    static Camera camera;
    return camera;
}

Shape2D* AddShape(SketchEditor& sketch, const std::vector<Vector2>& points)
{
    auto* shape = new Shape2D(points, nullptr, false, false, false);
    sketch.AddChild(shape);
    sketch.shapes.push_back(shape);
    return shape;
}

std::string State(SketchEditor& sketch)
{
    return Written([&](FILE* f) { return sketch.Write(f); });
}

} // namespace

void VstFuzz::WriteSeeds()
{
    QImage picture(5, 3, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    SketchEditor sketch(picture, &TheCamera(), 23);
    sketch.AddComment("<b>Collar</b>", -1000.0f, 500.0f, 200.0f, 100.0f, 0.3f, true);
    Comment* note = sketch.AddComment("hem", 200.0f, -100.0f, 240.0f, 80.0f, 0.7f, true);
    AddShape(sketch, {{-500, -500}, {-400, -450}, {-300, -520}});
    Shape2D* leader = AddShape(sketch, {{300, -200}, {200, -200}, {-200, -900}});
    leader->IsCommentLeader = true;
    leader->Comment = note;
    Seed("rich-241", Versioned(241, State(sketch)));
    SketchEditor blank(QImage(), &TheCamera(), 23);
    Seed("blank-241", Versioned(241, State(blank)));
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        SketchEditor sketch(QImage(), &TheCamera(), 23);
        AddShape(sketch, {{0, 0}, {10, 10}});
        CheckVersionedRecord(
            data, size, [&](FILE* f, unsigned version) { return sketch.Read(f, version, &TheCamera()); },
            [&] { return State(sketch); }, "a refused sketch record changed the sketch");
    }
    EndInput();
    return 0;
}
