/*
 * Each request goes into its vector first, and its answer is posted to the main run loop, so a
 * callback never runs inside the call that asked. The answer is taken from the public fields when
 * the request is made: changing a field afterwards affects only later requests.
 */
#include "platform/host/headless/recording_system_services.hpp"

#include "platform/foundation/file_manager.hpp"
#include "platform/foundation/run_loop.hpp"

namespace platform {

RecordingSystemServices* RecordingSystemServices::current() {
    return dynamic_cast<RecordingSystemServices*>(&SystemServices::current());
}

void RecordingSystemServices::open(const Url& url, std::function<void(bool)> done) {
    opened_.push_back(url);
    RunLoop::main().post([done = std::move(done), ok = openSucceeds] {
        if (done) done(ok);
    });
}

void RecordingSystemServices::print(PrintJob job, std::function<void(Result<PrintOutcome>)> done) {
    // Read before the job is moved into the record, and during the call, so the record keeps the
    // pages even if the caller deletes the file later. A file that cannot be read is recorded with
    // empty bytes.
    auto bytes = FileManager::shared().read(job.pdfPath);
    printed_.push_back({std::move(job), bytes ? std::move(*bytes) : Bytes()});
    Result<PrintOutcome> answer = printError ? Result<PrintOutcome>(*printError) : Result<PrintOutcome>(printOutcome);
    RunLoop::main().post([done = std::move(done), answer = std::move(answer)]() mutable { done(std::move(answer)); });
}

void RecordingSystemServices::composeMail(MailMessage message, std::function<void(Result<void>)> done) {
    mails_.push_back(std::move(message));
    Result<void> answer = mailError ? Result<void>(*mailError) : Result<void>();
    RunLoop::main().post([done = std::move(done), answer = std::move(answer)]() mutable { done(std::move(answer)); });
}

void RecordingSystemServices::chooseSaveLocation(std::u16string suggestedName,
                                                 std::function<void(std::optional<std::string>)> done) {
    saveQuestions_.push_back(std::move(suggestedName));
    RunLoop::main().post([done = std::move(done), answer = saveLocation] { done(answer); });
}

}  // namespace platform
