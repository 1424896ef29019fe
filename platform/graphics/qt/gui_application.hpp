#pragma once
// Fonts and text drawing need the drawing library's GUI application object.
// The Qt host makes it; tests and the headless host call this, which makes
// one (offscreen unless QT_QPA_PLATFORM says otherwise) when there is none.

namespace platform {

void ensureGuiApplication();

}  // namespace platform
