// ShapeBuffers: buffer objects per share group, their deferred deletion and
// the refill of what a shape changed.
#include <GL/glew.h>

#include "graphics/ShapeBuffers.h"

#include "graphics/IndexedMesh.h"
#include "graphics/Shape.h"
#include "graphics/Source.h"

#include <QOpenGLContext>

#include <algorithm>

namespace Sartorine {

// Buffer names live as long as some context of their share group does; a
// shape may die while another group's context (or none) is current, so its
// names wait here for the group's next draw.
struct ShapeBuffers::ShareGroup {
    QOpenGLContextGroup* group = nullptr; // identity only, never dereferenced once dead
    // Holds the contexts whose end is being listened for, each of them once; the group counts as
    // dead when the last one leaves.
    std::vector<QOpenGLContext*> watched;
    // Filled by Release when the group is not current, and emptied by the next Sync in the group
    // or by the group's end.
    std::vector<GLuint> pending;
    // Shapes keep the struct through their own shared pointer after it has left gGroups; this
    // tells them that their names are gone.
    bool alive = true;
};

namespace {

using Group = ShapeBuffers::ShareGroup;

bool gEnabled = true;
BufferUploads gUploads;
uint64_t gSyncs = 0;
std::vector<std::shared_ptr<Group>> gGroups;
// The context looked up last and its group: a draw asks only for the
// current context, not the GL.
QOpenGLContext* gSeenContext = nullptr;
std::shared_ptr<Group> gSeenGroup;

// The entry points of GL 1.5, or of the extension when only it is there.
struct Entries {
    PFNGLBINDBUFFERPROC bind = nullptr;
    PFNGLGENBUFFERSPROC gen = nullptr;
    PFNGLDELETEBUFFERSPROC remove = nullptr;
    PFNGLBUFFERDATAPROC data = nullptr;
    PFNGLBUFFERSUBDATAPROC subData = nullptr;
};

// A set is taken whole or not at all, so testing bind alone later tells whether all five entries
// can be called. A missing glBufferSubData, for example, rejects the core set and tries the
// extension.
Entries PickEntries()
{
    Entries e;
    if (GLEW_VERSION_1_5 && glBindBuffer && glGenBuffers && glDeleteBuffers && glBufferData &&
        glBufferSubData) {
        e = {glBindBuffer, glGenBuffers, glDeleteBuffers, glBufferData, glBufferSubData};
    } else if (GLEW_ARB_vertex_buffer_object && glBindBufferARB && glGenBuffersARB &&
               glDeleteBuffersARB && glBufferDataARB && glBufferSubDataARB) {
        e = {glBindBufferARB, glGenBuffersARB, glDeleteBuffersARB, glBufferDataARB,
             glBufferSubDataARB};
    }
    return e;
}

// Members stay null until CurrentGroup meets a context, which is why the two static unbinding
// paths test bind before they call it.
Entries gl;

void Watch(Group& group, QOpenGLContext* context);

void ContextGone(QOpenGLContext* context)
{
    // A later context could be created at the same address; a stale match in CurrentGroup would
    // then return a dead group.
    if (gSeenContext == context) {
        gSeenContext = nullptr;
        gSeenGroup.reset();
    }
    for (size_t g = 0; g < gGroups.size(); ++g) {
        Group& group = *gGroups[g];
        auto at = std::find(group.watched.begin(), group.watched.end(), context);
        if (at == group.watched.end()) continue;
        group.watched.erase(at);
        // The group outlives this context while another of it remains.
        const QList<QOpenGLContext*> shares = context->shareGroup()->shares();
        // Contexts that share the names but never drew a shape are unknown so far. If A is watched
        // and B is not, B must be watched before A goes, or the group would be declared dead while
        // B still holds its buffers.
        for (QOpenGLContext* other : shares)
            if (other != context) Watch(group, other);
        // The GL frees the names with the last context, so the pending ones are just forgotten.
        // The flag is set before the erase, which may destroy the group.
        if (group.watched.empty()) {
            group.alive = false;
            group.pending.clear();
            gGroups.erase(gGroups.begin() + std::ptrdiff_t(g));
        }
        // A context belongs to one share group, so the search ends here; the erase has also
        // shifted the indices the loop runs on.
        return;
    }
}

void Watch(Group& group, QOpenGLContext* context)
{
    // A second connection would run ContextGone twice for one context.
    if (std::find(group.watched.begin(), group.watched.end(), context) != group.watched.end()) return;
    group.watched.push_back(context);
    QObject::connect(context, &QOpenGLContext::aboutToBeDestroyed, [context] { ContextGone(context); });
}

// The current context's group; null without a current Qt context or
// without buffer objects.
const std::shared_ptr<Group>& CurrentGroup()
{
    static const std::shared_ptr<Group> none;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    if (!context) return none;
    if (context == gSeenContext) return gSeenGroup;
    // Entries are picked before a group is looked up or made, so that a group exists only where
    // buffer objects can be used.
    gl = PickEntries();
    if (!gl.bind) return none;
    QOpenGLContextGroup* shareGroup = context->shareGroup();
    std::shared_ptr<Group> found;
    for (const auto& g : gGroups)
        if (g->group == shareGroup) found = g;
    if (!found) {
        found = std::make_shared<Group>();
        found->group = shareGroup;
        gGroups.push_back(found);
    }
    Watch(*found, context);
    gSeenContext = context;
    gSeenGroup = found;
    return gSeenGroup;
}

// The alive test comes first because a new share group may sit at the address of a dead one, and
// comparing addresses alone would take it for the old.
bool IsCurrent(const Group& group)
{
    if (!group.alive) return false;
    QOpenGLContext* context = QOpenGLContext::currentContext();
    return context && context->shareGroup() == group.group;
}

} // namespace

ShapeBuffers::~ShapeBuffers() { Release(); }

void ShapeBuffers::Release()
{
    if (group_ && group_->alive) {
        const bool now = IsCurrent(*group_);
        for (std::vector<Array>* list : {&sources_, &indices_})
            for (Array& a : *list) {
                if (a.id == 0) continue;
                // A name is just a number within its group: deleted in another group's context, it
                // could hit an unrelated buffer there.
                if (now) gl.remove(1, &a.id);
                else group_->pending.push_back(a.id);
            }
    }
    sources_.clear();
    indices_.clear();
    group_.reset();
    // Makes the next Sync treat every array as changed, whatever the versions say.
    filled_ = false;
}

ShapeBuffers* ShapeBuffers::Use(const Shape* shape)
{
    // Switching buffers off keeps those already made. Their recorded versions stand still
    // meanwhile, so the first Sync after switching on again refills what changed in between.
    if (!shape || !gEnabled) return nullptr;
    if (!shape->gpuBuffers) {
        if (!CurrentGroup()) return nullptr;
        shape->gpuBuffers = std::make_unique<ShapeBuffers>();
    }
    ShapeBuffers* buffers = shape->gpuBuffers.get();
    return buffers->Sync(*shape) ? buffers : nullptr;
}

void ShapeBuffers::Fill(Array& a, unsigned target, const void* data, size_t bytes, bool changed,
                        bool dynamic, uint64_t& counter)
{
    // Without data the buffer goes too, and the id of 0 sends the draw back to the client array.
    if (!data || bytes == 0) {
        if (a.id) gl.remove(1, &a.id);
        a.id = 0;
        a.data = nullptr;
        a.bytes = 0;
        return;
    }
    // A new size needs new storage, an equal one is overwritten in place. With three floats per
    // element, 100 elements take 1200 bytes: another 1200 go through subData, while 1800 allocate
    // again.
    const bool fresh = a.id == 0 || a.bytes != bytes;
    if (!fresh && !changed && a.data == data) return;
    if (a.id == 0) gl.gen(1, &a.id);
    gl.bind(target, a.id);
    if (fresh) gl.data(target, GLsizeiptr(bytes), data, dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    else gl.subData(target, 0, GLsizeiptr(bytes), data);
    // A buffer left bound would turn the next client pointer into an offset.
    gl.bind(target, 0);
    a.data = data;
    a.bytes = bytes;
    ++counter;
    gUploads.bytes += bytes;
}

// Deletes directly, so the group must be current; Sync has made sure of that. Entries added by
// growth start with id 0 and get a name in Fill.
void ShapeBuffers::Resize(std::vector<Array>& arrays, size_t count)
{
    for (size_t i = count; i < arrays.size(); ++i)
        if (arrays[i].id) gl.remove(1, &arrays[i].id);
    arrays.resize(count);
}

bool ShapeBuffers::Sync(const Shape& shape)
{
    const std::shared_ptr<Group>& group = CurrentGroup();
    if (!group) return false;
    // The shape was last drawn in another share group, where its names stay behind for deletion. A
    // shape drawn by turns in two groups is therefore refilled at each change.
    if (group_ != group) {
        Release();
        group_ = group;
    }
    if (!group->pending.empty()) {
        gl.remove(GLsizei(group->pending.size()), group->pending.data());
        group->pending.clear();
    }
    ++gSyncs;

    const bool topology = !filled_ || topologyVersion_ != shape.topologyVersion;
    const bool positions = !filled_ || positionVersion_ != shape.positionVersion;
    const bool normals = !filled_ || normalVersion_ != shape.normalVersion;
    const bool texCoords = topology || texCoordVersion_ != shape.texCoordVersion;

    const size_t sourceCount = shape.sources.size();
    Resize(sources_, sourceCount);
    for (size_t i = 0; i < sourceCount; ++i) {
        const Source* s = shape.sources[i];
        const void* data = s ? s->data : nullptr;
        // A null source or a stride of 0 gives 0 bytes, which makes Fill drop the buffer.
        const size_t bytes = s && s->stride > 0 ? sizeof(float) * size_t(s->stride) * s->count : 0;
        const int32_t index = int32_t(i);
        if (index == shape.positionSource)
            Fill(sources_[i], GL_ARRAY_BUFFER, data, bytes, positions, true, gUploads.positions);
        else if (index == shape.normalSource)
            Fill(sources_[i], GL_ARRAY_BUFFER, data, bytes, normals, true, gUploads.normals);
        else if (index == shape.colorSource)
            Fill(sources_[i], GL_ARRAY_BUFFER, data, bytes, topology, false, gUploads.colors);
        else
            Fill(sources_[i], GL_ARRAY_BUFFER, data, bytes, texCoords, false, gUploads.texCoords);
    }

    const size_t meshCount = shape.meshes.size();
    Resize(indices_, meshCount);
    for (size_t m = 0; m < meshCount; ++m) {
        const IndexedMesh* mesh = shape.meshes[m];
        Array& a = indices_[m];
        a.mesh = mesh;
        // IndexBuffer finds the entry through this slot without a search, and compares the mesh
        // stored beside it.
        if (mesh) mesh->bufferSlot = uint32_t(m);
        // Only single-indexed meshes draw from arrays.
        const bool drawn = mesh && mesh->singleIndex && mesh->positionIndices;
        Fill(a, GL_ELEMENT_ARRAY_BUFFER, drawn ? mesh->positionIndices : nullptr,
             drawn ? sizeof(uint32_t) * mesh->cornerCount : 0, topology, false, gUploads.indices);
    }

    topologyVersion_ = shape.topologyVersion;
    positionVersion_ = shape.positionVersion;
    normalVersion_ = shape.normalVersion;
    texCoordVersion_ = shape.texCoordVersion;
    filled_ = true;
    return true;
}

const void* ShapeBuffers::BindSource(ShapeBuffers* buffers, int source, const float* client)
{
    if (!buffers) return client;
    const unsigned id =
        source >= 0 && size_t(source) < buffers->sources_.size() ? buffers->sources_[size_t(source)].id : 0;
    // Binding 0 matters as much as binding a name: only then does the GL read the returned client
    // pointer as an address.
    gl.bind(GL_ARRAY_BUFFER, id);
    return id ? nullptr : client;
}

void ShapeBuffers::UnbindArray()
{
    if (gl.bind) gl.bind(GL_ARRAY_BUFFER, 0);
}

unsigned ShapeBuffers::IndexBuffer(const IndexedMesh* mesh) const
{
    // A mesh of another shape may carry the same slot: the entry must be its.
    if (!mesh || mesh->bufferSlot >= indices_.size()) return 0;
    const Array& a = indices_[mesh->bufferSlot];
    return a.mesh == mesh ? a.id : 0;
}

void ShapeBuffers::BindIndices(unsigned id)
{
    if (gl.bind) gl.bind(GL_ELEMENT_ARRAY_BUFFER, id);
}

const BufferUploads& ShapeBuffers::Uploads() { return gUploads; }

uint64_t ShapeBuffers::Syncs() { return gSyncs; }

void ShapeBuffers::SetBuffersEnabled(bool on) { gEnabled = on; }

bool ShapeBuffers::BuffersEnabled() { return gEnabled; }

} // namespace Sartorine
