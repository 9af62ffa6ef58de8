// DxfText: writes small DXF texts pair by pair (group code line, value line)
// with a chosen line end, for the reader's tests, the DXF fuzz seeds and the
// benchmark's generated AAMA file. Header only.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace VstTest {

class DxfText {
public:
    explicit DxfText(std::string lineEnd = "\n") : eol(std::move(lineEnd)) {}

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
    DxfText& Block(const std::string& name) { return Pair(0, "BLOCK").Pair(8, "0").Pair(2, name).Pair(70, 0); }
    DxfText& EndBlock() { return Pair(0, "ENDBLK"); }
    DxfText& End() { return Pair(0, "EOF"); }

    DxfText& Polyline(const std::string& layer, const std::vector<std::pair<double, double>>& points,
                      bool closed, int role = -1)
    {
        Pair(0, "POLYLINE").Pair(8, layer).Pair(66, 1).Pair(70, closed ? 1 : 0);
        if (role >= 0) Pair(250, role);
        for (const auto& p : points) Pair(0, "VERTEX").Pair(8, layer).Pair(10, p.first).Pair(20, p.second);
        return Pair(0, "SEQEND");
    }
    DxfText& Point(const std::string& layer, double x, double y, double angle = 0.0)
    {
        return Pair(0, "POINT").Pair(8, layer).Pair(10, x).Pair(20, y).Pair(50, angle);
    }
    DxfText& Line(const std::string& layer, double x1, double y1, double x2, double y2)
    {
        return Pair(0, "LINE").Pair(8, layer).Pair(10, x1).Pair(20, y1).Pair(11, x2).Pair(21, y2);
    }
    DxfText& Circle(const std::string& layer, double x, double y, double radius)
    {
        return Pair(0, "CIRCLE").Pair(8, layer).Pair(10, x).Pair(20, y).Pair(40, radius);
    }
    DxfText& Text(const std::string& value, const std::string& layer = "1")
    {
        return Pair(0, "TEXT").Pair(8, layer).Pair(10, 0.0).Pair(20, 0.0).Pair(40, 1.0).Pair(1, value);
    }
    DxfText& Insert(const std::string& block, double x, double y)
    {
        return Pair(0, "INSERT").Pair(8, "1").Pair(2, block).Pair(10, x).Pair(20, y);
    }

    const std::string& str() const { return text; }

private:
    std::string eol;
    std::string text;
};

// The corners of an axis-aligned rectangle, counter-clockwise from (x, y).
inline std::vector<std::pair<double, double>> Rectangle(double x, double y, double w, double h)
{
    return {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
}

} // namespace VstTest
