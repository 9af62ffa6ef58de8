// Avatar: the avatar model of the document: the root node of its imported
// node tree (skeleton joints, skinned meshes and their skin controllers),
// body, measures and sizing. Held by value by the document store; the tree
// under root is deleted by the avatar's clear. GUI thread only.
#pragma once

namespace Sartorine {

class Transformer3D;

class Avatar {
public:
    Avatar() = default;
    virtual ~Avatar() = default;

    // Skin offset (mm) and friction of the avatar skin: the getters answer
    // for the first skin controller under root (0 without one); the setters
    // change every one and ignore negative values.
    float GetSkinOffset() const;
    void SetSkinOffset(float offset);
    float GetStaticFriction() const;
    void SetStaticFriction(float value);
    float GetKineticFriction() const;
    void SetKineticFriction(float value);

    Transformer3D* root = nullptr; // null while no avatar is loaded
};

} // namespace Sartorine
