// MtlLoader: the materials of the MTL libraries an OBJ file names, in the
// order the files list them. A value member of the OBJ reader. GUI thread
// only.
#pragma once

#include "models/MtlMaterial.h"

#include <QString>

#include <vector>

namespace Sartorine {

class MtlLoader {
public:
    MtlLoader() = default;
    virtual ~MtlLoader() = default;
    MtlLoader(const MtlLoader&) = default;
    MtlLoader& operator=(const MtlLoader&) = default;

    // Reads one MTL file and appends its materials. The loaded flag is set
    // only when the file was read to its end; a malformed number ends the
    // read with the flag clear. Texture names are kept inside the file's
    // folder.
    void Load(const QString& path);

    bool loaded = false;
    std::vector<MtlMaterial> materials;

private:
    void ReadFile(const QString& path);
};

} // namespace Sartorine
