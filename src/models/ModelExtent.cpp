/*
 * Walks the OBJ text once, line by line, growing a box by each position it can parse and storing
 * no vertices.
 */
#include "models/ModelExtent.h"

#include "models/ModelText.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Sartorine {
namespace ModelExtent {

namespace {

using namespace ModelText;

struct ExtentBox {
    float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
    bool any = false;

    void Add(const float* p)
    {
        // ParseFloat yields infinity for an overflowing number such as 1e999; the whole point is
        // dropped, or the extent would become infinite.
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return;
        for (int i = 0; i < 3; ++i) {
            // The first point replaces the zeros, so a body spanning 100 to 102 measures 2, not
            // 102.
            low[i] = any ? std::min(low[i], p[i]) : p[i];
            high[i] = any ? std::max(high[i], p[i]) : p[i];
        }
        any = true;
    }
    double Extent() const
    {
        if (!any) return 0.0;
        return double(std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]}));
    }
};

// Three numbers after blanks; false when one is missing.
bool ReadThreeNumbers(const char*& p, const char* end, float* out)
{
    for (int i = 0; i < 3; ++i) {
        while (p < end && IsBlank(*p)) ++p;
        const char* after = ParseFloat(p, end, out[i]);
        if (!after) return false;
        p = after;
    }
    return true;
}

} // namespace

double OfObjFile(const QString& path)
{
    FileText text;
    if (!text.Open(path)) return 0.0;
    ExtentBox box;
    const char* p = text.begin();
    const char* end = text.end();
    while (p < end) {
        while (p < end && (IsBlank(*p) || IsLineEnd(*p))) ++p;
        // A position: "v" and a blank (not "vt", "vn", "vp").
        if (end - p >= 2 && p[0] == 'v' && IsBlank(p[1])) {
            ++p;
            float v[3];
            if (ReadThreeNumbers(p, end, v)) box.Add(v);
        }
        // Whatever follows the third number, such as a weight or a colour, is skipped here; a last
        // line without a newline ends the scan.
        const void* next = std::memchr(p, '\n', size_t(end - p));
        p = next ? static_cast<const char*>(next) + 1 : end;
    }
    return box.Extent();
}

} // namespace ModelExtent
} // namespace Sartorine
