// BvhMotion: a Biovision hierarchy motion file read into a joint tree, a
// flat list of channels and a frame-major table of channel values, in the
// file's units and channel order. Owns its joints, channels and values.
// Reads in any locale; refuses counts that the file's bytes cannot hold.
#pragma once

#include <QByteArray>

#include <map>
#include <vector>

namespace Sartorine {

struct BvhJoint;

struct BvhChannel {
    // 0-2 X, Y, Z rotation, 3-5 X, Y, Z position, 6-21 the elements of a
    // 16-channel joint matrix in the order written; -1 an unknown name.
    enum Kind { XRotation = 0, YRotation, ZRotation, XPosition, YPosition, ZPosition,
                FirstMatrixElement = 6, Unknown = -1 };
    BvhJoint* joint = nullptr;
    int kind = Unknown;
    int index = 0; // column in the value table
};

struct BvhJoint {
    QByteArray name;
    int index = 0;
    BvhJoint* parent = nullptr;
    std::vector<BvhJoint*> children;
    double offset[3] = {0, 0, 0};
    bool hasEndSite = false;
    double endSiteOffset[3] = {0, 0, 0};
    std::vector<BvhChannel*> channels;
};

class BvhMotion {
public:
    BvhMotion() = default;
    // Reads the file at the local 8-bit path; see success.
    explicit BvhMotion(const QByteArray& path);
    ~BvhMotion();
    BvhMotion(const BvhMotion&) = delete;
    BvhMotion& operator=(const BvhMotion&) = delete;

    void Reset();
    // Reads BVH text (a UTF-8 mark passed over, UTF-16 converted by its
    // mark); what was read before a fault stays until the next reset. The
    // result is the success flag.
    bool ReadText(const QByteArray& text);

    // Whether the root's position channels hold its place itself rather
    // than a move from its offset: its offset is its rest place and the
    // channels, over the frames, reach about as far along it (as Blender
    // writes a motion). Such a root stands where its channels say; added
    // to its offset, it would stand twice as far out.
    bool RootPositionsAreAbsolute() const;

    // The value of channel j in frame i.
    double Value(int frame, int channel) const
    {
        return values[static_cast<size_t>(frame) * static_cast<size_t>(channelCount) +
                      static_cast<size_t>(channel)];
    }

    QByteArray path;
    QByteArray name;
    bool success = false;
    int channelCount = 0;
    std::vector<BvhChannel*> channels;
    std::vector<BvhJoint*> joints;
    std::map<QByteArray, BvhJoint*> jointsByName;
    int frameCount = 0;
    double frameTime = 0.0;
    std::vector<double> values;
};

} // namespace Sartorine
