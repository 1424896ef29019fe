#pragma once
// HTTP POSTs on a libcurl worker thread, each answered on the main run loop
// of the thread that started it, in a later turn. TLS peer and host
// verification stay as libcurl has them: on.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct HttpRequest {
    std::string url;
    std::vector<std::string> headers;   // "Name: value"
    std::string body;
    std::string bodyFile;       // when set, the body is this file's content
    std::string responseFile;   // when set, a 2xx body is written here (beside it first, then renamed)
};

struct HttpResponse {
    bool transportFailed = false;   // no HTTP answer (or the body could not be read or written)
    bool cancelled = false;
    std::string transportError;
    int status = 0;
    std::map<std::string, std::string> headers;   // names lower-cased
    std::string body;                             // empty when it went to responseFile

    std::string header(const std::string& lowerName) const {
        const auto it = headers.find(lowerName);
        return it == headers.end() ? std::string() : it->second;
    }
};

class HttpTransport {
public:
    HttpTransport();
    ~HttpTransport();   // aborts what is running; its answers are dropped
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    // Call on the main thread. `done` runs exactly once, on the main loop, unless the transport goes first.
    std::uint64_t post(HttpRequest, std::function<void(HttpResponse)> done);
    // `done` then runs with `cancelled` set.
    void cancel(std::uint64_t id);

private:
    struct Worker;
    std::shared_ptr<Worker> worker_;
};

}  // namespace platform
