// The mannequin's tables (joints, landmark ellipses, weight stations), its
// cage, the Catmull-Clark subdivision and the final triangle mesh.
#include "Mannequin.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <stdexcept>
#include <unordered_map>

namespace Makedata {

namespace {

constexpr double kPi = 3.14159265358979323846;

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s, a.z * s}; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Mirror(Vec a) { return {-a.x, a.y, a.z}; }

// The joints of the left side; the right side mirrors them. Positions in
// metres before the final scaling.
struct SideJoint {
    const char* name; // with "%" for the side letter
    const char* parent;
    Vec position;
};

const SideJoint kCentre[] = {
    {"pelvis", nullptr, {0, 0.93, -0.005}},
    {"j_c_spine1", "pelvis", {0, 1.03, -0.01}},
    {"j_c_spine2", "j_c_spine1", {0, 1.13, -0.01}},
    {"j_c_spine3", "j_c_spine2", {0, 1.25, -0.01}},
    {"j_c_neckA", "j_c_spine3", {0, 1.43, -0.01}},
    {"j_c_neckB", "j_c_neckA", {0, 1.49, 0.0}},
    {"j_c_head", "j_c_neckB", {0, 1.55, 0.01}},
    {"j_c_headTip", "j_c_head", {0, 1.70, 0.0}},
};
const SideJoint kArm[] = {
    {"j_%_clavicle", "j_c_spine3", {0.03, 1.40, 0.0}},
    {"j_%_upperarm", "j_%_clavicle", {0.185, 1.34, 0.0}},
    {"j_%_lowarm", "j_%_upperarm", {0.455, 1.34, 0.0}},
    {"j_%_lowarm_middle", "j_%_lowarm", {0.57, 1.34, 0.0}},
    {"j_%_lowarmTw6", "j_%_lowarm_middle", {0.64, 1.34, 0.0}},
    {"j_%_hand", "j_%_lowarmTw6", {0.69, 1.34, 0.0}},
    {"j_%h_thumbA", "j_%_hand", {0.72, 1.335, 0.03}},
    {"j_%h_ringA", "j_%_hand", {0.78, 1.34, -0.012}},
    {"j_%h_ringB", "j_%h_ringA", {0.82, 1.34, -0.012}},
};
const SideJoint kLeg[] = {
    {"j_%_upleg", "pelvis", {0.09, 0.85, 0.0}},
    {"j_%_lowleg", "j_%_upleg", {0.088, 0.46, 0.0}},
    {"j_%_ankle", "j_%_lowleg", {0.087, 0.075, -0.005}},
    {"j_%_toe", "j_%_ankle", {0.087, 0.02, 0.12}},
};

std::string Sided(const char* name, char side)
{
    std::string s = name;
    for (char& c : s)
        if (c == '%') c = side;
    return s;
}

// Landmark ellipses: a ring at height (or reach) `at`, half axes a and b,
// centre offsets u and v across.
struct Ring {
    double at, a, b, u, v;
};

// Torso, neck and head, 12 around: y, half width (x), half depth (z), -, z of the centre.
const Ring kTorso[] = {
    {0.80, 0.165, 0.105, 0, -0.005},  // where the legs part
    {0.88, 0.180, 0.115, 0, -0.010},  // hips
    {0.96, 0.165, 0.105, 0, -0.005},  // high hip
    {1.04, 0.135, 0.090, 0, 0.000},   // waist
    {1.14, 0.145, 0.095, 0, 0.005},   // under the bust
    {1.22, 0.160, 0.110, 0, 0.010},   // bust
    {1.28, 0.165, 0.100, 0, 0.000},   // armpit
    {1.34, 0.170, 0.095, 0, 0.000},   // arm's middle
    {1.40, 0.165, 0.085, 0, 0.000},   // shoulder
    {1.45, 0.065, 0.060, 0, 0.000},   // base of the neck
    {1.50, 0.055, 0.055, 0, 0.000},   // neck
    {1.54, 0.070, 0.080, 0, 0.010},   // jaw
    {1.59, 0.080, 0.100, 0, 0.010},   // head
    {1.645, 0.078, 0.095, 0, 0.000},
    {1.68, 0.055, 0.065, 0, -0.005},
};
constexpr double kHeadTop = 1.70;
constexpr int kTorsoAround = 12;
// The arm meets the torso on the side columns 2 to 4 between these rings.
constexpr int kArmpitRing = 6;

// Arm, 8 around: x, vertical half axis, front-back half axis, centre y offset, centre z.
const Ring kArmRings[] = {
    {0.20, 0.060, 0.055, 0, 0}, {0.25, 0.057, 0.054, 0, 0}, {0.32, 0.052, 0.049, 0, 0},
    {0.39, 0.046, 0.046, 0, 0}, {0.455, 0.041, 0.043, 0, 0}, {0.51, 0.044, 0.041, 0, 0},
    {0.59, 0.038, 0.034, 0, 0}, {0.68, 0.023, 0.032, 0, 0},  {0.72, 0.020, 0.046, 0, 0},
    {0.77, 0.018, 0.052, 0, 0}, {0.82, 0.016, 0.048, 0, 0}, {0.855, 0.013, 0.040, 0, 0},
};
constexpr double kArmCentreY = 1.34;
constexpr double kHandTip = 0.875;

// Leg, 8 around: y, half width, half depth, centre x, centre z.
const Ring kLegRings[] = {
    {0.72, 0.078, 0.082, 0.095, 0.0},   {0.62, 0.068, 0.072, 0.092, 0.0},
    {0.52, 0.058, 0.062, 0.090, 0.0},   {0.46, 0.050, 0.055, 0.088, 0.0},
    {0.40, 0.050, 0.055, 0.087, 0.0},   {0.32, 0.052, 0.058, 0.087, -0.005},
    {0.22, 0.040, 0.045, 0.087, 0.0},   {0.12, 0.030, 0.035, 0.087, 0.0},
    {0.075, 0.034, 0.040, 0.087, 0.0},  {0.045, 0.042, 0.115, 0.087, 0.055},
    {0.010, 0.044, 0.120, 0.087, 0.055},
};
constexpr Vec kCrotch = {0, 0.765, -0.005};
constexpr Vec kSole = {0.087, 0.0, 0.055};

// Weight stations along a region's axis: a coordinate and the joints'
// shares there; between two stations the shares blend linearly.
struct Station {
    double at;
    std::vector<std::pair<const char*, double>> shares;
};

const std::vector<Station> kTorsoStations = {
    {0.80, {{"pelvis", 1}}},      {0.93, {{"pelvis", 1}}},     {1.03, {{"j_c_spine1", 1}}},
    {1.13, {{"j_c_spine2", 1}}},  {1.25, {{"j_c_spine3", 1}}}, {1.40, {{"j_c_spine3", 1}}},
    {1.46, {{"j_c_neckA", 1}}},   {1.50, {{"j_c_neckB", 1}}},  {1.56, {{"j_c_head", 1}}},
};
const std::vector<Station> kArmStations = {
    {0.15, {{"j_c_spine3", 1}}},
    {0.21, {{"j_%_clavicle", 0.4}, {"j_%_upperarm", 0.6}}},
    {0.27, {{"j_%_upperarm", 1}}},
    {0.42, {{"j_%_upperarm", 1}}},
    {0.49, {{"j_%_lowarm", 1}}},
    {0.55, {{"j_%_lowarm_middle", 1}}},
    {0.62, {{"j_%_lowarmTw6", 1}}},
    {0.68, {{"j_%_hand", 1}}},
    {0.76, {{"j_%_hand", 1}}},
    {0.82, {{"j_%h_ringA", 1}}},
    {0.87, {{"j_%h_ringB", 1}}},
};
const std::vector<Station> kLegStations = {
    {0.075, {{"j_%_ankle", 1}}}, {0.20, {{"j_%_lowleg", 1}}}, {0.44, {{"j_%_lowleg", 1}}},
    {0.50, {{"j_%_upleg", 1}}},  {0.74, {{"j_%_upleg", 1}}},  {0.82, {{"pelvis", 1}}},
};

class CageBuilder {
public:
    explicit CageBuilder(const Mannequin& m) : m_(m) {}

