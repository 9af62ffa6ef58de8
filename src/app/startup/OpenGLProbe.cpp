#include "app/startup/OpenGLProbe.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>

namespace Sartorine {

bool ProbeOpenGL()
{
    QOffscreenSurface surface;
    surface.setFormat(QSurfaceFormat::defaultFormat());
    surface.create();
    if (!surface.isValid()) return false;
    QOpenGLContext context;
    context.setFormat(QSurfaceFormat::defaultFormat());
    if (!context.create() || !context.makeCurrent(&surface)) return false;
    const QSurfaceFormat format = context.format();
    const bool ok = format.version() >= qMakePair(1, 3);
    context.doneCurrent();
    return ok;
}

} // namespace Sartorine
