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
                          std::vector<Fabric*>& out, int& firstIndex, bool keepExisting,
                          std::vector<Fabric*>* fileOrder)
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

    // A replacing read lets a listed fabric stand for an equal one of the
    // file of the same name (the default for the first, as before; the
    // fabrics of the garment open now stay listed until the read is taken,
    // and opening it again must not list them twice). Only fabrics listed
    // before this read are taken; one of another name is the file's own,
    // however alike.
    std::vector<Fabric*> listedBefore;
    if (!keepExisting)
        for (Fabric* f : fabricLibrary)
            if (f && f->GetFlagA()) listedBefore.push_back(f);
    auto standIn = [&](size_t i, const Fabric& fabric) -> Fabric* {
        if (keepExisting) return nullptr;
        const auto same = [&fabric](const Fabric* f) { return f->name == fabric.name && f->IsEqual(fabric); };
        Fabric* basic = fabricLibrary.empty() ? nullptr : fabricLibrary[0];
        if (i == 0 && basic && same(basic)) return basic;
        for (Fabric* f : listedBefore)
            if (f != basic && same(f)) return f;
        return nullptr;
    };
    if (keepExisting) firstIndex = static_cast<int>(fabricLibrary.size());
    for (size_t i = 0; i < read.size(); ++i) {
        Fabric* fabric = read[i];
        if (Fabric* same = standIn(i, *fabric)) {
            DeleteUnlistedFabric(fabric);
            if (fileOrder) fileOrder->push_back(same);
            continue;
        }
        if (!keepExisting && i == 0) firstIndex = static_cast<int>(fabricLibrary.size());
        out.push_back(fabric);
        AddFabric(fabric, false);
        if (fileOrder) fileOrder->push_back(fabric);
    }

    // Garments of versions 202..210 refresh the fabric list later.
    const bool refreshLater = version >= 202 && version <= 210;
    if (GetPatternEditor() && mainFrame && !refreshLater) mainFrame->RefreshFabricList();
    return true;
}

} // namespace Sartorine
