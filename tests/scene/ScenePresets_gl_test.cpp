// The camera's preset views, stereo eyes and the scene's light presets on a
// real framebuffer: a coloured box seen from each preset's side, the two
// eye images of a card, and a lit sphere against the lighting formula.
#include <GL/glew.h>

#include "scene/Camera.h"
#include "scene/Light.h"
#include "scene/SceneGraph.h"
#include "scene/Transformer3D.h"
#include "support/GLTestContext.h"

#include <GL/glu.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using namespace Sartorine;

constexpr int kSize = 96;

struct Centroid {
    double x = 0, y = 0;
    int count = 0;
};

// Mean GL position (origin lower left) of the pixels not black.
Centroid Drawn(const QImage& image)
{
    Centroid c;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (p.red() + p.green() + p.blue() < 30) continue;
            c.x += x;
            c.y += image.height() - 1 - y;
            ++c.count;
        }
    if (c.count) c.x /= c.count, c.y /= c.count;
    return c;
}

QColor At(const QImage& image, int x, int y) { return image.pixelColor(x, image.height() - 1 - y); }

// The camera's projection and view, then nothing lit and depth-tested.
void BeginView(VstTest::GLTestContext& gl, Camera& c, bool stereo = false, bool leftEye = false)
{
    gl.BeginFrame(Qt::black);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    c.SetViewport(0, 0, gl.Width(), gl.Height());
    c.ApplyProjection(true);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    c.ApplyViewMatrix(stereo, leftEye, true);
}

// Faces +x, -x, +y, -y, +z, -z.
const QColor kFaceColours[6] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::magenta, Qt::cyan};

void DrawBox(float s)
{
    const float corner[8][3] = {{-s, -s, -s}, {s, -s, -s}, {s, s, -s}, {-s, s, -s},
                                {-s, -s, s},  {s, -s, s},  {s, s, s},  {-s, s, s}};
    const int faces[6][4] = {{1, 2, 6, 5}, {0, 4, 7, 3}, {3, 7, 6, 2},
                             {0, 1, 5, 4}, {4, 5, 6, 7}, {0, 3, 2, 1}};
    glBegin(GL_QUADS);
    for (int f = 0; f < 6; ++f) {
        glColor3f(float(kFaceColours[f].redF()), float(kFaceColours[f].greenF()),
                  float(kFaceColours[f].blueF()));
        for (int v : faces[f]) glVertex3fv(corner[v]);
    }
    glEnd();
}

bool SameColour(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 &&
           std::abs(a.blue() - b.blue()) < 8;
}

TEST(ScenePresetsGL, EachPresetViewShowsTheBoxAtTheCentreFromItsSide)
{
    VstTest::GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.MakeCurrent();
    struct Case {
        const char* name;
        void (*apply)(Camera&);
        int face;       // seen at the centre, or at the right of it
        int leftFace;   // seen at the left of the centre
    } cases[] = {
        {"front", [](Camera& c) { c.ResetToDefaultView(3000); }, 4, 4},
        {"back", [](Camera& c) { c.SetBackView(3000); }, 5, 5},
        {"left", [](Camera& c) { c.SetLeftView(3000); }, 0, 0},
        {"right", [](Camera& c) { c.SetRightView(3000); }, 1, 1},
        // Looking at the box's vertical edge: +z to the right, -x to the left.
        {"front right", [](Camera& c) { c.SetFrontRightView(3000); }, 4, 1},
        {"top", [](Camera& c) { c.SetTopView(); }, 2, 2},
        {"bottom", [](Camera& c) { c.SetBottomView(); }, 3, 3},
    };
    for (const Case& k : cases) {
        Camera c;
        k.apply(c);
        BeginView(gl, c);
        DrawBox(300.0f);
        const QImage image = gl.Grab();
        const Centroid drawn = Drawn(image);
        ASSERT_GT(drawn.count, 100) << k.name;
        EXPECT_NEAR(drawn.x, (kSize - 1) / 2.0, 2.0) << k.name;
        EXPECT_NEAR(drawn.y, (kSize - 1) / 2.0, 2.0) << k.name;
        const int mid = kSize / 2;
        EXPECT_TRUE(SameColour(At(image, mid + 4, mid), kFaceColours[k.face])) << k.name;
        EXPECT_TRUE(SameColour(At(image, mid - 5, mid), kFaceColours[k.leftFace])) << k.name;
    }
}

