#include "files/GarmentPatternReader.h"

#include "core/Failure.h"
#include "document/Library.h"
#include "pattern/pieces/Fabric.h"
#include "pattern/pieces/Pattern.h"
#include "sewing/SeamLinePair.h"

#include <QCoreApplication>
#include <QFile>

#include <memory>

namespace Sartorine {

namespace {

// The last version whose pieces bring their fabric values along.
constexpr unsigned kLastOwnFabricVersion = 201;

} // namespace

bool RefuseCorruptedGarment()
{
    ShowMessageBox(QCoreApplication::translate("Garment", "Failed to load - corrupted File."));
    return false;
}

Pattern* ReadGarmentPattern(FILE* file, unsigned version, const QString& garmentPath,
                            std::vector<Fabric*>& fabrics, int fabricBaseIndex, int keepAllFabrics)
{
    auto pattern = std::make_unique<Pattern>();
    Fabric* own = nullptr;
    if (version <= kLastOwnFabricVersion) {
        own = new Fabric(gLibrary.MakeUniqueFabricName());
        pattern->SetFabric(own);
    }
    const QByteArray path = QFile::encodeName(garmentPath);
    const bool ok = pattern->Read(file, version, path.constData(), 0, 0, fabrics, fabricBaseIndex,
                                  keepAllFabrics);
    if (ok) return pattern.release();
    pattern.reset();
    // The pattern held the only reference on its own fabric.
    if (own) DeleteUnlistedFabric(own);
    RefuseCorruptedGarment();
    return nullptr;
}

bool ReadGarmentSeamPairs(FILE* file, unsigned version, SeamLinePairList& list,
                          Transformer* container, unsigned patternIndexBase, const QString& folder)
{
    if (list.Read(file, version, container, patternIndexBase, folder)) return true;
    return RefuseCorruptedGarment();
}

} // namespace Sartorine
