// The document store's physical-property presets.
#include "scene/Library.h"

#include "core/Utility.h"

#include <QDir>

namespace Sartorine {

// Appends to the presets already loaded, so a second call would add each file again. Sorting by
// name, ignoring case, keeps the indices independent of the directory's own order.
void Library::LoadPhysicalPropertyPresets()
{
    const QString folder = GetApplicationFolder() + "Model/Cloth/PSP/";
    const QStringList files = QDir(folder).entryList(QStringList(QStringLiteral("*.PSP")), QDir::Files,
                                                     QDir::Name | QDir::IgnoreCase);
    physicalPropertyPresets.reserve(physicalPropertyPresets.size() + static_cast<size_t>(files.size()));
    for (const QString& file : files) {
        // A fresh preset per file keeps values from carrying over from the previous one.
        PatternPhysicalProperty preset;
        LoadPhysicalPropertyPreset(preset, folder + file);
        physicalPropertyPresets.push_back(preset);
    }
}

// Compares exactly, including case; the first of several equal names wins, and -1 means none.
int Library::FindPhysicalPresetIndexByName(const QString& name) const
{
    for (size_t i = 0; i < physicalPropertyPresets.size(); ++i)
        if (physicalPropertyPresets[i].presetName == name) return static_cast<int>(i);
    return -1;
}

} // namespace Sartorine
