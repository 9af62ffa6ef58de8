/*
 * Answers the current drawing state through one pointer, which SetDrawContext sets and Drawing
 * reads on each call. The installed context is borrowed, so its owner must keep it alive until
 * another one or null is installed. The DrawContext methods derive their answers from its fields.
 */
#include "scene/DrawContext.h"

#include "core/LengthUnit.h"
#include "graphics/glShader.h"
#include "scene/Camera.h"

#include <QString>

namespace Sartorine {

namespace {
const DrawContext defaultContext;
// Constant-initialised, so the store may install its context from its own
// static constructor whatever the order of initialisation.
DrawContext* installed = nullptr;
} // namespace

void SetDrawContext(DrawContext* context) { installed = context; }

DrawContext* InstalledDrawing() { return installed; }

const DrawContext& Drawing() { return installed ? *installed : defaultContext; }

bool DrawContext::ShadersInUse(const cwc::glShader* program) const
{
    return program && shadersReady && program->linked;
}

// Without a camera the outputs stay untouched, so callers must test the result before using them.
bool DrawContext::ViewportSize(int& width, int& height) const
{
    const Camera* camera = GetCamera();
    if (!camera) return false;
    width = camera->viewport[2];
    height = camera->viewport[3];
    return true;
}

// Code 4 is millimetres, the internal unit; FromDisplayUnit swaps the two codes to go back.
float DrawContext::ToDisplayUnit(float mm) const { return ConvertLengthUnit(mm, 4, displayUnit); }

float DrawContext::FromDisplayUnit(float value) const
{
    return ConvertLengthUnit(value, displayUnit, 4);
}

QString DrawContext::GetUnitName() const
{
    switch (displayUnit) {
    case 4: return QStringLiteral("mm");
    case 3: return QStringLiteral("cm");
    case 2: return QStringLiteral("in");
    // Codes 0 and 1 also land here and give an empty name.
    default: return QString();
    }
}

QString DrawContext::GetPressureUnitText() const
{
    switch (mapDisplay.pressureUnit) {
    case 0: return QStringLiteral("kPa");
    case 1: return QStringLiteral("gf/cm2");
    default: return QStringLiteral("mmHg");
    }
}

} // namespace Sartorine
