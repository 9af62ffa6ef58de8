/*
 * Makes a throwaway context current on an offscreen surface and judges the driver by the version
 * that context really got, not the one requested.
 */
#include "app/startup/OpenGLProbe.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QString>
#include <QSurfaceFormat>

namespace Sartorine {

bool ProbeOpenGL(QString* renderer)
{
    QOffscreenSurface surface;
    surface.setFormat(QSurfaceFormat::defaultFormat());
    surface.create();
    if (!surface.isValid()) return false;
    QOpenGLContext context;
    context.setFormat(QSurfaceFormat::defaultFormat());
    if (!context.create() || !context.makeCurrent(&surface)) return false;
    const QSurfaceFormat format = context.format();
    // Pairs compare major first, then minor: 2.0 passes although its minor is below 3, and 1.2
    // fails.
    const bool ok = format.version() >= qMakePair(1, 3);
    // glGetString needs a current context, so the name is read before doneCurrent.
    if (ok && renderer) {
        if (const GLubyte* name = context.functions()->glGetString(GL_RENDERER))
            *renderer = QString::fromLatin1(reinterpret_cast<const char*>(name));
    }
    context.doneCurrent();
    return ok;
}

} // namespace Sartorine
