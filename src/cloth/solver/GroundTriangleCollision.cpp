// GroundTriangle's collision with the cloth: defined beside the solver it
// reads, so that the foundation never includes the solver.
#include "core/GroundTriangle.h"

#include "cloth/solver/DeforSartor.h"

namespace Sartorine {

// Vertices whose constraint kinds carry the held bit are passed over, so they receive no ground
// contact.
void GroundTriangle::CollideCloth(DeforSartor* cloth, bool, bool, bool)
{
    if (!enabled || !cloth) return;
    const uint32_t n = cloth->vertexCount;
    // A solver that is not set up has no per-vertex state to test.
    if (cloth->positions.size() < n || cloth->previousPositions.size() < n ||
        cloth->vertexRecords.size() < n || cloth->vertices.size() < n ||
        cloth->constraintKinds.size() < n)
        return;
    for (uint32_t i = 0; i < n; ++i) {
        if (cloth->constraintKinds[i] & DeforSartor::HeldConstraintBit) continue;
        InteractiveVertex& record = cloth->vertexRecords[i];
        TestVertexAgainstSolid(i, cloth->positions[i], cloth->previousPositions[i],
                               cloth->vertices[i].solid != nullptr, record.halfThickness,
                               record.solidContacts);
    }
}

void GroundTriangle::TestVertexAgainstSolid(uint32_t, const Vector3& end, const Vector3& start,
                                            bool inContact, float offset,
                                            std::vector<VertexSolidTriangleCollision>& contacts)
{
    const float g = height;
    // The band of heights has hysteresis. With the ground at 0 and an offset of 1.5, a vertex in
    // contact stays a candidate up to 1.6, while a free one enters at 1.4 and must be moving down.
    const bool candidate = end.y <= g || (inContact && end.y <= g + offset + 0.1f) ||
                           (!inContact && end.y <= g + offset - 0.1f && end.y < start.y);
    if (!candidate) return;

    Vector3 point = end;
    float f;
    if (start.y > g && end.y <= g) {
        // The branch makes the divisor positive. From 3 down to -1 over ground at 0, f is 0.75 and
        // the point lies at height 0.
        f = (start.y - g) / (start.y - end.y);
        point = end * f + start * (1.0f - f);
    } else {
        f = (start.y <= g || inContact) ? 0.0f : 1.0f;
    }

    VertexSolidTriangleCollision contact;
    contact.triangle = 0;
    // The weights sum to one for any point, also outside the triangle, where some are negative.
    contact.weights[0] = 1.0f - point.x + point.z;
    contact.weights[1] = point.x;
    contact.weights[2] = -point.z;
    contact.time = f;
    contact.normal = faceNormals[0];
    contact.handled = false;
    contact.frontSide = true;
    contact.collider = this;
    // The front entry stays the earliest; a contact with an equal time goes to the back.
    if (contacts.empty() || f < contacts.front().time)
        contacts.insert(contacts.begin(), contact);
    else
        contacts.push_back(contact);
}

} // namespace Sartorine
