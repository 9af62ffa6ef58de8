#include "scene/DrawContext.h"

#include "core/LengthUnit.h"
#include "graphics/glShader.h"

#include <QString>

namespace Sartorine {

namespace {
const DrawContext defaultContext;
// Constant-initialised, so the store may install its context from its own
// static constructor whatever the order of initialisation.
const DrawContext* installed = nullptr;
} // namespace

void SetDrawContext(const DrawContext* context) { installed = context; }

const DrawContext& Drawing() { return installed ? *installed : defaultContext; }

bool DrawContext::ShadersInUse(const cwc::glShader* program) const
{
    return program && shadersReady && program->linked;
}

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
