/*
 * Requests desktop OpenGL with 24 depth and 8 stencil bits as the default for later surfaces, then
 * turns on context sharing between them.
 */
#include "core/GLDefaults.h"

#include <QCoreApplication>
#include <QSurfaceFormat>

namespace Sartorine {

void InstallGLDefaults()
{
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setDepthBufferSize(24);
    format.setStencilBufferSize(8);
    QSurfaceFormat::setDefaultFormat(format);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

} // namespace Sartorine
