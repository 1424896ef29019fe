// Replies of a Dropbox server, which the client must read whatever they hold.
#include <nlohmann/json.hpp>

#include "platform/services/dropbox/dropbox_metadata.hpp"
#include "platform/services/dropbox/dropbox_wire.hpp"
#include "platform/testing/fuzz_target.hpp"

namespace platform {

// A reply body is read as metadata and as an error without throwing; refused metadata says why.
RELLUMO_FUZZ_TARGET(dropbox_replies, "platform/services/dropbox") {
    const nlohmann::json json = nlohmann::json::parse(input, nullptr, false);
    if (!json.is_discarded()) {
        std::string problem;
        if (!DropboxMetadata::fromJson(json, &problem)) FUZZ_EXPECT(!problem.empty());
    }
    HttpResponse response;
    response.status = 409;
    response.body = std::string(input);
    dropbox_wire::errorOf(response);
}

}  // namespace platform
