#pragma once
// The outline the document benchmarks open: projects of tasks with tags and
// notes, every line different, so no line's work can be shared with another's.

#include <cstdint>
#include <string>

inline std::string sampleOutline(std::int64_t lines) {
    std::string text;
    for (std::int64_t line = 0; line < lines; ++line) {
        const std::string n = std::to_string(line);
        switch (line % 10) {
        case 0: text += "Project " + n + ":\n"; break;
        case 4: text += "\tA note about item " + n + " that runs on for a while\n"; break;
        case 7: text += "\t- task " + n + " @done(2024-05-01)\n"; break;
        default: text += "\t- task " + n + " @priority(" + std::to_string(line % 9 + 1) + ")\n"; break;
        }
    }
    return text;
}
