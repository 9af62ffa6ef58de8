// DxfLoader: the entity stores, the tables and blocks with their handles,
// entity lookup by mode, storing what the reader parsed, and the load driver.
#include "exchange/DxfLoader.h"

#include "core/DialogMessageBox.h"
#include "exchange/DxfReader.h"

#include <QObject>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

namespace Sartorine {

namespace {

// AddBlock takes the number and then raises it, so a later file in the same run goes on counting
// where the previous one stopped.
uint32_t gBlockRenameCounter = 0;

// Must run while the store's bytes are still there, because the only pointers to the arrays lie
// inside the records. Each array came from malloc in StoreEntity, hence free and not delete.
void FreeVertexArrays(DxfEntityStore& store)
{
    store.ForEachRecord([](const DxfEntityHeader& header, const uint8_t* data) {
        if (header.type != DxfEntityPolyline) return;
        DxfPolylineEntity polyline;
        // Records follow one another without padding, so the data can start at an address unfit
        // for a struct with doubles or pointers. Copying it out avoids a misaligned read.
        std::memcpy(&polyline, data, sizeof polyline);
        std::free(polyline.vertices);
    });
}

// The entry is a union, and tableType alone tells which member is live. Null stands for a kind
// that has no stored table, and AddTableEntry refuses the entry on it.
const char* EntryName(uint32_t tableType, const DxfTableEntry& entry)
{
    switch (tableType) {
    case DxfTableLayer: return entry.layer.name;
    case DxfTableLineType: return entry.lineType.name;
    case DxfTableStyle: return entry.style.name;
    default: return nullptr;
    }
}

} // namespace

uint32_t GetDxfBlockRenameCounter() { return gBlockRenameCounter; }
void SetDxfBlockRenameCounterForTests(uint32_t value) { gBlockRenameCounter = value; }

// Gives the number of data bytes that follow the header in a stored record. A result of 0 marks a
// type that is not kept, and StoreEntity refuses it, so a new entity type needs its case here
// before it can be stored.
uint32_t DxfDataSize(uint16_t type)
{
    switch (type) {
    case DxfEntityLine: return sizeof(DxfLineEntity);
    case DxfEntityPoint: return sizeof(DxfPointEntity);
    case DxfEntityCircle: return sizeof(DxfCircleEntity);
    case DxfEntityText: return sizeof(DxfTextEntity);
    case DxfEntityArc: return sizeof(DxfArcEntity);
    case DxfEntitySolid: return sizeof(DxfSolidEntity);
    case DxfEntityInsert: return sizeof(DxfInsertEntity);
    case DxfEntityPolyline: return sizeof(DxfPolylineEntity);
    default: return 0;
    }
}

// ---- entity store --------------------------------------------------------

DxfEntityStore::DxfEntityStore(uint32_t initialCapacity) : capacity(initialCapacity)
{
    // The buffer starts as large as the capacity and later never falls below it; Append relies on
    // this when it copies without a further check.
    bytes.resize(initialCapacity);
}

DxfEntityStore::~DxfEntityStore() { Release(); }

// The source is left with used at 0, so its destructor finds no records to walk. Without that,
// both stores would free the same vertex arrays.
DxfEntityStore::DxfEntityStore(DxfEntityStore&& other) noexcept
    : capacity(other.capacity), used(other.used), last(other.last), position(other.position),
      count(other.count), bytes(std::move(other.bytes))
{
    other.capacity = other.used = other.last = other.position = 0;
    other.count = 0;
    other.bytes.clear();
}

DxfEntityStore& DxfEntityStore::operator=(DxfEntityStore&& other) noexcept
{
    if (this == &other) return *this;
    // The records about to be replaced own vertex arrays, which must be freed before their bytes
    // go. This is also why self-assignment returns first: it would otherwise release the very data
    // to be moved.
    Release();
    capacity = other.capacity;
    used = other.used;
    last = other.last;
    position = other.position;
    count = other.count;
    bytes = std::move(other.bytes);
    other.capacity = other.used = other.last = other.position = 0;
    other.count = 0;
    other.bytes.clear();
    return *this;
}

void DxfEntityStore::Release()
{
    FreeVertexArrays(*this);
    // Swapping with a temporary gives the memory back, whereas clear() would keep the allocation.
    // With the counters at 0 a second Release finds nothing to free, so the destructor may follow
    // an explicit call.
    std::vector<uint8_t>().swap(bytes);
    capacity = used = last = position = 0;
    count = 0;
}

// With capacity 65536 and used 65000, a record of 600 bytes in all ends at 65600, so the capacity
// steps to 131072. The next step, to 196608, makes the buffer 262144 bytes, and the one after that
// needs no new buffer. The header's links are written only once nothing can fail any more, so a
// refused record leaves them as they were.
bool DxfEntityStore::Append(DxfEntityHeader& header, const void* data, uint32_t length)
{
    // The sums are done in 64 bits so that a large length cannot wrap around and pass the checks
    // below.
    const uint64_t end = uint64_t(used) + sizeof header + length;
    uint64_t newCapacity = capacity;
    // A record leaves at least one byte free; the store grows one step at most.
    if (end >= newCapacity) newCapacity += kGrowStep;
    // A record that still does not fit after one step is refused, even if a second step would have
    // held it. The other test keeps every offset within the 32 bits of previous and next.
    if (end >= newCapacity || newCapacity > std::numeric_limits<uint32_t>::max()) return false;
    if (newCapacity > bytes.size()) {
        try {
            bytes.resize(std::max<uint64_t>(newCapacity, uint64_t(bytes.size()) * 2));
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    capacity = static_cast<uint32_t>(newCapacity);
    // The first record gets previous 0, and so does the second, because the first one lies at
    // offset 0. An offset of 0 therefore does not by itself mark the start of the chain.
    header.previous = last;
    header.next = static_cast<uint32_t>(end);
    std::memcpy(bytes.data() + used, &header, sizeof header);
    if (length) std::memcpy(bytes.data() + used + sizeof header, data, length);
    last = used;
    used = static_cast<uint32_t>(end);
    ++count;
    return true;
}

// A handle of 0 in the header is the sign of failure. The returned length cannot serve for that,
// since it is also 0 when the caller passes no room for data.
uint32_t DxfEntityStore::ReadAt(uint32_t at, DxfEntityHeader& header, void* data,
                                uint32_t dataCapacity) const
{
    if (uint64_t(at) + sizeof header > used) {
        header = DxfEntityHeader();
        header.handle = 0;
        return 0;
    }
    std::memcpy(&header, bytes.data() + at, sizeof header);
    const uint64_t dataStart = uint64_t(at) + sizeof header;
    // The length is not stored but derived from next, which is where the record ends. A next
    // before the data or past the used bytes would give a wrapped length or a read beyond the
    // records.
    if (header.next < dataStart || header.next > used) {
        header = DxfEntityHeader();
        header.handle = 0;
        return 0;
    }
    const uint32_t length = static_cast<uint32_t>(header.next - dataStart);
    // A record shorter than the caller's buffer leaves the rest of that buffer as it was, so only
    // the union member named by header.type may be read afterwards.
    const uint32_t copied = std::min(length, dataCapacity);
    if (copied) std::memcpy(data, bytes.data() + dataStart, copied);
    return copied;
}

// ---- loader ----------------------------------------------------------------

DxfLoader::DxfLoader() : entities(kEntitiesCapacity) { blocks.reserve(kBlockCapacity); }

// Running out of memory becomes a null pointer here. LoadDxfFile accepts that null and reports it
// to the user, so the caller may pass the result on untested.
DxfLoader* CreateDxfLoader()
{
    try {
        return new DxfLoader();
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool DestroyDxfLoader(DxfLoader* loader)
{
    if (!loader) return false;
    delete loader; // the stores free their vertex arrays
    return true;
}

// Each store has a cursor of its own, kept as the offset of the record to read next. A walk is
// DxfFirst and then DxfNext until 0 comes back. Walks over different blocks do not disturb each
// other, but two walks over the same store do.
uint32_t DxfLoader::GetEntity(const char* blockName, DxfEntityHeader& header, DxfEntityData& data,
                              uint32_t mode)
{
    DxfEntityStore* store = &entities;
    if (blockName) {
        const int index = FindBlockIndex(blockName);
        if (index < 0) return 0;
        store = &blocks[index].store;
    }
    if (store->used == 0) return 0;
    const auto read = [&](uint32_t at) {
        store->ReadAt(at, header, &data, sizeof data);
        return header.handle;
    };
    switch (mode) {
    case DxfFirst:
        store->position = 0;
        if (!read(0)) return 0;
        store->position = header.next;
        return header.handle;
    case DxfLast:
        if (!read(store->last)) return 0;
        // The cursor goes to the end, so a DxfNext after DxfLast returns 0.
        store->position = store->used;
        return header.handle;
    case DxfNext:
        if (store->position >= store->used || !read(store->position)) return 0;
        store->position = header.next;
        return header.handle;
    case DxfByHandle: {
        // The wanted handle comes in through the same header that each read overwrites, so it is
        // copied first. After a failed search the header holds another record's values, while the
        // cursor has not moved.
        const uint32_t wanted = header.handle;
        if (!wanted) return 0;
        for (uint32_t at = 0; at < store->used;) {
            if (!read(at)) return 0;
            at = header.next;
            if (header.handle == wanted) {
                // The cursor is set behind the record found, so DxfNext continues with the one
                // after it.
                store->position = at;
                return wanted;
            }
        }
        return 0;
    }
    default: return 0;
    }
}

// The entry is input and output at once: DxfByName and DxfByHandle read their key from it, and a
// hit overwrites it with the stored entry. These two leave the table's cursor alone; the other
// modes move it.
uint32_t DxfLoader::FindTableEntry(uint32_t tableType, uint32_t mode, DxfTableEntry& entry)
{
    uint32_t count = 0;
    int slot = 0;
    switch (tableType) {
    case DxfTableLayer: count = layerCount; slot = 0; break;
    case DxfTableLineType: count = lineTypeCount; slot = 1; break;
    case DxfTableStyle: count = styleCount; slot = 2; break;
    case DxfTableDimStyle: return 0; // never kept
    default: return 0;
    }
    const auto copyOut = [&](uint32_t i) -> uint32_t {
        switch (tableType) {
        case DxfTableLayer: entry.layer = layers[i]; return layers[i].handle;
        case DxfTableLineType: entry.lineType = lineTypes[i]; return lineTypes[i].handle;
        default: entry.style = styles[i]; return styles[i].handle;
        }
    };
    const auto handleAt = [&](uint32_t i) {
        return tableType == DxfTableLayer      ? layers[i].handle
               : tableType == DxfTableLineType ? lineTypes[i].handle
                                               : styles[i].handle;
    };
    uint32_t& cursor = cursors[slot];
    switch (mode) {
    case DxfFirst:
        if (!count) return 0;
        cursor = 0;
        return copyOut(cursor);
    case DxfLast:
        if (!count) return 0;
        cursor = count - 1;
        return copyOut(cursor);
    case DxfNext:
        // The cursor names the entry last returned and is stepped before reading, so a walk has to
        // begin with DxfFirst. With three entries and the cursor at 2, 2 + 1 >= 3 ends the walk.
        if (cursor + 1 >= count) return 0;
        return copyOut(++cursor);
    case DxfPrevious:
        if (cursor == 0 || cursor > count) return 0;
        return copyOut(--cursor);
    case DxfByName: {
        const char* name = EntryName(tableType, entry);
        const auto& index = slot == 0 ? layerIndex : slot == 1 ? lineTypeIndex : styleIndex;
        const auto found = index.find(name);
        return found == index.end() ? 0 : copyOut(found->second);
    }
    case DxfByHandle: {
        const uint32_t wanted = tableType == DxfTableLayer      ? entry.layer.handle
                                : tableType == DxfTableLineType ? entry.lineType.handle
                                                                : entry.style.handle;
        for (uint32_t i = 0; i < count; ++i)
            if (wanted && handleAt(i) == wanted) return copyOut(i);
        return 0;
    }
    default: return 0;
    }
}

// The result 0 cannot be confused with an entry, because the counter starts at 15 and the first
// handle given out is 16.
uint32_t DxfLoader::FindHandleByName(uint32_t tableType, const char* name) const
{
    if (!name || !name[0]) return 0;
    switch (tableType) {
    case DxfTableLayer: {
        const auto found = layerIndex.find(name);
        return found == layerIndex.end() ? 0 : layers[found->second].handle;
    }
    case DxfTableLineType: {
        const auto found = lineTypeIndex.find(name);
        return found == lineTypeIndex.end() ? 0 : lineTypes[found->second].handle;
    }
    case DxfTableStyle: {
        const auto found = styleIndex.find(name);
        return found == styleIndex.end() ? 0 : styles[found->second].handle;
    }
    default: return 0;
    }
}

// The first entry of a name wins: a repeated name is refused, as is any entry once its table is
// full. The shared counter is raised only after an entry was stored, so a refusal uses up no
// handle.
uint32_t DxfLoader::AddTableEntry(uint32_t tableType, const DxfTableEntry& entry)
{
    const char* name = EntryName(tableType, entry);
    if (!name) return 0;
    const uint32_t handle = handleCounter + 1;
    switch (tableType) {
    case DxfTableLayer: {
        if (layerCount >= kTableCapacity || layerIndex.count(name)) return 0;
        bool lineTypeKnown = false;
        for (uint32_t i = 0; i < lineTypeCount && !lineTypeKnown; ++i)
            lineTypeKnown = entry.layer.lineTypeHandle && lineTypes[i].handle == entry.layer.lineTypeHandle;
        // A layer is kept only if its line type is already in the table, so line types have to be
        // added before the layers that use them. Entities on a refused layer later get the layer
        // handle 0.
        if (!lineTypeKnown) return 0;
        layers[layerCount] = entry.layer;
        layers[layerCount].handle = handle;
        // The index stored is the value before the increment, which is the slot just filled.
        layerIndex.emplace(name, layerCount++);
        break;
    }
    case DxfTableLineType:
        if (lineTypeCount >= kTableCapacity || lineTypeIndex.count(name)) return 0;
        lineTypes[lineTypeCount] = entry.lineType;
        lineTypes[lineTypeCount].handle = handle;
        lineTypeIndex.emplace(name, lineTypeCount++);
        break;
    case DxfTableStyle:
        if (styleCount >= kTableCapacity || styleIndex.count(name)) return 0;
        styles[styleCount] = entry.style;
        styles[styleCount].handle = handle;
        styleIndex.emplace(name, styleCount++);
        break;
    default: return 0;
    }
    ++handleCounter;
    return handle;
}

int DxfLoader::FindBlockIndex(const char* name) const
{
    if (!name) return -1;
    const auto found = blockIndex.find(name);
    return found == blockIndex.end() ? -1 : static_cast<int>(found->second);
}

// If a second block is called "Sleeve" and the counter stands at 0, it is stored as "Sleeve_Add0".
// Lookups of "Sleeve" keep finding the first block, because the index is filled under the new
// name.
uint32_t DxfLoader::AddBlock(const DxfBlockHeader& header, uint32_t layerHandle)
{
    if (blocks.size() >= kBlockCapacity) return 0;
    std::string name = header.name;
    if (blockIndex.count(name)) {
        // The new name is not checked again.
        name += "_Add" + std::to_string(gBlockRenameCounter++);
        // One byte is kept for the terminating zero that the copy into block.name includes. A long
        // name loses the end of its suffix here.
        if (name.size() > size_t(kDxfNameCapacity - 1)) name.resize(kDxfNameCapacity - 1);
    }
    try {
        // The constructor reserved room for kBlockCapacity blocks, and the size test above keeps
        // within it. The existing blocks therefore do not move, and pointers from StoreOfBlock
        // stay valid.
        blocks.emplace_back();
        DxfBlock& block = blocks.back();
        block.store = DxfEntityStore(kBlockStoreCapacity);
        std::memcpy(block.name, name.c_str(), name.size() + 1);
        block.flags = header.flags;
        std::copy(header.base, header.base + 3, block.base);
        block.layerHandle = layerHandle;
        block.handle = handleCounter + 1;
        blockIndex.emplace(name, static_cast<uint32_t>(blocks.size() - 1));
    } catch (const std::bad_alloc&) {
        // blockCount is raised only on success, so a larger vector means the new block was already
        // added when memory ran out. Removing it keeps the two in step; the name index needs no
        // undoing, since it is filled last.
        if (blocks.size() > blockCount) blocks.pop_back();
        return 0;
    }
    ++handleCounter;
    ++blockCount;
    return blocks.back().handle;
}

DxfEntityStore* DxfLoader::StoreOfBlock(uint32_t blockHandle)
{
    for (DxfBlock& block : blocks)
        if (block.handle == blockHandle) return &block.store;
    return nullptr;
}

// On success the store owns the vertex copy and frees it in Release. The caller keeps its own
// array in either case. The links written into header are those of the stored record.
bool DxfLoader::StoreEntity(DxfEntityStore& store, DxfEntityHeader& header,
                            const DxfEntityData& data)
{
    const uint32_t size = DxfDataSize(header.type);
    if (!size) return false;
    if (header.type != DxfEntityPolyline) return store.Append(header, &data, size);
    // The stored record owns its own copy of the vertices.
    DxfPolylineEntity polyline = data.polyline;
    const int32_t n = std::max(0, polyline.vertexCount);
    polyline.vertices = nullptr;
    if (n > 0) {
        polyline.vertices = static_cast<DxfVertex*>(std::malloc(sizeof(DxfVertex) * size_t(n)));
        if (!polyline.vertices) return false;
        std::memcpy(polyline.vertices, data.polyline.vertices, sizeof(DxfVertex) * size_t(n));
    }
    polyline.vertexCount = n;
    if (store.Append(header, &polyline, size)) return true;
    // The record was refused, so no store knows this array and it has to be freed here.
    std::free(polyline.vertices);
    return false;
}

// Names are turned into handles here, against what has been read so far. A handle of 0, or one
// that no block has, sends the entities to the ENTITIES store.
void DxfLoader::ReadEntities(DxfReader& reader, uint32_t blockHandle)
{
    DxfEntityStore* store = blockHandle ? StoreOfBlock(blockHandle) : nullptr;
    if (!store) store = &entities;
    // One parsed entity serves the whole run: its buffers are reused.
    std::unique_ptr<DxfParsedEntity> parsed(new DxfParsedEntity());
    DxfParsedEntity& e = *parsed;
    while (reader.ReadEntity(e)) {
        const uint16_t type = e.header.type;
        if (type == DxfEntityEllipse || type == DxfEntityDimension) continue;
        DxfEntityHeader header;
        std::memset(static_cast<void*>(&header), 0, sizeof header); // padding too: stored bytes
        header.type = type;
        header.colour = e.header.colour;
        header.thickness = e.header.thickness;
        header.lineTypeScale = e.header.lineTypeScale;
        std::copy(e.header.extrusion, e.header.extrusion + 3, header.extrusion);
        header.layerHandle = FindHandleByName(DxfTableLayer, e.layerName);
        header.lineTypeHandle = FindHandleByName(DxfTableLineType, e.lineTypeName);
        if (type == DxfEntityText) e.data.text.styleHandle = FindHandleByName(DxfTableStyle, e.styleName);
        if (type == DxfEntityInsert) {
            const int index = FindBlockIndex(e.blockName);
            // An INSERT is dropped unless its block is already known, so blocks have to be read
            // before the entities that place them.
            if (index < 0) continue;
            currentBlock = index;
            e.data.insert.blockHandle = blocks[index].handle;
        }
        if (type == DxfEntityPolyline) {
            // The vertices are only lent for the call. StoreEntity copies them, which it must,
            // because the next ReadEntity reuses this buffer.
            e.data.polyline.vertices = e.vertices.data();
            e.data.polyline.vertexCount = static_cast<int32_t>(e.vertices.size());
        }
        header.handle = handleCounter + 1;
        // A refused entity does not raise the counter, so its handle goes to the next one stored.
        if (StoreEntity(*store, header, e.data)) ++handleCounter;
    }
}

// ---- load driver -----------------------------------------------------------

namespace {

// Entries are stored in file order, and a layer's line type is looked up as the layer is read. A
// line-type table that follows the layer table comes too late for those layers.
void ReadTables(DxfLoader& loader, DxfReader& reader)
{
    DxfTableEntry entry;
    char lineTypeName[kDxfNameCapacity];
    while (reader.GetSection() == DxfSectionTables) {
        if (!reader.SeekGroupZero("TABLE")) break;
        const uint32_t type = reader.ReadTableType();
        if (type == DxfTableNone) break;
        if (type != DxfTableLayer && type != DxfTableLineType && type != DxfTableStyle &&
            type != DxfTableDimStyle)
            continue;
        while (reader.ReadTableEntry(entry, lineTypeName) == type) {
            if (type == DxfTableLayer)
                entry.layer.lineTypeHandle = loader.FindHandleByName(DxfTableLineType, lineTypeName);
            // Dimension styles are read to get past them but not stored.
            if (type != DxfTableDimStyle) loader.AddTableEntry(type, entry);
            if (reader.GetTableType() != type) break;
        }
    }
}

void ReadBlocks(DxfLoader& loader, DxfReader& reader)
{
    DxfBlockHeader header;
    while (reader.GetSection() == DxfSectionBlocks) {
        reader.SetMark();
        if (!reader.SeekGroupZero("BLOCK")) {
            reader.Rewind();
            break;
        }
        reader.ReadBlockHeader(header);
        // Gives 0 when the layer is not in the table; the block is added all the same.
        const uint32_t layerHandle = loader.FindHandleByName(DxfTableLayer, header.layer);
        // Past the block limit, and when a block's store cannot be had, its
        // entities go to the ENTITIES store.
        const uint32_t handle =
            loader.blockCount < DxfLoader::kBlockCapacity ? loader.AddBlock(header, layerHandle) : 0;
        loader.ReadEntities(reader, handle);
    }
}

} // namespace

// Sections are handled in the order of the file, and references resolve only backwards: layers
// need line types, and INSERTs need blocks. Only the null loader is reported to the user here; the
// other failures just return false, so the caller has to tell the user.
bool LoadDxfFile(DxfLoader* loader, const char* path)
{
    if (!loader) {
        DialogMessageBox box(QObject::tr("Failed to Initialize DXF Loader"), 2, nullptr, QString());
        box.exec();
        return false;
    }
    if (!path) return false;
    std::unique_ptr<DxfReader> reader = DxfReader::Open(path);
    if (!reader) return false;
    // Read as text it would load as an empty drawing and be reported as
    // one without pieces; it is refused as unreadable instead.
    if (reader->IsBinary()) return false;
    while (const uint32_t section = reader->NextSection()) {
        switch (section) {
        case DxfSectionHeader: reader->ReadHeader(loader->acadVersion, loader->codePage); break;
        case DxfSectionTables: ReadTables(*loader, *reader); break;
        case DxfSectionBlocks: ReadBlocks(*loader, *reader); break;
        case DxfSectionEntities: loader->ReadEntities(*reader, 0); break;
        default: break; // others are passed over
        }
    }
    // What was stored does not affect the result: a drawing without a single entity still counts
    // as loaded.
    return reader->Close();
}

} // namespace Sartorine
