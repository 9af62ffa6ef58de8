// ColladaLoader: geometries into shapes. Each primitive element becomes one
// indexed mesh with an index channel per kind of vertex data; its <p> values
// are written straight into the channels, every index checked against the
// source it addresses.
#include "core/Failure.h"
#include "document/ColladaLoaderDom.h"
#include "graphics/IndexedMesh.h"
#include "graphics/ResourceLibrary.h"
#include "graphics/Shape.h"
#include "graphics/Source.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Sartorine {

using namespace Collada;

namespace {

// One index channel fed from one offset of <p>, and how many elements the
// sources it addresses hold.
struct Channel {
    // Place of this channel's index within the group of <p> values that makes up one corner.
    uint32_t offset;
    // Points into an array of the mesh, so it must not be used once the mesh is deleted.
    uint32_t* indices;
    // The first index that is refused. Where several sources share the channel, it is the smallest
    // of their counts.
    uint32_t limit;
};

// The n-th input of the semantic whose source resolves, with its element.
template <class Inputs>
auto FindInput(const Inputs& inputs, const char* semantic, size_t n, daeElement*& source)
    -> decltype(&*inputs[0])
{
    for (size_t i = 0; i < inputs.getCount(); ++i) {
        auto* input = &*inputs[i];
        if (!input->getSemantic() || std::strcmp(input->getSemantic(), semantic) != 0) continue;
        daeElement* e = Resolve(input->getSource());
        // An input whose source does not resolve is not counted, so n numbers only the usable
        // inputs of that semantic.
        if (!e) continue;
        if (n-- == 0) {
            source = e;
            return input;
        }
    }
    // Cleared so that a caller reusing one variable for several searches never keeps the element
    // of an earlier one.
    source = nullptr;
    return nullptr;
}

size_t ValueCount(const std::vector<UIntSpan>& lists)
{
    size_t n = 0;
    for (const UIntSpan& list : lists) n += list.getCount();
    return n;
}

} // namespace

// Copies the floats an accessor describes into a new Source, which the caller takes over. Null
// means the source cannot be used, and CreateShape then goes on without it.
Source* ColladaLoader::Impl::ReadSource(domSource* source)
{
    domSource::domTechnique_common* technique = source->getTechnique_common();
    domAccessor* accessor = technique ? technique->getAccessor() : nullptr;
    if (!accessor) {
        Log("Warning: IntDaeSource::createFrom: Unable to find COMMON technique");
        return nullptr;
    }
    const domUint stride = accessor->getStride();
    if (stride < 1 || stride > 4) {
        Log(" Unsupported stride: %llu\n", static_cast<unsigned long long>(stride));
        return nullptr;
    }
    domFloat_array* array = source->getFloat_array();
    if (!array) {
        Log("No float array found\n");
        return nullptr;
    }
    const FloatSpan values = FloatsOf(array->getValue());
    const domUint count = accessor->getCount();
    if (count == 0 || values.getCount() == 0) {
        Log("Zero Array Count\n");
        return nullptr;
    }
    // Elements the array does not hold would be read past its end.
    if (count > std::numeric_limits<uint32_t>::max() || count * stride > values.getCount()) {
        Log("Accessor count beyond the array\n");
        return nullptr;
    }
    // The count fits 32 bits and the stride is at most 4, so the product cannot overflow. A count
    // of 8 with stride 3 needs 24 floats, and an array of 20 has been refused above.
    const size_t n = size_t(count * stride);
    auto* data = new float[n];
    for (size_t i = 0; i < n; ++i) data[i] = static_cast<float>(values[i]);
    auto* s = new Source;
    s->Set(int(stride), uint32_t(count), data);
    return s;
}

