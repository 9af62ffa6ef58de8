// Both views of a main frame asked to draw again, for changes that show in
// the pattern window and in 3D alike.
#pragma once

namespace Sartorine {

class MainFrameBase;

// Nothing without a frame or without a view.
void RedrawBothViews(MainFrameBase* frame);

} // namespace Sartorine
