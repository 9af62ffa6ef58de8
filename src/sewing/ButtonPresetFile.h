// The writer of button head (".btn") and button hole (".bth") presets: a
// container of kind 20 or 21 around a zip of the description entry, the
// thumbnail, the OBJ with its material library and texture maps, and the
// image. The reader is ButtonStyleBase's constructor. GUI thread only.
#pragma once

#include <QString>

#include <cstdint>

namespace Sartorine {

enum class ButtonPresetOutcome { Written, ArchiveFailed, SaveFailed };

// The paths are full paths or "NULL" for none. An earlier file at target
// stays whole unless Written; nothing is left in the work folder.
ButtonPresetOutcome WriteButtonPresetFile(const QString& target, bool head, const QString& name, int32_t type,
                                          double scale, const QString& thumbnail, const QString& obj,
                                          const QString& image);

} // namespace Sartorine