    int Add(Vec p, std::vector<double> w)
    {
        mesh.positions.push_back(p);
        mesh.weights.push_back(std::move(w));
        return int(mesh.positions.size()) - 1;
    }
    void Quad(int a, int b, int c, int d) { mesh.quads.push_back({a, b, c, d}); }

    // The shares at coordinate c along the stations, side letter filled in.
    std::vector<double> Weights(const std::vector<Station>& stations, double c, char side) const
    {
        std::vector<double> w(m_.joints.size(), 0.0);
        auto add = [&](const Station& s, double f) {
            for (const auto& share : s.shares) {
                const int j = m_.JointIndex(Sided(share.first, side));
                if (j < 0) throw std::runtime_error("unknown joint in a weight station");
                w[size_t(j)] += share.second * f;
            }
        };
        if (c <= stations.front().at) {
            add(stations.front(), 1.0);
        } else if (c >= stations.back().at) {
            add(stations.back(), 1.0);
        } else {
            for (size_t i = 0; i + 1 < stations.size(); ++i)
                if (c <= stations[i + 1].at) {
                    const double t = (c - stations[i].at) / (stations[i + 1].at - stations[i].at);
                    add(stations[i], 1.0 - t);
                    add(stations[i + 1], t);
                    break;
                }
        }
        return w;
    }

