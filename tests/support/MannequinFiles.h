// The generated mannequin as the suites that check it load it: its files in
// the application folder the build writes them into (found from the test
// executable's folder through VST_APP_FOLDER_REL), the body read by the
// COLLADA reader and put into the avatar with the model loader's steps, the
// hair cap hung on its joint by the accessory loader, and a point-in-mesh
// test by ray parity. Header only, on the library and SkinnedBody.
#pragma once

#include "avatar/Avatar.h"
#include "avatar/SkinController.h"
#include "document/AvatarLoading.h"
#include "document/ColladaLoader.h"
#include "document/Library.h"
#include "scene/SceneGraph.h"
#include "scene/Transformer3D.h"
#include "support/NamedNode.h"
#include "support/SkinnedBody.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>

#include <cmath>
#include <vector>

namespace VstTest {

inline QString MannequinFile(const QString& relative)
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/" VST_APP_FOLDER_REL "/") +
                           relative);
}

// Inside a closed mesh: an odd number of crossings along a slanted ray. Every
// triangle's bounds are kept, so that a triangle the ray cannot reach (below
// the point, or off the ray's column over the triangle's heights, by more
// than a margin far above rounding) is passed over.
class MeshInterior {
public:
    MeshInterior(const std::vector<Sartorine::Vector3>& meshPoints, const std::vector<uint32_t>& meshTriangles)
        : points(meshPoints), triangles(meshTriangles)
    {
        using Sartorine::Vector3;
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
            Vector3 lo = points[triangles[t]], hi = lo;
            for (size_t k = 1; k < 3; ++k) {
                const Vector3& q = points[triangles[t + k]];
                lo = Vector3(std::fmin(lo.x, q.x), std::fmin(lo.y, q.y), std::fmin(lo.z, q.z));
                hi = Vector3(std::fmax(hi.x, q.x), std::fmax(hi.y, q.y), std::fmax(hi.z, q.z));
            }
            low.push_back(lo - Vector3(kMargin, kMargin, kMargin));
            high.push_back(hi + Vector3(kMargin, kMargin, kMargin));
        }
    }

    bool Inside(const Sartorine::Vector3& p) const
    {
        using Sartorine::Vector3;
        const Vector3 d(0.013f, 1.0f, 0.007f);
        int crossings = 0;
        for (size_t k = 0; k < low.size(); ++k) {
            // The ray rises in y and drifts up x and z: its stretch over
            // the triangle's heights.
            const float t1 = high[k].y - p.y;
            if (t1 < 0.0f) continue;
            const float t0 = std::fmax(low[k].y - p.y, 0.0f);
            if (p.x + d.x * t1 < low[k].x || p.x + d.x * t0 > high[k].x || p.z + d.z * t1 < low[k].z ||
                p.z + d.z * t0 > high[k].z)
                continue;
            const Vector3 &a = points[triangles[3 * k]], &b = points[triangles[3 * k + 1]],
                          &c = points[triangles[3 * k + 2]];
            const Vector3 e1 = b - a, e2 = c - a, h = d.Cross(e2);
            const float det = e1.Dot(h);
            if (std::fabs(det) < 1e-12f) continue;
            const Vector3 s = p - a;
            const float u = s.Dot(h) / det;
            if (u < 0 || u > 1) continue;
            const Vector3 q = s.Cross(e1);
            const float v = d.Dot(q) / det;
            if (v < 0 || u + v > 1) continue;
            if (e2.Dot(q) / det > 0) ++crossings;
        }
        return crossings % 2 == 1;
    }

private:
    static constexpr float kMargin = 0.5f; // mm
    const std::vector<Sartorine::Vector3>& points;
    const std::vector<uint32_t>& triangles;
    std::vector<Sartorine::Vector3> low, high;
};

class MannequinBody {
public:
    MannequinBody() = default;
    ~MannequinBody() { Unload(); }
    MannequinBody(const MannequinBody&) = delete;
    MannequinBody& operator=(const MannequinBody&) = delete;

    // Read by the COLLADA reader, named after its file and put into the
    // avatar as the model loader does; then every skin follows its joints.
    bool Load()
    {
        using namespace Sartorine;
        ColladaLoader loader;
        model = loader.Load(MannequinFile(QStringLiteral("Model/Avatar/Body/mannequin.dae")), true, 1.0f, false);
        if (!model) return false;
        model->name = QStringLiteral("mannequin");
        PutModelIntoAvatar(model);
        loaded_ = true;
        std::vector<SkinController*> skins;
        CollectSkinControllers(model, skins);
        for (SkinController* s : skins) s->ApplySkinning(true, 0.0f);
        return true;
    }

    // The hair cap through the accessory loader: hung on its joint. The
    // hair node, or null.
    Sartorine::Transformer3D* AttachHair()
    {
        Sartorine::SceneGraph scene; // accessories hang on the avatar, not in it
        Sartorine::LoadAccessory(scene, MannequinFile(QStringLiteral("Model/Avatar/Hair/hair_cap.dae")), 1.0f, false,
                                 0, 1, 2, false, false, false);
        return FindNode(model, QStringLiteral("ST_Hair"));
    }

    void Unload()
    {
        if (loaded_) Sartorine::gLibrary.avatar.Clear();
        loaded_ = false;
        model = nullptr;
    }

    Sartorine::Transformer3D* model = nullptr;

private:
    bool loaded_ = false;
};

} // namespace VstTest
