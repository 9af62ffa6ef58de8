// A pattern record of any file version written by hand, for the record
// suite and the fuzz seeds of the old layouts.
#pragma once

#include "core/Vector2.h"
#include "core/Vector3.h"
#include "graphics/Material.h"
#include "support/RecordBytes.h"
#include "support/ShapeRecordBytes.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace VstTest {

// A pattern record of any version written by hand: a triangle mesh of three
// vertices, one pin, and each gated row present or not.
struct PatternRecordBytes {
    using Material = Sartorine::Material;
    using Vector2 = Sartorine::Vector2;
    using Vector3 = Sartorine::Vector3;

    std::string name = "Front";
    int32_t identity = 77;
    // One entry per mesh3D vertex: Binary indexes both lists with the same i up to version 201,
    // and from 205 the only vertex count written is this list's.
    std::vector<Vector2> mesh2D{{0, 0}, {10, 0}, {0, 10}};
    // Three indices per triangle. The record stores size / 3 as the count but writes every index,
    // so a leftover index would shift all that follows.
    std::vector<uint32_t> corners{0, 1, 2};
    std::vector<Vector3> mesh3D{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
    std::vector<Vector2> notches;
    float placement[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1};
    int32_t fabricIndex = 0;
    // Files up to 201: the front material record in place of a plain one.
    std::string material;
    float outlineTurn = 0.0f; // degrees
    // Whole print records, after their count.
    std::vector<std::string> prints;

    // Both counts come first, then the triangles, then two zero floats per point, and only then
    // the positions. Versions below 227 have 32 zero bytes just before the positions.
    static std::string Mesh2DRecord(unsigned v, const std::vector<Vector2>& points,
                                    const std::vector<uint32_t>& corners)
    {
        Bytes b;
        b.U32(uint32_t(points.size())).U32(uint32_t(corners.size() / 3));
        for (uint32_t c : corners) b.U32(c);
        if (v >= 239) b.U32(0);
        for (size_t i = 0; i < points.size(); ++i) b.F32(0).F32(0);
        if (v < 227) b.Text(std::string(32, '\0'));
        for (const Vector2& p : points) b.F32(p.x).F32(p.y);
        return b.data;
    }

    static std::string MaterialRecord(unsigned v)
    {
        Material material;
        std::string written;
        {
            char* buffer = nullptr;
            size_t size = 0;
            FILE* out = open_memstream(&buffer, &size);
            material.WriteBinary(out);
            // The stream must be closed before buffer and size are read, since open_memstream only
            // settles them on a flush or close. The buffer is then the caller's to free.
            std::fclose(out);
            written.assign(buffer, size);
            std::free(buffer);
        }
        // Below version 74 bytes 164 to 187 are left out and the last four kept, so the record
        // shrinks from 192 to 168 bytes.
        return v >= 74 ? written.substr(0, 192) : written.substr(0, 164) + written.substr(188, 4);
    }

    static std::string Dynamics(unsigned v)
    {
        Bytes b;
        if (v >= 200) {
            b.F32(0.9f).F32(0.8f).I32(2).U8(1).F32(4.0f).U8(0);
            if (v >= 207) b.F32(0.5f);
            return b.data;
        }
        b.Str("Silk").I32(1).F32(0.0004f).F32(1).F32(2).F32(3).F32(4);
        // Later additions are not all at the end: this float sits between the older ones, so the
        // order of these lines is the layout.
        if (v >= 68) b.F32(5);
        b.F32(0.01f).F32(0.9f).F32(0.8f).F32(0.7f).I32(2).U8(1).F32(4.0f);
        if (v >= 66) b.F32(0.2f);
        if (v >= 67) b.F32(0.6f);
        if (v >= 71) b.U8(0);
        if (v >= 73) b.F32(0.5f);
        return b.data;
    }

    // Fields follow one another without tags or padding between them, so a wrong version gate
    // moves everything after it.
    std::string Binary(unsigned v) const
    {
        Bytes b;
        if (v >= 202) {
            b.I32(fabricIndex).F32(3).F32(4).F32(30);
            if (v < 210) b.F32(1).F32(1);
            b.Text(Mesh2DRecord(v, mesh2D, corners));
        }
        b.Text(Dynamics(v));
        if (v >= 51 && v <= 53) {
            // A fixed field of 128 bytes, zero filled. The name must fit, as replace would
            // lengthen the field for a longer one.
            std::string field(128, '\0');
            field.replace(0, name.size(), name);
            b.Text(field);
        } else if (v >= 54) {
            b.Str(name);
        }
        b.U8(1).F32(15.0f).F32(2.0f);
        if (v >= 64) b.I32(identity);
        // A material given by the test is written as it stands, so it must already have the layout
        // of version v.
        if (v <= 201) b.Text(material.empty() ? MaterialRecord(v) : material);
        ShapeTest::ShapeRecord outline;
        outline.points.clear();
        outline.turnDegrees = outlineTurn;
        b.Text(outline.Binary(v));
        b.U32(0).U32(0).U32(uint32_t(prints.size())); // inner shapes, dummy shapes, prints
        for (const std::string& print : prints) b.Text(print);
        if (v <= 213) {
            b.U32(uint32_t(notches.size()));
            for (const Vector2& p : notches) b.F32(p.x).F32(p.y);
        }
        b.F32(500).F32(400); // initial texture size
        if (v <= 58) b.U32(2).Text(std::string(24, '\x01'));
        const uint32_t n = uint32_t(mesh3D.size());
        if (v <= 204) b.U32(n);
        // Up to version 204 a row carries more than the 3D position: version 150 writes the number
        // 100 + i, eight filler bytes, the 2D position, then the 3D one. From 205 only the 3D
        // position is left.
        for (uint32_t i = 0; i < n; ++i) {
            if (v < 200) b.I32(int32_t(100 + i));
            if (v <= 204) b.Text(std::string(8, '\x02'));
            if (v <= 201) b.F32(mesh2D[i].x).F32(mesh2D[i].y);
            else if (v <= 204) b.Text(std::string(8, '\x03'));
            b.F32(mesh3D[i].x).F32(mesh3D[i].y).F32(mesh3D[i].z);
        }
        // Versions 202 to 204 hold the triangles twice, here and in the 2D mesh record above.
        if (v <= 204) {
            b.I32(0).U32(uint32_t(corners.size() / 3));
            for (uint32_t c : corners) b.U32(c);
        }
        b.Str("Arrangement").Str("Torso").I32(1).F32(0.25f).F32(0.5f).F32(10).F32(90).U8(1).U8(0);
        if (v >= 88) b.I32(2);
        for (float f : placement) b.F32(f);
        if (v >= 63 && v <= 221) b.Str("old").Str("strings");
        if (v >= 70) {
            b.U32(1).F32(0.5f).F32(1).F32(2).I32(2).U8(1).I32(0).I32(0).F32(0).F32(0).F32(0).I32(0).I32(0);
            // Belongs to the pin, so it precedes the byte that version 208 added.
            if (v >= 209) b.I32(4000);
        }
        if (v >= 208) b.U8(1);
        if (v >= 229) b.Str("note").Str("shirts").I32(3);
        return b.data;
    }
};

} // namespace VstTest