// Reads all sources first, then the primitive elements, which find their sources through the two
// tables. A primitive that fails is dropped alone; the geometry fails only when no mesh is left.
// Null is returned for that and for unsupported input.
Shape* ColladaLoader::Impl::CreateShape(domGeometry* geometry)
{
    const char* id = geometry->getId() ? geometry->getId() : "";
    if (geometry->getSpline()) {
        Log("Spline not supported yet (%s)\n", id);
        return nullptr;
    }
    domMesh* mesh = geometry->getMesh();
    if (!mesh) {
        Log(" Unsupported Geometry type loading (%s)\n", id);
        return nullptr;
    }
    // The tables hold the sources of one geometry only. An entry left from another would give an
    // index into the wrong shape.
    sourceTable.clear();
    sourceIndexTable.clear();
    if (mesh->getSource_array().getCount() == 0) {
        Log("No sources\n");
        return nullptr;
    }
    auto* shape = new Shape;
    shape->name = QString::fromUtf8(id);
    for (size_t i = 0; i < mesh->getSource_array().getCount(); ++i) {
        domSource* element = mesh->getSource_array()[i];
        if (Source* s = ReadSource(element)) {
            sourceTable[element] = s;
            // The index is the place in shape->sources, not in the document. If the second of
            // three sources is refused, the first and third get 0 and 1.
            sourceIndexTable[element] = int(shape->sources.size());
            shape->sources.push_back(s);
        }
    }
    const daeElementRefArray& contents = mesh->getContents();
    for (size_t i = 0; i < contents.getCount(); ++i) {
        daeElement* e = contents[i];
        const daeInt type = e->typeID();
        if (type == domTriangles::ID()) {
            auto* p = static_cast<domTriangles*>(e);
            if (p->getP())
                ReadPrimitive("TRIANGLES", IndexedMesh::TRIANGLE, p->getInput_array(),
                              {UIntsOf(p->getP()->getValue())}, nullptr, p->getMaterial(), shape);
        } else if (type == domLines::ID()) {
            auto* p = static_cast<domLines*>(e);
            if (p->getP())
                ReadPrimitive("LINES", IndexedMesh::LINE, p->getInput_array(),
                              {UIntsOf(p->getP()->getValue())}, nullptr, p->getMaterial(), shape);
        } else if (type == domTristrips::ID() || type == domTrifans::ID() ||
                   type == domLinestrips::ID() || type == domPolygons::ID()) {
            // These kinds may hold several <p> elements, each of them one strip, fan or polygon.
            // They are gathered here so that a single call makes one mesh of them all.
            std::vector<UIntSpan> lists;
            const domP_Array* ps = nullptr;
            const domInputLocalOffset_Array* inputs = nullptr;
            daeString material = nullptr;
            const char* kind = nullptr;
            int mode = 0;
            if (type == domTristrips::ID()) {
                auto* p = static_cast<domTristrips*>(e);
                ps = &p->getP_array(), inputs = &p->getInput_array(), material = p->getMaterial();
                kind = "TRISTRIPS", mode = IndexedMesh::TRIANGLE_STRIP;
            } else if (type == domTrifans::ID()) {
                auto* p = static_cast<domTrifans*>(e);
                ps = &p->getP_array(), inputs = &p->getInput_array(), material = p->getMaterial();
                kind = "TRIFANS", mode = IndexedMesh::TRIANGLE_FAN;
            } else if (type == domLinestrips::ID()) {
                auto* p = static_cast<domLinestrips*>(e);
                ps = &p->getP_array(), inputs = &p->getInput_array(), material = p->getMaterial();
                kind = "LINESTRIPS", mode = IndexedMesh::LINE_STRIP;
            } else {
                auto* p = static_cast<domPolygons*>(e);
                ps = &p->getP_array(), inputs = &p->getInput_array(), material = p->getMaterial();
                kind = "POLYGONS", mode = IndexedMesh::POLYGON;
            }
            for (size_t k = 0; k < ps->getCount(); ++k)
                lists.push_back(UIntsOf((*ps)[k]->getValue()));
            ReadPrimitive(kind, mode, *inputs, lists, nullptr, material, shape);
        } else if (type == domPolylist::ID()) {
            auto* p = static_cast<domPolylist*>(e);
            if (p->getP() && p->getVcount()) {
                // A <polylist> keeps all its polygons in one <p>, and <vcount> tells where each
                // ends.
                const UIntSpan vcount = UIntsOf(p->getVcount()->getValue());
                ReadPrimitive("POLYLIST", IndexedMesh::POLYGON, p->getInput_array(),
                              {UIntsOf(p->getP()->getValue())}, &vcount, p->getMaterial(), shape);
            }
        } else if (type != domSource::ID() && type != domVertices::ID()) {
            // <source> and <vertices> are read elsewhere, so they pass without this message.
            Log(" Unsupported primitive type\n");
        }
    }
    sourceTable.clear();
    sourceIndexTable.clear();
    // The shape is not registered anywhere yet, so it can be deleted without leaving a pointer
    // behind.
    if (shape->meshes.empty()) {
        Log(" No indexedmesh in CreateShape\n");
        delete shape;
        return nullptr;
    }
    // Registered only once it has a mesh. FindGeometryShape finds it through shapeTable.
    shapeTable[geometry] = shape;
    shapesBuilt.push_back(shape);
    Resources().shapes.push_back(shape);
    return shape;
}

