// STFileInfo: what the file system said about one linked file at one moment
// (path, name, folder, suffix, size, time, existence). A value record copied
// freely; the document store keeps one per kind of linked file. GUI thread.
#pragma once

#include <QDateTime>
#include <QString>

namespace Sartorine {

class STFileInfo {
public:
    STFileInfo() = default;
    STFileInfo(const STFileInfo& other) = default;
    STFileInfo& operator=(const STFileInfo& other) = default;
    virtual ~STFileInfo() = default;

    // Stores the path and asks the file system once; later changes of the
    // file are not followed.
    void SetFilePath(const QString& path);

    QString path;
    QString fileName;
    QString bundleName;
    QDateTime lastModified;
    qint64 size = 0;
    QString suffix;
    QString folder;
    bool exists = false;
};

} // namespace Sartorine