    // A tube through rings (each a list of vertex indices of one length).
    void Tube(const std::vector<std::vector<int>>& rings)
    {
        for (size_t r = 0; r + 1 < rings.size(); ++r) {
            const size_t n = rings[r].size();
            for (size_t k = 0; k < n; ++k) {
                const int a = rings[r][k], b = rings[r][(k + 1) % n];
                const int c = rings[r + 1][(k + 1) % n], d = rings[r + 1][k];
                if (a < 0 || b < 0 || c < 0 || d < 0) continue; // the arm's opening
                Quad(a, b, c, d);
            }
        }
    }

    // Closes an even ring with a fan of quads round a centre vertex.
    void Cap(const std::vector<int>& ring, int centre)
    {
        const size_t n = ring.size();
        for (size_t k = 0; k < n; k += 2) Quad(centre, ring[k], ring[(k + 1) % n], ring[(k + 2) % n]);
    }

    QuadMesh mesh;

private:
    const Mannequin& m_;
};

// Every edge in exactly two quads, then one orientation spread from the
// first quad over the whole surface.
void Orient(QuadMesh& mesh)
{
    std::map<std::pair<int, int>, std::vector<int>> edges;
    for (size_t f = 0; f < mesh.quads.size(); ++f)
        for (int i = 0; i < 4; ++i) {
            const int a = mesh.quads[f][size_t(i)], b = mesh.quads[f][size_t((i + 1) % 4)];
            edges[{std::min(a, b), std::max(a, b)}].push_back(int(f));
        }
    for (const auto& e : edges)
        if (e.second.size() != 2) throw std::runtime_error("the cage is not closed");
    auto has = [&](int f, int a, int b) {
        for (int i = 0; i < 4; ++i)
            if (mesh.quads[size_t(f)][size_t(i)] == a && mesh.quads[size_t(f)][size_t((i + 1) % 4)] == b) return true;
        return false;
    };
    std::vector<int> state(mesh.quads.size(), 0); // 0 unseen, 1 done
    std::vector<int> queue = {0};
    state[0] = 1;
    for (size_t q = 0; q < queue.size(); ++q) {
        const int f = queue[q];
        for (int i = 0; i < 4; ++i) {
            const int a = mesh.quads[size_t(f)][size_t(i)], b = mesh.quads[size_t(f)][size_t((i + 1) % 4)];
            const auto& pair = edges[{std::min(a, b), std::max(a, b)}];
            const int g = pair[0] == f ? pair[1] : pair[0];
            if (state[size_t(g)]) {
                if (has(g, a, b)) throw std::runtime_error("the cage cannot be oriented");
                continue;
            }
            if (has(g, a, b)) std::reverse(mesh.quads[size_t(g)].begin(), mesh.quads[size_t(g)].end());
            state[size_t(g)] = 1;
            queue.push_back(g);
        }
    }
    if (queue.size() != mesh.quads.size()) throw std::runtime_error("the cage falls apart");
    // Outward: a positive enclosed volume.
    double volume = 0.0;
    for (const auto& q : mesh.quads) {
        const Vec p0 = mesh.positions[size_t(q[0])];
        for (int i = 1; i + 1 < 4; ++i)
            volume += Dot(p0, Cross(mesh.positions[size_t(q[size_t(i)])], mesh.positions[size_t(q[size_t(i + 1)])]));
    }
    if (volume < 0.0)
        for (auto& q : mesh.quads) std::reverse(q.begin(), q.end());
}

QuadMesh BuildCage(const Mannequin& m)
{
    CageBuilder b(m);
    auto onEllipse = [](const Ring& r, double angle, double y) {
        return Vec{r.u + r.a * std::cos(angle), y, r.v + r.b * std::sin(angle)};
    };

    // Torso: vertex k of a ring at 90 - 30 k degrees (front, then the left
    // side, back, right side). The arm openings leave out the middle vertex
    // of the side columns in the ring above the armpit.
    std::vector<std::vector<int>> torso;
    for (size_t r = 0; r < std::size(kTorso); ++r) {
        std::vector<int> ring(kTorsoAround, -1);
        for (int k = 0; k < kTorsoAround; ++k) {
            if (int(r) == kArmpitRing + 1 && (k == 3 || k == 9)) continue;
            const double angle = (90.0 - 30.0 * k) * kPi / 180.0;
            const Vec p = onEllipse(kTorso[r], angle, kTorso[r].at);
            ring[size_t(k)] = b.Add(p, b.Weights(kTorsoStations, p.y, 'l'));
        }
        torso.push_back(ring);
    }
    // The four quads round each missing vertex are the arm's opening.
    for (size_t r = 0; r + 1 < torso.size(); ++r)
        for (int k = 0; k < kTorsoAround; ++k) {
            const int k1 = (k + 1) % kTorsoAround;
            const bool opening = (int(r) == kArmpitRing || int(r) == kArmpitRing + 1) &&
                                 ((k >= 2 && k < 4) || (k >= 8 && k < 10));
            if (opening) continue;
            b.Quad(torso[r][size_t(k)], torso[r][size_t(k1)], torso[r + 1][size_t(k1)], torso[r + 1][size_t(k)]);
        }
    const Vec top = {0, kHeadTop, kTorso[std::size(kTorso) - 1].v};
    b.Cap(torso.back(), b.Add(top, b.Weights(kTorsoStations, top.y, 'l')));

    const int crotch = b.Add(kCrotch, b.Weights(kTorsoStations, 0.0, 'l'));
    for (int side = 0; side < 2; ++side) {
        const char letter = side == 0 ? 'l' : 'r';
        auto place = [side](Vec p) { return side == 0 ? p : Mirror(p); };
        auto column = [side](int k) { return side == 0 ? k : (kTorsoAround - k) % kTorsoAround; };

        // Arm: the opening's loop, then the rings out to the hand; ring
        // vertex m at the loop's m-th direction round the arm's axis.
        const int a = kArmpitRing;
        std::vector<int> loop = {torso[a][size_t(column(2))],     torso[a][size_t(column(3))],
                                 torso[a][size_t(column(4))],     torso[a + 1][size_t(column(4))],
                                 torso[a + 2][size_t(column(4))], torso[a + 2][size_t(column(3))],
                                 torso[a + 2][size_t(column(2))], torso[a + 1][size_t(column(2))]};
        const double s = std::sqrt(0.5);
        const double around[8][2] = {{-s, s}, {-1, 0}, {-s, -s}, {0, -1}, {s, -s}, {1, 0}, {s, s}, {0, 1}};
        std::vector<std::vector<int>> arm = {loop};
        for (const Ring& r : kArmRings) {
            std::vector<int> ring;
            for (const auto& d : around) {
                const Vec p = {r.at, kArmCentreY + r.u + r.a * d[0], r.v + r.b * d[1]};
                ring.push_back(b.Add(place(p), b.Weights(kArmStations, p.x, letter)));
            }
            arm.push_back(ring);
        }
        b.Tube(arm);
        const Vec tip = {kHandTip, kArmCentreY, 0};
        b.Cap(arm.back(), b.Add(place(tip), b.Weights(kArmStations, tip.x, letter)));

        // Leg: the torso's half ring and the crotch vertex, then the rings
        // down to the foot; leg vertex m at 135 - 45 m degrees round the
        // leg (0 = outwards, 90 = forwards).
        std::vector<int> first;
        for (int k = 0; k <= 6; ++k) first.push_back(torso[0][size_t(column(k))]);
        first.push_back(crotch);
        std::vector<std::vector<int>> leg = {first};
        for (const Ring& r : kLegRings) {
            std::vector<int> ring;
            for (int v = 0; v < 8; ++v) {
                const double angle = (135.0 - 45.0 * v) * kPi / 180.0;
                Vec p = {r.u + r.a * std::cos(angle), r.at, r.v + r.b * std::sin(angle)};
                std::vector<double> w = b.Weights(kLegStations, p.y, letter);
                if (p.y < 0.07) {
                    // The front of the foot follows the toe.
                    const double t = std::clamp((p.z - 0.09) / 0.06, 0.0, 1.0);
                    std::vector<double> toe = b.Weights({{0.0, {{"j_%_toe", 1}}}}, 0.0, letter);
                    for (size_t j = 0; j < w.size(); ++j) w[j] = w[j] * (1.0 - t) + toe[j] * t;
                }
                ring.push_back(b.Add(place(p), std::move(w)));
            }
            leg.push_back(ring);
        }
        b.Tube(leg);
        b.Cap(leg.back(), b.Add(place(kSole), b.Weights(kLegStations, 0.0, letter)));
    }
    Orient(b.mesh);
    return b.mesh;
}

std::vector<JointDef> BuildJoints()
{
    std::vector<JointDef> out;
    auto index = [&](const std::string& name) {
        for (size_t i = 0; i < out.size(); ++i)
            if (out[i].name == name) return int(i);
        return -1;
    };
    auto append = [&](const SideJoint& j, char side) {
        const Vec p = side == 'r' ? Mirror(j.position) : j.position;
        out.push_back({Sided(j.name, side), j.parent ? index(Sided(j.parent, side)) : -1, p});
    };
    for (const SideJoint& j : kCentre) append(j, 'c');
    for (char side : {'l', 'r'})
        for (const SideJoint& j : kArm) append(j, side);
    for (char side : {'l', 'r'})
        for (const SideJoint& j : kLeg) append(j, side);
    return out;
}

} // namespace