// Checks the layout of <p> first, then binds the sources, then copies the indices. The mesh joins
// the shape only at the very end, so a refusal at any step leaves no half-filled mesh in it.
void ColladaLoader::Impl::ReadPrimitive(const char* kind, int mode,
                                        const domInputLocalOffset_Array& inputs,
                                        const std::vector<UIntSpan>& lists, const UIntSpan* vcount,
                                        daeString material, Shape* shape)
{
    Log("Create %s IndexedMesh\n", kind);
    domUint largest = 0;
    for (size_t i = 0; i < inputs.getCount(); ++i) largest = std::max(largest, inputs[i]->getOffset());
    // Offsets far past the inputs would make a stride no <p> could fill.
    if (largest >= 64) {
        Log("Inconsistent P and Offset\n");
        return;
    }
    // Inputs may share an offset, so the stride follows from the largest offset and not from the
    // number of inputs: offsets 0, 1, 1 give 2.
    const uint32_t stride = uint32_t(largest) + 1;
    const size_t values = ValueCount(lists);
    if (values % stride != 0) {
        Log("Inconsistent P and Offset\n");
        return;
    }
    // The total can divide evenly when the single lists do not. Lists of 4 and 5 values with
    // stride 3 make 9 and pass the check above, but the corners of the second list would be read
    // out of step.
    for (const UIntSpan& list : lists)
        if (list.getCount() % stride != 0) {
            Log("Inconsistent P element size with offset\n");
            Log("Error in resolving P\n");
            return;
        }
    size_t vertexCount = values / stride;
    if (vcount) {
        // A <vcount> beyond the <p> values would be read past them; one
        // short of them would leave corners unfilled.
        size_t sum = 0;
        for (size_t i = 0; i < vcount->getCount(); ++i) {
            sum += size_t((*vcount)[i]);
            if (sum > vertexCount) break;
        }
        if (sum > vertexCount) {
            Log("VCOUNT beyond the P values\n");
            return;
        }
        // Only corners named by <vcount> are kept. With 10 corners in <p> and counts 4 and 3, the
        // mesh gets 7.
        vertexCount = sum;
    }
    // Corner counts are kept in 32 bits, so a larger number would be cut short.
    if (vertexCount == 0 || vertexCount > std::numeric_limits<uint32_t>::max()) {
        Log("Empty primitive element\n");
        return;
    }

    // From here on a refusal has to delete the mesh, which is what fail does.
    auto* mesh = new IndexedMesh(shape, mode);
    if (material) mesh->materialName = QString::fromUtf8(material);
    // This is the number of indices written to each channel. It is set before any index array is
    // requested.
    mesh->cornerCount = uint32_t(vertexCount);
    std::vector<Channel> channels;
    // Returns nothing, so "return fail(...)" both cleans up and leaves ReadPrimitive. Sources
    // already bound to the shape stay bound for the elements that follow.
    auto fail = [&](const char* text) {
        Log("%s", text);
        Log("Error in resolving input\n");
        delete mesh;
    };
    // Gives -1 for a source that ReadSource refused.
    auto sourceIndex = [&](daeElement* e) {
        const auto it = sourceIndexTable.find(e);
        return it == sourceIndexTable.end() ? -1 : it->second;
    };
    auto sourceCount = [&](int index) { return shape->sources[size_t(index)]->count; };
    // The shape keeps the first source bound to a kind of data; a source of
    // another size cannot take that place.
    auto adopt = [&](int32_t current, daeElement* e, int lowest, int highest, void (Shape::*set)(uint32_t)) {
        // Once a kind is bound, later elements use that first source whatever source they name.
        // Their limits are taken from it too, so the check matches the data that is read.
        if (current >= 0) return true;
        const int s = sourceIndex(e);
        if (s < 0 || shape->sources[size_t(s)]->stride < lowest || shape->sources[size_t(s)]->stride > highest)
            return false;
        (shape->*set)(uint32_t(s));
        return true;
    };

    // Positions, and what <vertices> binds through the position channel.
    daeElement* found = nullptr;
    domInputLocalOffset* vertexInput = FindInput(inputs, "VERTEX", 0, found);
    auto* vertices = daeSafeCast<domVertices>(found);
    if (!vertexInput || !vertices) return fail("Could not get vertices");
    const domInputLocal_Array& shared = vertices->getInput_array();
    daeElement* element = nullptr;
    if (!FindInput(shared, "POSITION", 0, element))
        return fail("No POSITION Input in Vertices Element\n");
    // Scaling happens only when the positions are first bound. Done for each element, a factor of
    // 0.1 would shrink a geometry of two elements by 0.01.
    if (shape->positionSource < 0) {
        if (!adopt(shape->positionSource, element, 3, 3, &Shape::SetPositionSource))
            return fail(" Unsupported Position vector size\n");
        shape->ScalePositions(unitFactor);
    }
    mesh->SetPositionIndices(shape->positionSource, nullptr);
    uint32_t positionLimit = sourceCount(shape->positionSource);
    if (FindInput(shared, "NORMAL", 0, element)) {
        if (!adopt(shape->normalSource, element, 3, 3, &Shape::SetNormalSource))
            return fail(" Unsupported Normal vector size\n");
        mesh->ShareNormalIndices(shape->normalSource);
        // One index reads all data bound through <vertices>, so the shortest source sets the
        // limit: 100 positions with 80 normals allow 0 to 79.
        positionLimit = std::min(positionLimit, sourceCount(shape->normalSource));
    }
    if (FindInput(shared, "COLOR", 0, element)) {
        if (!adopt(shape->colorSource, element, 3, 4, &Shape::SetColorSource))
            return fail(" Unsupported Color vector size\n");
        mesh->ShareColorIndices(shape->colorSource);
        positionLimit = std::min(positionLimit, sourceCount(shape->colorSource));
    }
    if (FindInput(shared, "TEXCOORD", 0, element)) {
        const int s = sourceIndex(element);
        // Texture coordinates belong to the mesh and not to the shape, so adopt is not used. An
        // unreadable source costs only the set, not the mesh.
        if (s >= 0) {
            if (shape->sources[size_t(s)]->stride != 2) {
                // Drawn as pairs like every other set.
                Log(" Unsupported TexCoord vector size\n");
                shape->sources[size_t(s)]->ConvertToTwoComponents();
            }
            mesh->ShareTexCoordSet(s);
            positionLimit = std::min(positionLimit, sourceCount(s));
        }
    }
    // Added only now, when every shared source has lowered the limit and the position array
    // exists.
    channels.push_back({uint32_t(vertexInput->getOffset()), mesh->positionIndices, positionLimit});

    // Channels of the primitive's own.
    if (domInputLocalOffset* input = FindInput(inputs, "NORMAL", 0, element)) {
        if (!adopt(shape->normalSource, element, 3, 3, &Shape::SetNormalSource))
            return fail(" Unsupported Normal vector size\n");
        // These normals have indices of their own, so only their own source limits them.
        mesh->SetNormalIndices(shape->normalSource, nullptr);
        channels.push_back({uint32_t(input->getOffset()), mesh->normalIndices,
                            sourceCount(shape->normalSource)});
    }
    if (domInputLocalOffset* input = FindInput(inputs, "COLOR", 0, element)) {
        if (!adopt(shape->colorSource, element, 3, 4, &Shape::SetColorSource))
            return fail(" Unsupported Color vector size\n");
        mesh->SetColorIndices(shape->colorSource);
        channels.push_back({uint32_t(input->getOffset()), mesh->colorIndices,
                            sourceCount(shape->colorSource)});
    }
    // Takes each TEXCOORD input in turn until none is left. A set whose source was refused is
    // passed over, and the search goes on with the next n.
    for (size_t n = 0;; ++n) {
        domInputLocalOffset* input = FindInput(inputs, "TEXCOORD", n, element);
        if (!input) break;
        const int s = sourceIndex(element);
        if (s < 0) continue;
        if (shape->sources[size_t(s)]->stride != 2) Log(" Unsupported TexCoord vector size\n");
        uint32_t* indices = mesh->AddTexCoordSet(s, int(input->getSet()), nullptr);
        channels.push_back({uint32_t(input->getOffset()), indices, sourceCount(s)});
    }
    // <p> straight into the channels; one index past its source refuses the
    // whole element, as the weld would read past the source.
    size_t first = 0;
    // Copies one run of corners into all channels. begin counts corners within the list and first
    // counts corners already written to the mesh. With stride 3, offset 1 and begin 4, reading
    // starts at value 13 and moves on by 3.
    auto read = [&](const UIntSpan& list, size_t begin, size_t corners) {
        for (const Channel& c : channels) {
            uint32_t* out = c.indices + first;
            const domUint* in = list.values + begin * stride + c.offset;
            for (size_t i = 0; i < corners; ++i, in += stride) {
                const domUint v = *in;
                // Compared before the value is narrowed to 32 bits, as a huge index could
                // otherwise wrap round to a valid one.
                if (v >= c.limit) return false;
                out[i] = uint32_t(v);
            }
        }
        mesh->primitiveCounts.push_back(uint32_t(corners));
        // Moved on only after all channels are written, so they stay in step and the next run
        // starts at the same corner in each.
        first += corners;
        return true;
    };
    bool ok = true;
    if (vcount) {
        size_t begin = 0;
        for (size_t i = 0; ok && i < vcount->getCount(); ++i) {
            const size_t corners = size_t((*vcount)[i]);
            if (corners == 0) {
                // An empty polygon keeps its entry, so the counts still match <vcount> one for
                // one.
                mesh->primitiveCounts.push_back(0);
                continue;
            }
            // A <vcount> comes only with <polylist>, which passes exactly one list.
            ok = read(lists[0], begin, corners);
            begin += corners;
        }
    } else {
        // Each list that is not empty becomes one entry in primitiveCounts. A <triangles> element
        // of 12 corners therefore gives a single entry of 12, not four of 3.
        for (const UIntSpan& list : lists)
            if (list.getCount() != 0 && !(ok = read(list, 0, list.getCount() / stride))) break;
    }
    if (!ok) {
        Log("Index beyond its source in P\n");
        delete mesh;
        return;
    }
    // The shape receives the mesh only after every index has passed its check.
    shape->meshes.push_back(mesh);
}

// Only looks up what CreateShape has stored, so the geometries must be built before their
// instances are read. All instances of a geometry get the same Shape.
Shape* ColladaLoader::Impl::FindGeometryShape(domInstance_geometry* instance)
{
    auto* geometry = ResolveAs<domGeometry>(instance->getUrl());
    if (!geometry) {
        Log(" Failed to locate geometry\n ");
        return nullptr;
    }
    const auto it = shapeTable.find(geometry);
    if (it == shapeTable.end()) {
        Log(" Failed to load geometry instance (%s)\n", geometry->getId() ? geometry->getId() : "");
        return nullptr;
    }
    return it->second;
}

} // namespace Sartorine
