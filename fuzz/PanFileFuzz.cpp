// The bounding-volume side file (.pan): a stream-mode container, or an older
// plain file (text or binary, possibly gzip), loaded into the document's
// list. A refused file leaves the list as it was.
#include "FuzzSupport.h"

#include "avatar/Pan.h"
#include "document/LibraryArrangementFiles.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

// AddPan puts each pan in both lists, so pans drops its pointers first and heldPans is the one
// cleared with true. The flag and the path go back to their starting values.
void ResetLists()
{
    gLibrary.pans.elements.clear();
    gLibrary.heldPans.Clear(true);
    gLibrary.heldPans.ownsElements = false;
    gLibrary.panFile.SetFilePath("NULL");
}

// Builds a pan and enters it in both lists. The outline is rebuilt after the radius is set, and
// the radius also goes into the matrix, so pans of different radius differ there too.
void AddPan(const QString& name, float radiusX)
{
    auto* pan = new Pan;
    pan->name = name;
    pan->jointName0 = "Hip";
    pan->jointName1 = "Knee";
    pan->radiusX = radiusX;
    pan->RebuildOutline();
    Matrix4 local;
    local[13] = radiusX;
    pan->SetLocalMatrix(local);
    gLibrary.pans.push_back(pan);
    gLibrary.heldPans.push_back(pan);
    gLibrary.heldPans.ownsElements = true;
}

std::string TextMatrix()
{
    std::string s;
    // Entries 0, 5, 10 and 15 are the diagonal, so this writes the identity matrix.
    for (int i = 0; i < 16; ++i) s += (i % 5 == 0) ? "1.000000 " : "0.000000 ";
    return s;
}

// Version 1 closes a record with a line of its own, the later text form with the separator.
std::string TextPan(const std::string& name, int version)
{
    return "\"" + name + "\"\"\"\"\"\n" + TextMatrix() + "\n" + TextMatrix() + "\n" +
           "0 600.000000 41.000000 30.000000 1.000000" + (version == 1 ? "\n0\n" : "|^^|");
}

} // namespace

void VstFuzz::WriteSeeds()
{
    ResetLists();
    AddPan("Thigh", 70.0f);
    AddPan("Calf", 45.0f);
    const QString path = Folder() + "/seed.pan";
    if (SavePanFile(path)) Seed("container", FileBytes(path));
    Pan binary;
    binary.name = "Binary";
    // The header is written by hand and its count of 1 matches the single record after it.
    const std::string record = Written([&](FILE* f) { return binary.WriteBinary(f); });
    Seed("plain-binary-3", "Satorine Pan File Format 3|^^|1|^^|" + record);
    const std::string text2 = "Satorine Pan File Format 2|^^|2|^^|" + TextPan("Upper", 2) + TextPan("Lower", 2);
    Seed("text-2", text2);
    Seed("text-1", "Satorine Pan File Format 1\n2\n" + TextPan("Upper", 1) + TextPan("Lower", 1));
    Seed("gzip-text-2", Gzipped(text2));
    ResetLists();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Runs on the first input only. The list starts with one pan, so a refusal has something to
    // leave unchanged.
    static const bool ready = [] {
        ResetLists();
        AddPan("Kept", 50.0f);
        return true;
    }();
    (void)ready;
    FeedListFile(
        QStringLiteral("input.pan"), data, size, gLibrary.pans, gLibrary.heldPans,
        [](const QString& path) { return LoadPanFile(path, false); },
        [] {
            // Rebuilds the same one-pan list as the first run, so that inputs start alike.
            ResetLists();
            AddPan("Kept", 50.0f);
        },
        "a refused pan file changed the list");
    return 0;
}
