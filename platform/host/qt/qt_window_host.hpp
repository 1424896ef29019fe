#pragma once
// One desktop window for each platform window made key and visible: it
// paints the window's view tree, feeds its mouse, wheel, keys, input method
// and drops to the platform, turns its resizes into frame changes, and maps
// focus, minimising and closing onto the application's life cycle. Its
// title names what the window shows and the application.

#include <memory>
#include <string>

class QWindow;

namespace platform {

class RunLoop;
class UiContext;
class Window;

class QtWindowHost {
public:
    // On the Qt thread; `loop` and `ui` outlive it. Desktop windows follow
    // the platform's at the end of every turn.
    QtWindowHost(RunLoop& loop, UiContext& ui, std::string applicationName);
    ~QtWindowHost();
    QtWindowHost(const QtWindowHost&) = delete;
    QtWindowHost& operator=(const QtWindowHost&) = delete;

    // The desktop window showing `window`; nullptr when it has none.
    QWindow* desktopWindow(const Window& window) const;

    // Ends the program as closing its windows one by one would: each
    // window's scene disconnects (and saves), the application terminates,
    // documents still being written are waited for, and the event loop ends.
    // Once only; inside a turn of the loop.
    void endProgram();
    // The desktop session asks the program to save before it may end: every
    // window writes what it holds, as when the program is left, and the
    // documents still being written are waited for.
    void saveForSessionEnd();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
