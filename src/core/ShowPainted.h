// ShowPainted: shows a top-level widget and puts its first picture on the
// screen before returning. A window the screen shows before its first paint
// is black there, and one shown in the middle of long work on the GUI thread
// (a progress display) stays black until that work ends. GUI thread only.
#pragma once

class QWidget;

namespace Sartorine {

// Shows the widget; when it was hidden, waits (at most a quarter of a second)
// for the window system to expose it, processing no user input, and paints
// it at once.
void ShowPainted(QWidget* window);

} // namespace Sartorine
