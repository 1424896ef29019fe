/*
 * Sends HTTP POST requests on one background thread per transport and hands each reply to the main
 * run loop. post() queues a Transfer and cancel() queues an id; both then wake the worker, whose
 * loop starts, cancels and finishes transfers with libcurl's multi interface. A Transfer has one
 * owner at a time, moving from incoming to running to deliver(). The mutex guards the two queues
 * and the stopping flag; running belongs to the worker thread until that is joined.
 */
#include "platform/services/dropbox/http_transport.hpp"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <deque>
#include <mutex>
#include <set>
#include <thread>

#include <curl/curl.h>

#include "platform/foundation/run_loop.hpp"

namespace platform {

namespace {

std::once_flag curlInitOnce;

// One request with what libcurl needs to carry it. It stays at one heap address while its
// unique_ptr moves about, because libcurl holds raw pointers to it and to errorBuffer.
struct Transfer {
    std::uint64_t id = 0;
    HttpRequest request;
    HttpResponse response;
    std::function<void(HttpResponse)> done;
    RunLoop* loop = nullptr;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    std::FILE* upload = nullptr;
    std::FILE* download = nullptr;
    std::string downloadTemp;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // The easy handle goes first, since it still refers to the header list. A downloadTemp that is
    // still set marks an unfinished download, so its partial file is deleted.
    ~Transfer() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
        if (upload) std::fclose(upload);
        if (download) std::fclose(download);
        if (!downloadTemp.empty()) std::remove(downloadTemp.c_str());
    }
};

// Called once per header line. "Retry-After: 9" is stored as "retry-after" with "9"; a repeated
// name keeps the last value. Returning another count than was given would abort the transfer.
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::string line(data, size * count);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.starts_with("HTTP/")) {
        t->response.headers.clear();   // a new status line, e.g. after "100 Continue"
    } else if (const auto colon = line.find(':'); colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::size_t start = colon + 1;
        while (start < line.size() && line[start] == ' ') ++start;
        t->response.headers[name] = line.substr(start);
    }
    return size * count;
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    // With responseFile set, a 2xx body goes to disk and other bodies to memory, so an error reply
    // can still be read and does not end up in the file.
    if (!t->request.responseFile.empty() && status >= 200 && status < 300) {
        if (!t->download) {
            // Written beside the target and renamed in complete(), so an existing file stays as it
            // was until the new one is whole.
            t->downloadTemp = t->request.responseFile + ".download";
            t->download = std::fopen(t->downloadTemp.c_str(), "wb");
            if (!t->download) {
                t->downloadTemp.clear();
                return 0;   // aborts the transfer
            }
        }
        return std::fwrite(data, 1, size * count, t->download) == size * count ? size * count : 0;
    }
    t->response.body.append(data, size * count);
    return size * count;
}

std::size_t onRead(char* buffer, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = std::fread(buffer, 1, size * count, t->upload);
    if (n == 0 && std::ferror(t->upload)) return CURL_READFUNC_ABORT;
    return n;
}

}  // namespace

struct HttpTransport::Worker {
    std::mutex mutex;
    std::deque<std::unique_ptr<Transfer>> incoming;
    std::set<std::uint64_t> cancelled;
    std::map<CURL*, std::unique_ptr<Transfer>> running;
    bool stopping = false;
    std::atomic<std::uint64_t> nextId{0};
    CURLM* multi = nullptr;
    std::thread thread;

