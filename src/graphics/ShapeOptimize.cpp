// The exact weld of a multi-indexed shape into one index per corner: every
// distinct combination of element indices becomes one vertex, numbered by its
// first use. Corners compare by a fixed-length key over all sources the meshes
// use (a source a corner does not use holds a marker), found through an
// open-addressing hash table: expected O(C) for C corners, keys kept per
// vertex only.
#include "graphics/Shape.h"

#include "core/Failure.h"
#include "core/STProgressManager.h"
#include "document/Library.h"
#include "graphics/IndexedMesh.h"
#include "graphics/Source.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstring>

namespace Sartorine {

namespace {

constexpr uint32_t kUnused = 0xFFFFFFFFu;

// One attribute of a mesh: which key slot it fills from which index array.
struct SlotInput {
    uint32_t slot;
    const uint32_t* indices;
};

class WeldTable {
public:
    explicit WeldTable(size_t width) : width_(width) { Rehash(1024); }

    // The vertex of the key, added (numbered next) when new.
    uint32_t Find(const uint32_t* key)
    {
        const uint64_t h = Hash(key);
        size_t at = size_t(h) & mask_;
        while (true) {
            const uint32_t id = table_[at];
            if (id == kUnused) break;
            if (std::memcmp(&keys_[size_t(id) * width_], key, width_ * sizeof(uint32_t)) == 0) return id;
            at = (at + 1) & mask_;
        }
        const auto id = static_cast<uint32_t>(count_++);
        keys_.insert(keys_.end(), key, key + width_);
        table_[at] = id;
        if (count_ * 2 > table_.size()) Rehash(table_.size() * 2);
        return id;
    }

    size_t Count() const { return count_; }
    const uint32_t* Key(size_t id) const { return &keys_[id * width_]; }

private:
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
        for (size_t id = 0; id < count_; ++id) {
            size_t at = size_t(Hash(Key(id))) & mask_;
            while (table_[at] != kUnused) at = (at + 1) & mask_;
            table_[at] = static_cast<uint32_t>(id);
        }
    }

    size_t width_;
    size_t count_ = 0;
    size_t mask_ = 0;
    std::vector<uint32_t> table_;
    std::vector<uint32_t> keys_;
};

} // namespace

void Shape::OptimizeGeometry()
{
    if (IsSingleIndexed()) return;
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

    WeldTable weld(width);
    std::vector<uint32_t> key(width);
    std::vector<SlotInput> inputs;
    const QString text = QCoreApplication::translate("Shape", "Optimizing Geometry");
    const size_t meshCount = meshes.size();
    for (size_t m = 0; m < meshCount; ++m) {
        IndexedMesh* mesh = meshes[m];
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
        if (mesh->positionIndices) {
            uint32_t* out = mesh->positionIndices;
            for (uint32_t k = 0; k < mesh->cornerCount; ++k) {
                std::fill(key.begin(), key.end(), kUnused);
                for (const SlotInput& in : inputs) key[in.slot] = in.indices[k];
                out[k] = weld.Find(key.data());
            }
        }
        if (gLibrary.progress)
            gLibrary.progress->SetProgressText(text, int(float(m) / float(meshCount) * 100.0f));
    }

    const size_t vertexCount = weld.Count();
    if (vertexCount != 0) {
        std::vector<Source*> rebuilt;
        for (size_t s = 0; s < sourceCount; ++s) {
            const Source* old = sources[s];
            const int stride = old->stride;
            float* data = new float[vertexCount * size_t(stride)]();
            if (slotOf[s] >= 0) {
                const size_t slot = size_t(slotOf[s]);
                for (size_t v = 0; v < vertexCount; ++v) {
                    const uint32_t e = weld.Key(v)[slot];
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
                const uint32_t e = weld.Key(v)[slot];
                skinVertexMap[v] = e == kUnused ? 0 : static_cast<int32_t>(e);
            }
        }
    }
    for (size_t m = 0; m < meshCount; ++m) meshes[m]->UseSingleIndex();
}

} // namespace Sartorine
