// Camera: the projection and transformation files.
#include "scene/Camera.h"

#include "core/STProgressManager.h"
#include "core/Utility.h"
#include "core/StoreHooks.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <cmath>
#include <cstdio>

namespace Sartorine {

namespace {

// As an array its sizeof counts the closing zero byte, which Next takes off again.
constexpr char kSeparator[] = "|^^|";

void CameraProgress(const char* text, int percent)
{
    // Without a progress manager the texts are dropped and the file work goes on as usual.
    if (STProgressManager* p = StoreProgress())
        p->SetProgressText(QCoreApplication::translate("Camera", text), percent);
}

QByteArray Number(float v) { return QByteArray::number(double(v), 'f', 6); }

// A record of numbers separated by blanks (any white space).
QByteArray Numbers(const float* values, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i) {
        if (i) out += ' ';
        out += Number(values[i]);
    }
    return out + kSeparator;
}

// Reads records one after another; each read takes one whole record.
class Records {
public:
    explicit Records(const QByteArray& text) : text_(text) {}
    // The record after a key ("Version: "), as an integer.
    bool Keyed(const char* key, int& value)
    {
        QByteArray record;
        // The key must open the record exactly, so a line break after the previous separator makes
        // the read fail. The record is used up even then; the parsers give up at the first
        // failure.
        if (!Next(record) || !record.startsWith(key)) return false;
        bool ok = false;
        value = record.mid(int(qstrlen(key))).trimmed().toInt(&ok);
        return ok;
    }
    bool Floats(float* out, int count)
    {
        QByteArray record;
        if (!Next(record)) return false;
        // Runs of white space shrink to single blanks first, so extra blanks or line breaks
        // between numbers don't count as empty parts.
        const QList<QByteArray> parts = record.simplified().split(' ');
        if (parts.size() != count) return false;
        for (int i = 0; i < count; ++i) {
            bool ok = false;
            out[i] = parts[i].toFloat(&ok);
            // Infinities and NaN are refused along with text that isn't a number. The values
            // before the bad one are already in out, which therefore means nothing on false.
            if (!ok || !std::isfinite(out[i])) return false;
        }
        return true;
    }

private:
    bool Next(QByteArray& record)
    {
        const int end = text_.indexOf(kSeparator, at_);
        // A record without its closing separator doesn't count, which catches a file cut short.
        // Text behind the last record read is ignored.
        if (end < 0) return false;
        record = text_.mid(at_, end - at_);
        // Steps over the record and its four-character separator: "Version: 1" ends at 10 and the
        // next record starts at 14.
        at_ = end + int(sizeof kSeparator) - 1;
        return true;
    }
    // Held by reference, so the text must outlive the reader; both parsers keep it as their
    // argument.
    const QByteArray& text_;
    int at_ = 0;
};

bool WriteWhole(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed open or
    // a short write leaves the previous file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return CommitWhole(file);
}

// With the progress texts of a save.
bool SaveText(const QString& path, const char* progress, const QByteArray& bytes)
{
    CameraProgress(progress, 10);
    const bool written = WriteWhole(path, bytes);
    // Reported after a failed write too, so that the display ends; success is told by the return
    // value alone.
    CameraProgress("Complete", 100);
    return written;
}

// Small files: anything longer is not one of ours.
bool ReadWhole(const QString& path, QByteArray& bytes)
{
    QFile file(path);
    // The size is checked before anything is read. The longest text written here, sixteen numbers
    // and two short records, stays far below the limit for ordinary values.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 4096) return false;
    bytes = file.readAll();
    return true;
}

} // namespace

QByteArray Camera::ProjectionText() const
{
    // Modes 1 and 2 end after these two records, as "Version: 1|^^|Mode: 1|^^|"; their half
    // extents aren't stored.
    QByteArray out = QByteArray("Version: 1") + kSeparator + "Mode: " +
                     QByteArray::number(projectionMode) + kSeparator;
    if (projectionMode == ProjectionPerspective) {
        const float v[3] = {fieldOfView, nearDistance, farDistance};
        out += Numbers(v, 3);
    } else if (projectionMode == ProjectionFrustum) {
        const float v[6] = {frustumLeft, frustumRight, frustumBottom, frustumTop, nearDistance,
                            farDistance};
        out += Numbers(v, 6);
    }
    return out;
}

