#pragma once
// The pasteboard's text on the desktop clipboard, so that copy and paste
// reach other programs.

#include <memory>

#include "platform/foundation/pasteboard.hpp"

namespace platform {

class QtPasteboardStorage final : public PasteboardStorage {
public:
    QtPasteboardStorage();   // needs the GUI application
    ~QtPasteboardStorage() override;

    void setString(std::u16string s) override;
    std::optional<std::u16string> string() const override;
    // Counts the clipboard's own change signals, which also cover other programs.
    std::uint64_t changeCount() const override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
