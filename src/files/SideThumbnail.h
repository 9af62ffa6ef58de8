// The 3D view's picture written as a PNG beside a packed garment or a
// project (the path's extension "zpac" or "zprj", any case); false for any
// other extension or when the picture could not be taken or written whole.
#pragma once

#include <QString>

namespace Sartorine {

class MainFrameBase;

bool SaveSideThumbnail(MainFrameBase& frame, const QString& path, int width, int height);

} // namespace Sartorine
