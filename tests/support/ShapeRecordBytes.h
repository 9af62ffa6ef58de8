// Shape records written by hand for a given file version: the binary record
// with each version-gated block present or not, and the text record of old
// files. Shared by the shape and dummy shape suites.
#pragma once

#include "core/Vector2.h"
#include "support/RecordBytes.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ShapeTest {

using VstTest::Bytes;

// The fields of a shape record without lines; points are plain corners.
struct ShapeRecord {
    bool isHole = true;
    bool folded = false;
    float foldStrength = 0.5f;
    float foldAngleSine = 0.25f;
    std::vector<int32_t> wings{3, 4};
    Sartorine::Vector2 translation{7, 8};
    float turnDegrees = 0.0f; // the transform's rotation
    std::vector<Sartorine::Vector2> points{{0, 0}, {10, 0}};
    std::string memoText = "memo";
    float strokeWidth = 2.5f;
    float strokeColor[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    int32_t lineType = 1;
    bool selectWholeOnly = true;
    bool commentLeader = true;
    uint32_t commentIndex = 9;

    std::string Binary(unsigned v) const
    {
        Bytes b;
        b.U8(isHole).U8(folded).F32(foldStrength).F32(foldAngleSine).U32(uint32_t(wings.size()));
        for (int32_t w : wings) b.I32(w);
        const float r = turnDegrees * 3.14159265f / 180.0f;
        const float c = turnDegrees == 0.0f ? 1.0f : std::cos(r);
        const float s = turnDegrees == 0.0f ? 0.0f : std::sin(r);
        const float m[9] = {c, s, 0, -s, c, 0, translation.x, translation.y, 1};
        for (float f : m) b.F32(f);
        b.U32(uint32_t(points.size()));
        for (const auto& p : points) {
            b.F32(p.x).F32(p.y);
            if (v >= 91) b.U32(0);
        }
        b.U32(0); // lines
        if (v >= 53) {
            b.U32(1).U32(uint32_t(memoText.size())).Text(memoText);
            b.F32(1).F32(2).F32(0.25f).F32(0.5f).I32(-1);
        }
        if (v >= 76) b.U32(0);  // outer-line stitches
        if (v >= 228) b.U32(0); // thick lines
        if (v >= 83) {
            b.F32(strokeWidth);
            for (float c : strokeColor) b.F32(c);
            b.I32(lineType).U8(selectWholeOnly);
        }
        if (v >= 87) {
            b.U8(commentLeader);
            if (commentLeader) b.U32(commentIndex);
        }
        return b.data;
    }

    // The outline part of the text records: transform, points, no lines.
    std::string TextOutline() const
    {
        std::string s = "Transformer: 1 0 " + std::to_string(int(translation.x)) + " 0 1 " +
                        std::to_string(int(translation.y)) + "\n";
        s += "PointCount: " + std::to_string(points.size()) + "\n";
        for (const auto& p : points)
            s += std::to_string(int(p.x)) + " " + std::to_string(int(p.y)) + " ";
        s += "\nLineCount: 0\n";
        return s;
    }

    // The text shape record of version v (up to 49).
    std::string Text(unsigned v) const
    {
        std::string s = "Color: 0.9 0.9 0.9\n";
        s += std::string("IsHole: ") + (isHole ? "1" : "0") + "\n";
        if (v >= 43) s += std::string("Folded: ") + (folded ? "1" : "0") + "\n";
        if (v >= 34) {
            s += "Bending 0.5 0.25\nBendingWingIndexCount: " + std::to_string(wings.size()) + "\n";
            for (int32_t w : wings) s += std::to_string(w) + " ";
            s += "\n";
        }
        if (v <= 30) s += "ModifMode: 2\n";
        return s + TextOutline();
    }
};

// A damaged record for the readers: its name, file version and bytes.
struct DamagedRecord {
    std::string name;
    unsigned version;
    std::string bytes;
};

// Every cut of the binary record, and every cut of the text record short of
// its last sign (trailing blanks and line ends do not count).
inline std::vector<DamagedRecord> CutsOf(const std::string& binary, unsigned binaryVersion,
                                         const std::string& text, unsigned textVersion)
{
    std::vector<DamagedRecord> cases;
    for (size_t n = 0; n < binary.size(); ++n)
        cases.push_back({"binary cut at " + std::to_string(n), binaryVersion, binary.substr(0, n)});
    for (size_t n = 0; n <= text.find_last_not_of(" \n"); ++n)
        cases.push_back({"text cut at " + std::to_string(n), textVersion, text.substr(0, n)});
    return cases;
}

} // namespace ShapeTest
