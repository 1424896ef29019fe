#pragma once
// The general pasteboard. Its text lives in a PasteboardStorage: in memory by default
// (tests, headless), the desktop clipboard once the host installs its own.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class PasteboardStorage {
public:
    virtual ~PasteboardStorage() = default;
    virtual void setString(std::u16string) = 0;
    virtual std::optional<std::u16string> string() const = 0;
    virtual std::uint64_t changeCount() const = 0;   // grows with every change, from us or others
};

class InMemoryPasteboardStorage final : public PasteboardStorage {
public:
    void setString(std::u16string s) override { string_ = std::move(s); ++changeCount_; }
    std::optional<std::u16string> string() const override { return string_; }
    std::uint64_t changeCount() const override { return changeCount_; }

private:
    std::optional<std::u16string> string_;
    std::uint64_t changeCount_ = 0;
};

class Pasteboard {
public:
    static Pasteboard& general();   // context().pasteboard()

    Pasteboard() : storage_(std::make_unique<InMemoryPasteboardStorage>()) {}
    explicit Pasteboard(std::unique_ptr<PasteboardStorage> storage) : storage_(std::move(storage)) {}
    void setStorage(std::unique_ptr<PasteboardStorage> storage) { storage_ = std::move(storage); }

    // Text is held as UTF-8 plain text (uti::kUtf8PlainText).
    void setString(std::u16string s) { storage_->setString(std::move(s)); }
    std::optional<std::u16string> string() const { return storage_->string(); }
    // True when the held text is of that type or conforms to it ("public.plain-text", "public.text").
    bool containsType(std::string_view uti) const;
    std::uint64_t changeCount() const { return storage_->changeCount(); }

private:
    std::unique_ptr<PasteboardStorage> storage_;
};

}  // namespace platform
