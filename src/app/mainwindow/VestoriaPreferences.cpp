// Vestoria: the "Etc" preferences read at start (unit, stitch property, mesh
// type); the preferences part fills them.
#include "app/mainwindow/Vestoria.h"

namespace Sartorine {

void Vestoria::ReadUnitPreference() {}
void Vestoria::ReadStitchPropertyPreference() {}
void Vestoria::ReadMeshTypePreference() {}

} // namespace Sartorine
