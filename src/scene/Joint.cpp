/*
 * Both constructors build the Transformer3D base, then set kind to KindJoint.
 */
#include "scene/Joint.h"

namespace Sartorine {

Joint::Joint() { kind = KindJoint; }

Joint::Joint(const QString& n) : Transformer3D(n) { kind = KindJoint; }

} // namespace Sartorine
