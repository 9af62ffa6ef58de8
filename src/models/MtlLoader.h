// MtlLoader: the materials of the MTL libraries an OBJ file names, in the
// order the files list them. A value member of the OBJ reader; its reader
// comes with the importers. GUI thread only.
#pragma once

#include "models/MtlMaterial.h"

#include <vector>

namespace Sartorine {

class MtlLoader {
public:
    MtlLoader() = default;
    virtual ~MtlLoader() = default;
    MtlLoader(const MtlLoader&) = default;
    MtlLoader& operator=(const MtlLoader&) = default;

    bool loaded = false;
    std::vector<MtlMaterial> materials;
};

} // namespace Sartorine