int Mannequin::JointIndex(const std::string& name) const
{
    for (size_t i = 0; i < joints.size(); ++i)
        if (joints[i].name == name) return int(i);
    return -1;
}

QuadMesh Subdivide(const QuadMesh& mesh)
{
    const size_t nv = mesh.positions.size(), nf = mesh.quads.size();
    const size_t nj = mesh.weights.empty() ? 0 : mesh.weights[0].size();
    std::unordered_map<long long, int> edgeIndex;
    std::vector<std::array<int, 2>> edgeEnds, edgeFaces;
    std::vector<std::array<int, 4>> faceEdges(nf);
    for (size_t f = 0; f < nf; ++f)
        for (int i = 0; i < 4; ++i) {
            const int a = mesh.quads[f][size_t(i)], b = mesh.quads[f][size_t((i + 1) % 4)];
            const long long key = (long long)std::min(a, b) * (long long)(nv + 1) + std::max(a, b);
            auto it = edgeIndex.find(key);
            if (it == edgeIndex.end()) {
                it = edgeIndex.emplace(key, int(edgeEnds.size())).first;
                edgeEnds.push_back({a, b});
                edgeFaces.push_back({int(f), -1});
            } else {
                edgeFaces[size_t(it->second)][1] = int(f);
            }
            faceEdges[f][size_t(i)] = it->second;
        }
    const size_t ne = edgeEnds.size();

    QuadMesh out;
    out.positions.resize(nv + ne + nf);
    out.weights.assign(nv + ne + nf, std::vector<double>(nj, 0.0));
    // Point `target` of the new mesh as a sum of shares of points, each of
    // the old mesh or (face points) of the new one.
    struct Share {
        bool fromOut;
        size_t index;
        double share;
    };
    auto blend = [&](size_t target, std::initializer_list<Share> sources) {
        Vec p;
        std::vector<double>& w = out.weights[target];
        for (const Share& s : sources) {
            const Vec& q = s.fromOut ? out.positions[s.index] : mesh.positions[s.index];
            const std::vector<double>& qw = s.fromOut ? out.weights[s.index] : mesh.weights[s.index];
            p = p + q * s.share;
            for (size_t j = 0; j < nj; ++j) w[j] += qw[j] * s.share;
        }
        out.positions[target] = p;
    };
    const size_t faceBase = nv + ne, edgeBase = nv;
    for (size_t f = 0; f < nf; ++f) {
        const auto& q = mesh.quads[f];
        blend(faceBase + f, {{false, size_t(q[0]), 0.25}, {false, size_t(q[1]), 0.25},
                             {false, size_t(q[2]), 0.25}, {false, size_t(q[3]), 0.25}});
    }
    for (size_t e = 0; e < ne; ++e) {
        if (edgeFaces[e][1] < 0) throw std::runtime_error("an open edge");
        blend(edgeBase + e, {{false, size_t(edgeEnds[e][0]), 0.25}, {false, size_t(edgeEnds[e][1]), 0.25},
                             {true, faceBase + size_t(edgeFaces[e][0]), 0.25},
                             {true, faceBase + size_t(edgeFaces[e][1]), 0.25}});
    }
    // Vertex points: (F + 2R + (n - 3) P) / n with F the mean of the
    // adjacent face points and R the mean of the edge midpoints.
    std::vector<std::vector<size_t>> vertexFaces(nv), vertexEdges(nv);
    for (size_t f = 0; f < nf; ++f)
        for (int v : mesh.quads[f]) vertexFaces[size_t(v)].push_back(f);
    for (size_t e = 0; e < ne; ++e)
        for (int v : edgeEnds[e]) vertexEdges[size_t(v)].push_back(e);
    for (size_t v = 0; v < nv; ++v) {
        const double n = double(vertexEdges[v].size());
        Vec p = mesh.positions[v] * ((n - 3.0) / n);
        std::vector<double> w(nj);
        for (size_t j = 0; j < nj; ++j) w[j] = mesh.weights[v][j] * ((n - 3.0) / n);
        const double fShare = 1.0 / (n * double(vertexFaces[v].size()));
        for (size_t f : vertexFaces[v]) {
            p = p + out.positions[faceBase + f] * fShare;
            for (size_t j = 0; j < nj; ++j) w[j] += out.weights[faceBase + f][j] * fShare;
        }
        const double eShare = 2.0 / (n * double(vertexEdges[v].size())) * 0.5;
        for (size_t e : vertexEdges[v])
            for (int end : edgeEnds[e]) {
                p = p + mesh.positions[size_t(end)] * eShare;
                for (size_t j = 0; j < nj; ++j) w[j] += mesh.weights[size_t(end)][j] * eShare;
            }
        out.positions[v] = p;
        out.weights[v] = std::move(w);
    }
    for (size_t f = 0; f < nf; ++f)
        for (int i = 0; i < 4; ++i) {
            const int v = mesh.quads[f][size_t(i)];
            const int next = int(edgeBase) + faceEdges[f][size_t(i)];
            const int previous = int(edgeBase) + faceEdges[f][size_t((i + 3) % 4)];
            out.quads.push_back({v, next, int(faceBase + f), previous});
        }
    return out;
}

