#pragma once
// The actions other programs ask for on the app's own scheme, read from the
// URL as received (S is the URL's own scheme, matched exactly, in this order):
//   S://new or S://new/        a new untitled file in the open folder
//   S://create...?body=TEXT    a new dated file in the local root with TEXT
//   S://search/WORDS           a search of the local root
//   S://new/F1/.../NAME?body=  a file at a path below the local root, with TEXT
//   S://open/F1/.../NAME?append=TEXT  an existing file, with a line added
// The path's pieces are split as written and then decoded one by one, so an
// escaped "/" or NUL stays inside its name and makes the name unusable.

#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/url.hpp"

namespace shell {

struct UrlAction {
    enum class Kind {
        NewUntitled,
        Create,
        Search,
        NewAtPath,
        Open,
        // A path action whose names are not all plain names: nothing is done.
        RefusedPath,
        // No action of the table.
        Unrecognised,
    };
    Kind kind = Kind::Unrecognised;
    // The folders below the local root, outermost first, and the file's name.
    std::vector<std::string> folders;
    std::string fileName;
    // The decoded "body=" or "append=" value; none when the query does not
    // begin with it or its escapes do not decode.
    std::optional<std::u16string> text;
    std::u16string searchText;
};

UrlAction parseUrlAction(const platform::Url& url);

}  // namespace shell
