// The families' proportions, the sizing measurements, and the hair and
// shoe shells.
#include "Families.h"

#include "models/ColladaText.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace Makedata {

using namespace Sartorine::ColladaText;

// Scales one base mannequin into bodies of other heights and girths, measures them, and cuts hair
// and shoes out of their skin. Scaling moves the joints and vertices by rules that depend on the
// body part and then rebuilds the normals, which the accessories need because they are made by
// pushing skin outwards along them. Vertex numbering stays the same through scaling, so measuring
// can pick its vertices on the base and read them on the scaled body. Hair and shoes take the same
// path: choose vertices, thicken the patch into a closed shell, write it as a document.
const Family kFamilies[5] = {
    {"woman_east_body_V0_2_2", "woman_east_V0_2_2.avt",
     "Model/Avatar/Accessory/Hair/Woman_hair/woman_east_shortcut_hair/woman_east_shortcut.dae", 0.95, 0.94},
    {"woman_west_body_V0_2_7", "woman_west_V0_2_7.avt",
     "Model/Avatar/Accessory/Hair/Woman_hair/woman_west_base_hair/woman_west_base_hair.dae", 1.0, 1.0},
    {"man_east_body_V0_1_8", "man_east_V0_1_8.avt",
     "Model/Avatar/Accessory/Hair/Man_hair/man_east_slicked/man_east_slickedhair.dae", 1.02, 1.06},
    {"man_west_body_V0_1_6", "man_west_V0_1_6.avt",
     "Model/Avatar/Accessory/Hair/Man_hair/man_west_slicked/man_west_slickedhair.dae", 1.06, 1.12},
    {"kid_small_V0_1_3", "kid_V0_1_3.avt", "Model/Avatar/Accessory/Hair/FemaleKids_Hair/hair/kids_hair.dae", 0.72,
     0.80},
};

// Hair shown for a whole sex is made on the larger head of it, so it
// clears both.
const HairStyle kHairStyles[13] = {
    {"Model/Avatar/Accessory/Hair/Woman_hair/woman_west_base_hair/woman_west_base_hair.dae", 1, 0.05, 0.13, 0.008,
     {0.30f, 0.20f, 0.12f}},
    {"Model/Avatar/Accessory/Hair/Woman_hair/woman_west_dress_hair/woman_west_dress.dae", 1, 0.04, 0.2, 0.012,
     {0.55f, 0.40f, 0.22f}},
    {"Model/Avatar/Accessory/Hair/Woman_hair/woman_east_base_hair/woman_east_base_hair.dae", 1, 0.05, 0.13, 0.008,
     {0.08f, 0.06f, 0.05f}},
    {"Model/Avatar/Accessory/Hair/Woman_hair/woman_east_bobbed_hair/woman_east_bobbed_hair.dae", 1, 0.04, 0.16, 0.01,
     {0.10f, 0.07f, 0.05f}},
    {"Model/Avatar/Accessory/Hair/Woman_hair/woman_west_shortcut_hair/woman_west_shortcut.dae", 1, 0.06, 0.1, 0.006,
     {0.62f, 0.45f, 0.25f}},
    {"Model/Avatar/Accessory/Hair/Woman_hair/woman_east_shortcut_hair/woman_east_shortcut.dae", 0, 0.06, 0.1, 0.006,
     {0.07f, 0.05f, 0.04f}},
    {"Model/Avatar/Accessory/Hair/Woman_hair/woman_banghair/woman_banghair.dae", 1, 0.03, 0.14, 0.008,
     {0.35f, 0.22f, 0.12f}},
    {"Model/Avatar/Accessory/Hair/Man_hair/man_east_hair/man_east_hair.dae", 3, 0.06, 0.09, 0.005,
     {0.08f, 0.06f, 0.05f}},
    {"Model/Avatar/Accessory/Hair/Man_hair/man_east_slicked/man_east_slickedhair.dae", 2, 0.07, 0.1, 0.004,
     {0.06f, 0.05f, 0.04f}},
    {"Model/Avatar/Accessory/Hair/Man_hair/man_east_banghair/man_east_banghair.dae", 2, 0.045, 0.1, 0.006,
     {0.09f, 0.07f, 0.05f}},
    {"Model/Avatar/Accessory/Hair/Man_hair/man_west_slicked/man_west_slickedhair.dae", 3, 0.07, 0.1, 0.004,
     {0.40f, 0.28f, 0.15f}},
    {"Model/Avatar/Accessory/Hair/Man_hair/man_west_banghair/man_west_banghair.dae", 3, 0.045, 0.1, 0.006,
     {0.50f, 0.36f, 0.20f}},
    {"Model/Avatar/Accessory/Hair/FemaleKids_Hair/hair/kids_hair.dae", 4, 0.04, 0.1, 0.007, {0.45f, 0.30f, 0.15f}},
};

