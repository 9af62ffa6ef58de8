// The whole main window shown with its own pattern window (the store's one
// pattern editor is the one that window made), closed with the loaded
// garment's references released first; and where a pattern place lies in
// the pattern window's picture, by its orthographic camera.
#pragma once

#include "app/mainwindow/Vestoria.h"
#include "document/Library.h"
#include "editor/PatternEditor.h"
#include "scene/Camera.h"
#include "support/LoadedGarment.h"
#include "view/QtView2D.h"
#include "view/View2DWidget.h"

#include <QPoint>

#include <memory>

namespace VstTest {

inline std::unique_ptr<Sartorine::Vestoria> ShowRealMainWindow()
{
    using namespace Sartorine;
    gLibrary.Initialize();
    auto window = std::make_unique<Vestoria>(nullptr, nullptr, nullptr, QString());
    gLibrary.mainFrame = window.get();
    window->resize(1200, 700);
    window->show();
    return window;
}

inline void CloseRealMainWindow(std::unique_ptr<Sartorine::Vestoria>& window, Sartorine::SegmentSetList& sets)
{
    using namespace Sartorine;
    if (PatternEditor* editor = gLibrary.GetPatternEditor()) ReleaseLoadedGarment(*editor, sets);
    gLibrary.mainFrame = nullptr;
    window.reset();
    gLibrary.ClearAll();
    gLibrary.workMode = 1;
}

inline QPoint PatternWindowPixel(const Sartorine::Vestoria& window, const Sartorine::Vector2& p)
{
    using namespace Sartorine;
    const Camera& c = gLibrary.GetPatternEditor()->camera;
    const Vector3 eye = InvertRigidMatrix4(c.localMatrix).GetTranslation();
    const float w = float(c.viewport[2]) / 2, h = float(c.viewport[3]) / 2;
    return QPoint(int((p.x - eye.x) / c.halfWidth * w + w),
                  int(window.view2D->Scene()->PaintedHeight() - ((p.y - eye.y) / c.halfHeight * h + h)));
}

} // namespace VstTest
