// Reads an outline file, parses it into a tree and writes the tree's text
// back: the whole of what opening and saving a document costs the model,
// as one process, for bench/compare_model.sh to set beside outside tools.
// The text is written as the program saves it.
//
// With --floor it does instead the least a model that keeps each line apart
// does: the same read and decoding, a string of its own for every line, and
// the lines joined, encoded and written back the same way.
//
//     model_round_trip [--floor] INPUT OUTPUT

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_context.hpp"
#include "bench/write_as_saved.hpp"
#include "model/tree.hpp"
#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/text.hpp"
#include "platform/foundation/text_file.hpp"

namespace {

bool writeLinesBack(const char* path, std::u16string text) {
    std::vector<std::u16string> lines;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find(u'\n', start);
        end = end == std::u16string::npos ? text.size() : end + 1;
        lines.emplace_back(text, start, end - start);
        start = end;
    }
    std::u16string().swap(text);
    std::string written;
    for (const std::u16string& line : lines) platform::appendUTF8(written, line);
    return bool(platform::FileManager().writeAtomically(
        path, {reinterpret_cast<const std::uint8_t*>(written.data()), written.size()}));
}

}  // namespace

int main(int argc, char** argv) {
    const bool floor = argc == 4 && std::strcmp(argv[1], "--floor") == 0;
    if (argc != 3 && !floor) {
        std::fprintf(stderr, "usage: model_round_trip [--floor] INPUT OUTPUT\n");
        return 2;
    }
    const char* input = argv[argc - 2];
    const char* output = argv[argc - 1];
    BenchContext bench;

    auto read = platform::readTextDetecting(input);
    if (!read) {
        std::fprintf(stderr, "%s: cannot read\n", input);
        return 1;
    }
    if (floor) {
        if (!writeLinesBack(output, std::move(read->first))) {
            std::fprintf(stderr, "%s: cannot write\n", output);
            return 1;
        }
        return 0;
    }
    auto tree = std::make_unique<model::Tree>(read->first);
    // The read text goes before the tree is written, as the program lets it
    // go once the document is open (assigning an empty string would keep
    // its buffer).
    std::u16string().swap(read->first);
    if (!writeAsSaved(output, *tree, read->second)) {
        std::fprintf(stderr, "%s: cannot write\n", output);
        return 1;
    }
    return 0;
}
