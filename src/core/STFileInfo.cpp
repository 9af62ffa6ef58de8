#include "core/STFileInfo.h"

#include "core/Utility.h"

#include <QFileInfo>

namespace Sartorine {

STFileInfo::~STFileInfo() = default;

void STFileInfo::SetFilePath(const QString& filePath)
{
    path = filePath;
    const QFileInfo info(filePath);
    exists = info.exists();
    fileName = info.fileName();
    folder = info.path();
    suffix = info.suffix();
    bundleName = info.bundleName();
    lastModified = info.lastModified();
    size = info.size();
}

bool STFileInfo::IsSameFile(const QFileInfo& file) const
{
    return file.exists() && file.fileName() == fileName && file.size() == size &&
           file.lastModified() == lastModified;
}

int STFileInfo::FindByFileName(const QStringList& paths) const
{
    for (int i = 0; i < paths.size(); ++i)
        if (QFileInfo(paths[i]).fileName() == fileName) return i;
    return paths.size();
}

bool IsSavedGarmentFile(STFileInfo record)
{
    if (record.suffix.compare("zpac", Qt::CaseInsensitive) != 0 &&
        record.suffix.compare("pac", Qt::CaseInsensitive) != 0)
        return false;
    const QString folder = record.folder + "/";
    if (folder == "./") return false;
    // The numbered folders below the work folder are as temporary as the
    // work folder itself: a garment unpacked there has no place of its own.
    return !folder.startsWith(GetWorkFolder(), Qt::CaseInsensitive);
}

} // namespace Sartorine
