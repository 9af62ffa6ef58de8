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
    // once the file was read; a colour takes three values or one for all
    // three, and a statement whose values do not read is skipped with a log
    // line. Texture names are kept inside the file's folder.
    void Load(const QString& path);

    bool loaded = false;
    std::vector<MtlMaterial> materials;

private:
    void ReadFile(const QString& path);
};

} // namespace Sartorine
