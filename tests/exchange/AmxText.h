// AmxText: writes small AMX documents element by element, for the reader's
// tests and the AMX fuzz seeds. Numbers are written with a decimal point
// whatever the process locale. Header only.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace VstTest {

struct AmxPt {
    double x, y;
    int type;
};

class AmxText {
public:
    using Attrs = std::vector<std::pair<std::string, std::string>>;

    static std::string Num(double v)
    {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.9g", v);
        std::string s(buffer);
        for (char& c : s)
            if (c == ',') c = '.';
        return s;
    }

    AmxText() { Open("amx"); }

    AmxText& Open(const std::string& tag, const Attrs& attrs = {})
    {
        text += "<" + tag + Attributes(attrs) + ">";
        open.push_back(tag);
        return *this;
    }
    AmxText& Close()
    {
        text += "</" + open.back() + ">";
        open.pop_back();
        return *this;
    }
    AmxText& Leaf(const std::string& tag, const Attrs& attrs = {})
    {
        text += "<" + tag + Attributes(attrs) + "/>";
        return *this;
    }
    AmxText& Raw(const std::string& s)
    {
        text += s;
        return *this;
    }

    // A size table of (row, col, value) and the view choosing (row, col).
    AmxText& Sizes(const std::vector<std::vector<int>>& entries)
    {
        Open("size").Open("indexes");
        for (const auto& e : entries)
            Leaf("index", {{"row", std::to_string(e[0])}, {"col", std::to_string(e[1])},
                           {"value", std::to_string(e[2])}});
        return Close().Close();
    }
    AmxText& View(int row, int col)
    {
        return Open("views")
            .Leaf("view", {{"curSizeRowIdx", std::to_string(row)},
                           {"curSizeColIdx", std::to_string(col)}})
            .Close();
    }
    // Size 0 chosen.
    AmxText& Sized() { return Sizes({{0, 0, 0}}).View(0, 0); }

    // A "parts" element of size 0, layer 0, loopStat 1 unless attrs say else.
    AmxText& Part(const std::string& name, Attrs attrs = {})
    {
        Attrs all{{"size", "0"}, {"layer", "0"}, {"loopStat", "1"}, {"name", name}};
        for (auto& a : attrs) {
            bool replaced = false;
            for (auto& b : all)
                if (b.first == a.first) {
                    b.second = a.second;
                    replaced = true;
                }
            if (!replaced) all.push_back(a);
        }
        return Open("parts", all);
    }
    AmxText& Pos(int gid, int mirrorGid, double x0, double y0, double x1, double y1,
                 bool mirrored = false)
    {
        return Leaf("pos", {{"gid", std::to_string(gid)}, {"mirrorGid", std::to_string(mirrorGid)},
                            {"x0", Num(x0)}, {"y0", Num(y0)}, {"x1", Num(x1)}, {"y1", Num(y1)},
                            {"isMirrored", mirrored ? "true" : "false"}});
    }
    AmxText& Line(const std::vector<AmxPt>& points, const std::string& tag = "line")
    {
        Open(tag);
        for (size_t i = 0; i < points.size(); ++i)
            Leaf(i ? "pt" : "startpt", {{"x", Num(points[i].x)}, {"y", Num(points[i].y)},
                                        {"type", std::to_string(points[i].type)}});
        return Close();
    }
    // One "sewlines" child per line, gids from firstGid up (all 0 for 0).
    AmxText& SewLines(const std::vector<std::vector<AmxPt>>& lines, int firstGid)
    {
        Open("sewlines");
        for (size_t i = 0; i < lines.size(); ++i) {
            const int gid = firstGid ? firstGid + int(i) : 0;
            Open("sewline", {{"gid", std::to_string(gid)},
                             {"mirGid", std::to_string(firstGid ? gid + 1000 : 0)}});
            Line(lines[i]);
            Close();
        }
        return Close();
    }
    // A closed rectangle cut into its four sides.
    static std::vector<std::vector<AmxPt>> Rect(double x, double y, double w, double h)
    {
        return {{{x, y, 1}, {x + w, y, 1}},
                {{x + w, y, 1}, {x + w, y + h, 1}},
                {{x + w, y + h, 1}, {x, y + h, 1}},
                {{x, y + h, 1}, {x, y, 1}}};
    }

    // A closed outline through the corners, one element per side: its
    // corner, then the next corner as a join point (type 0) that the reader
    // drops, as the other system writes chained seam lines.
    static std::vector<std::vector<AmxPt>> Chain(const std::vector<std::pair<double, double>>& corners)
    {
        std::vector<std::vector<AmxPt>> sides;
        for (size_t i = 0; i < corners.size(); ++i) {
            const auto& a = corners[i];
            const auto& b = corners[(i + 1) % corners.size()];
            sides.push_back({{a.first, a.second, 1}, {b.first, b.second, 0}});
        }
        return sides;
    }
    static std::vector<std::vector<AmxPt>> ChainRect(double x, double y, double w, double h)
    {
        return Chain({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}});
    }
    // An arrangement group: its texture (none when empty) and its entries,
    // each (tag, gid, placement, offset, visible).
    struct Entry {
        std::string tag;
        int gid;
        std::string placement;
        int offset;
        bool visible;
    };
    AmxText& Group(const std::string& name, const std::string& texture,
                   const std::vector<Entry>& entries)
    {
        Open(name);
        if (!texture.empty()) Leaf("texture", {{"path", texture}});
        for (const Entry& e : entries)
            Leaf(e.tag, {{"gid", std::to_string(e.gid)}, {"placement", e.placement},
                         {"orientation", "90"}, {"offset", std::to_string(e.offset)},
                         {"visible", e.visible ? "true" : "false"}});
        return Close();
    }
    // A seam side on the placement, from line startGid at r0 to endGid at
    // r1; lineGroup names an internal line group (0 for the outline).
    AmxText& Side(int posId, int lineGroup, int startGid, double r0, int endGid, double r1,
                  bool reverse = false)
    {
        Open("side", {{"posId", std::to_string(posId)}, {"gid", std::to_string(lineGroup)},
                      {"isReverse", reverse ? "true" : "false"}});
        Leaf("ref", {{"gid", std::to_string(startGid)}, {"ratio", Num(r0)}});
        Leaf("ref", {{"gid", std::to_string(endGid)}, {"ratio", Num(r1)}});
        return Close();
    }

    std::string str() const
    {
        std::string s = text;
        for (auto it = open.rbegin(); it != open.rend(); ++it) s += "</" + *it + ">";
        return s;
    }

private:
    static std::string Attributes(const Attrs& attrs)
    {
        std::string s;
        for (const auto& a : attrs) s += " " + a.first + "=\"" + a.second + "\"";
        return s;
    }

    std::string text;
    std::vector<std::string> open;
};

} // namespace VstTest