// The shaft heights are metres on the unscaled mannequin, and ShoeDocument scales them with the
// body. The boots' 0.3 would reach 0.285 on a body 0.95 times as tall.
const ShoeStyle kShoeStyles[7] = {
    {"Model/Avatar/Accessory/Shoes/Man_shoes/man_shoes_base/man_shoes_l.dae", 3, 0.08, 0.006, {0.12f, 0.09f, 0.07f}},
    {"Model/Avatar/Accessory/Shoes/Man_shoes/man_sports_shoes/man_sports_shoes_l.dae", 3, 0.11, 0.008,
     {0.85f, 0.85f, 0.88f}},
    {"Model/Avatar/Accessory/Shoes/Man_shoes/man_boots/man_boots_l.dae", 3, 0.3, 0.007, {0.30f, 0.20f, 0.12f}},
    {"Model/Avatar/Accessory/Shoes/Woman_shoes/woman_west_shose/shose_l.dae", 1, 0.07, 0.005, {0.60f, 0.08f, 0.10f}},
    {"Model/Avatar/Accessory/Shoes/Woman_shoes/woman_shoes_sports/sports_shoes_l.dae", 1, 0.1, 0.008,
     {0.92f, 0.92f, 0.95f}},
    {"Model/Avatar/Accessory/Shoes/Woman_shoes/woman_Gladiator_heels/woman_Gladiator_heels_shoes_l.dae", 1, 0.22, 0.004,
     {0.45f, 0.30f, 0.18f}},
    {"Model/Avatar/Accessory/Shoes/Woman_shoes/platform_shoes/platform_shoes_l.dae", 1, 0.08, 0.01,
     {0.05f, 0.05f, 0.05f}},
};

