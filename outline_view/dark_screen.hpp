#pragma once
// The screen-dark test of the row drawing and the row editor: system 13 or
// later, the main screen in the dark appearance and SystemDarkModeOption on.
// It looks at the screen, not at the view being drawn.

namespace outline_view {

bool isScreenDark();

}  // namespace outline_view
