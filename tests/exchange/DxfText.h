// DxfText: writes small DXF texts pair by pair (group code line, value line)
// with a chosen line end, for the reader's tests, the DXF fuzz seeds and the
// benchmark's generated AAMA file. In the 2000 form (Form2000) blocks and
// entities carry handles and subclass markers and polylines are written as
// LWPOLYLINE, as DXF 2000 and later writers do. Header only.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace VstTest {

class DxfText {
public:
    explicit DxfText(std::string lineEnd = "\n") : eol(std::move(lineEnd)) {}

    // From here on, the DXF 2000 form.
    DxfText& Form2000()
    {
        form2000 = true;
        return *this;
    }

    DxfText& Pair(int code, const std::string& value)
    {
        text += std::to_string(code);
        text += eol;
        text += value;
        text += eol;
        return *this;
    }
    DxfText& Pair(int code, double value)
    {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.6f", value);
        return Pair(code, std::string(buffer));
    }
    DxfText& Pair(int code, int value) { return Pair(code, std::to_string(value)); }

    DxfText& Section(const std::string& name) { return Pair(0, "SECTION").Pair(2, name); }
    DxfText& EndSection() { return Pair(0, "ENDSEC"); }
    // The release ("AC1009" R12, "AC1015" 2000, "AC1021" 2007) and the code
    // page ("ANSI_1252"; none when empty).
    DxfText& Header(const std::string& release, const std::string& codePage = std::string())
    {
        Section("HEADER").Pair(9, "$ACADVER").Pair(1, release);
        if (!codePage.empty()) Pair(9, "$DWGCODEPAGE").Pair(3, codePage);
        return EndSection();
    }
    DxfText& Block(const std::string& name)
    {
        if (!form2000) return Pair(0, "BLOCK").Pair(8, "0").Pair(2, name).Pair(70, 0);
        Entity("BLOCK", "0", "AcDbBlockBegin").Pair(2, name).Pair(70, 0);
        return Pair(10, 0.0).Pair(20, 0.0).Pair(30, 0.0).Pair(3, name).Pair(1, "");
    }
    DxfText& EndBlock()
    {
        return form2000 ? Entity("ENDBLK", "0", "AcDbBlockEnd") : Pair(0, "ENDBLK");
    }
    DxfText& End() { return Pair(0, "EOF"); }

    // A POLYLINE with its VERTEX records, or in the 2000 form an LWPOLYLINE
    // (which has no group 250).
    DxfText& Polyline(const std::string& layer,
                      const std::vector<std::pair<double, double>>& points, bool closed,
                      int role = -1, const std::vector<double>& bulges = {})
    {
        if (form2000) return LwPolyline(layer, points, closed, bulges);
        Pair(0, "POLYLINE").Pair(8, layer).Pair(66, 1).Pair(70, closed ? 1 : 0);
        if (role >= 0) Pair(250, role);
        for (size_t i = 0; i < points.size(); ++i) {
            Pair(0, "VERTEX").Pair(8, layer).Pair(10, points[i].first).Pair(20, points[i].second);
            if (i < bulges.size() && bulges[i] != 0.0) Pair(42, bulges[i]);
        }
        return Pair(0, "SEQEND");
    }
    // Bulges by vertex index (missing ones are not written); the elevation
    // only when given.
    DxfText& LwPolyline(const std::string& layer,
                        const std::vector<std::pair<double, double>>& points, bool closed,
                        const std::vector<double>& bulges = {}, const double* elevation = nullptr)
    {
        Entity("LWPOLYLINE", layer, "AcDbPolyline").Pair(90, int(points.size()));
        // Bit 128 (linetype generation) is no closed flag.
        Pair(70, closed ? 129 : 128).Pair(43, 0.0);
        if (elevation) Pair(38, *elevation);
        for (size_t i = 0; i < points.size(); ++i) {
            Pair(10, points[i].first).Pair(20, points[i].second);
            if (i < bulges.size() && bulges[i] != 0.0) Pair(42, bulges[i]);
        }
        return *this;
    }
    DxfText& Point(const std::string& layer, double x, double y, double angle = 0.0)
    {
        return Entity("POINT", layer, "AcDbPoint").Pair(10, x).Pair(20, y).Pair(50, angle);
    }
    DxfText& Line(const std::string& layer, double x1, double y1, double x2, double y2)
    {
        return Entity("LINE", layer, "AcDbLine")
            .Pair(10, x1)
            .Pair(20, y1)
            .Pair(11, x2)
            .Pair(21, y2);
    }
    DxfText& Circle(const std::string& layer, double x, double y, double radius)
    {
        return Entity("CIRCLE", layer, "AcDbCircle").Pair(10, x).Pair(20, y).Pair(40, radius);
    }
    DxfText& Text(const std::string& value, const std::string& layer = "1")
    {
        Entity("TEXT", layer, "AcDbText").Pair(10, 0.0).Pair(20, 0.0).Pair(40, 1.0).Pair(1, value);
        return form2000 ? Pair(100, "AcDbText") : *this;
    }
    DxfText& Insert(const std::string& block, double x, double y)
    {
        return Entity("INSERT", "1", "AcDbBlockReference").Pair(2, block).Pair(10, x).Pair(20, y);
    }

    const std::string& str() const { return text; }

private:
    // The entity's name and layer, in the 2000 form with its handle and
    // subclass markers.
    DxfText& Entity(const std::string& name, const std::string& layer, const std::string& subclass)
    {
        Pair(0, name);
        if (!form2000) return Pair(8, layer);
        char handle[16];
        std::snprintf(handle, sizeof handle, "%X", nextHandle++);
        return Pair(5, std::string(handle))
            .Pair(100, "AcDbEntity")
            .Pair(8, layer)
            .Pair(100, subclass);
    }

    std::string eol;
    std::string text;
    bool form2000 = false;
    unsigned nextHandle = 0x20;
};

// The corners of an axis-aligned rectangle, counter-clockwise from (x, y).
inline std::vector<std::pair<double, double>> Rectangle(double x, double y, double w, double h)
{
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

} // namespace VstTest
