#pragma once
// Outside programs run by argument vector, never through a shell, so no
// argument is ever read as a command. The program is looked up on $PATH;
// its output is collected and the result comes back on the main loop.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct ProgramResult {
    int exitStatus = -1;   // -1: it could not be started, or did not exit normally
    std::string output, errorOutput;
    bool succeeded() const { return exitStatus == 0; }
};

class ProgramRunner {
public:
    virtual ~ProgramRunner();
    // The program's full path, when $PATH has an executable of that name.
    virtual std::optional<std::string> find(std::string_view name) const = 0;
    // Runs arguments[0] with the rest as its arguments; stdin is empty.
    virtual void run(std::vector<std::string> arguments, std::function<void(ProgramResult)> done) = 0;
};

// Runs each program on a thread of its own, waiting there for it to end.
class PosixProgramRunner final : public ProgramRunner {
public:
    std::optional<std::string> find(std::string_view name) const override;
    void run(std::vector<std::string> arguments, std::function<void(ProgramResult)> done) override;
    // The same, in the calling thread.
    static ProgramResult runAndWait(const std::vector<std::string>& arguments);
};

}  // namespace platform