// A card 600 mm ahead: each eye sits 15 mm aside, so the card moves the
// other way by 15 mm at its depth.
TEST(ScenePresetsGL, StereoEyesSeeTheCardShiftedApart)
{
    VstTest::GLTestContext gl(192, 192);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.MakeCurrent();
    Camera c; // at the origin looking along -z
    const float depth = 600.0f;
    const double pixels = 15.0 / (depth * std::tan(20.0 * M_PI / 180.0)) * (192 / 2.0);
    double x[2] = {};
    for (int eye = 0; eye < 2; ++eye) {
        BeginView(gl, c, true, eye == 0);
        glColor3f(1, 1, 1);
        glBegin(GL_QUADS);
        glVertex3f(-20, -20, -depth);
        glVertex3f(20, -20, -depth);
        glVertex3f(20, 20, -depth);
        glVertex3f(-20, 20, -depth);
        glEnd();
        const Centroid drawn = Drawn(gl.Grab());
        ASSERT_GT(drawn.count, 50);
        EXPECT_NEAR(drawn.y, 95.5, 1.0);
        x[eye] = drawn.x;
    }
    EXPECT_NEAR(x[0] - 95.5, pixels, 1.0) << "left eye: the card to the right";
    EXPECT_NEAR(x[1] - 95.5, -pixels, 1.0) << "right eye: the card to the left";
}

// The default material (ambient 0.2, diffuse 0.8, no specular) under the
// preset's directional lights, with no global ambient.
float ExpectedGrey(const std::vector<Light*>& lights, const Vector3& normal)
{
    float sum = 0.0f;
    for (const Light* l : lights) {
        Vector4 d = l->GetPositionOrDirection();
        Vector3 toLight(d.x, d.y, d.z);
        NormalizeVec3(toLight);
        sum += 0.2f * l->ambient[0] + 0.8f * l->diffuse[0] * std::max(0.0f, normal.Dot(toLight));
    }
    return std::min(sum, 1.0f);
}

TEST(ScenePresetsGL, LightPresetsLightTheSphereByTheFormula)
{
    VstTest::GLTestContext gl(kSize, kSize);
    ASSERT_TRUE(gl.IsValid()) << gl.Error().toStdString();
    gl.MakeCurrent();
    SceneGraph scene;
    Camera& c = *scene.camera;
    c.SetEyePosition(Vector3(0, 0, 3000));
    c.SetOrientation(Vector3(0, 1, 0), 0);
    const float radius = 800.0f;
    GLUquadric* sphere = gluNewQuadric();
    gluQuadricNormals(sphere, GLU_SMOOTH);

    // The centre, a point towards the upper right where the second light of
    // both presets falls at a slant, and one near the lower left rim (0.85
    // of the radius) that it barely reaches.
    const int points[3][2] = {
        {kSize / 2, kSize / 2}, {kSize / 2 + 14, kSize / 2 + 9}, {kSize / 2 - 21, kSize / 2 + 21}};
    for (int preset : {0, 1}) {
        scene.SetLightPreset(preset);
        std::vector<Light*> lights;
        for (Transformer* child : scene.root->children)
            if (child && child->kind == KindLight) lights.push_back(static_cast<Light*>(child));
        ASSERT_EQ(lights.size(), 2u);

        BeginView(gl, c);
        const float none[4] = {0, 0, 0, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
        glEnable(GL_LIGHTING);
        glEnable(GL_NORMALIZE);
        for (int i = 0; i < 8; ++i) glDisable(GLenum(GL_LIGHT0 + i));
        for (size_t i = 0; i < lights.size(); ++i) lights[i]->Apply(int(i));
        gluSphere(sphere, radius, 160, 160);
        const QImage image = gl.Grab();

        for (const auto& p : points) {
            // The sphere's normal under the pixel's centre, from the eye ray.
            const Vector2 n = c.WindowToNormalized(Vector2(p[0] + 0.5f, kSize - (p[1] + 0.5f)));
            Vector3 ray = c.WindowToNearPlane(n.x, n.y) - c.GetEyePosition();
            NormalizeVec3(ray);
            const Vector3 eye = c.GetEyePosition();
            const float b = eye.Dot(ray);
            const float t = -b - std::sqrt(b * b - (eye.Dot(eye) - radius * radius));
            Vector3 normal = eye + ray * t;
            NormalizeVec3(normal);
            const float want = ExpectedGrey(lights, normal) * 255.0f;
            const QColor got = At(image, p[0], p[1]);
            EXPECT_NEAR(got.red(), want, 3.0) << "preset " << preset << " at " << p[0] << ", " << p[1];
            EXPECT_EQ(got.red(), got.green());
            EXPECT_EQ(got.red(), got.blue());
        }
    }
    gluDeleteQuadric(sphere);
}

} // namespace
