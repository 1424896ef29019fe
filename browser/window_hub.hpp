#pragma once
// The hub a screen asks to open items, make files and show errors: that of
// the window whose root view holds the view, else (no view yet, or one in no
// window) the application delegate's.

namespace platform {
class View;
}

namespace shell {
class ApplicationViewController;
}

namespace browser {

shell::ApplicationViewController& windowHub(const platform::View* view);

}  // namespace browser
