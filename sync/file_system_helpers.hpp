#pragma once
// The app's folders with errors of their own, unique temporary paths, and a
// move that also works when the two names differ only in case or
// normalisation.

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/error.hpp"

namespace syncing {

inline constexpr std::string_view DirectoryLocationDomain = "DirectoryLocationDomain";
enum DirectoryLocationErrorCode : std::int64_t {
    DirectoryLocationErrorNoPath = 0,     // no search path for the folder kind and domain
    DirectoryLocationErrorFileExists = 1,  // something that is not a folder is at the path
};

// Folder kinds and domains, numbered as the platform numbers them.
enum SearchPathDirectory : int { DocumentDirectory = 9, CachesDirectory = 13, ApplicationSupportDirectory = 14 };
enum SearchPathDomainMask : unsigned { UserDomainMask = 1 };

// The folder of the kind in the domain (the app container's, user domain only), with
// component appended when given; made with its parents when missing.
platform::Result<std::string> findOrCreateDirectory(SearchPathDirectory directory, unsigned domainMask,
                                                    std::optional<std::string_view> appendPathComponent);

// These log a failure to the system log and answer nullopt.
std::optional<std::string> applicationSupportDirectory();   // named after the executable
std::optional<std::string> documentDirectory();
std::string readOnlyInboxDirectory();   // Documents/Inbox, where other apps hand files over
std::string tempDirectory();            // logged but still answered when it can't be made
std::string tempDirectoryUnusedPath();  // nothing is created there

// A plain move, except when the two paths are the same Dropbox path: then the item
// goes through a temporary name in the same folder, and back to its own name when
// the second step fails, so it is never left stranded.
platform::Result<void> my_moveItemAtPath(std::string_view from, std::string_view to);

}  // namespace syncing
