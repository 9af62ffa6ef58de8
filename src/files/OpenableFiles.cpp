#include "files/OpenableFiles.h"

#include "core/frame/MainFrameBase.h"

#include <QString>

namespace Sartorine {

bool IsOpenableFileExtension(const QString& extension)
{
    using FK = MainFrameBase::FileKind;
    // A zip is told apart by its entries; by name alone it is a model.
    const int kind = MainFrameBase::GetFileKindFromExtension(QStringLiteral("file.") + extension);
    return kind != int(FK::None) && kind != int(FK::Image) && kind != int(FK::ViewPicture) &&
           kind != int(FK::MultiViewPicture);
}

} // namespace Sartorine
