// The exact weld of a multi-indexed shape into one index per corner: every
// distinct combination of element indices becomes one vertex, numbered by its
// first use. Corners compare by a fixed-length key over all sources the meshes
// use (a source a corner does not use holds a marker), found in a chain per
// position element (or a hash table): expected O(C) for C corners, keys kept
// per vertex only. Where every source goes through the position indices the
// key is the position alone, and a plain array numbers them.
#include "graphics/Shape.h"

#include "core/Failure.h"
#include "core/STProgressManager.h"
#include "core/StoreHooks.h"
#include "graphics/IndexedMesh.h"
#include "graphics/Source.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace Sartorine {

namespace {

constexpr uint32_t kUnused = 0xFFFFFFFFu;
// Head of a position whose chain grew long: its keys live in the hash table.
constexpr uint32_t kHashed = 0xFFFFFFFEu;
constexpr int kLongChain = 16;

// One attribute of a mesh: which key slot it fills from which index array.
struct SlotInput {
    uint32_t slot;
    const uint32_t* indices;
};

class WeldTable {
public:
    // Keys whose `primary` slot names one of `primaryCount` elements chain
    // from that element (imported corners that share a position are few and
    // near each other); all other keys go through a hash table.
    WeldTable(size_t width, int primary, size_t primaryCount)
        : width_(width), primary_(primary), heads_(primary >= 0 ? primaryCount : 0, kUnused)
    {
    }

    // The vertex of the key, added (numbered next) when new.
    uint32_t Find(const uint32_t* key)
    {
        if (Chained(key)) {
            uint32_t& head = heads_[key[primary_]];
            int length = 0;
            for (uint32_t id = head; id != kUnused; id = next_[id], ++length)
                if (Same(id, key)) return id;
            const uint32_t id = Add(key);
            next_[id] = head;
            head = id;
            if (length + 1 >= kLongChain) {
                // Many combinations at one position: no quadratic walk.
                Reserve(size_t(length) + 1);
                const uint32_t first = head;
                head = kHashed;
                for (uint32_t v = first; v != kUnused; v = next_[v]) Insert(v);
            }
            return id;
        }
        Reserve(1);
        size_t at = size_t(Hash(key)) & mask_;
        for (uint32_t id = table_[at]; id != kUnused; id = table_[at]) {
            if (Same(id, key)) return id;
            at = (at + 1) & mask_;
        }
        const uint32_t id = Add(key);
        Insert(id);
        return id;
    }

    size_t Count() const { return next_.size(); }
    const uint32_t* Key(size_t id) const { return &keys_[id * width_]; }

private:
    bool Chained(const uint32_t* key) const
    {
        return primary_ >= 0 && key[primary_] < heads_.size() && heads_[key[primary_]] != kHashed;
    }

    // Room for `extra` more hashed keys at half load at most.
    void Reserve(size_t extra)
    {
        size_t size = table_.empty() ? 1024 : table_.size();
        while ((hashed_ + extra) * 2 > size) size *= 2;
        if (size != table_.size()) Rehash(size);
    }

    // Needs room made by Reserve.
    void Insert(uint32_t id)
    {
        size_t at = size_t(Hash(Key(id))) & mask_;
        while (table_[at] != kUnused) at = (at + 1) & mask_;
        table_[at] = id;
        ++hashed_;
    }

    bool Same(uint32_t id, const uint32_t* key) const
    {
        return std::memcmp(Key(id), key, width_ * sizeof(uint32_t)) == 0;
    }

    uint32_t Add(const uint32_t* key)
    {
        const auto id = static_cast<uint32_t>(next_.size());
        keys_.insert(keys_.end(), key, key + width_);
        next_.push_back(kUnused);
        return id;
    }

