// COLLADA documents for the reader's tests, its benchmark and its fuzz
// seeds: the program's document writers (models/ColladaText.h), and a
// skinned tube body of any size (a joint chain up its axis, up to four
// influences per vertex, two textured materials, a matrix animation on every
// joint) whose data the tests keep to check what the reader made of it.
#pragma once

#include "models/ColladaText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace VstTest {

// The document writers the program's data tool uses too.
using namespace Sartorine::ColladaText;

// The skinned tube: rings x segments vertices up +Y (document units), a
// chain of joints J0 .. J(n-1) evenly up the height, each vertex weighted to
// the nearest joints.
struct ColladaBody {
    struct Influence {
        int joint;
        float weight;
    };

    // rings must be at least 2, since heights and v coordinates divide by rings - 1. Weights,
    // called from the body, reads the members height and joints, which the initialiser list has
    // set by then.
    ColladaBody(int rings, int segments, int jointCount, int influenceCount, int keyCount, float height = 1.7f,
                float radius = 0.15f)
        : rings(rings), segments(segments), joints(jointCount), keys(keyCount), height(height)
    {
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < segments; ++s) {
                // No vertex column is doubled at the seam: s stops one short of the full turn, so
                // vertex (r, s) has index r * segments + s.
                const float a = 6.2831853f * float(s) / float(segments);
                const float y = height * float(r) / float(rings - 1);
                positions.insert(positions.end(), {radius * std::cos(a), y, radius * std::sin(a)});
                normals.insert(normals.end(), {std::cos(a), 0.0f, std::sin(a)});
                uvs.insert(uvs.end(), {float(s) / float(segments), float(r) / float(rings - 1)});
                influences.push_back(Weights(y, influenceCount));
            }
        for (int r = 0; r + 1 < rings; ++r)
            for (int s = 0; s < segments; ++s) {
                // The modulo closes the ring: with 8 segments, r = 0 and s = 7 give a = 7, b = 0,
                // c = 15, d = 8, so the triangles are (7, 15, 0) and (0, 15, 8). This order faces
                // them outward, as the normals do.
                const int a = r * segments + s, b = r * segments + (s + 1) % segments;
                const int c = a + segments, d = b + segments;
                // The split is by whole rows of quads: 6 rings have 5 rows, of which 0 and 1 go to
                // lower and 2 to 4 to upper. With 2 rings lower stays empty.
                auto& list = r < (rings - 1) / 2 ? lower : upper;
                list.insert(list.end(), {a, c, b, b, c, d});
            }
    }

    // The last joint stands one step below the top: height 1.7 with 4 joints gives 0, 0.425, 0.85
    // and 1.275.
    float JointHeight(int j) const { return height * float(j) / float(joints); }

    // Up to n joints nearest to y, weights falling with the distance, summing to 1.
    std::vector<Influence> Weights(float y, int n) const
    {
        std::vector<Influence> out;
        const float step = height / float(joints);
        // The joint at or below y, clamped because y = height would give joints. The window starts
        // n / 2 joints under it and ends at the last joint, so vertices near the top can get fewer
        // than n. With height 4, 4 joints and n = 2, y = 2.5 takes joints 1 and 2, whose raw 0.4
        // and 0.667 become 0.375 and 0.625.
        const int nearest = std::min(joints - 1, std::max(0, int(y / step)));
        for (int j = std::max(0, nearest - n / 2); j < joints && int(out.size()) < n; ++j)
            out.push_back({j, 1.0f / (1.0f + std::fabs(y - JointHeight(j)) / step)});
        float sum = 0.0f;
        for (const Influence& i : out) sum += i.weight;
        for (Influence& i : out) i.weight /= sum;
        return out;
    }

    // The document; texture files are named as given (relative to it). With
    // Z_UP the body is written standing up the document's z axis.
    std::string Text(const std::string& upAxis = "Y_UP", const std::string& textureA = "skinA.png",
                     const std::string& textureB = "skinB.png") const
    {
        const bool zUp = upAxis == "Z_UP";
        // (x, y, z) of the body as the document has it.
        auto axes = [zUp](std::vector<float> v) {
            // Maps (x, y, z) to (x, -z, y), a quarter turn about x without mirroring, so the
            // triangles still face outward. The vector is a copy: positions and normals keep their
            // y-up values.
            if (zUp)
                for (size_t i = 0; i + 2 < v.size(); i += 3) {
                    const float y = v[i + 1];
                    v[i + 1] = -v[i + 2];
                    v[i + 2] = y;
                }
            return v;
        };
        std::ostringstream lib;
        lib.precision(9);
        lib << TexturedMaterial("matA", textureA) << TexturedMaterial("matB", textureB);
        lib << "<library_geometries><geometry id=\"body\" name=\"body\"><mesh>"
            << FloatSource("body-pos", axes(positions), 3) << FloatSource("body-nrm", axes(normals), 3)
            << FloatSource("body-uv", uvs, 2) << "<vertices id=\"body-vtx\"><input semantic=\"POSITION\" "
            << "source=\"#body-pos\"/></vertices>";
        for (int m = 0; m < 2; ++m) {
            const std::vector<int>& list = m == 0 ? lower : upper;
            lib << "<triangles material=\"" << (m == 0 ? "symA" : "symB") << "\" count=\"" << list.size() / 3
                << "\"><input semantic=\"VERTEX\" source=\"#body-vtx\" offset=\"0\"/>"
                << "<input semantic=\"NORMAL\" source=\"#body-nrm\" offset=\"1\"/>"
                << "<input semantic=\"TEXCOORD\" source=\"#body-uv\" offset=\"2\" set=\"0\"/><p>";
            // Each corner needs one index per input offset; positions, normals and uvs run in
            // parallel, so the same index serves all three.
            for (int i : list) lib << i << ' ' << i << ' ' << i << ' ';
            lib << "</p></triangles>";
        }
        lib << "</mesh></geometry></library_geometries>";

        std::vector<std::string> names;
        std::vector<float> inverse, weights;
        for (int j = 0; j < joints; ++j) {
            names.push_back("J" + std::to_string(j));
            // Written row by row, with the translation in the fourth column. It undoes the joint's
            // rest position, so it must match the sum of the node steps below: with height 1.7 and
            // 4 joints, J2 has -0.85 against two steps of 0.425.
            const float m[16] = {1, 0, 0, 0, 0, 1, 0, zUp ? 0.0f : -JointHeight(j), 0, 0, 1, zUp ? -JointHeight(j) : 0.0f,
                                 0, 0, 0, 1};
            inverse.insert(inverse.end(), m, m + 16);
        }
        std::ostringstream vcount, v;
        for (const auto& list : influences) {
            vcount << list.size() << ' ';
            for (const Influence& i : list) {
                // weights.size() is read before the push, so it is the index this weight is about
                // to get. With two influences each, the first vertex writes weight indices 0 and
                // 1, the next 2 and 3.
                v << i.joint << ' ' << weights.size() << ' ';
                weights.push_back(i.weight);
            }
        }
        lib << "<library_controllers><controller id=\"skin\"><skin source=\"#body\">"
            << "<bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</bind_shape_matrix>"
            << NameSource("skin-joints", names) << FloatSource("skin-ibm", inverse, 16)
            << FloatSource("skin-w", weights, 1)
            << "<joints><input semantic=\"JOINT\" source=\"#skin-joints\"/>"
            << "<input semantic=\"INV_BIND_MATRIX\" source=\"#skin-ibm\"/></joints>"
            << "<vertex_weights count=\"" << influences.size() << "\">"
            << "<input semantic=\"JOINT\" source=\"#skin-joints\" offset=\"0\"/>"
            << "<input semantic=\"WEIGHT\" source=\"#skin-w\" offset=\"1\"/><vcount>" << vcount.str()
            << "</vcount><v>" << v.str() << "</v></vertex_weights></skin></controller></library_controllers>";

        if (keys > 0) {
            lib << "<library_animations>";
            for (int j = 0; j < joints; ++j) {
                const std::string id = "a" + std::to_string(j);
                std::vector<float> times, matrices;
                const float step = j == 0 ? 0.0f : height / float(joints);
                for (int k = 0; k < keys; ++k) {
                    times.push_back(float(k) / 30.0f);
                    // The phase differs by joint, so the first key is not the rest pose: J0 starts
                    // at angle 0, J1 at 0.3 * sin(1), about 0.25 radians.
                    const float a = 0.3f * std::sin(float(k) * 0.1f + float(j));
                    const float c = std::cos(a), s = std::sin(a);
                    // A key replaces the node's whole matrix, so it repeats the rest offset beside
                    // the rotation. The turn is about the document's z: it bends a Y_UP chain
                    // sideways but twists a Z_UP one about its own length.
                    const float m[16] = {c, -s, 0, 0, s, c, 0, zUp ? 0.0f : step, 0, 0, 1, zUp ? step : 0.0f, 0, 0, 0, 1};
                    matrices.insert(matrices.end(), m, m + 16);
                }
                lib << "<animation id=\"" << id << "\">" << FloatSource(id + "-in", times, 1)
                    << FloatSource(id + "-out", matrices, 16) << "<sampler id=\"" << id
                    << "-s\"><input semantic=\"INPUT\" source=\"#" << id << "-in\"/>"
                    << "<input semantic=\"OUTPUT\" source=\"#" << id << "-out\"/></sampler>"
                    << "<channel source=\"#" << id << "-s\" target=\"J" << j << "/transform\"/></animation>";
            }
            lib << "</library_animations>";
        }

        std::ostringstream nodes;
        nodes.precision(9);
        nodes << "<node id=\"Armature\" name=\"Armature\">";
        // Each node is left open so that the next joint nests in it and the steps add up to
        // JointHeight(j); the loop after this one closes them all.
        for (int j = 0; j < joints; ++j) {
            const float step = j == 0 ? 0.0f : height / float(joints);
            nodes << "<node id=\"J" << j << "\" sid=\"J" << j << "\" name=\"J" << j << "\" type=\"JOINT\">"
                  << "<matrix sid=\"transform\">1 0 0 0 0 1 0 " << (zUp ? 0.0f : step) << " 0 0 1 "
                  << (zUp ? step : 0.0f) << " 0 0 0 1</matrix>";
        }
        for (int j = 0; j < joints; ++j) nodes << "</node>";
        nodes << "<node id=\"BodyNode\" name=\"BodyNode\"><instance_controller url=\"#skin\">"
              << "<skeleton>#J0</skeleton><bind_material><technique_common>"
              << "<instance_material symbol=\"symA\" target=\"#matA\"><bind_vertex_input semantic=\"UV0\" "
              << "input_semantic=\"TEXCOORD\" input_set=\"0\"/></instance_material>"
              << "<instance_material symbol=\"symB\" target=\"#matB\"><bind_vertex_input semantic=\"UV0\" "
              << "input_semantic=\"TEXCOORD\" input_set=\"0\"/></instance_material>"
              << "</technique_common></bind_material></instance_controller></node></node>";
        return ColladaDocument(lib.str(), nodes.str(), upAxis);
    }

    int rings, segments, joints, keys;
    float height;
    // One entry per vertex, in the same order as influences: 3, 3 and 2 floats.
    std::vector<float> positions, normals, uvs;
    std::vector<int> lower, upper;
    std::vector<std::vector<Influence>> influences;
};

} // namespace VstTest
