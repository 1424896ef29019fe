#pragma once
// One line per view, indented by depth: "Class x y w h alpha hidden", for
// golden layout tables.

#include <string>

namespace platform {

class View;

class ViewTreeDump {
public:
    static std::string dump(const View& root);
    static std::string line(const View& view);
};

}  // namespace platform
