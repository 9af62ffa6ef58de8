// ShapeBuffers: the GL buffer objects of one shape, one per vertex source and
// one per single-indexed mesh's index array. Made lazily in the current
// context's share group and refilled only where the shape reports a change:
// positions, normals and texture coordinates by their own versions (render
// update, skinning, texture placement), everything else by the topology
// version or a new array (rebuilds). Owned by its shape; GUI thread only.
// Without buffer objects (GLEW reports neither GL 1.5 nor
// ARB_vertex_buffer_object, no current Qt context, or the switch below) the
// draws fall back to client arrays.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace Sartorine {

class IndexedMesh;
class Shape;

// Buffer uploads (glBufferData and glBufferSubData calls) by array kind,
// counted from the program's start; readers take differences.
struct BufferUploads {
    uint64_t positions = 0;
    uint64_t normals = 0;
    uint64_t colors = 0;
    uint64_t texCoords = 0;
    uint64_t indices = 0;
    uint64_t bytes = 0;
    uint64_t Total() const { return positions + normals + colors + texCoords + indices; }
};

class ShapeBuffers {
public:
    struct ShareGroup;

    ShapeBuffers() = default;
    ShapeBuffers(const ShapeBuffers&) = delete;
    ShapeBuffers& operator=(const ShapeBuffers&) = delete;
    // Deletes the buffers at once when their group's context is current,
    // else at the group's next draw; buffers of a group already gone are
    // only forgotten.
    ~ShapeBuffers();

    // The shape's buffers brought up to date in the current context, or null
    // when the draws use client arrays. Allocates only when an array's size
    // or the shape's array count changes. A shape's draw calls it once and
    // hands the result to its meshes' draws.
    static ShapeBuffers* Use(const Shape* shape);

    // The pointer argument for glVertexPointer and its kind: the source's
    // buffer bound to GL_ARRAY_BUFFER (offset 0) when `buffers` holds it,
    // else no buffer bound and the client array. Callers unbind with
    // UnbindArray once every array is pointed at.
    static const void* BindSource(ShapeBuffers* buffers, int source, const float* client);
    static void UnbindArray();
    // The mesh's index buffer, 0 when it has none here; BindIndices(0)
    // after the draw, since a bound index buffer turns every later client
    // index pointer into an offset. Found at the slot the sync gave the mesh.
    unsigned IndexBuffer(const IndexedMesh* mesh) const;
    static void BindIndices(unsigned id);

    static const BufferUploads& Uploads();
    // Syncs of a shape's buffers (calls of Use that reached the GL), counted
    // from the program's start.
    static uint64_t Syncs();
    // Tests and benchmarks compare the two paths; on by default.
    static void SetBuffersEnabled(bool on);
    static bool BuffersEnabled();

private:
    struct Array {
        unsigned id = 0;
        const void* data = nullptr;
        size_t bytes = 0;
        const IndexedMesh* mesh = nullptr; // index arrays only
    };

    bool Sync(const Shape& shape);
    void Release();
    // One array per source or mesh; the names of those past the end go.
    static void Resize(std::vector<Array>& arrays, size_t count);
    // Refills the array from `data` when `changed` or when the data moved
    // or resized; counts into `counter`.
    void Fill(Array& a, unsigned target, const void* data, size_t bytes, bool changed,
              bool dynamic, uint64_t& counter);

    std::shared_ptr<ShareGroup> group_;
    std::vector<Array> sources_;
    std::vector<Array> indices_;
    uint32_t positionVersion_ = 0;
    uint32_t normalVersion_ = 0;
    uint32_t texCoordVersion_ = 0;
    uint32_t topologyVersion_ = 0;
    bool filled_ = false;
};

} // namespace Sartorine
