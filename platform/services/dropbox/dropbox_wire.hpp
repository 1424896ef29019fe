#pragma once
// The Dropbox API v2 wire rules shared by the client's routes: paths, the
// ASCII-escaped argument header, and reading failures out of answers.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/services/dropbox/dbx_error.hpp"
#include "platform/services/dropbox/http_transport.hpp"

namespace platform::dropbox_wire {

// The root folder is "" on the wire; every other path goes as UTF-8.
std::string path(std::u16string_view);
// JSON for the Dropbox-API-Arg header: every character above 0x7E escaped as \uXXXX.
std::string headerArg(const nlohmann::json&);
// The tag path of a route error value: {".tag":"path","path":{".tag":"not_found"}} → "path/not_found".
// Struct levels without a tag (an upload's "reason") are passed through.
std::string tagPath(const nlohmann::json& error);
// The pause a 429 or 503 asks for: the Retry-After header, else the body's "retry_after".
std::optional<double> retryAfter(const HttpResponse&);
// The error of an answer that did not succeed (transport failure or a status other than 200).
DbxError errorOf(const HttpResponse&);

}  // namespace platform::dropbox_wire
