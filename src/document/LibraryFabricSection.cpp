// The document store's fabric section of the garment file.
#include "document/Library.h"

#include "core/RecordStream.h"
#include "core/frame/MainFrameBase.h"
#include "pattern/pieces/Fabric.h"

#include <memory>

namespace Sartorine {

namespace {

// No fabric record of any version is smaller: a material record alone is
// well over this.
constexpr uint64_t kMinFabricRecordBytes = 100;

} // namespace

bool Library::WriteFabrics(FILE* file)
{
    if (!file) return false;
    fabricsToSave.Clear(false);
    CollectFabricsToSave(fabricsToSave);
    RecordWriter out(file);
    out.WriteI32(static_cast<int32_t>(fabricsToSave.size()));
    bool ok = out.Ok();
    for (Fabric* f : fabricsToSave) ok = ok && f->Write(file);
    return ok;
}

bool Library::ReadFabrics(FILE* file, const QString& folder, unsigned version,
                          std::vector<Fabric*>& out, int& firstIndex, bool keepExisting)
{
    if (!file) return false;
    RecordReader in(file);
    int32_t count = 0;
    if (!in.ReadI32(count) || count < 0 ||
        !in.CanHold(static_cast<uint64_t>(count), kMinFabricRecordBytes))
        return false;

    // Every record is read before the library changes.
    std::vector<Fabric*> read;
    read.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        auto* fabric = new Fabric(file, folder, version);
        if (!fabric->readComplete) {
            DeleteUnlistedFabric(fabric);
            for (Fabric* f : read) DeleteUnlistedFabric(f);
            return false;
        }
        read.push_back(fabric);
    }

    if (keepExisting) firstIndex = static_cast<int>(fabricLibrary.size());
    for (size_t i = 0; i < read.size(); ++i) {
        Fabric* fabric = read[i];
        if (!keepExisting && i == 0) {
            Fabric* standIn = fabricLibrary.empty() ? nullptr : fabricLibrary[0];
            if (standIn && standIn->IsEqual(*fabric)) {
                DeleteUnlistedFabric(fabric);
                continue;
            }
            firstIndex = static_cast<int>(fabricLibrary.size());
        }
        out.push_back(fabric);
        AddFabric(fabric, false);
    }

    // Garments of versions 202..210 refresh the fabric list later.
    const bool refreshLater = version >= 202 && version <= 210;
    if (GetPatternEditor() && mainFrame && !refreshLater) mainFrame->RefreshFabricList();
    return true;
}

} // namespace Sartorine
