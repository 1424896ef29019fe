// Reads an outline file, parses it into a tree and writes the tree's text
// back: the whole of what opening and saving a document costs the model,
// as one process, for bench/compare_model.sh to set beside outside tools.
// The text is written as the program saves it.
//
//     model_round_trip INPUT OUTPUT

#include <cstdio>
#include <memory>
#include <string>

#include "bench/bench_context.hpp"
#include "bench/write_as_saved.hpp"
#include "model/tree.hpp"
#include "platform/foundation/text_file.hpp"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: model_round_trip INPUT OUTPUT\n");
        return 2;
    }
    BenchContext bench;

    auto read = platform::readTextDetecting(argv[1]);
    if (!read) {
        std::fprintf(stderr, "%s: cannot read\n", argv[1]);
        return 1;
    }
    auto tree = std::make_unique<model::Tree>(read->first);
    // The read text goes before the tree is written, as the program lets it
    // go once the document is open (assigning an empty string would keep
    // its buffer).
    std::u16string().swap(read->first);
    if (!writeAsSaved(argv[2], *tree, read->second)) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    return 0;
}
