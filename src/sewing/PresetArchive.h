// PresetArchive: the common form of the stitch, multi-stitch, seam-allowance
// and sewing-style preset files: a file container of the kind with a preview
// picture and, as payload, a zip archive of one data file (a version and the
// property's record) and the pictures the record refers to. Stateless
// functions; the callers own the properties. GUI thread only.
#pragma once

#include <QPixmap>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>

namespace Sartorine {

// The texts and names that tell the four kinds apart.
struct PresetKind {
    int32_t containerKind;
    const char* dataExtension; // replaces the preset's extension: "ss", "mstp.tmp", ...
    bool tmpCountsAsImage;     // a ".tmp" entry may stand for the picture folder
    bool plainArchiveHasNoVersion;
    bool initialResult;        // answer when no data entry is read
    const char* openFailure;
    const char* compressFailure;
    const char* saveFailure;
    const char* unpackFailure;
    const char* versionMessage; // shown untranslated
};

extern const PresetKind StitchPresetKind;
extern const PresetKind MultiStitchPresetKind;
extern const PresetKind SeamAllowancePresetKind;
extern const PresetKind SewingStylePresetKind;

// Version written into the data entry; newer data is refused.
constexpr int32_t PresetFileVersion = 241;
// Version of the data entry of a plain (uncontained) stitch archive.
constexpr unsigned PlainStitchArchiveVersion = 83;

// Writes the data entry in the work folder, packs it with the pictures and
// writes the container over path; every failure shows the kind's message.
// beforeArchive runs between making the container and packing. True only when
// the container was saved. Nothing is left in the work folder.
bool SavePresetArchive(const QString& path, const PresetKind& kind,
                       const std::function<bool(FILE*)>& writeRecord,
                       const std::set<QString>& pictures, const QPixmap& preview,
                       const std::function<void()>& beforeArchive = {});

// What a data-entry reader is handed: the open entry positioned after the
// version, that version, the folder of the unpacked pictures (with "/") and
// the first unpacked picture.
struct PresetEntry {
    FILE* file;
    unsigned version;
    QString folder;
    QString picture;
    bool plainArchive;
};

// Unpacks the preset file (a container of the kind, or a plain archive) into
// a fresh temporary folder and hands every data entry to readRecord. A data
// entry of a newer version is refused with the kind's message and makes the
// answer false, as does a record that does not read; the other entries are
// still read. An archive that cannot be unpacked shows the kind's message.
// recordRead tells whether any record was read.
bool LoadPresetArchive(const QString& path, const PresetKind& kind,
                       const std::function<bool(const PresetEntry&)>& readRecord,
                       const std::function<void(const PresetEntry&)>& beforeRecord = {},
                       bool* recordRead = nullptr);

} // namespace Sartorine
