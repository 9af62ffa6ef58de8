// Pan: an arrangement bounding volume of the avatar (element kind 40), an
// elliptical cylinder between two joints whose surface patterns are placed on.
// A 3D node whose local matrix is the joint frame times the user's
// adjustment; its outline of 50 edges lies in the local x-z plane, its axis
// along local y (millimetres). Listed by the document store's pan lists,
// owned by the held list or an undo record. GUI thread only.
#pragma once

#include "core/Vector2.h"
#include "scene/Transformer3D.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

namespace Sartorine {

class Pan : public Transformer3D {
public:
    static constexpr int kOutlinePoints = 51;

    // The geometry placement works on, as a plain value: no element id, no
    // registry entry, no allocation, so a widened copy costs nothing per
    // slider step. Its tables always hold 51 entries.
    struct Surface {
        Matrix4 localMatrix;
        float height = 1000.0f;
        float radiusX = 50.0f;
        float radiusY = 50.0f;
        std::array<Vector2, kOutlinePoints> outline{};
        std::array<float, kOutlinePoints> cumulativeLengths{};

        void RebuildOutline();
        float GetPerimeter() const { return cumulativeLengths.back(); }
        // Every value finite and a perimeter above 1e-5 mm: positions on
        // anything else cannot be told apart.
        bool IsUsable() const;
        Matrix4 GetSurfaceFrame(Matrix4& out, const Vector2& at) const;
        Vector3 GetSurfacePoint(Vector3& out, const Vector2& at, float s0) const;
        // The surface point before the local matrix: (x, h, z).
        bool GetLocalSurfacePoint(Vector3& out, const Vector2& at, float s0) const;
    };

    Pan();

    void InitDefaults();
    // 50 points of the ellipse from (0, radiusY) counter-clockwise, the first
    // repeated, and the running lengths along them.
    void RebuildOutline();
    // Places the cylinder between the two named joints of the map; a missing
    // joint leaves it where it is, an empty name only resets the joint frame.
    void BindToJoints(bool resetAdjustment, const std::map<QString, Transformer*>& nodes);
    // Frame with its y axis from p0 to p1, x = y cross up, origin halfway.
    static Matrix4 ComputeJointFrame(const Vector3& p0, const Vector3& p1, const Vector3& up);
    // Frame on the surface at (s along the outline in mm, h along the axis):
    // columns tangent, axis, outward normal, and the surface point. Negative
    // s runs along the outline's own direction, positive s against it.
    Matrix4 GetSurfaceFrame(Matrix4& out, const Vector2& at) const;
    // The surface point at (s, h) pulled towards the axis by 10 mm per
    // perimeter of distance from s0 along the outline. A length table not
    // of 51 entries, or an s no edge holds, fails the internal check and
    // gives (0, 0, 0).
    Vector3 GetSurfacePoint(Vector3& out, const Vector2& at, float s0) const;
    // The length as a signed fraction of the perimeter, reduced to less than
    // one turn; 0 on a volume without perimeter.
    float ArcLengthToFraction(float length) const;
    float GetPerimeter() const;
    // The geometry with the offset added to both radii and the outline
    // rebuilt from them.
    void GetWidenedSurface(Surface& out, float offset) const;

    // Moves keep the local matrix equal to jointFrame x adjustment: the
    // adjustment follows the move.
    void Translate(const Vector3& delta, bool particlesOnly = false) override;
    // Turns about the volume's own origin; the centre is not used.
    void RotateAboutCenter(const Vector3& axis, float angle, const Vector3& centre,
                           bool particlesOnly = false) override;
    Vector3 GetPosition() override;
    float GetBoundingRadius() override;
    // The selected volumes of the document, in its order.
    void CollectSelected3D(std::vector<Element*>& out) override;
    void SelectByPick(const Vector3& pointA, const Vector3& pointB, bool runFlag, bool isRay) override;

    // The "Arrangement BV" values in the display unit; the radii rebuild
    // the outline, the height does not.
    float GetHeightInDisplayUnit() const;
    void SetHeightInDisplayUnit(float value);
    float GetRadiusXInDisplayUnit() const;
    void SetRadiusXInDisplayUnit(float value);
    float GetRadiusYInDisplayUnit() const;
    void SetRadiusYInDisplayUnit(float value);
    // The stored millimetres: what the rows' undo keeps, so that a unit
    // changed before the undo cannot alter the size put back.
    float GetHeightMillimetres() const { return height; }
    void SetHeightMillimetres(float value) { height = value; }
    float GetRadiusXMillimetres() const { return radiusX; }
    void SetRadiusXMillimetres(float value);
    float GetRadiusYMillimetres() const { return radiusY; }
    void SetRadiusYMillimetres(float value);

    // The joint rows: the avatar's joints by name, ascending, each once.
    QStringList GetJointNames() const;
    QString GetJointName0() const { return jointName0; }
    void SetJointName0(QString name);
    QString GetJointName1() const { return jointName1; }
    void SetJointName1(QString name);
    // Between the two named joints of the avatar, the height their distance
    // when asked; an empty name only resets the joint frame, an unknown one
    // changes nothing.
    void FitToJoints(bool heightFromJoints);

    // The cylinder's sides with the element id as pick name; nothing when
    // hidden.
    using Transformer3D::Draw;
    void Draw();

    bool WriteBinary(FILE* file) const;
    // Version 3 and later read the binary record, 1 and 2 the text form;
    // then the pan binds to its joints when the two names differ. False when
    // the record is incomplete or malformed.
    bool Read(FILE* file, int32_t version, const std::map<QString, Transformer*>& nodes);

    // Smallest size of one record, for checking counts against a file.
    static constexpr uint32_t kMinBinaryRecordBytes = 3 * 4 + 32 * 4 + 4 + 4 * 4;
    static constexpr uint32_t kMinTextRecordBytes = 6 + 32 + 5;

    QString jointName0;
    QString jointName1;
    float height = 1000.0f;
    std::vector<float> cumulativeLengths;
    std::vector<Vector2> outline; // (x, z)
    Matrix4 jointFrame;
    Matrix4 adjustment;
    float radiusX = 50.0f;
    float radiusY = 50.0f;

private:
    bool ReadBinary(FILE* file);
    bool ReadText(FILE* file, int32_t version);
    void ApplyLocalMatrix(const Matrix4& m);
};

} // namespace Sartorine
