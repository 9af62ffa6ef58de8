// ColladaText: COLLADA 1.4.1 documents written as text: the frame (asset,
// unit, up axis, one visual scene "Scene"), float and name sources with
// their accessors, a diffuse-textured material. Numbers are written with
// std::to_chars in their shortest round-trip form, so the bytes are the
// same whatever the locale. Header only; no state; any thread.
#pragma once

#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

namespace Sartorine {
namespace ColladaText {

inline void AppendNumber(std::string& out, float value)
{
    char buffer[32];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, r.ptr);
}

inline void AppendNumber(std::string& out, double value)
{
    char buffer[40];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, r.ptr);
}

inline void AppendNumber(std::string& out, long long value)
{
    char buffer[24];
    const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, r.ptr);
}

inline void AppendNumber(std::string& out, int value) { AppendNumber(out, (long long)value); }
inline void AppendNumber(std::string& out, size_t value) { AppendNumber(out, (long long)value); }

// Values separated by single blanks.
template <class T>
void AppendNumbers(std::string& out, const std::vector<T>& values)
{
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += ' ';
        AppendNumber(out, values[i]);
    }
}

inline std::string Number(double value)
{
    std::string out;
    AppendNumber(out, value);
    return out;
}

// A whole document: asset (unit and up axis), the libraries as given, and a
// visual scene "Scene" holding the nodes.
inline std::string ColladaDocument(const std::string& libraries, const std::string& nodes,
                                   const std::string& upAxis = "Y_UP", double meter = 1.0,
                                   const std::string& assetExtra = std::string())
{
    std::string out = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                      "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
                      "<asset>";
    out += assetExtra;
    out += "<unit name=\"u\" meter=\"";
    AppendNumber(out, meter);
    out += "\"/><up_axis>" + upAxis + "</up_axis></asset>\n";
    out += libraries;
    out += "\n<library_visual_scenes><visual_scene id=\"Scene\">";
    out += nodes;
    out += "</visual_scene></library_visual_scenes>\n"
           "<scene><instance_visual_scene url=\"#Scene\"/></scene>\n</COLLADA>\n";
    return out;
}

// A <source> of floats with its accessor (params X, Y, ... by stride, or
// one TRANSFORM for 16).
inline std::string FloatSource(const std::string& id, const std::vector<float>& values, int stride)
{
    std::string out = "<source id=\"" + id + "\"><float_array id=\"" + id + "-a\" count=\"";
    AppendNumber(out, values.size());
    out += "\">";
    for (float v : values) {
        AppendNumber(out, v);
        out += ' ';
    }
    out += "</float_array><technique_common><accessor source=\"#" + id + "-a\" count=\"";
    AppendNumber(out, stride > 0 ? values.size() / size_t(stride) : 0);
    out += "\" stride=\"";
    AppendNumber(out, stride);
    out += "\">";
    for (int i = 0; stride <= 4 && i < stride; ++i)
        out += std::string("<param name=\"") + "XYZW"[i] + "\" type=\"float\"/>";
    if (stride == 16) out += "<param name=\"TRANSFORM\" type=\"float4x4\"/>";
    out += "</accessor></technique_common></source>";
    return out;
}

// A <source> of names (Name_array) or ids (IDREF_array).
inline std::string NameSource(const std::string& id, const std::vector<std::string>& names, bool idrefs = false)
{
    const std::string array = idrefs ? "IDREF_array" : "Name_array";
    std::string out = "<source id=\"" + id + "\"><" + array + " id=\"" + id + "-a\" count=\"";
    AppendNumber(out, names.size());
    out += "\">";
    for (const std::string& n : names) out += n + ' ';
    out += "</" + array + "><technique_common><accessor source=\"#" + id + "-a\" count=\"";
    AppendNumber(out, names.size());
    out += "\" stride=\"1\"><param name=\"JOINT\" type=\"name\"/></accessor></technique_common></source>";
    return out;
}

// A diffuse-textured lambert material "id" through newparam surface and
// sampler, its image "file".
inline std::string TexturedMaterial(const std::string& id, const std::string& file)
{
    return "<library_images><image id=\"" + id + "-img\"><init_from>" + file +
           "</init_from></image></library_images>"
           "<library_effects><effect id=\"" + id + "-fx\"><profile_COMMON>"
           "<newparam sid=\"" + id + "-surf\"><surface type=\"2D\"><init_from>" + id +
           "-img</init_from></surface></newparam>"
           "<newparam sid=\"" + id + "-samp\"><sampler2D><source>" + id +
           "-surf</source></sampler2D></newparam>"
           "<technique sid=\"common\"><lambert><diffuse><texture texture=\"" + id +
           "-samp\" texcoord=\"UV0\"/></diffuse></lambert></technique></profile_COMMON></effect></library_effects>"
           "<library_materials><material id=\"" + id + "\" name=\"" + id + "\"><instance_effect url=\"#" + id +
           "-fx\"/></material></library_materials>";
}

inline bool WriteTextFile(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace ColladaText
} // namespace Sartorine