    uint64_t Hash(const uint32_t* key) const
    {
        uint64_t h = 0x9E3779B97F4A7C15ull;
        for (size_t i = 0; i < width_; ++i) {
            h ^= key[i];
            h *= 0xFF51AFD7ED558CCDull;
            h ^= h >> 32;
        }
        return h;
    }

    void Rehash(size_t size)
    {
        table_.assign(size, kUnused);
        mask_ = size - 1;
        for (size_t id = 0; id < next_.size(); ++id) {
            if (Chained(Key(id))) continue;
            size_t at = size_t(Hash(Key(id))) & mask_;
            while (table_[at] != kUnused) at = (at + 1) & mask_;
            table_[at] = static_cast<uint32_t>(id);
        }
    }

    size_t width_;
    int primary_;
    std::vector<uint32_t> heads_;
    std::vector<uint32_t> next_; // per vertex: the next one of its chain
    std::vector<uint32_t> keys_;
    std::vector<uint32_t> table_;
    size_t hashed_ = 0;
    size_t mask_ = 0;
};

} // namespace

void Shape::OptimizeGeometry()
{
    if (IsSingleIndexed()) return;
    NoteTopologyChanged();
    const size_t sourceCount = sources.size();
    for (size_t s = 0; s < sourceCount; ++s) {
        const bool ok = sources[s] && sources[s]->stride >= 1 && sources[s]->stride <= 4;
        ST_ASSERT(ok);
        if (!ok) return;
    }

    // A key slot for every source that some mesh addresses.
    std::vector<int> slotOf(sourceCount, -1);
    size_t width = 0;
    auto noteSource = [&](int source) {
        if (source >= 0 && size_t(source) < sourceCount && slotOf[size_t(source)] < 0)
            slotOf[size_t(source)] = static_cast<int>(width++);
    };
    for (size_t m = 0; m < meshes.size(); ++m) {
        const IndexedMesh* mesh = meshes[m];
        if (mesh->positionIndices) noteSource(mesh->positionSource);
        if (mesh->normalIndices) noteSource(mesh->normalSource);
        if (mesh->colorIndices) noteSource(mesh->colorSource);
        for (size_t t = 0; t < mesh->texCoordSources.size() && t < mesh->texCoordIndices.size(); ++t)
            if (mesh->texCoordIndices[t]) noteSource(mesh->texCoordSources[t]);
    }
    if (width == 0) width = 1;

    const bool byPosition = positionSource >= 0 && size_t(positionSource) < sourceCount &&
                            slotOf[size_t(positionSource)] >= 0;
    WeldTable weld(width, byPosition ? slotOf[size_t(positionSource)] : -1,
                   byPosition ? sources[size_t(positionSource)]->count : 0);
    std::vector<uint32_t> key(width);
    std::vector<SlotInput> inputs;
    const size_t meshCount = meshes.size();
    auto gatherInputs = [&](const IndexedMesh* mesh) {
        inputs.clear();
        auto input = [&](int source, const uint32_t* indices) {
            if (!indices || source < 0 || size_t(source) >= sourceCount) return;
            inputs.push_back({uint32_t(slotOf[size_t(source)]), indices});
        };
        // Later entries win for a source named twice.
        input(mesh->positionSource, mesh->positionIndices);
        input(mesh->normalSource, mesh->normalIndices);
        input(mesh->colorSource, mesh->colorIndices);
        for (size_t t = 0; t < mesh->texCoordSources.size() && t < mesh->texCoordIndices.size(); ++t)
            input(mesh->texCoordSources[t], mesh->texCoordIndices[t]);
    };

    // Every mesh naming every used source through its position indices (an
    // STL or OBJ body's shared normals): a corner's key is its position in
    // each slot, so the weld numbers the positions by first use, through a
    // plain array.
    const uint32_t positionCount = byPosition ? sources[size_t(positionSource)]->count : 0;
    bool positionKeys = byPosition;
    std::vector<char> filled(width);
    for (size_t m = 0; m < meshCount && positionKeys; ++m) {
        const IndexedMesh* mesh = meshes[m];
        const uint32_t* corners = mesh->positionIndices;
        if (!corners) {
            positionKeys = false;
            break;
        }
        gatherInputs(mesh);
        std::fill(filled.begin(), filled.end(), char(0));
        size_t slots = 0;
        for (const SlotInput& in : inputs) {
            if (in.indices != corners) positionKeys = false;
            if (!filled[in.slot]) ++slots;
            filled[in.slot] = 1;
        }
        positionKeys = positionKeys && slots == width &&
                       std::all_of(corners, corners + mesh->cornerCount,
                                   [positionCount](uint32_t p) { return p < positionCount; });
    }
    // Per vertex of the weld by position: its position element.
    std::vector<uint32_t> positionOf;
    std::vector<uint32_t> vertexOf(positionKeys ? positionCount : 0, kUnused);

    const QString text = QCoreApplication::translate("Shape", "Optimizing Geometry");
    for (size_t m = 0; m < meshCount; ++m) {
        IndexedMesh* mesh = meshes[m];
        if (positionKeys) {
            uint32_t* out = mesh->positionIndices;
            for (uint32_t k = 0; k < mesh->cornerCount; ++k) {
                uint32_t& v = vertexOf[out[k]];
                if (v == kUnused) {
                    v = static_cast<uint32_t>(positionOf.size());
                    positionOf.push_back(out[k]);
                }
                out[k] = v;
            }
        } else if (mesh->positionIndices) {
            gatherInputs(mesh);
            uint32_t* out = mesh->positionIndices;
            for (uint32_t k = 0; k < mesh->cornerCount; ++k) {
                std::fill(key.begin(), key.end(), kUnused);
                for (const SlotInput& in : inputs) key[in.slot] = in.indices[k];
                out[k] = weld.Find(key.data());
            }
        }
        if (STProgressManager* progress = StoreProgress())
            progress->SetProgressText(text, int(float(m) / float(meshCount) * 100.0f));
    }
    // The element of a source's slot that a vertex takes.
    auto element = [&](size_t v, size_t slot) {
        return positionKeys ? positionOf[v] : weld.Key(v)[slot];
    };

    const size_t vertexCount = positionKeys ? positionOf.size() : weld.Count();
    if (vertexCount != 0) {
        std::vector<Source*> rebuilt;
        for (size_t s = 0; s < sourceCount; ++s) {
            const Source* old = sources[s];
            const int stride = old->stride;
            float* data = new float[vertexCount * size_t(stride)]();
            if (slotOf[s] >= 0) {
                const size_t slot = size_t(slotOf[s]);
                for (size_t v = 0; v < vertexCount; ++v) {
                    const uint32_t e = element(v, slot);
                    if (e == kUnused || e >= old->count) continue;
                    std::memcpy(data + v * size_t(stride), old->data + size_t(e) * size_t(stride),
                                sizeof(float) * size_t(stride));
                }
            }
            auto* fresh = new Source;
            fresh->Set(stride, static_cast<uint32_t>(vertexCount), data);
            rebuilt.push_back(fresh);
        }
        sources.Clear(true);
        for (size_t s = 0; s < sourceCount; ++s) sources.push_back(rebuilt[s]);

        // The per-vertex maps follow the new vertices.
        if (positionSource >= 0) SetPositionSource(uint32_t(positionSource));
        if (controller && positionSource >= 0 && slotOf[size_t(positionSource)] >= 0) {
            const size_t slot = size_t(slotOf[size_t(positionSource)]);
            for (size_t v = 0; v < vertexCount; ++v) {
                const uint32_t e = element(v, slot);
                skinVertexMap[v] = e == kUnused ? 0 : static_cast<int32_t>(e);
            }
        }
    }
    for (size_t m = 0; m < meshCount; ++m) meshes[m]->UseSingleIndex();
}

} // namespace Sartorine
