// The document store's preset lists, filled from the preset folders below the
// program folder.
#include "document/Library.h"

#include "core/Utility.h"
#include "pattern/pieces/PatternPhysicalProperty.h"
#include "scene/SimulationProperties.h"
#include "sewing/MultiStitchProperty.h"
#include "sewing/SeamAllowanceProperty.h"
#include "sewing/StitchProperty.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>
#include <utility>

namespace Sartorine {

namespace {

// Files of the folder matching the mask, by name without regard to case;
// the mask matches without regard to case too.
QStringList ListPresetFiles(const QString& relativeFolder, const QString& mask)
{
    // The relative folder must end with a slash, because file names are appended to it directly:
    // Model/SMP/ and a.smp give Model/SMP/a.smp below the program folder. A folder that does not
    // exist gives an empty list, so the loaders then add no file presets.
    const QString folder = GetApplicationFolder() + relativeFolder;
    const QDir dir(folder);
    if (!dir.exists()) return {};
    QStringList paths;
    const QStringList names =
        dir.entryList(QStringList{mask}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& n : names) paths << folder + n;
    return paths;
}

// Library is the translation context under which the text is looked up. A text without a
// translation comes back unchanged.
QString Tr(const char* text) { return QCoreApplication::translate("Library", text); }

} // namespace

// Appends one entry for each matching file, in name order, without clearing the list first. The
// resulting position is the index that ApplyQualityPreset takes, so adding or renaming a file can
// shift the indexes.
void Library::LoadSimulationPresets()
{
    for (const QString& path : ListPresetFiles(QStringLiteral("Model/SMP/"), QStringLiteral("*.smp"))) {
        SimulationProperties preset;
        preset.ReadSmpFile(path);
        simulationPresets.push_back(preset);
    }
}

void Library::LoadStitchPresets()
{
    const QStringList files =
        ListPresetFiles(QStringLiteral("Model/Cloth/StitchPreset/"), QStringLiteral("*.STP"));
    for (const QString& path : files) {
        // A loaded file adds itself; the temporary's face goes with the next purge.
        StitchProperty stitch;
        stitch.LoadPresetFile(path);
    }
}

// None goes in before any file, so it heads the list when the list starts empty. A file that does
// not load is skipped and the rest are still tried, unlike in LoadSeamAllowancePresets.
void Library::LoadMultiStitchPresets()
{
    MultiStitchProperty none;
    none.name = Tr("None");
    // The preset is moved from here on, so its name has to be set before this call.
    AddMultiStitchPreset(std::move(none));
    const QStringList files = ListPresetFiles(QStringLiteral("Model/Cloth/MultiStitchPreset/"),
                                              QStringLiteral("*.MSTP"));
    for (const QString& path : files) {
        MultiStitchProperty preset;
        if (preset.LoadPreset(path)) AddMultiStitchPreset(std::move(preset));
    }
}

void Library::LoadSeamAllowancePresets()
{
    SeamAllowanceProperty none;
    none.name = Tr("None");
    AddSeamAllowancePreset(std::move(none));
    const QStringList files = ListPresetFiles(QStringLiteral("Model/Cloth/SeamAllowancePreset/"),
                                              QStringLiteral("*.SAP"));
    for (const QString& path : files) {
        SeamAllowanceProperty preset;
        // The first file that does not load ends the list.
        if (!preset.LoadPreset(path)) break;
        const QString fileName = GetFileName(path);
        // The preset is named after its file, replacing any name that loading gave it. Four
        // characters, the length of .SAP, are cut from the end: Hem10.SAP has nine characters and
        // leaves Hem10.
        preset.name = fileName.left(fileName.size() - 4);
        AddSeamAllowancePreset(std::move(preset));
    }
}

// The name alone decides what is a duplicate: a preset with a listed name is dropped even if its
// values differ, so the first one added wins. The multi-stitch and seam allowance lists compare
// with IsEqual instead.
void Library::AddStitchPreset(StitchProperty preset)
{
    if (FindStitchPresetIndexByName(preset.name) >= 0) return;
    stitchPresets.push_back(std::move(preset));
}

void Library::AddMultiStitchPreset(MultiStitchProperty preset)
{
    for (const MultiStitchProperty& listed : multiStitchPresets)
        if (listed.IsEqual(preset)) return;
    multiStitchPresets.push_back(std::move(preset));
}

void Library::AddSeamAllowancePreset(SeamAllowanceProperty preset)
{
    for (const SeamAllowanceProperty& listed : seamAllowancePresets)
        if (listed.IsEqual(preset)) return;
    seamAllowancePresets.push_back(std::move(preset));
}

void Library::LoadPhysicalPropertyPresets()
{
    const QStringList files =
        ListPresetFiles(QStringLiteral("Model/Cloth/PSP/"), QStringLiteral("*.PSP"));
    // Makes room for the entries already listed plus one per file, so the loop does not reallocate
    // the list while it appends.
    physicalPropertyPresets.reserve(physicalPropertyPresets.size() + size_t(files.size()));
    for (const QString& path : files) {
        PatternPhysicalProperty preset;
        LoadPhysicalPropertyPreset(preset, path);
        physicalPropertyPresets.push_back(preset);
    }
}

// Returns the first match, so a later preset with the same name can be reached only by index. The
// comparison is exact, including case, and -1 means not found.
int Library::FindPhysicalPresetIndexByName(const QString& name) const
{
    for (size_t i = 0; i < physicalPropertyPresets.size(); ++i)
        if (physicalPropertyPresets[i].presetName == name) return static_cast<int>(i);
    return -1;
}

int Library::FindStitchPresetIndexByName(const QString& presetName) const
{
    for (size_t i = 0; i < stitchPresets.size(); ++i)
        if (stitchPresets[i].name == presetName) return static_cast<int>(i);
    return -1;
}

// Copies a listed preset into the document's simulation properties field by field. Fields not
// named here keep their present values, so a new property must be added here if presets are to
// carry it. An index past the end changes nothing: with three presets, 0 to 2 are accepted.
void Library::ApplyQualityPreset(unsigned index)
{
    if (index >= simulationPresets.size()) return;
    const SimulationProperties& p = simulationPresets[index];
    SimulationProperties& l = simulationProperties;
    const DeforSartorProperties& ps = p.solver;
    DeforSartorProperties& ls = l.solver;
    l.name = p.name;
    l.presetName = p.presetName;
    // Values that have a setter go through it; the others are assigned directly. Keep that split
    // when adding a field, so that whatever a setter does beyond storing the value is not skipped.
    l.SetTimeStep(p.timeStep);
    l.SetSubStepCount(p.subStepCount);
    ls.airDamping = ps.airDamping;
    ls.gravity = ps.gravity;
    ls.cgFinishCondition = ps.cgFinishCondition;
    l.SetCgIterationCount(ps.cgIterationCount);
    l.SetSelfCollisionIterationCount(ps.collisionPassCount);
    ls.cgResidual = ps.cgResidual;
    ls.proximityVertexTriangle = ps.proximityVertexTriangle;
    ls.proximityEdgeEdge = ps.proximityEdgeEdge;
    ls.intersectionResolution = ps.intersectionResolution;
    ls.selfCollisionTriangleVertex = ps.selfCollisionTriangleVertex;
    ls.selfCollisionEdgeEdge = ps.selfCollisionEdgeEdge;
    ls.avatarCollisionTriangleVertex = ps.avatarCollisionTriangleVertex;
    ls.avatarCollisionVertexTriangle = ps.avatarCollisionVertexTriangle;
    ls.layerBasedCollision = ps.layerBasedCollision;
    l.SetGroundCollision(ps.groundCollision);
    l.SetGroundHeight(ps.groundHeight);
    ls.avoidanceStiffness = ps.avoidanceStiffness;
    // Must stay last, so that it works on the complete set of values and not on a mix of old and
    // new ones.
    l.ApplyProperties();
}

// Searches by presetName, not by name, though both are copied on applying. The negative result has
// to be caught before the cast to unsigned; false then tells the caller that no property was
// changed.
bool Library::ApplyQualityPresetNamed(const QString& name)
{
    const int index = FindPresetIndexByName(name);
    if (index < 0) return false;
    ApplyQualityPreset(unsigned(index));
    return true;
}

int Library::FindPresetIndexByName(const QString& name) const
{
    for (size_t i = 0; i < simulationPresets.size(); ++i)
        if (simulationPresets[i].presetName == name) return static_cast<int>(i);
    return -1;
}

} // namespace Sartorine
