// Light: an OpenGL light in the 3D scene tree (element kind 13), directional
// or positional, with its colours and a pick gizmo. Its position or direction
// is read from the node's world matrix. Owned by the scene tree; GUI thread
// only, GL context current for Apply and drawing.
#pragma once

#include "scene/Transformer3D.h"

#include <QColor>
#include <QString>

namespace Sartorine {

// Four floats: a position (w 1), a direction (w 0) or an RGBA colour.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

class Light : public Transformer3D {
public:
    Light(const Vector4& position, const Vector4& ambient, const Vector4& diffuse,
          const Vector4& specular, bool attachedOnCamera, bool castsShadow);
    ~Light() override;

    void InitDefaults();
    Vector4 GetPositionOrDirection() const;
    // Configures GL light `index`.
    void Apply(int index) const;

    void RotateAboutCenter(const Vector3& axis, float angle, const Vector3& center,
                           bool particlesOnly = false) override;
    void Draw(int pass, cwc::glShader* program) override;
    void DrawForPicking(bool flag) override;

    QString GetTypeText() const;
    QString GetPositionText() const;
    bool IsAttachedOnCamera() const { return attachedOnCamera; }
    QColor GetAmbientColor() const;
    void SetAmbientColor(QColor colour);
    QColor GetDiffuseColor() const;
    void SetDiffuseColor(QColor colour);
    QColor GetSpecularColor() const;
    void SetSpecularColor(QColor colour);

    bool directional = true;
    bool enabled = true;
    bool attachedOnCamera = false;
    bool castsShadow = false;
    float ambient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    float diffuse[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    float specular[4] = {0.5f, 0.5f, 0.5f, 1.0f};
};

} // namespace Sartorine
