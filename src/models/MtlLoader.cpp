#include "models/MtlLoader.h"

#include "models/ModelText.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <cmath>
#include <cstring>

Q_LOGGING_CATEGORY(lcMtl, "vestoria.mtl", QtWarningMsg)

namespace Sartorine {

namespace {

using namespace ModelText;

struct MtlScan {
    const char* p;
    const char* end;

    void SkipLine()
    {
        while (p < end && !IsLineEnd(*p)) ++p;
    }
    void SkipBlanks()
    {
        while (p < end && IsBlank(*p)) ++p;
    }
    // The rest of the line, blanks trimmed.
    void RestOfLine(const char*& b, const char*& e)
    {
        SkipBlanks();
        b = p;
        SkipLine();
        e = p;
        Trim(b, e);
    }
    // Numbers as "%f" reads them from the line; false when one is missing.
    bool Numbers(float* values, int count)
    {
        for (int i = 0; i < count; ++i) {
            SkipBlanks();
            const char* next = ParseFloat(p, end, values[i]);
            // A non-finite value is as unusable as a missing one.
            if (!next || !std::isfinite(values[i])) return false;
            p = next;
        }
        return true;
    }
    // A colour of three values, or of one that stands for all three.
    bool Colour(float* values)
    {
        if (!Numbers(values, 1)) return false;
        SkipBlanks();
        if (p >= end || IsLineEnd(*p) || *p == '#') {
            values[1] = values[2] = values[0];
            return true;
        }
        return Numbers(values + 1, 2);
    }
    // "Kd spectral file" and "Kd xyz x y z": colour forms this reader does not
    // take; their line is skipped.
    bool OtherColourForm()
    {
        SkipBlanks();
        return p < end && IsLetter(*p);
    }
};

// Options before the file name of a map statement, with the number of values
// each takes (the position, scale and turbulence options take up to three).
struct MapOption {
    const char* name;
    int values;
    bool upToCount;
};
constexpr MapOption kMapOptions[] = {
    {"-blendu", 1, false}, {"-blendv", 1, false}, {"-boost", 1, false},   {"-mm", 2, true},
    {"-o", 3, true},       {"-s", 3, true},       {"-t", 3, true},        {"-texres", 1, false},
    {"-clamp", 1, false},  {"-bm", 1, false},     {"-imfchan", 1, false}, {"-type", 1, false},
    {"-cc", 1, false},
};

// The file name of a map line, its options stripped; it may hold blanks.
void StripMapOptions(const char*& b, const char* e)
{
    for (;;) {
        while (b < e && IsBlank(*b)) ++b;
        if (b >= e || *b != '-') return;
        const char* w = b;
        while (w < e && !IsBlank(*w)) ++w;
        const MapOption* option = nullptr;
        for (const MapOption& o : kMapOptions)
            if (static_cast<size_t>(w - b) == std::strlen(o.name) &&
                std::memcmp(b, o.name, size_t(w - b)) == 0)
                option = &o;
        if (!option) return;
        b = w;
        for (int i = 0; i < option->values; ++i) {
            const char* v = b;
            while (v < e && IsBlank(*v)) ++v;
            const char* ve = v;
            while (ve < e && !IsBlank(*ve)) ++ve;
            if (v == ve) return;
            float number = 0.0f;
            if (option->upToCount && ParseFloat(v, ve, number) != ve) break;
            b = ve;
        }
    }
}

// A statement whose values do not read is passed over with its line; the
// rest of the library still counts.
void SkipUnreadable(const char* statement, MtlScan& s)
{
    s.SkipLine();
    const int length = int(std::min<std::ptrdiff_t>(s.p - statement, 120));
    qCWarning(lcMtl, "MTL line skipped, its values do not read: %s",
              DecodeName(statement, statement + length).toUtf8().constData());
}

bool WordIs(const char* b, const char* e, const char* word)
{
    const size_t n = std::strlen(word);
    return static_cast<size_t>(e - b) == n && std::memcmp(b, word, n) == 0;
}

} // namespace

void MtlLoader::Load(const QString& path)
{
    loaded = false;
    const size_t before = materials.size();
    ReadFile(path);
    // A material's copy takes no name: they are given once the list stands.
    for (size_t i = before; i < materials.size(); ++i)
        materials[i].material.name = materials[i].name;
}

void MtlLoader::ReadFile(const QString& path)
{
    FileText text;
    if (!text.Open(path)) return;
    text.JoinContinuedLines();
    const QString folder = QFileInfo(path).absolutePath() + QLatin1Char('/');
    MtlScan s{text.begin(), text.end()};
    MtlMaterial* current = nullptr;
    while (s.p < s.end) {
        if (!IsLetter(*s.p) && *s.p != '#') {
            ++s.p;
            continue;
        }
        if (*s.p == '#') {
            s.SkipLine();
            continue;
        }
        const char* w = s.p;
        while (s.p < s.end && (IsLetter(*s.p) || *s.p == '_')) ++s.p;
        const char* we = s.p;
        if (WordIs(w, we, "newmtl")) {
            const char *b, *e;
            s.RestOfLine(b, e);
            materials.emplace_back();
            current = &materials.back();
            current->name = DecodeName(b, e);
            current->folder = folder;
            continue;
        }
        if (!current) {
            s.SkipLine();
            continue;
        }
        Material& m = current->material;
        float v[3] = {0.0f, 0.0f, 0.0f};
        const bool colour = WordIs(w, we, "Ka") || WordIs(w, we, "Kd") || WordIs(w, we, "Ks") ||
                            WordIs(w, we, "Tf");
        if (colour) {
            if (s.OtherColourForm()) {
                s.SkipLine();
                continue;
            }
            if (!s.Colour(v)) {
                SkipUnreadable(w, s);
                continue;
            }
            if (w[1] == 'a') {
                m.ambient = m.backAmbient = Vec4{v[0], v[1], v[2], 1.0f};
            } else if (w[1] == 'd') {
                m.diffuse.r = m.backDiffuse.r = v[0];
                m.diffuse.g = m.backDiffuse.g = v[1];
                m.diffuse.b = m.backDiffuse.b = v[2];
            } else if (w[1] == 's') {
                m.specular = m.backSpecular = Vec4{v[0], v[1], v[2], 1.0f};
            } else if (v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f) {
                m.diffuse.a = 0.0f;
                current->opacitySet = true;
            }
        } else if (WordIs(w, we, "Ns") || WordIs(w, we, "d") || WordIs(w, we, "Tr")) {
            if (!s.Numbers(v, 1)) {
                SkipUnreadable(w, s);
                continue;
            }
            if (*w == 'N') {
                const float shininess = v[0] <= 0.0f ? 1.0f : (v[0] >= 128.0f ? 128.0f : v[0]);
                m.shininess = m.backShininess = shininess;
            } else if (*w == 'd' || !current->opacitySet) {
                m.diffuse.a = v[0];
                current->opacitySet = true;
            }
        } else if (WordIs(w, we, "map_Ka") || WordIs(w, we, "map_Kd") || WordIs(w, we, "map_Ks") ||
                   WordIs(w, we, "map_d")) {
            const int slot = we[-1] == 'a'                  ? 0
                             : we[-1] == 'd' && we - w == 6 ? 1
                             : we[-1] == 's'                ? 2
                                                            : 3;
            const char *b, *e;
            s.RestOfLine(b, e);
            StripMapOptions(b, e);
            Trim(b, e);
            current->textureFiles[slot] =
                b < e ? ConfinedModelFile(folder, DecodeName(b, e)) : QString();
        }
        s.SkipLine();
    }
    loaded = true;
}

} // namespace Sartorine
