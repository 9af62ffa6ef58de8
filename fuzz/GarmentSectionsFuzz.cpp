// The document's sections of a garment file as the garment reader takes
// them from the payload: the fabrics, the sewing styles and the sketch
// layers. The first byte picks which sections are read (all three in turn,
// or one alone) and whether they add to the document or replace it. A
// refused section leaves the document as it was.
#include "FuzzSupport.h"

#include "editor/SketchEditor.h"
#include "pattern/pieces/Pattern.h"
#include "pattern/shapes/Shape2D.h"
#include "scene/Camera.h"
#include "sewing/SeamAllowanceProperty.h"
#include "support/RecordingFrame.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {

void Reset()
{
    static VstTest::RecordingFrame frame;
    gLibrary.ClearAll();
    gLibrary.Initialize();
    gLibrary.mainFrame = &frame;
}

Camera& TheCamera()
{
    static Camera camera;
    return camera;
}

void AddLayer(float tag)
{
    auto* layer = new SketchEditor(QImage(), &TheCamera(), gLibrary.sketchToolMode);
    auto* stroke = new Shape2D(std::vector<Vector2>{{tag, 0}, {50, 50}}, nullptr, false, false, false);
    layer->AddChild(stroke);
    layer->shapes.push_back(stroke);
    gLibrary.AddSketchEditor(layer);
}

SewingStyleProperty* AddStyle(const char* name)
{
    auto* style = new SewingStyleProperty;
    style->name = name;
    style->SetFlagDValue(true);
    gLibrary.sewingStyles->push_back(style);
    gLibrary.sewingStyleList.push_back(style);
    return style;
}

} // namespace

void VstFuzz::WriteSeeds()
{
    Reset();
    auto* silk = new Fabric("Silk");
    silk->friction = 0.2f;
    gLibrary.AddFabric(silk, false);
    auto* pattern = new Pattern;
    pattern->SetFabric(silk);
    gLibrary.patterns.push_back(pattern);
    ++AddStyle("Sewing Style")->referenceCount;
    AddStyle("Felled")->seamAllowance->seamType = 1;
    AddLayer(10);
    AddLayer(11);
    const std::string fabrics = Written([](FILE* f) { return gLibrary.WriteFabrics(f); });
    const std::string styles = Written([](FILE* f) { return gLibrary.WriteSewingStyles(f); });
    const std::string sketches = Written([](FILE* f) { return gLibrary.WriteSketchEditors(f); });
    Seed("all-241", std::string(1, '\0') + Versioned(241, fabrics + styles + sketches));
    Seed("fabrics-241", std::string(1, '\4') + Versioned(241, fabrics));
    Seed("styles-241", std::string(1, '\x08') + Versioned(241, styles));
    Seed("sketches-241-kept", std::string(1, '\x0d') + Versioned(241, sketches));
    Reset();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = (Reset(), TheCamera(), true);
    (void)ready;
    Input input{data, size};
    const uint8_t mode = input.TakeU8();
    const bool keepExisting = mode & 1;
    const unsigned sections = (mode >> 2) % 4; // 0 all in turn, 1 fabrics, 2 styles, 3 sketches
    const unsigned version = input.TakeU16();
    InputStream stream(input.data, input.size);
    const DocumentSnapshot before = TakeSnapshot();
    bool refused = false;
    bool changed = false;
    if (sections == 0 || sections == 1) {
        std::vector<Fabric*> fabrics;
        int first = -1;
        refused = !gLibrary.ReadFabrics(stream.get(), Folder() + "/", version, fabrics, first, keepExisting);
        changed = !refused;
    }
    if (!refused && (sections == 0 || sections == 2)) {
        std::vector<SewingStyleProperty*> styles;
        refused = !gLibrary.ReadSewingStyles(stream.get(), Folder() + "/", version, styles, keepExisting);
        changed = changed || !refused;
    }
    if (!refused && (sections == 0 || sections == 3)) {
        refused = !gLibrary.ReadSketchEditors(stream.get(), version, &TheCamera(), keepExisting);
        changed = changed || !refused;
    }
    // Only a refusal before any section was taken must leave all as it was.
    if (refused && !changed) RequireUnchanged(before);
    if (changed) Reset();
    EndInput();
    return 0;
}