bool Camera::ParseProjection(const QByteArray& text, ProjectionRecord& out)
{
    Records records(text);
    int version = 0;
    // Any version is read as the first one.
    if (!records.Keyed("Version: ", version) || !records.Keyed("Mode: ", out.mode)) return false;
    if (out.mode < ProjectionPerspective || out.mode > ProjectionFrustum) return false;
    float* v = out.values;
    if (out.mode == ProjectionPerspective) {
        // A projection GL can make: a view angle below 180 degrees, a near
        // plane in front of the eye and a far one beyond it.
        return records.Floats(v, 3) && v[0] > 0.0f && v[0] < 180.0f && v[1] > 0.0f && v[2] > v[1];
    }
    if (out.mode == ProjectionFrustum)
        return records.Floats(v, 6) && v[0] != v[1] && v[2] != v[3] && v[4] > 0.0f && v[5] > v[4];
    return true;
}

void Camera::SetProjection(const ProjectionRecord& r)
{
    projectionMode = r.mode;
    if (r.mode == ProjectionPerspective) {
        fieldOfView = r.values[0];
        nearDistance = r.values[1];
        farDistance = r.values[2];
        halfHeight = std::tan(fieldOfView * kPi / 180.0f * 0.5f) * nearDistance;
        // The same sums as in UpdateHalfExtents, needed because field of view and near distance
        // changed without a viewport change. Without a viewport height the former width stays.
        if (viewport[3] > 0) halfWidth = float(viewport[2]) * halfHeight / float(viewport[3]);
    } else if (r.mode == ProjectionFrustum) {
        frustumLeft = r.values[0];
        frustumRight = r.values[1];
        frustumBottom = r.values[2];
        frustumTop = r.values[3];
        nearDistance = r.values[4];
        farDistance = r.values[5];
        // Half the window's size, wherever its centre lies: bounds of -2 and 6 give a half width
        // of 4.
        halfHeight = (frustumTop - frustumBottom) * 0.5f;
        halfWidth = (frustumRight - frustumLeft) * 0.5f;
    }
    // Modes 1 and 2 change just the mode here; their extents stay and the GL projection waits for
    // the next ApplyProjection.
    if (r.mode == ProjectionPerspective || r.mode == ProjectionFrustum) ApplyProjection(true);
}

bool Camera::SaveProjection(const QString& path)
{
    return SaveText(path, "Saving Camera Projection", ProjectionText());
}

bool Camera::LoadProjection(const QString& path)
{
    CameraProgress("Loading Camera Projection", 10);
    QByteArray text;
    ProjectionRecord record;
    // Parsed into a local record, and the camera is touched after the whole text has passed.
    const bool read = ReadWhole(path, text) && ParseProjection(text, record);
    if (read) SetProjection(record);
    CameraProgress("Complete", 100);
    return read;
}

QByteArray Camera::TransformationText() const
{
    // Saved as camera-to-world, which ParseTransformation inverts again for type 0.
    const Matrix4 c = InvertRigidMatrix4(localMatrix);
    float rows[16];
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) rows[4 * r + k] = c.m[4 * k + r];
    return QByteArray("Version: 1") + kSeparator + "Type: 0" + kSeparator + Numbers(rows, 16);
}

bool Camera::ParseTransformation(const QByteArray& text, Matrix4& view)
{
    Records records(text);
    int version = 0, type = -1;
    float rows[16];
    // The type starts at -1 and must be read as 0 or 1; view isn't written unless all records
    // pass.
    if (!records.Keyed("Version: ", version) || !records.Keyed("Type: ", type) ||
        (type != 0 && type != 1) || !records.Floats(rows, 16))
        return false;
    Matrix4 x;
    for (int r = 0; r < 4; ++r)
        for (int k = 0; k < 4; ++k) x.m[4 * k + r] = rows[4 * r + k];
    // Type 0 holds the camera's own matrix; the view is its rigid inverse.
    view = type == 1 ? x : InvertRigidMatrix4(x);
    return true;
}

bool Camera::SaveTransformation(const QString& path)
{
    return SaveText(path, "Saving Camera Transformation", TransformationText());
}

bool Camera::LoadTransformation(const QString& path)
{
    CameraProgress("Loading Camera Transformation", 10);
    QByteArray text;
    Matrix4 view;
    const bool read = ReadWhole(path, text) && ParseTransformation(text, view);
    // Only the placement is replaced; the target point and a running transition stay as they are.
    if (read) SetLocalMatrix(view);
    CameraProgress("Complete", 100);
    return read;
}

} // namespace Sartorine
