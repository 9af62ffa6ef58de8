// Small PACX documents written as text, for the reader's tests and the fuzz
// target's seeds: a root, instances, point lists and lines by point number,
// and the legacy layout's lines with their own points.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace VstTest {

using PacxXY = std::vector<std::pair<double, double>>;

// Six significant digits at most: 100 gives "100" and 0.25 gives "0.25", but 1234567 gives
// "1.23457e+06", so a test that needs finer coordinates loses them here.
inline std::string PacxNumber(double v)
{
    // The longest "%g" results, such as "-1.23457e+308", take 13 characters, so 32 leaves room for
    // the terminator.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

// Text is joined as given, with no XML escaping here or in the helpers below, so a name holding &
// or < makes the document malformed. An empty body still gives a well-formed root without
// patterns.
inline std::string PacxDocument(const std::string& body, const std::string& version = "2",
                                const std::string& currentSize = "M", const std::string& root = "Pacx")
{
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + root;
    // An empty version leaves the attribute out altogether instead of writing Version="".
    if (!version.empty()) s += " Version=\"" + version + "\"";
    s += " CurrentSize=\"" + currentSize + "\">\n" + body + "</" + root + ">\n";
    return s;
}

// Starts with a space so that it can follow a tag name or another attribute directly.
inline std::string PacxMatrixAttributes(double r0, double r1, double r2, double r3, double x, double y)
{
    return " R0=\"" + PacxNumber(r0) + "\" R1=\"" + PacxNumber(r1) + "\" R2=\"" + PacxNumber(r2) +
           "\" R3=\"" + PacxNumber(r3) + "\" X=\"" + PacxNumber(x) + "\" Y=\"" + PacxNumber(y) + "\"";
}

inline std::string PacxInstanceXml(unsigned gid, const std::string& name, double x = 0, double y = 0,
                                const std::string& inside = std::string())
{
    return "<Instance GID=\"" + std::to_string(gid) + "\" PatternName=\"" + name + "\"" +
           PacxMatrixAttributes(1, 0, 0, 1, x, y) + ">" + inside + "</Instance>\n";
}

// The order of the points matters: PacxLineXml refers to them by position, counted from 0.
inline std::string PacxPointListXml(const std::string& size, const PacxXY& points)
{
    std::string s = "<PointList Size=\"" + size + "\">";
    for (const auto& p : points)
        s += "<Point X=\"" + PacxNumber(p.first) + "\" Y=\"" + PacxNumber(p.second) + "\"/>";
    return s + "</PointList>\n";
}

// Indices are not checked against any point list, so the caller keeps them in range.
inline std::string PacxLineXml(unsigned gid, int type, std::initializer_list<unsigned> indices)
{
    std::string s = "<Line GID=\"" + std::to_string(gid) + "\" Type=\"" + std::to_string(type) + "\">";
    for (unsigned i : indices) s += "<PointIndex Index=\"" + std::to_string(i) + "\"/>";
    return s + "</Line>\n";
}

// The legacy layout: each line holds its points.
inline std::string PacxLegacyLineXml(unsigned gid, int type, const PacxXY& points)
{
    std::string s = "<Line GID=\"" + std::to_string(gid) + "\" Type=\"" + std::to_string(type) + "\">";
    for (const auto& p : points)
        s += "<Point X=\"" + PacxNumber(p.first) + "\" Y=\"" + PacxNumber(p.second) + "\"/>";
    return s + "</Line>\n";
}

// Corners run round the square and the first is not repeated: (200, 0, 100) gives (200,0),
// (300,0), (300,100), (200,100).
inline PacxXY PacxSquare(double x, double y, double side)
{
    return {{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
}

// Four straight lines 0 1, 1 2, 2 3, 3 0 with GIDs firstGid.. over one list per size.
inline std::string PacxSquareBody(const std::vector<std::pair<std::string, PacxXY>>& sizes,
                                  unsigned firstGid = 11)
{
    std::string s;
    for (const auto& size : sizes) s += PacxPointListXml(size.first, size.second);
    for (unsigned i = 0; i < 4; ++i) s += PacxLineXml(firstGid + i, 0, {i, (i + 1) % 4});
    return s;
}

inline std::string PacxBoundaryXml(const std::string& body)
{
    return "<BoundaryShape>\n" + body + "</BoundaryShape>\n";
}

// An empty hole omits the attribute.
inline std::string PacxInternalXml(unsigned gid, const std::string& body, const std::string& hole = "true")
{
    std::string s = "<InternalShape GID=\"" + std::to_string(gid) + "\"";
    if (!hole.empty()) s += " Hole=\"" + hole + "\"";
    return s + PacxMatrixAttributes(1, 0, 0, 1, 0, 0) + ">\n" + body + "</InternalShape>\n";
}

inline std::string PacxPatternXml(const std::string& children)
{
    return "<Pattern>\n" + children + "</Pattern>\n";
}

// One piece: an instance and a closed square outline of one size "M".
inline std::string PacxSquarePattern(unsigned gid, const std::string& name, double x = 0)
{
    // x shifts the points while the instance offset stays 0. Line GIDs are 11 to 14 in each piece
    // made here.
    return PacxPatternXml(PacxInstanceXml(gid, name) +
                       PacxBoundaryXml(PacxSquareBody({{"M", PacxSquare(x, 0, 100)}})));
}

} // namespace VstTest