Mannequin BuildMannequin()
{
    Mannequin m;
    m.joints = BuildJoints();
    m.cage = BuildCage(m);
    QuadMesh fine = Subdivide(Subdivide(m.cage));

    // Standing height with the soles on the ground; the joints scale alike.
    double low = fine.positions[0].y, high = low;
    for (const Vec& p : fine.positions) {
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    const double scale = Mannequin::kHeight / (high - low);
    auto fit = [&](Vec p) { return Vec{p.x * scale, (p.y - low) * scale, p.z * scale}; };
    for (Vec& p : fine.positions) p = fit(p);
    for (JointDef& j : m.joints) j.position = fit(j.position);
    m.positions = fine.positions;

    m.normals.assign(m.positions.size(), Vec{});
    for (const auto& q : fine.quads) {
        const Vec n = Cross(m.positions[size_t(q[2])] - m.positions[size_t(q[0])],
                            m.positions[size_t(q[3])] - m.positions[size_t(q[1])]);
        for (int v : q) m.normals[size_t(v)] = m.normals[size_t(v)] + n;
        m.triangles.insert(m.triangles.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
    }
    for (Vec& n : m.normals) n = n * (1.0 / std::sqrt(Dot(n, n)));
    for (const Vec& p : m.positions)
        m.uvs.push_back({0.5 + p.x / 1.9, p.y / Mannequin::kHeight});

    // The strongest influences, renormalised; shares rounded to what a
    // float keeps so that the written weights sum to 1 as read.
    for (const std::vector<double>& w : fine.weights) {
        std::vector<std::pair<int, double>> list;
        for (size_t j = 0; j < w.size(); ++j)
            if (w[j] > 1e-6) list.push_back({int(j), w[j]});
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        if (list.size() > size_t(Mannequin::kMaxInfluences)) list.resize(size_t(Mannequin::kMaxInfluences));
        double sum = 0.0;
        for (const auto& i : list) sum += i.second;
        for (auto& i : list) i.second /= sum;
        // Drop shares too small to matter once rounded.
        list.erase(std::remove_if(list.begin(), list.end(), [](const auto& i) { return i.second < 0.01; }),
                   list.end());
        sum = 0.0;
        for (const auto& i : list) sum += i.second;
        for (auto& i : list) i.second /= sum;
        std::sort(list.begin(), list.end());
        m.influences.push_back(list);
    }
    return m;
}

} // namespace Makedata
