// The body and hair documents, the BVH motion and the skin texture.
#include "DataFiles.h"

#include "models/ColladaText.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <map>

namespace Makedata {

using namespace Sartorine::ColladaText;

namespace {

// Turns a mannequin into data files: the skinned body, a hair cap and a looping motion as text,
// and the skin tone as a picture. The body document copies the mannequin's vertices, triangles and
// weights, whereas the hair is computed, as an ellipsoid fitted to the skin of the upper head and
// closed into a shell. Joints are written as offsets from their parents, and the same helpers walk
// the joint tree for the COLLADA nodes and the BVH hierarchy. The mannequin is read and not
// changed, and the functions share no state, so they can be called in any order.
constexpr double kPi = 3.14159265358979323846;

// Packs points as x, y, z floats for a COLLADA source. The shift is subtracted in double before
// narrowing; normals are passed without one, since a direction has no origin.
std::vector<float> Flat(const std::vector<Vec>& points, Vec shift = {})
{
    std::vector<float> out;
    out.reserve(points.size() * 3);
    for (const Vec& p : points) out.insert(out.end(), {float(p.x - shift.x), float(p.y - shift.y), float(p.z - shift.z)});
    return out;
}

// Scales before narrowing to float, so 0.25 with a scale of 1000 is written as 250.
std::string Triple(Vec v, double scale = 1.0)
{
    std::string out;
    AppendNumber(out, float(v.x * scale));
    out += ' ';
    AppendNumber(out, float(v.y * scale));
    out += ' ';
    AppendNumber(out, float(v.z * scale));
    return out;
}

// Offset of joint j from its parent (from the world origin for a root).
Vec LocalOffset(const Mannequin& m, size_t j)
{
    const Vec p = m.joints[j].position;
    if (m.joints[j].parent < 0) return p;
    const Vec q = m.joints[size_t(m.joints[j].parent)].position;
    return {p.x - q.x, p.y - q.y, p.z - q.z};
}

// Scans all joints, so children come in index order and a parent may stand after its child in the
// list. Passing -1 gives the roots, which must therefore carry exactly -1 as their parent.
std::vector<size_t> Children(const Mannequin& m, int parent)
{
    std::vector<size_t> out;
    for (size_t j = 0; j < m.joints.size(); ++j)
        if (m.joints[j].parent == parent) out.push_back(j);
    return out;
}

// Writes joint j and, nested inside its node, its whole subtree by calling itself for each child.
// The sid repeats the name because a COLLADA skin finds its joints by sid, so it has to match the
// names BodyDocument lists.
void JointNodes(const Mannequin& m, size_t j, std::string& out)
{
    const std::string& name = m.joints[j].name;
    out += "<node id=\"" + name + "\" sid=\"" + name + "\" name=\"" + name + "\" type=\"JOINT\"><translate sid=\"translate\">" +
           Triple(LocalOffset(m, j)) + "</translate>";
    for (size_t c : Children(m, int(j))) JointNodes(m, c, out);
    out += "</node>";
}

// The inputs share offset 0, so one index per corner picks position, normal and texture coordinate
// together. Those arrays must be equally long and in the same vertex order.
std::string TriangleList(const std::string& material, const std::string& prefix, const std::vector<int>& triangles,
                         bool withTexture)
{
    std::string out = "<triangles material=\"" + material + "\" count=\"";
    AppendNumber(out, triangles.size() / 3);
    out += "\"><input semantic=\"VERTEX\" source=\"#" + prefix + "-vtx\" offset=\"0\"/>"
           "<input semantic=\"NORMAL\" source=\"#" + prefix + "-nrm\" offset=\"0\"/>";
    if (withTexture) out += "<input semantic=\"TEXCOORD\" source=\"#" + prefix + "-uv\" offset=\"0\" set=\"0\"/>";
    out += "<p>";
    AppendNumbers(out, triangles);
    out += "</p></triangles>";
    return out;
}

} // namespace

// Builds the geometry, then the skin that refers to it, then the scene nodes. Joint indices in the
// influences are written unchanged, so names and inverse matrices must stay in the order of
// m.joints, and the influence lists in the order of the positions.
std::string BodyDocument(const Mannequin& m, const std::string& textureFile)
{
    std::string lib = TexturedMaterial("skin", textureFile);
    std::vector<float> uvs;
    for (const auto& uv : m.uvs) uvs.insert(uvs.end(), {float(uv[0]), float(uv[1])});
    lib += "<library_geometries><geometry id=\"bodyShape\" name=\"bodyShape\"><mesh>";
    lib += FloatSource("bodyShape-pos", Flat(m.positions), 3);
    lib += FloatSource("bodyShape-nrm", Flat(m.normals), 3);
    lib += FloatSource("bodyShape-uv", uvs, 2);
    lib += "<vertices id=\"bodyShape-vtx\"><input semantic=\"POSITION\" source=\"#bodyShape-pos\"/></vertices>";
    lib += TriangleList("skinSymbol", "bodyShape", m.triangles, true);
    lib += "</mesh></geometry></library_geometries>";

    // Identity rest rotations: every inverse bind matrix is a translation.
    std::vector<std::string> names;
    std::vector<float> inverse;
    for (const JointDef& j : m.joints) {
        names.push_back(j.name);
        // Written row by row, so the translation stands in the fourth column. A joint at height
        // 1.2 gets -1.2 in entry 7, which takes a vertex from model space into that joint's space.
        const float t[16] = {1, 0, 0, float(-j.position.x), 0, 1, 0, float(-j.position.y),
                             0, 0, 1, float(-j.position.z), 0, 0, 0, 1};
        inverse.insert(inverse.end(), t, t + 16);
    }
    // One weight value per distinct share.
    std::map<float, int> weightIndex;
    std::vector<float> weights;
    std::vector<int> vcount, v;
    // vcount holds the number of joints per vertex, v the flattened pairs of joint and weight
    // index. If the first vertex has 0.5 on joint 3 and 0.5 on joint 4, weights gets a single 0.5,
    // vcount gets 2 and v gets 3 0 4 0.
    for (const auto& list : m.influences) {
        vcount.push_back(int(list.size()));
        for (const auto& i : list) {
            const float w = float(i.second);
            auto it = weightIndex.find(w);
            if (it == weightIndex.end()) {
                it = weightIndex.emplace(w, int(weights.size())).first;
                weights.push_back(w);
            }
            v.insert(v.end(), {i.first, it->second});
        }
    }
    lib += "<library_controllers><controller id=\"bodyShape-skin\" name=\"bodyShape-skin\"><skin source=\"#bodyShape\">"
           "<bind_shape_matrix>1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1</bind_shape_matrix>";
    lib += NameSource("bodyShape-joints", names);
    lib += FloatSource("bodyShape-ibm", inverse, 16);
    lib += FloatSource("bodyShape-weights", weights, 1);
    lib += "<joints><input semantic=\"JOINT\" source=\"#bodyShape-joints\"/>"
           "<input semantic=\"INV_BIND_MATRIX\" source=\"#bodyShape-ibm\"/></joints><vertex_weights count=\"";
    AppendNumber(lib, m.influences.size());
    lib += "\"><input semantic=\"JOINT\" source=\"#bodyShape-joints\" offset=\"0\"/>"
           "<input semantic=\"WEIGHT\" source=\"#bodyShape-weights\" offset=\"1\"/><vcount>";
    AppendNumbers(lib, vcount);
    lib += "</vcount><v>";
    AppendNumbers(lib, v);
    lib += "</v></vertex_weights></skin></controller></library_controllers>";

    std::string nodes;
    for (size_t root : Children(m, -1)) JointNodes(m, root, nodes);
    // The skeleton element names the first root, so the mannequin needs at least one.
    nodes += std::string("<node id=\"") + kSkinNode + "\" name=\"" + kSkinNode +
             "\"><instance_controller url=\"#bodyShape-skin\"><skeleton>#" + m.joints[Children(m, -1)[0]].name +
             "</skeleton><bind_material><technique_common><instance_material symbol=\"skinSymbol\" target=\"#skin\">"
             "<bind_vertex_input semantic=\"UV0\" input_semantic=\"TEXCOORD\" input_set=\"0\"/></instance_material>"
             "</technique_common></bind_material></instance_controller></node>";
    return ColladaDocument(lib, nodes);
}

// Works in the mannequin's space and moves the cap to the head tip when the positions are written.
// It needs both head joints and some skin above the centre height, since the fit divides by the
// half axes measured there.
std::string HairDocument(const Mannequin& m)
{
    // An ellipsoid round the head's upper part holding every skin vertex
    // there, a few millimetres off; the cap is a closed shell of that
    // thickness from the crown down to a little below the ellipsoid's middle.
    const JointDef& tip = m.joints[size_t(m.JointIndex("j_c_headTip"))];
    const JointDef& head = m.joints[size_t(m.JointIndex("j_c_head"))];
    const double top = tip.position.y;
    const double centreY = head.position.y + 0.55 * (top - head.position.y);
    // One half width is enough for x because the centre stays at x = 0. Front and back are
    // measured apart, and the centre is set halfway between them.
    double halfX = 0.0, low = 1e9, high = -1e9;
    for (const Vec& p : m.positions)
        if (p.y > centreY) {
            halfX = std::max(halfX, std::fabs(p.x));
            low = std::min(low, p.z);
            high = std::max(high, p.z);
        }
    const Vec centre = {0.0, centreY, 0.5 * (low + high)};
    double a = halfX, b = 0.5 * (high - low), c = top - centreY;
    // Half axes measured along each direction do not by themselves enclose the skin between the
    // axes. reach is the largest distance from the centre in units of the half axes, and stays 1
    // when everything fits. A vertex at 0.8, 0.8, 0 gives the root of 1.28, about 1.13, and all
    // three axes grow by that factor.
    double reach = 1.0;
    const double lowest = centreY - 0.35 * c;
    for (const Vec& p : m.positions)
        if (p.y > lowest - 0.01) {
            const double dx = p.x / a, dy = (p.y - centre.y) / c, dz = (p.z - centre.z) / b;
            reach = std::max(reach, std::sqrt(dx * dx + dy * dy + dz * dz));
        }
    const double gap = 0.004, thickness = 0.006;
    a = a * reach + gap;
    b = b * reach + gap;
    c = c * reach + gap;

    constexpr int kAround = 24, kDown = 10;
    // Latitude of the rim on the grown ellipsoid. With an initial c of 0.1 and a reach of 1, the
    // rim lies 0.035 below the centre and c is now 0.104, so the sine is about -0.337 and the
    // latitude about -20 degrees.
    const double lowestLatitude = std::asin(std::max(-1.0, (lowest - centre.y) / c));
    std::vector<Vec> points;
    std::vector<int> triangles;
    for (int shell = 0; shell < 2; ++shell) {
        const double grow = shell == 0 ? thickness : 0.0;
        points.push_back({centre.x, centre.y + c + grow, centre.z});
        for (int i = 1; i <= kDown; ++i) {
            const double latitude = 0.5 * kPi - (0.5 * kPi - lowestLatitude) * double(i) / kDown;
            for (int k = 0; k < kAround; ++k) {
                const double longitude = 2.0 * kPi * double(k) / kAround;
                points.push_back({centre.x + (a + grow) * std::cos(latitude) * std::cos(longitude),
                                  centre.y + (c + grow) * std::sin(latitude),
                                  centre.z + (b + grow) * std::cos(latitude) * std::sin(longitude)});
            }
        }
    }
    const int perShell = 1 + kDown * kAround;
    // Rings count from 1, as the first point of each shell is its pole. The remainder closes the
    // seam: at(1, 2, 24) is 241 + 1 + 24 + 0 = 266, the same point as for k = 0.
    auto at = [&](int shell, int ring, int k) { return shell * perShell + 1 + (ring - 1) * kAround + (k % kAround); };
    for (int shell = 0; shell < 2; ++shell) {
        const int pole = shell * perShell;
        // The outer shell faces out; the inner one, wound the other way, faces the head.
        auto tri = [&](int p, int q, int r) {
            if (shell == 0) triangles.insert(triangles.end(), {p, q, r});
            else triangles.insert(triangles.end(), {p, r, q});
        };
        for (int k = 0; k < kAround; ++k) tri(pole, at(shell, 1, k + 1), at(shell, 1, k));
        for (int i = 1; i < kDown; ++i)
            for (int k = 0; k < kAround; ++k) {
                tri(at(shell, i, k), at(shell, i, k + 1), at(shell, i + 1, k + 1));
                tri(at(shell, i, k), at(shell, i + 1, k + 1), at(shell, i + 1, k));
            }
    }
    for (int k = 0; k < kAround; ++k) {
        // The rim joins the two shells.
        const int o0 = at(0, kDown, k), o1 = at(0, kDown, k + 1), i0 = at(1, kDown, k), i1 = at(1, kDown, k + 1);
        triangles.insert(triangles.end(), {o0, o1, i1, o0, i1, i0});
    }
    // Wound outwards: the enclosed volume is positive.
    double volume = 0.0;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vec p = points[size_t(triangles[t])], q = points[size_t(triangles[t + 1])], r = points[size_t(triangles[t + 2])];
        // Adds up six times the signed volume of the tetrahedra from the origin; just the sign is
        // used. It has a meaning because the two shells and the rim form one closed surface.
        volume += p.x * (q.y * r.z - q.z * r.y) + p.y * (q.z * r.x - q.x * r.z) + p.z * (q.x * r.y - q.y * r.x);
    }
    // Has to come before the normals, whose direction follows the winding.
    if (volume < 0.0)
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) std::swap(triangles[t + 1], triangles[t + 2]);
    std::vector<Vec> normals(points.size());
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        const Vec p = points[size_t(triangles[t])], q = points[size_t(triangles[t + 1])], r = points[size_t(triangles[t + 2])];
        const Vec u = {q.x - p.x, q.y - p.y, q.z - p.z}, w = {r.x - p.x, r.y - p.y, r.z - p.z};
        // The cross product is left unnormalised, so larger triangles weigh more in a vertex's
        // sum. Rim vertices are shared with the shells, which smooths the shading over the edge.
        const Vec n = {u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
        for (int i = 0; i < 3; ++i) {
            Vec& s = normals[size_t(triangles[t + size_t(i)])];
            s = {s.x + n.x, s.y + n.y, s.z + n.z};
        }
    }
    for (Vec& n : normals) {
        const double l = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        n = {n.x / l, n.y / l, n.z / l};
    }

    std::string lib = "<library_effects><effect id=\"hair-fx\"><profile_COMMON><technique sid=\"common\"><lambert>"
                      "<diffuse><color>0.23 0.15 0.1 1</color></diffuse></lambert></technique></profile_COMMON>"
                      "</effect></library_effects><library_materials><material id=\"hairMaterial\" name=\"hairMaterial\">"
                      "<instance_effect url=\"#hair-fx\"/></material></library_materials>"
                      "<library_geometries><geometry id=\"hairShape\" name=\"hairShape\"><mesh>";
    lib += FloatSource("hairShape-pos", Flat(points, tip.position), 3);
    lib += FloatSource("hairShape-nrm", Flat(normals), 3);
    lib += "<vertices id=\"hairShape-vtx\"><input semantic=\"POSITION\" source=\"#hairShape-pos\"/></vertices>";
    lib += TriangleList("hairSymbol", "hairShape", triangles, false);
    lib += "</mesh></geometry></library_geometries>";
    const std::string nodes = std::string("<node id=\"") + kHairNode + "\" name=\"" + kHairNode +
                              "\"><instance_geometry url=\"#hairShape\"><bind_material><technique_common>"
                              "<instance_material symbol=\"hairSymbol\" target=\"#hairMaterial\"/>"
                              "</technique_common></bind_material></instance_geometry></node>";
    return ColladaDocument(lib, nodes);
}

