#include "core/STFileInfo.h"

#include <QFileInfo>

namespace Sartorine {

void STFileInfo::SetFilePath(const QString& p)
{
    path = p;
    const QFileInfo info(p);
    exists = info.exists();
    fileName = info.fileName();
    folder = info.path();
    suffix = info.suffix();
    bundleName = info.bundleName();
    lastModified = info.lastModified();
    size = info.size();
}

} // namespace Sartorine
