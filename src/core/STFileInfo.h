// STFileInfo: what the file system said about one linked file at one moment
// (path, name, folder, suffix, size, modification time, existence). A plain
// value record copied freely; the document store keeps one per file kind.
// GUI thread only.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class QFileInfo;

namespace Sartorine {

class STFileInfo {
public:
    STFileInfo() = default;
    STFileInfo(const STFileInfo&) = default;
    STFileInfo& operator=(const STFileInfo&) = default;
    virtual ~STFileInfo();

    // Stores the path and asks the file system once; later changes of the
    // file are not followed.
    void SetFilePath(const QString& filePath);
    // Same name (case-sensitive), size and modification time, wherever the
    // file lies now; false for a missing file.
    bool IsSameFile(const QFileInfo& file) const;
    // Index of the first path with the record's file name; paths.size() when
    // there is none.
    int FindByFileName(const QStringList& paths) const;

    QString path;
    QString fileName;
    QString bundleName;
    QDateTime lastModified;
    qint64 size = 0;
    QString suffix;
    QString folder; // without a trailing separator; "." for a bare file name
    bool exists = false;
};

// A garment file (.zpac or .pac) that has a real place on disk: not in the
// work folder or below it, and not a bare file name.
bool IsSavedGarmentFile(STFileInfo record);

} // namespace Sartorine