// Writes the hierarchy, then one row of channel values per frame. Both must follow one joint
// order, because BVH matches the numbers of a row to the channels purely by position.
std::string IdleMotion(const Mannequin& m)
{
    constexpr double kMillimetres = 1000.0;
    std::string out = "HIERARCHY\n";
    std::vector<size_t> order; // joints in the order their channels come
    // The lambda receives itself as a parameter so that it can recurse. A joint enters order
    // before its children, just as its CHANNELS line comes before theirs.
    auto write = [&](auto& self, size_t j, int depth) -> void {
        const std::string indent(size_t(depth), '\t');
        order.push_back(j);
        out += indent + (m.joints[j].parent < 0 ? "ROOT " : "JOINT ") + m.joints[j].name + "\n" + indent + "{\n";
        // The root's place is in its position channels.
        const Vec offset = m.joints[j].parent < 0 ? Vec{} : LocalOffset(m, j);
        out += indent + "\tOFFSET " + Triple(offset, kMillimetres) + "\n";
        out += indent + (m.joints[j].parent < 0 ? "\tCHANNELS 6 Xposition Yposition Zposition Zrotation Xrotation Yrotation\n"
                                                : "\tCHANNELS 3 Zrotation Xrotation Yrotation\n");
        const std::vector<size_t> children = Children(m, int(j));
        for (size_t c : children) self(self, c, depth + 1);
        if (children.empty())
            out += indent + "\tEnd Site\n" + indent + "\t{\n" + indent + "\t\tOFFSET 0 10 0\n" + indent + "\t}\n";
        out += indent + "}\n";
    };
    for (size_t root : Children(m, -1)) write(write, root, 0);

    constexpr int kFrames = 120; // 4 s
    out += "MOTION\nFrames: ";
    AppendNumber(out, kFrames);
    out += "\nFrame Time: 0.0333333\n";
    const int leftArm = m.JointIndex("j_l_upperarm"), rightArm = m.JointIndex("j_r_upperarm");
    const int torso = m.JointIndex("j_c_spine2");
    for (int f = 0; f < kFrames; ++f) {
        // Frame 120 would repeat frame 0 and is left out, so the motion loops without a doubled
        // pose. Frame 30 gives a raise of 12.5 and a turn of 12; frame 60 gives 25 and about 0.
        const double phase = 2.0 * kPi * double(f) / kFrames;
        const double raise = 25.0 * 0.5 * (1.0 - std::cos(phase)); // degrees
        const double turn = 12.0 * std::sin(phase);
        std::string line;
        for (size_t j : order) {
            double z = 0.0, x = 0.0, y = 0.0;
            // The arms point opposite ways along x, so lifting both takes opposite signs about z.
            if (int(j) == leftArm) z = raise;
            if (int(j) == rightArm) z = -raise;
            if (int(j) == torso) y = turn;
            if (!line.empty()) line += ' ';
            if (m.joints[j].parent < 0) line += Triple(m.joints[j].position, kMillimetres) + ' ';
            AppendNumber(line, float(z));
            line += ' ';
            AppendNumber(line, float(x));
            line += ' ';
            AppendNumber(line, float(y));
        }
        out += line + "\n";
    }
    return out;
}

bool WriteSkinTexture(const std::string& path)
{
    // A warm skin tone, a shade lighter towards the head.
    constexpr int kSize = 256;
    QImage image(kSize, kSize, QImage::Format_RGB888);
    for (int y = 0; y < kSize; ++y) {
        // Dividing by kSize - 1 lets t reach 1 in the last row. The colour runs from 232, 190, 160
        // in the top row to 216, 176, 146 in the bottom one.
        const double t = double(y) / (kSize - 1);
        const QRgb colour = qRgb(int(232 - 16 * t), int(190 - 14 * t), int(160 - 14 * t));
        for (int x = 0; x < kSize; ++x) image.setPixel(x, y, colour);
    }
    return image.save(QString::fromStdString(path), "PNG");
}

} // namespace Makedata
