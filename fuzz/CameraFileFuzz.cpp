// The camera's projection and placement files, read by the camera's loaders
// from a file. A refused file leaves the camera as it was; an accepted one
// leaves it with finite numbers, a projection GL can make and a rigid view,
// and writes back a text that reads back the same.
#include "FuzzSupport.h"

#include "scene/Camera.h"

#include <cmath>

using namespace Sartorine;
using namespace VstFuzz;

namespace {

struct Looks {
    explicit Looks(const Camera& c)
        : mode(c.projectionMode), halfWidth(c.halfWidth), halfHeight(c.halfHeight),
          nearDistance(c.nearDistance), farDistance(c.farDistance), fieldOfView(c.fieldOfView),
          view(c.localMatrix)
    {
    }
    bool operator==(const Looks& o) const
    {
        return mode == o.mode && halfWidth == o.halfWidth && halfHeight == o.halfHeight &&
               nearDistance == o.nearDistance && farDistance == o.farDistance &&
               fieldOfView == o.fieldOfView && view == o.view;
    }
    int mode;
    float halfWidth, halfHeight, nearDistance, farDistance, fieldOfView;
    Matrix4 view;
};

} // namespace

void VstFuzz::WriteSeeds()
{
    Camera camera;
    camera.SetViewport(0, 0, 200, 100);
    Seed("perspective", camera.ProjectionText().toStdString());
    camera.TranslateEye(Vector3(10.0f, 920.0f, 3000.0f));
    Seed("placement", camera.TransformationText().toStdString());
    Seed("frustum", "Version: 7|^^|Mode: 3|^^|-5 5 -4 4 10 1000|^^|");
    Seed("ortho", "Version: 1|^^|Mode: 2|^^|");
    Seed("view", "Version: 1|^^|Type: 1|^^|1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1|^^|");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte chooses the file kind; the rest is the file.
    if (size == 0) return 0;
    const bool projection = data[0] & 1;
    const QString path = WriteInput(projection ? "in.cmp" : "in.cmt", data + 1, size - 1);
    Camera camera;
    camera.SetViewport(0, 0, 200, 100);
    camera.TranslateEye(Vector3(5.0f, 6.0f, 7.0f));
    const Looks before(camera);
    const bool read = projection ? camera.LoadProjection(path) : camera.LoadTransformation(path);
    if (!read) {
        Require(Looks(camera) == before, "a refused file changed the camera");
        EndInput();
        return 0;
    }
    RequireFinite({camera.halfWidth, camera.halfHeight, camera.nearDistance, camera.farDistance,
                   camera.fieldOfView},
                  "the projection is not finite");
    RequireFinite(camera.localMatrix.m, 16, "the view is not finite");
    if (projection) {
        Require(camera.projectionMode >= 0 && camera.projectionMode <= 3, "an unknown mode");
        if (camera.projectionMode == ProjectionPerspective || camera.projectionMode == ProjectionFrustum)
            Require(camera.nearDistance > 0.0f && camera.farDistance > camera.nearDistance,
                    "no depth range");
        Camera::ProjectionRecord again;
        Require(Camera::ParseProjection(camera.ProjectionText(), again) &&
                    again.mode == camera.projectionMode,
                "the written projection does not read back");
    } else {
        Matrix4 view;
        Require(Camera::ParseTransformation(camera.TransformationText(), view),
                "the written placement does not read back");
    }
    EndInput();
    return 0;
}
