// Physical-property preset files (.PSP): a stream container (payload versions
// 4..6) or the plain text files of versions 1..3. A refused file leaves the
// property as it was.
#include "FuzzSupport.h"

#include "pattern/pieces/PatternPhysicalProperty.h"

using namespace Sartorine;
using namespace VstFuzz;

namespace {
// Packs the property into one string so a before and after copy can be compared with ==. The
// floats go in as raw bytes, so a NaN equals itself and 0 differs from -0, which comparing the
// floats themselves would get wrong.
std::string State(const PatternPhysicalProperty& p)
{
    std::string s;
    for (float v : {p.density, p.stretchWeft, p.stretchWarp, p.shear, p.bendingWeft, p.bendingWarp,
                    p.bucklingRatioWeft, p.bucklingRatioWarp, p.internalDamping, p.friction,
                    p.legacyValue, p.bucklingStiffnessWeft, p.bucklingStiffnessWarp})
        s.append(reinterpret_cast<const char*>(&v), sizeof v);
    return s + std::to_string(p.presetNumber) + p.presetName.toStdString();
}
} // namespace

void VstFuzz::WriteSeeds()
{
    PatternPhysicalProperty property;
    property.density = 0.0005f;
    property.shear = 1234.0f;
    property.presetName = "Denim";
    const QString path = Folder() + "/Denim.PSP";
    // The container seed exists only if the save succeeds; the text seeds below do not depend on
    // it.
    if (SavePhysicalPropertyPreset(property, path)) Seed("container-6", FileBytes(path));
    Seed("text-1", "Version: 1\n\"Inner\" 0.0005 1 2 3 4 0.5 0.6\n");
    Seed("text-2", "Version: 2\n\"Inner\" 0.0005 1 2 3 4 0.5 0.6 0.04 0.7 44|^^|");
    Seed("text-3", "Version: 3\n\"Inner\" 0.0005 1 2 3 4 0.5 0.6 0.04 0.7 44 8|^^|");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = WriteInput("Input.PSP", data, size);
    PatternPhysicalProperty property;
    // A name set by hand makes a loader that resets the property before refusing the file show up
    // in the comparison.
    property.presetName = "Kept";
    const std::string before = State(property);
    // Only a refusal is checked here; a preset that loads may hold any values.
    if (!LoadPhysicalPropertyPreset(property, path))
        Require(State(property) == before, "a refused preset changed the property");
    EndInput();
    return 0;
}
