/*
 * Copies one COLLADA source array into plain typed members. The short constructor delegates to the
 * long one, which takes count and stride from the common technique's accessor, then looks for a
 * float, name, integer and boolean array in that order and reads the first it finds. Kind and
 * count are set only after the array has proved long enough, so a refused source keeps kind
 * Nothing and count 0. Matrices go to their own list, the other float kinds to one flat list.
 */
#include "models/DomSourceReader.h"

#include <dae.h>
#include <dom/domCOLLADA.h>
#include <dom/domSource.h>

#include <QLoggingCategory>

#include <type_traits>

namespace Sartorine {

using namespace ColladaDOM141;

Q_LOGGING_CATEGORY(lcColladaSource, "vestoria.collada", QtWarningMsg)

int DomSourceReader::FloatComponents() const
{
    switch (kind) {
    case Floats: return 1;
    case FloatPairs: return 2;
    case FloatTriples: return 3;
    case FloatQuadruples: return 4;
    case Matrices: return 16;
    default: return 0;
    }
}

static_assert(std::is_same<domFloat, double>::value, "the DOM's floats are doubles");

DomSourceReader::DomSourceReader(const domSource* source) : DomSourceReader(source, nullptr, 0) {}

DomSourceReader::DomSourceReader(const domSource* source, const double* floatValues,
                                 size_t floatCount)
{
    if (!source) return;
    const domSource::domTechnique_commonRef technique = source->getTechnique_common();
    const domAccessorRef accessor = technique ? technique->getAccessor() : domAccessorRef();
    if (!accessor) {
        qCDebug(lcColladaSource, "   Warning: IntDaeSource::createFrom: Unable to find COMMON technique");
        return;
    }
    const domUint n = accessor->getCount();
    const domUint stride = accessor->getStride();
    // Within 31 bits the count fits its 32-bit member, and with a stride of at most 16 the product
    // below cannot wrap.
    if (n > 0x7FFFFFFFu) return;
    if (const domFloat_arrayRef array = source->getFloat_array()) {
        int k = Nothing;
        switch (stride) {
        case 1: k = Floats; break;
        case 2: k = FloatPairs; break;
        case 3: k = FloatTriples; break;
        case 4: k = FloatQuadruples; break;
        case 16: k = Matrices; break;
        default: qCDebug(lcColladaSource, "   Unsupported stride: %d", int(stride)); return;
        }
        const domListOfFloats& list = array->getValue();
        // The caller's values take the place of the DOM's list; an empty list has no first element
        // to point at.
        const double* values = floatValues ? floatValues : (list.getCount() ? &list[0] : nullptr);
        const size_t valueCount = floatValues ? floatCount : list.getCount();
        // Count 10 with stride 3 needs 30 values: 29 refuse the source, and any beyond 30 are
        // ignored.
        if (n * stride > valueCount) return;
        count = uint32_t(n);
        kind = k;
        if (k == Matrices) {
            matrices.resize(count);
            // The file writes a matrix row by row and Matrix4 holds columns, so the fourth value
            // written (row 0, column 3) lands at element 12.
            for (uint32_t i = 0; i < count; ++i)
                for (int r = 0; r < 4; ++r)
                    for (int c = 0; c < 4; ++c)
                        matrices[i][c * 4 + r] = float(values[size_t(i) * 16 + size_t(r) * 4 + size_t(c)]);
        } else {
            floats.resize(size_t(n * stride));
            for (size_t i = 0; i < floats.size(); ++i) floats[i] = float(values[i]);
        }
        return;
    }
    if (const domName_arrayRef array = source->getName_array()) {
        if (n > array->getValue().getCount()) return;
        kind = Names, count = uint32_t(n);
        for (uint32_t i = 0; i < count; ++i) names << QString::fromUtf8(array->getValue()[i]);
        return;
    }
    if (const domInt_arrayRef array = source->getInt_array()) {
        if (n > array->getValue().getCount()) return;
        kind = Integers, count = uint32_t(n);
        integers.resize(count);
        for (uint32_t i = 0; i < count; ++i) integers[i] = int32_t(array->getValue()[i]);
        return;
    }
    if (const domBool_arrayRef array = source->getBool_array()) {
        if (n > array->getValue().getCount()) return;
        kind = Booleans, count = uint32_t(n);
        booleans.resize(count);
        for (uint32_t i = 0; i < count; ++i) booleans[i] = array->getValue()[i];
        return;
    }
    qCDebug(lcColladaSource, "   array type (%s) not supported", source->getId() ? source->getId() : "");
}

} // namespace Sartorine
