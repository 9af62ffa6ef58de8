// ContactRecord: a place where lines of two outlines lie on each other, listed
// on both lines. Owned by the pattern editor's gathering step; GUI thread only.
#pragma once

namespace Sartorine {

class Line;
class Shape2D;

struct ContactRecord {
    // Exchanges the two halves (shape, parameter, line).
    void Swap();

    Shape2D* shapeA = nullptr;
    float parameterA = 0.0f; // local on lineA
    Line* lineA = nullptr;
    Shape2D* shapeB = nullptr;
    float parameterB = 0.0f; // local on lineB
    Line* lineB = nullptr;
    bool used = false; // has produced a seam pair
};

// Ascending parameterA.
bool CompareContactsByParameter(const ContactRecord* a, const ContactRecord* b);

} // namespace Sartorine
