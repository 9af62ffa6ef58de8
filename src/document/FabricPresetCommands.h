// The fabric property page's preset commands on the first selected fabric of
// the library. GUI thread only.
#pragma once

#include <QString>

namespace Sartorine {

// Loads the preset file into default values and gives them to the first
// selected fabric; false, nothing changed, without a selected fabric or
// when the file cannot be read.
bool LoadPresetOntoSelectedFabric(const QString& path);
// Saves the first selected fabric's values as a preset file; false without
// a selected fabric or when the file cannot be written.
bool SaveSelectedFabricPreset(const QString& path);

} // namespace Sartorine