    Worker() {
        std::call_once(curlInitOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
        thread = std::thread([this] { run(); });
    }

    ~Worker() {
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        // Ends a poll that could otherwise last a second. After join() the worker no longer
        // touches the containers, so they are read without the lock.
        curl_multi_wakeup(multi);
        thread.join();
        for (auto& [easy, transfer] : running) {
            curl_multi_remove_handle(multi, easy);
            // The callbacks of unfinished transfers are dropped, but the loop's external work is
            // still ended once for each.
            transfer->loop->endExternalWork();
        }
        running.clear();
        for (auto& transfer : incoming) transfer->loop->endExternalWork();
        curl_multi_cleanup(multi);
    }

    // The reply is posted before the work is ended, so the callback is already queued when the
    // loop hears that this work is over.
    static void deliver(std::unique_ptr<Transfer> t) {
        RunLoop* loop = t->loop;
        loop->postFromAnyThread([done = std::move(t->done), response = std::move(t->response)]() mutable {
            done(std::move(response));
        });
        loop->endExternalWork();
    }

    void fail(std::unique_ptr<Transfer> t, std::string why) {
        t->response.transportFailed = true;
        t->response.transportError = std::move(why);
        deliver(std::move(t));
    }

    void begin(std::unique_ptr<Transfer> t) {
        const HttpRequest& r = t->request;
        t->easy = curl_easy_init();
        CURL* e = t->easy;
        curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, 30L);
        // Gives up after 60 seconds below 1 byte per second. No total limit is set, so a large
        // transfer that keeps moving may take as long as it needs.
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, 60L);
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        for (const auto& h : r.headers) t->headerList = curl_slist_append(t->headerList, h.c_str());
        // An empty Expect header stops libcurl from waiting for "100 Continue" before it sends a
        // large body.
        t->headerList = curl_slist_append(t->headerList, "Expect:");
        curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);
        if (!r.bodyFile.empty()) {
            t->upload = std::fopen(r.bodyFile.c_str(), "rb");
            if (!t->upload) return fail(std::move(t), "The file to upload cannot be read: " + r.bodyFile);
            std::fseek(t->upload, 0, SEEK_END);
            const long size = std::ftell(t->upload);
            std::fseek(t->upload, 0, SEEK_SET);
            curl_easy_setopt(e, CURLOPT_READFUNCTION, onRead);
            curl_easy_setopt(e, CURLOPT_READDATA, t.get());
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size));
        } else {
            // The size has to be set before the copy: libcurl then copies that many bytes, zero
            // bytes included, instead of stopping at the first one.
            curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
            curl_easy_setopt(e, CURLOPT_COPYPOSTFIELDS, r.body.c_str());
        }
        curl_multi_add_handle(multi, e);
        running[e] = std::move(t);
    }

    void complete(CURL* easy, CURLcode code) {
        curl_multi_remove_handle(multi, easy);
        auto node = running.extract(easy);
        std::unique_ptr<Transfer> t = std::move(node.mapped());
        if (code != CURLE_OK) {
            std::string why = curl_easy_strerror(code);
            if (t->errorBuffer[0]) why += std::string(": ") + t->errorBuffer;
            t->response.headers.clear();
            return fail(std::move(t), why);
        }
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        t->response.status = static_cast<int>(status);
        if (t->download) {
            // Closing writes out buffered bytes, so a full disk may show only here. The pointer is
            // cleared to keep the destructor from closing it twice.
            const bool flushed = std::fclose(t->download) == 0;
            t->download = nullptr;
            if (!flushed || std::rename(t->downloadTemp.c_str(), t->request.responseFile.c_str()) != 0)
                return fail(std::move(t), "The downloaded file cannot be written: " + t->request.responseFile);
            t->downloadTemp.clear();
        } else if (!t->request.responseFile.empty() && status >= 200 && status < 300) {
            // An empty file: no body callback ran.
            std::FILE* empty = std::fopen(t->request.responseFile.c_str(), "wb");
            if (!empty || std::fclose(empty) != 0)
                return fail(std::move(t), "The downloaded file cannot be written: " + t->request.responseFile);
        }
        deliver(std::move(t));
    }

    void run() {
        while (true) {
            std::deque<std::unique_ptr<Transfer>> starting;
            std::set<std::uint64_t> cancelling;
            {
                std::lock_guard lock(mutex);
                if (stopping) return;
                starting.swap(incoming);
                cancelling.swap(cancelled);
            }
            for (auto& t : starting) {
                // Both queues are swapped under one lock, so a post() that returned 5 and a
                // cancel(5) made before the worker wakes meet here, and no connection is made.
                if (cancelling.erase(t->id)) {
                    t->response.cancelled = true;
                    deliver(std::move(t));
                } else {
                    begin(std::move(t));
                }
            }
            // What is left names running transfers, or finished ones, for which nothing happens.
            for (const auto id : cancelling) {
                for (auto it = running.begin(); it != running.end(); ++it) {
                    if (it->second->id != id) continue;
                    curl_multi_remove_handle(multi, it->first);
                    auto t = std::move(it->second);
                    running.erase(it);
                    t->response = HttpResponse{};
                    t->response.cancelled = true;
                    deliver(std::move(t));
                    break;
                }
            }
            int active = 0;
            curl_multi_perform(multi, &active);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
                // complete() removes the handle, which invalidates message, so both values are
                // passed out of it by copy.
                if (message->msg == CURLMSG_DONE) complete(message->easy_handle, message->data.result);
            }
            // A wakeup sent before this call is remembered and ends it at once, so a post() made
            // during the steps above does not wait the full second.
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
    }
};

HttpTransport::HttpTransport() : worker_(std::make_shared<Worker>()) {}

HttpTransport::~HttpTransport() = default;

std::uint64_t HttpTransport::post(HttpRequest request, std::function<void(HttpResponse)> done) {
    auto t = std::make_unique<Transfer>();
    t->id = ++worker_->nextId;
    t->request = std::move(request);
    t->done = std::move(done);
    t->loop = &RunLoop::main();
    // Begun before the worker can see the transfer, as it may deliver the reply and end the work
    // at any time after that.
    t->loop->beginExternalWork();
    const auto id = t->id;
    {
        std::lock_guard lock(worker_->mutex);
        worker_->incoming.push_back(std::move(t));
    }
    curl_multi_wakeup(worker_->multi);
    return id;
}

// While the transport lives, the callback still runs: with cancelled set, or with the normal reply
// if the transfer finishes first.
void HttpTransport::cancel(std::uint64_t id) {
    {
        std::lock_guard lock(worker_->mutex);
        worker_->cancelled.insert(id);
    }
    curl_multi_wakeup(worker_->multi);
}

}  // namespace platform