namespace {

Vec FamilyAdd(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec FamilyScaled(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double FamilyLength(Vec a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// How a joint's part of the body grows: about which axis, and on which side.
enum class Part { Torso, Arm, Leg, Foot };

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Sorts a joint by pieces of its name. Whatever matches nothing counts as torso, so the clavicles
// widen with the trunk and not with the arms.
Part PartOf(const std::string& joint)
{
    if (Contains(joint, "upperarm") || Contains(joint, "lowarm") || Contains(joint, "_hand") ||
        Contains(joint, "h_thumb") || Contains(joint, "h_ring"))
        return Part::Arm;
    if (Contains(joint, "ankle") || Contains(joint, "toe")) return Part::Foot;
    if (Contains(joint, "upleg") || Contains(joint, "lowleg")) return Part::Leg;
    return Part::Torso;
}

// False for right-hand joints and for those on the middle line alike. That does no harm in Grow,
// whose torso rules do not use the side.
bool LeftSide(const std::string& joint) { return Contains(joint, "j_l_") || Contains(joint, "j_lh_"); }

// Maps a point of the base mannequin to the scaled body, with h as the height factor and g as the
// girth factor. Limbs grow about their own axis, placed by the shoulder and hip positions, so that
// a larger girth thickens an arm or leg instead of pushing it away from the body.
struct Grower {
    double h, g;
    double shoulderX, shoulderY, legX; // of the mannequin

    // Joints keep their places across the girths but for the shoulders:
    // a sizing blend takes most joints from the first column of bodies.
    Vec Grow(Vec p, Part part, bool left, bool joint = false) const
    {
        const double side = left ? 1.0 : -1.0;
        if (joint) {
            // Apart from the arms, girth leaves joints alone: they follow the height in y, and the
            // foot joints also in z, to match the foot's skin.
            if (part != Part::Arm) return {p.x, h * p.y, part == Part::Foot ? h * p.z : p.z};
            // The arm's joints move out with the shoulder like its skin does. Their height
            // differences from the shoulder are kept as they are, not scaled.
            return {side * g * shoulderX + h * (p.x - side * shoulderX), h * shoulderY + (p.y - shoulderY), p.z};
        }
        switch (part) {
        case Part::Torso:
            return {g * p.x, h * p.y, g * p.z};
        case Part::Arm:
            // The shoulder moves with the girth, while the distance beyond it grows with the
            // height. With shoulderX 0.2, g 1.1 and h 1.05, a left vertex at x = 0.5 goes to 0.22
            // + 1.05 * 0.3 = 0.535, and its right mirror to -0.535.
            return {side * g * shoulderX + h * (p.x - side * shoulderX), h * shoulderY + g * (p.y - shoulderY), g * p.z};
        case Part::Leg:
            // Widens about the vertical line through the hip joint. With legX 0.1 and g 1.2, x =
            // 0.15 becomes 0.16.
            return {side * legX + g * (p.x - side * legX), h * p.y, g * p.z};
        case Part::Foot:
            // The foot's length follows the height and its width follows the girth.
            return {side * legX + g * (p.x - side * legX), h * p.y, h * p.z};
        }
        return p;
    }
};

// Turns a missing joint into an exception instead of an index of -1. The reference points into m,
// so it holds as long as m's joints are left unchanged.
const JointDef& JointNamed(const Mannequin& m, const char* name)
{
    const int j = m.JointIndex(name);
    if (j < 0) throw std::runtime_error(std::string("no joint ") + name);
    return m.joints[size_t(j)];
}

// Sums the unnormalised cross products of the triangles at each vertex, so larger triangles count
// for more, then scales to length 1. Each vertex must belong to a triangle with an area, since its
// sum is divided by its length.
void MakeNormals(Mannequin& m)
{
    m.normals.assign(m.positions.size(), Vec{});
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
        const Vec a = m.positions[size_t(m.triangles[t])], b = m.positions[size_t(m.triangles[t + 1])],
                  c = m.positions[size_t(m.triangles[t + 2])];
        const Vec u = {b.x - a.x, b.y - a.y, b.z - a.z}, w = {c.x - a.x, c.y - a.y, c.z - a.z};
        const Vec n = {u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
        for (size_t k = 0; k < 3; ++k) {
            Vec& s = m.normals[size_t(m.triangles[t + k])];
            s = FamilyAdd(s, n);
        }
    }
    for (Vec& n : m.normals) n = FamilyScaled(n, 1.0 / FamilyLength(n));
}

// The strict comparison lets the first listed joint win a tie, as with 0.5 and 0.5. A vertex
// without influences gives -1.
int DominantJoint(const Mannequin& m, size_t v)
{
    int best = -1;
    double weight = -1.0;
    for (const auto& i : m.influences[v])
        if (i.second > weight) {
            weight = i.second;
            best = i.first;
        }
    return best;
}

// One girth: round the vertices of base near a plane across an axis
// (0 x, 1 y, 2 z) whose strongest joint is one of the listed.
struct GirthDef {
    int axis;
    double at; // on the mannequin (m)
    std::vector<const char*> joints;
    bool width = false; // the span across (x) instead of the girth
};

// The position in this list is the girth's index in MeasureBody's result, and SegmentGirth returns
// such indices, so both have to change together. Listing the joints keeps other parts out of a
// ring: the cut at 0.72 across y also passes through the right leg, but takes the left one alone.
const std::vector<GirthDef>& GirthDefs()
{
    static const std::vector<GirthDef> defs = {
        {1, 1.62, {"j_c_head"}},
        {1, 1.49, {"j_c_neckA", "j_c_neckB"}},
        {1, 1.36, {"j_c_spine3"}, true},
        {1, 1.30, {"j_c_spine3"}, true},
        {1, 1.25, {"j_c_spine3"}},
        {1, 1.08, {"j_c_spine1", "j_c_spine2"}},
        {1, 0.88, {"pelvis"}},
        {0, 0.32, {"j_l_upperarm"}},
        {0, 0.455, {"j_l_upperarm", "j_l_lowarm"}},
        {0, 0.52, {"j_l_lowarm", "j_l_lowarm_middle"}},
        {0, 0.67, {"j_l_lowarm_middle", "j_l_lowarmTw6", "j_l_hand"}},
        {0, 0.73, {"j_l_hand"}},
        {1, 0.72, {"j_l_upleg"}},
        {1, 0.46, {"j_l_upleg", "j_l_lowleg"}},
        {1, 0.32, {"j_l_lowleg"}},
        {1, 0.10, {"j_l_lowleg", "j_l_ankle"}},
        {2, 0.05, {"j_l_ankle", "j_l_toe"}},
    };
    return defs;
}

double Coordinate(Vec p, int axis) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); }

} // namespace

// Works on a copy, so base can serve for many bodies. Height and girth are factors; with both at 1
// the positions stay the same, given influences that sum to 1.
Mannequin Proportioned(const Mannequin& base, double height, double girth)
{
    const JointDef& shoulder = JointNamed(base, "j_l_upperarm");
    const Grower grow{height, girth, shoulder.position.x, shoulder.position.y,
                      JointNamed(base, "j_l_upleg").position.x};
    Mannequin m = base;
    std::vector<Part> parts;
    std::vector<bool> left;
    for (const JointDef& j : base.joints) {
        parts.push_back(PartOf(j.name));
        left.push_back(LeftSide(j.name));
    }
    for (size_t j = 0; j < base.joints.size(); ++j)
        m.joints[j].position = grow.Grow(base.joints[j].position, parts[j], left[j], true);
    for (size_t v = 0; v < base.positions.size(); ++v) {
        Vec p;
        // Grows the vertex once for each joint that holds it and blends the results by weight,
        // which avoids a step where two parts meet. If the torso rule gives x = 0.21 and the arm
        // rule 0.23 at equal weights, the vertex lands on 0.22. The weights must sum to 1, or the
        // point would be drawn towards or away from the origin.
        for (const auto& i : base.influences[v])
            p = FamilyAdd(p, FamilyScaled(grow.Grow(base.positions[v], parts[size_t(i.first)], left[size_t(i.first)]),
                                          i.second));
        m.positions[v] = p;
    }
    // Needed before any shell is made from m, because OffsetShell pushes vertices along these
    // normals.
    MakeNormals(m);
    return m;
}

// Fills both lists in millimetres, replacing what they held. body must come from base with the
// same vertex numbering. Arm lengths are straight lines between the joints, not sums along the
// bones.
void MeasureBody(const Mannequin& body, const Mannequin& base, std::vector<float>& lengths,
                 std::vector<float>& girths)
{
    auto at = [&](const char* name) { return JointNamed(body, name).position; };
    auto distance = [](Vec a, Vec b) { return FamilyLength({a.x - b.x, a.y - b.y, a.z - b.z}); };
    const double mm = 1000.0;
    lengths = {float(mm * at("j_l_upleg").y),
               float(mm * at("j_c_spine2").y),
               float(mm * at("j_c_neckA").y),
               float(mm * at("j_l_lowleg").y),
               float(mm * (at("j_c_head").y - at("j_c_neckA").y)),
               float(mm * (at("j_c_headTip").y - at("j_c_head").y)),
               float(mm * (at("j_l_upperarm").x - at("j_r_upperarm").x)),
               float(mm * distance(at("j_l_hand"), at("j_l_upperarm"))),
               float(mm * distance(at("j_r_hand"), at("j_r_upperarm"))),
               float(mm * distance(at("j_l_lowarm"), at("j_l_upperarm"))),
               float(mm * distance(at("j_r_lowarm"), at("j_r_upperarm")))};
    girths.clear();
    for (const GirthDef& def : GirthDefs()) {
        std::vector<int> joints;
        for (const char* name : def.joints) joints.push_back(base.JointIndex(name));
        // The two axes across the cut: y and z for an arm, x and z for a level cut, x and y for
        // the foot. A width is read along u, so its cut must have x there.
        const int u = def.axis == 0 ? 1 : 0, w = def.axis == 2 ? 1 : 2;
        std::vector<size_t> ring;
        // Picked on base and not on body, so every size is measured at the same vertices. The cut
        // at 1.25 takes those from 1.238 to 1.262 whose strongest joint is listed.
        for (size_t v = 0; v < base.positions.size(); ++v)
            if (std::fabs(Coordinate(base.positions[v], def.axis) - def.at) < 0.012 &&
                std::find(joints.begin(), joints.end(), DominantJoint(base, v)) != joints.end())
                ring.push_back(v);
        if (ring.empty()) throw std::runtime_error("a girth without vertices");
        double cu = 0.0, cw = 0.0;
        for (size_t v : ring) {
            cu += Coordinate(body.positions[v], u);
            cw += Coordinate(body.positions[v], w);
        }
        cu /= double(ring.size());
        cw /= double(ring.size());
        double a = 0.0, b = 0.0;
        for (size_t v : ring) {
            a = std::max(a, std::fabs(Coordinate(body.positions[v], u) - cu));
            b = std::max(b, std::fabs(Coordinate(body.positions[v], w) - cw));
        }
        const double pi = 3.14159265358979323846;
        // Ramanujan's approximation of an ellipse's perimeter from its half axes. For a = 0.15 and
        // b = 0.1 it is pi * (0.75 - 0.4975), about 0.793, or 793 mm. The ring's vertices give
        // just the extents, so their order and spacing round the limb do not matter.
        const double around = pi * (3.0 * (a + b) - std::sqrt((3.0 * a + b) * (a + 3.0 * b)));
        girths.push_back(float(mm * (def.width ? 2.0 * a : around)));
    }
}

bool IsArmJoint(const std::string& joint) { return PartOf(joint) == Part::Arm; }

// Gives the index of the girth in GirthDefs that a joint's segment goes by. Names without a match
// fall back to 5, the girth at the lower spine.
int SegmentGirth(const std::string& joint)
{
    // The more particular names first: "lowarm" is in three of them.
    const std::pair<const char*, int> table[] = {
        {"pelvis", 6},    {"spine3", 4},        {"spine", 5},     {"neck", 1},   {"head", 0},
        {"clavicle", 2},  {"upperarm", 7},      {"lowarm_middle", 9}, {"lowarmTw6", 10}, {"lowarm", 8},
        {"hand", 11},     {"h_thumb", 11},      {"h_ring", 11},   {"upleg", 12}, {"lowleg", 14},
        {"ankle", 15},    {"toe", 16},
    };
    // The first match wins: "j_l_lowarmTw6" stops at its own entry with 10 before "lowarm" could
    // give 8, and "spine3" likewise comes ahead of "spine".
    for (const auto& entry : table)
        if (Contains(joint, entry.first)) return entry.second;
    return 5;
}

// Makes a closed shell from the triangles whose three corners are all chosen. The patch is laid
// down twice, at gap and at gap + thickness along the unit normals, and joined at its borders.
// With nothing chosen the shell is empty.
Shell OffsetShell(const Mannequin& m, const std::vector<bool>& chosen, double gap, double thickness)
{
    Shell out;
    std::vector<int> outer(m.positions.size(), -1);
    std::vector<int> kept;
    for (size_t t = 0; t + 2 < m.triangles.size(); t += 3)
        if (chosen[size_t(m.triangles[t])] && chosen[size_t(m.triangles[t + 1])] && chosen[size_t(m.triangles[t + 2])])
            for (size_t k = 0; k < 3; ++k) kept.push_back(m.triangles[t + k]);
    std::vector<int> order;
    // Numbers the used vertices in order of first use. Chosen vertices that are in no kept
    // triangle drop out here.
    for (int v : kept)
        if (outer[size_t(v)] < 0) {
            outer[size_t(v)] = int(order.size());
            order.push_back(v);
        }
    const int n = int(order.size());
    // Pass 0 writes the outer layer and pass 1 the inner one, so inner vertex i is at n + i. The
    // triangles below depend on that.
    for (int pass = 0; pass < 2; ++pass)
        for (int v : order) {
            const Vec p = m.positions[size_t(v)], d = m.normals[size_t(v)];
            out.positions.push_back(FamilyAdd(p, FamilyScaled(d, pass == 0 ? gap + thickness : gap)));
            out.normals.push_back(pass == 0 ? d : FamilyScaled(d, -1.0));
        }
    std::map<std::pair<int, int>, int> edges; // directed edge -> uses
    for (size_t t = 0; t + 2 < kept.size(); t += 3) {
        const int a = outer[size_t(kept[t])], b = outer[size_t(kept[t + 1])], c = outer[size_t(kept[t + 2])];
        out.triangles.insert(out.triangles.end(), {a, b, c});
        // Wound the other way, so that the inner layer faces the body, as its reversed normals do.
        out.triangles.insert(out.triangles.end(), {n + a, n + c, n + b});
        for (const auto& e : {std::make_pair(a, b), std::make_pair(b, c), std::make_pair(c, a)}) ++edges[e];
    }
    // The rim: a wall across every edge the patch has on one side only.
    for (const auto& e : edges) {
        const int a = e.first.first, b = e.first.second;
        // Neighbouring triangles run along their common edge in opposite directions, so an edge
        // whose reverse is present lies inside the patch. For the triangles 0 1 2 and 2 1 3, the
        // edges 1-2 and 2-1 cancel and the other four get a wall.
        if (edges.count({b, a})) continue;
        // Starts from b to a, against the outer triangle's direction, which keeps the winding
        // consistent over the whole shell.
        out.triangles.insert(out.triangles.end(), {b, a, n + a, b, n + a, n + b});
    }
    return out;
}

// The ids are built from the node name, as "hair" gives "hairShape" and "hairShape-pos", and the
// references rely on that. The shift applies to the positions and not to the normals.
std::string AccessoryDocument(const std::string& node, const Shell& shell, Vec shift, const float colour[3])
{
    std::vector<float> positions, normals;
    for (const Vec& p : shell.positions)
        positions.insert(positions.end(), {float(p.x - shift.x), float(p.y - shift.y), float(p.z - shift.z)});
    for (const Vec& d : shell.normals) normals.insert(normals.end(), {float(d.x), float(d.y), float(d.z)});
    const std::string id = node + "Shape";
    std::string lib = "<library_effects><effect id=\"" + id + "-fx\"><profile_COMMON><technique sid=\"common\"><lambert>"
                      "<diffuse><color>";
    for (int k = 0; k < 3; ++k) {
        AppendNumber(lib, colour[k]);
        lib += ' ';
    }
    lib += "1</color></diffuse></lambert></technique></profile_COMMON></effect></library_effects>"
           "<library_materials><material id=\"" + id + "-material\" name=\"" + id + "-material\"><instance_effect url=\"#" +
           id + "-fx\"/></material></library_materials><library_geometries><geometry id=\"" + id + "\" name=\"" + id +
           "\"><mesh>";
    lib += FloatSource(id + "-pos", positions, 3);
    lib += FloatSource(id + "-nrm", normals, 3);
    lib += "<vertices id=\"" + id + "-vtx\"><input semantic=\"POSITION\" source=\"#" + id + "-pos\"/></vertices>";
    lib += "<triangles material=\"" + id + "Symbol\" count=\"";
    AppendNumber(lib, shell.triangles.size() / 3);
    lib += "\"><input semantic=\"VERTEX\" source=\"#" + id + "-vtx\" offset=\"0\"/><input semantic=\"NORMAL\" source=\"#" +
           id + "-nrm\" offset=\"0\"/><p>";
    AppendNumbers(lib, shell.triangles);
    lib += "</p></triangles></mesh></geometry></library_geometries>";
    const std::string nodes = "<node id=\"" + node + "\" name=\"" + node + "\"><instance_geometry url=\"#" + id +
                              "\"><bind_material><technique_common><instance_material symbol=\"" + id +
                              "Symbol\" target=\"#" + id + "-material\"/></technique_common></bind_material>"
                              "</instance_geometry></node>";
    return ColladaDocument(lib, nodes);
}

// Chooses skin held mainly by the head or upper neck joints and near enough to the crown. The
// result is written relative to the head tip, like HairDocument's.
std::string HairStyleDocument(const Mannequin& m, const HairStyle& style)
{
    const Vec tip = JointNamed(m, "j_c_headTip").position;
    const Vec head = JointNamed(m, "j_c_head").position;
    const double grow = tip.y / Mannequin::kHeight; // the family's height share (its tip is at the top)
    const int joints[] = {m.JointIndex("j_c_head"), m.JointIndex("j_c_headTip"), m.JointIndex("j_c_neckB")};
    std::vector<bool> chosen(m.positions.size(), false);
    for (size_t v = 0; v < m.positions.size(); ++v) {
        const Vec p = m.positions[v];
        const int j = DominantJoint(m, v);
        if (std::find(std::begin(joints), std::end(joints), j) == std::end(joints)) continue;
        // Skin ahead of the head joint in z uses the front reach and the rest the back one, so the
        // hairline can sit higher over the face than at the nape. A reach of 0.05 on a body 0.95
        // times as tall is 0.0475 below the tip.
        const double reach = (p.z > head.z ? style.front : style.back) * grow;
        chosen[v] = p.y > tip.y - reach;
    }
    return AccessoryDocument("hair", OffsetShell(m, chosen, 0.004, style.thickness), tip, style.colour);
}

// The shell stays in the body's own coordinates, as the shift is zero. Each foot is cut from its
// own side's skin, not mirrored from the other. Every vertex needs an influence, because its
// strongest joint is looked up.
std::string ShoeDocument(const Mannequin& m, const ShoeStyle& style, bool left)
{
    const double grow = JointNamed(m, "j_c_headTip").position.y / Mannequin::kHeight;
    std::vector<bool> chosen(m.positions.size(), false);
    for (size_t v = 0; v < m.positions.size(); ++v) {
        const Vec p = m.positions[v];
        const JointDef& j = m.joints[size_t(DominantJoint(m, v))];
        const Part part = PartOf(j.name);
        chosen[v] = (part == Part::Leg || part == Part::Foot) && LeftSide(j.name) == left && p.y < style.top * grow;
    }
    return AccessoryDocument(left ? "shoes_l" : "shoes_r", OffsetShell(m, chosen, 0.003, style.thickness), Vec{},
                             style.colour);
}

} // namespace Makedata
