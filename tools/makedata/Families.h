// The built-in avatar families and what the avatar editor's lists name for
// them: each family's body (the mannequin grown to its height and girth),
// the sample bodies of its sizing model and their measurements, and the
// hair and shoes made as shells over a family body's head and feet.
// Deterministic, like the mannequin.
#pragma once

#include "Mannequin.h"

#include <string>
#include <vector>

namespace Makedata {

struct Family {
    const char* body;   // the body's file stem: the family prefix the editor reads and a version
    const char* avatar; // the avatar file below Model/Avatar/AVT/
    const char* hair;   // the hair the avatar file wears (a row of the hair list), or null
    double height;      // shares of the mannequin's
    double girth;
};

// East woman, west woman (the mannequin itself), east man, west man, kid:
// the order of the avatar list's rows.
extern const Family kFamilies[5];
constexpr int kWestWoman = 1;

// The mannequin grown: heights by height, girths by girth about the torso's
// middle, the legs' and the arms' axes; the arms' and the feet's lengths go
// with the height, the shoulders with the girth. Every coordinate is linear
// in each share, so a sizing blend of bodies made so meets the body between
// them. The normals are made again; weights and triangles are kept.
Mannequin Proportioned(const Mannequin& base, double height, double girth);

// The sizing values of a body made from base (mm): the avatar's 11 lengths
// from the joints and its 17 girths, each round the same vertices of base.
void MeasureBody(const Mannequin& body, const Mannequin& base, std::vector<float>& lengths,
                 std::vector<float>& girths);

// Sizing segments are named after joints: the girth each one follows.
int SegmentGirth(const std::string& joint);
// The joints that move with the shoulders: the upper arm and below.
bool IsArmJoint(const std::string& joint);

// A closed shell over the chosen vertices' patch of the skin, from gap to
// gap + thickness off it along the normals (metres).
struct Shell {
    std::vector<Vec> positions, normals;
    std::vector<int> triangles;
};
Shell OffsetShell(const Mannequin& m, const std::vector<bool>& chosen, double gap, double thickness);

// An accessory COLLADA document: one node of the name with the shell less
// shift, in a plain colour.
std::string AccessoryDocument(const std::string& node, const Shell& shell, Vec shift, const float colour[3]);

struct HairStyle {
    const char* path;  // below the application folder, as the hair list names it
    int family;        // the family whose head it is made on
    double front, back; // how far below the head tip it reaches in front and behind (m)
    double thickness;
    float colour[3];
};
struct ShoeStyle {
    const char* left; // the left shoe's path; the right one's ends in "r.dae"
    int family;
    double top;       // the shaft's height (m)
    double thickness;
    float colour[3];
};
extern const HairStyle kHairStyles[13];
extern const ShoeStyle kShoeStyles[7];

// The hair's document, in the head tip's frame; the shoe's, left or right,
// in the body's.
std::string HairStyleDocument(const Mannequin& m, const HairStyle& style);
std::string ShoeDocument(const Mannequin& m, const ShoeStyle& style, bool left);

} // namespace Makedata
