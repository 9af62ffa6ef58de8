// DxfLoader: the in-memory drawing of one DXF file: the layer, line-type and
// text-style tables, the blocks with their own entity stores and the store of
// the ENTITIES section. One handle counter numbers every table entry, block
// and entity. Created by CreateDxfLoader, filled once by LoadDxfFile, freed by
// DestroyDxfLoader (which frees the polyline vertex arrays the records own).
// GUI thread; one file is read at a time (the block renaming counter is
// process-wide).
#pragma once

#include "exchange/DxfRecords.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace Sartorine {

class DxfReader;

// Entity records laid end to end, addressed by offset (the buffer moves
// when it grows). Capacity grows in 64 KiB steps; the bytes underneath grow
// geometrically so a large section is copied a bounded number of times.
class DxfEntityStore {
public:
    static constexpr uint32_t kGrowStep = 64 * 1024;

    explicit DxfEntityStore(uint32_t initialCapacity = 0);
    ~DxfEntityStore();
    DxfEntityStore(DxfEntityStore&& other) noexcept;
    DxfEntityStore& operator=(DxfEntityStore&& other) noexcept;
    DxfEntityStore(const DxfEntityStore&) = delete;
    DxfEntityStore& operator=(const DxfEntityStore&) = delete;

    // False, with the store unchanged, when the record does not fit.
    bool Append(DxfEntityHeader& header, const void* data, uint32_t length);
    // Copies the record at position into header and data (at most
    // dataCapacity bytes); returns the data length, 0 when position names no
    // whole record.
    uint32_t ReadAt(uint32_t position, DxfEntityHeader& header, void* data,
                    uint32_t dataCapacity) const;

    // Walks every record in order (for the owned vertex arrays).
    template <typename Visit>
    void ForEachRecord(Visit visit)
    {
        for (uint32_t at = 0; at + sizeof(DxfEntityHeader) <= used;) {
            DxfEntityHeader header;
            std::memcpy(&header, bytes.data() + at, sizeof header);
            if (header.next <= at || header.next > used) break;
            visit(header, bytes.data() + at + sizeof header);
            at = header.next;
        }
    }
    // Frees the vertex arrays of the polyline records and the buffer.
    void Release();

    uint32_t capacity = 0;
    uint32_t used = 0;
    uint32_t last = 0;
    uint32_t position = 0;
    int32_t count = 0;

private:
    std::vector<uint8_t> bytes;
};

struct DxfBlock {
    uint32_t handle = 0;
    char name[kDxfNameCapacity] = {};
    uint8_t flags = 0;
    double base[3] = {};
    uint32_t layerHandle = 0;
    DxfEntityStore store;
};

// The block table entry as read, before it is added.
struct DxfBlockHeader {
    char name[kDxfNameCapacity] = {};
    char layer[kDxfNameCapacity] = {};
    uint8_t flags = 0;
    double base[3] = {};
};

// A table entry of any kind, as FindTableEntry and AddTableEntry take it.
union DxfTableEntry {
    DxfLayer layer;
    DxfLineType lineType;
    DxfTextStyle style;
    DxfTableEntry() : lineType() {}
};

class DxfLoader {
public:
    static constexpr int kTableCapacity = 128;
    static constexpr int kDimStyleCapacity = 64;
    static constexpr int kBlockCapacity = 256;
    static constexpr uint32_t kEntitiesCapacity = 64 * 1024;
    static constexpr uint32_t kBlockStoreCapacity = 16 * 1024;

    DxfLoader();

    // Reads one record of the ENTITIES store (blockName null) or of the
    // named block's store; the handle read, 0 for none.
    uint32_t GetEntity(const char* blockName, DxfEntityHeader& header, DxfEntityData& data,
                       uint32_t mode);

    uint32_t FindTableEntry(uint32_t tableType, uint32_t mode, DxfTableEntry& entry);
    uint32_t AddTableEntry(uint32_t tableType, const DxfTableEntry& entry);
    // Index of the first block of that name, -1 for none.
    int FindBlockIndex(const char* name) const;
    uint32_t AddBlock(const DxfBlockHeader& block, uint32_t layerHandle);
    bool StoreEntity(DxfEntityStore& store, DxfEntityHeader& header, const DxfEntityData& data);
    void ReadEntities(DxfReader& reader, uint32_t blockHandle);

    // The name's handle in a table, 0 when empty or unknown.
    uint32_t FindHandleByName(uint32_t tableType, const char* name) const;
    DxfEntityStore* StoreOfBlock(uint32_t blockHandle);

    std::array<DxfLayer, kTableCapacity> layers;
    std::array<DxfLineType, kTableCapacity> lineTypes;
    std::array<DxfTextStyle, kTableCapacity> styles;
    uint32_t layerCount = 0;
    uint32_t lineTypeCount = 0;
    uint32_t styleCount = 0;
    uint32_t dimStyleCount = 0; // never filled
    std::array<uint32_t, 4> cursors = {};

    DxfEntityStore entities;
    std::vector<DxfBlock> blocks; // at most kBlockCapacity, reserved at creation
    uint32_t blockCount = 0;
    int currentBlock = -1;

    uint32_t handleCounter = 15;

    // The HEADER's $ACADVER and $DWGCODEPAGE as written, empty when absent.
    std::string acadVersion;
    std::string codePage;

private:
    // First index of each name, kept beside the tables so a file of many
    // entities never scans them.
    std::unordered_map<std::string, uint32_t> layerIndex, lineTypeIndex, styleIndex, blockIndex;
};

DxfLoader* CreateDxfLoader();
bool DestroyDxfLoader(DxfLoader* loader);
// Reads the file at path (local 8-bit) into the loader; false when the file
// cannot be opened, is binary DXF, is too large for 32-bit positions, or does
// not close.
bool LoadDxfFile(DxfLoader* loader, const char* path);

// The "_Add" renaming number of duplicate block names: process-wide, never
// reset by the program. Tests put it back.
uint32_t GetDxfBlockRenameCounter();
void SetDxfBlockRenameCounterForTests(uint32_t value);

} // namespace Sartorine
