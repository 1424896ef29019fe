// Every image the program's code names by a literal ("newTask.png") is shipped
// in resources/images, in one of the scales the image lookup tries: a missing
// file draws nothing, so the button or row it belongs to is there but unseen.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

bool isProductionSource(const fs::path& path) {
    const std::string name = path.filename().string();
    if (path.extension() != ".cpp" && path.extension() != ".hpp") return false;
    if (name.ends_with("_test.cpp")) return false;
    for (const auto& part : path)
        if (part == "testing" || part == "build" || part == "bench") return false;
    return true;
}

TEST(ShippedImages, EveryNamedImageIsInTheResources) {
    const fs::path root = RELLUMO_SOURCE_DIR;
    const fs::path images = root / "resources" / "images";
    const std::regex literal(R"re("([A-Za-z0-9_@ -]+)\.png")re");
    std::set<std::string> missing;
    int named = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const fs::path relative = fs::relative(entry.path(), root);
        if (!entry.is_regular_file() || !isProductionSource(relative)) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (std::sregex_iterator it(source.begin(), source.end(), literal), end; it != end; ++it) {
            const std::string stem = (*it)[1];
            ++named;
            const bool shipped = fs::exists(images / (stem + ".png")) || fs::exists(images / (stem + "@2x.png")) ||
                                 fs::exists(images / (stem + "@3x.png"));
            if (!shipped) missing.insert(relative.string() + ": " + stem + ".png");
        }
    }
    EXPECT_GT(named, 20) << "the scan found too few image names to be looking at the sources";
    for (const auto& name : missing) ADD_FAILURE() << name << " is not in resources/images";
}

}  // namespace
