// Arrangement: an arrangement point on the avatar (element kind 41), a named
// place on one of the document's bounding volumes (Pan) where a pattern piece
// is put before simulation: a position around the volume's outline and along
// its height (fractions), an offset off the surface (mm), an orientation
// (degrees) and two mirror flags. Listed by the document store's arrangement
// lists, owned by the held list or an undo record; embedded in every pattern.
// GUI thread only.
#pragma once

#include "core/Element.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <cstdio>

namespace Sartorine {

class XmlTextWriter;

// An arrangement point as a PACX file places a pattern: the point named,
// shifted along the volume's outline and height (mm).
struct ArrangementPlacementRecord {
    QString name;
    int32_t type = 1;
    bool upDownReverse = false;
    bool leftRightReverse = false;
    float shiftX = 0.0f;
    float shiftY = 0.0f;
    float orientation = 0.0f;
    float offset = 0.0f;
};

class Arrangement : public Element {
public:
    enum ArrangementType : int32_t {
        ArrangementFlat = 0,
        ArrangementCurved = 1,
    };

    Arrangement();
    // A new element (own id) with the point's name, volume name, values and
    // flags; selection and the element's texts are not taken over.
    Arrangement(const Arrangement& other);
    Arrangement& operator=(const Arrangement& other) = default;

    // Kind 41, name "Arrangement Point", the document's default type, no
    // volume, zero positions, shown, wrapping down.
    void InitDefaults();

    // A disk of the radius on the named volume, with the element id as pick
    // name; nothing when hidden or when no volume has that name.
    void DrawPoint(float radius);

    // The click on the point in the 3D view: the selected patterns of the
    // current garment are placed at it, else the point alone is selected;
    // one undo step. The document store installs what does it
    // (SetArrangementApplier); without it nothing happens.
    virtual void ApplyToSelectedPatterns();
    // Name, type, offset, orientation and flags from the record; the
    // positions from the last document point of that name shifted by the
    // record, on a volume of that name whose height and perimeter are
    // usable (else the base positions stay).
    void SetFromPlacementRecord(const ArrangementPlacementRecord& record);
    // The document's first arrangement point of that name; null for none.
    static const Arrangement* FindDocumentPoint(const QString& name);
    // The "Arrangement" element of a PACX file.
    void WritePacx(XmlTextWriter& writer) const;

    // The "Arrangement" controls of the general property page.
    // "Arrangement BV": the document's volume with the point's volume name,
    // -1 for none; an index at or past the volumes is "not assigned".
    int GetBoundingVolumeIndex() const;
    void SetBoundingVolumeIndex(int index);
    QStringList GetBoundingVolumeItems() const;
    int GetPositionXSlider() const;
    void SetPositionXSlider(int value);
    int GetPositionYSlider() const;
    void SetPositionYSlider(int value);
    int GetOffsetSlider() const;
    void SetOffsetSlider(int value);
    // "Wrap Direction": 0 "Down", 1 "Up".
    int GetWrapDirectionIndex() const;
    void SetWrapDirectionIndex(int index);
    static QStringList GetWrapDirectionNames();
    // The stored values behind the sliders: what the rows' undo keeps.
    float GetStoredPositionX() const { return positionX; }
    void SetStoredPositionX(float value) { positionX = value; }
    float GetStoredPositionY() const { return positionY; }
    void SetStoredPositionY(float value) { positionY = value; }
    float GetStoredOffset() const { return offset; }
    void SetStoredOffset(float value) { offset = value; }

    bool WriteBinary(FILE* file) const;
    // Binary record from version 50 (wrap direction from 88), text record
    // before. False when the record is incomplete or malformed; `shown` is
    // not stored and keeps its value.
    bool Read(FILE* file, int32_t version);
    // Smallest size of one record of the version, for checking counts.
    static uint32_t MinRecordBytes(int32_t version);

    const QString& GetBoundingVolumeName() const { return boundingVolumeName; }

    QString boundingVolumeName; // empty: not assigned
    int32_t type = ArrangementCurved;
    float positionX = 0.0f; // fraction of the perimeter, -0.5 .. 0.5
    float positionY = 0.0f; // fraction of the height, -0.5 .. 0.5
    float offset = 0.0f;
    float orientation = 0.0f;
    bool upDownReverse = false;
    bool leftRightReverse = false;
    bool shown = true;
    int32_t wrapDirection = 1; // 1 down, 2 up
    // Set on a new point and by undoing or redoing a change of the document's
    // point list; cleared once the avatar is gone. Not stored in files.
    int32_t forceUpdate = 1;

private:
    bool ReadBinary(FILE* file, int32_t version);
    bool ReadText(FILE* file, int32_t version);
};

// Installs what ApplyToSelectedPatterns runs; null makes it do nothing.
void SetArrangementApplier(void (*apply)(Arrangement& point));

} // namespace Sartorine
