// Transformer2D: a node of the 2D side of the scene tree with a 3x3 affine
// local matrix: every outline shape, pattern and 2D editor is one. World
// matrices are the products along the path of 2D parents and are not cached.
// GUI thread only.
#pragma once

#include "core/Matrix3.h"
#include "scene/Transformer.h"

#include <cstdio>

class QPainter;

namespace Sartorine {

class Transformer2D : public Transformer {
public:
    Transformer2D();
    const Transformer2D* AsTransformer2D() const override { return this; }

    virtual void DrawOverlayGL(int mode);
    virtual void DrawOverlayPainter(QPainter* painter, int mode);

    // parent world x local while the parent is a Transformer2D.
    Matrix3 GetWorldMatrix() const;
    // Affine inverse of the world matrix; a degenerate matrix gives
    // non-finite entries (no caller builds one).
    Matrix3 GetInverseWorldMatrix() const;
    // Degrees in [-90, 270): the angle of the world image of the y axis, less 90.
    float GetWorldRotation() const;
    void ResetTransform();
    // The local matrix of a shape record: nine floats from version 50, the
    // text line "Transformer: a c tx b d ty" before. False when the file ended.
    bool ReadTransform(FILE* file, unsigned version);

    Matrix3 matrix;
};

} // namespace Sartorine
