/*
 * Plays the session manager's side of the protocol on a background thread, while the test's thread
 * raises request flags and waits for answers. The constructor registers the protocol, opens the
 * listeners and starts the thread; run() then polls, and the library calls the callbacks below
 * from within its message processing. Requests reach the thread as flags plus a byte on a pipe,
 * and answers come back as flags under the same mutex, announced on a condition variable. Wait for
 * a client before asking anything, since a request without one is dropped.
 */
#include "platform/testing/desktop/session_manager_stand_in.hpp"

#include <X11/ICE/ICElib.h>
#include <X11/SM/SMlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

namespace platform::desktop {

// The protocol's connections live on a thread of their own, as a client's
// registration waits for the manager's answer while the test drives its window.
struct SessionManagerStandIn::State {
    // Guards the client and the flags below, which both threads use.
    std::mutex mutex;
    std::condition_variable changed;
    std::string address;
    IceListenObj* listeners = nullptr;
    int listenerCount = 0;
    // Needs no lock: only the manager's thread touches it, until the destructor has joined that
    // thread.
    std::vector<IceConn> connections;
    SmsConn client = nullptr;
    bool registered = false;
    bool saveAsked = false, saveAnswered = false, saveDone = false;
    bool dieAsked = false, stopping = false;
    int wake[2] = {-1, -1};
    std::thread thread;

    void run();
    void acceptOn(IceListenObj listener);
    void closeConnection(IceConn connection);
    // Raises the flag that `what` points to, then wakes the thread. The flag comes first, so that
    // the thread finds it set once the byte ends its poll.
    void ask(bool State::*what) {
        {
            std::lock_guard lock(mutex);
            this->*what = true;
        }
        const char byte = 1;
        (void)!::write(wake[1], &byte, 1);
    }
};

namespace {

using ManagerState = SessionManagerStandIn::State;

ManagerState* stateOf(SmPointer data) { return static_cast<ManagerState*>(data); }

// Gives the client a fresh id whatever previous one it offers; the callback owns `previousId` and
// must free it. Nothing resets `registered`, so waitForClient stays true after the client has
// left.
Status registerClient(SmsConn connection, SmPointer data, char* previousId) {
    std::free(previousId);
    char* id = SmsGenerateClientID(connection);
    SmsRegisterClientReply(connection, id ? id : const_cast<char*>("1rellumo-test-client"));
    std::free(id);
    auto* state = stateOf(data);
    std::lock_guard lock(state->mutex);
    state->client = connection;
    state->registered = true;
    state->changed.notify_all();
    return 1;
}

void interactRequest(SmsConn connection, SmPointer, int) { SmsInteract(connection); }
void interactDone(SmsConn, SmPointer, Bool) {}
void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {}
void saveYourselfPhase2Request(SmsConn connection, SmPointer) { SmsSaveYourselfPhase2(connection); }

// Runs on the manager's thread and wakes saveForShutdown. An answer and a successful save are kept
// apart, as a client may answer that its save failed.
void saveYourselfDone(SmsConn, SmPointer data, Bool success) {
    auto* state = stateOf(data);
    std::lock_guard lock(state->mutex);
    state->saveAnswered = true;
    state->saveDone = success;
    state->changed.notify_all();
}

void closeConnection(SmsConn connection, SmPointer data, int count, char** reasons) {
    SmFreeReasons(count, reasons);
    auto* state = stateOf(data);
    // Fetched before SmsCleanUp, which frees the session connection it is read from.
    IceConn ice = SmsGetIceConnection(connection);
    {
        std::lock_guard lock(state->mutex);
        if (state->client == connection) state->client = nullptr;
    }
    SmsCleanUp(connection);
    state->closeConnection(ice);
}

// The library hands over both the properties and their array, so both are freed; nothing is
// stored, and getProperties accordingly returns none.
void setProperties(SmsConn, SmPointer, int count, SmProp** properties) {
    for (int i = 0; i < count; ++i) SmFreeProperty(properties[i]);
    std::free(properties);
}

void deleteProperties(SmsConn, SmPointer, int count, char** names) {
    for (int i = 0; i < count; ++i) std::free(names[i]);
    std::free(names);
}

void getProperties(SmsConn connection, SmPointer) { SmsReturnProperties(connection, 0, nullptr); }

// Accepts each client and passes the shared State on to its callbacks. The mask must name every
// callback filled in below, so a new one needs its bit there too.
Status newClient(SmsConn, SmPointer data, unsigned long* mask, SmsCallbacks* callbacks, char**) {
    *mask = SmsRegisterClientProcMask | SmsInteractRequestProcMask | SmsInteractDoneProcMask |
            SmsSaveYourselfRequestProcMask | SmsSaveYourselfP2RequestProcMask | SmsSaveYourselfDoneProcMask |
            SmsCloseConnectionProcMask | SmsSetPropertiesProcMask | SmsDeletePropertiesProcMask |
            SmsGetPropertiesProcMask;
    callbacks->register_client = {registerClient, data};
    callbacks->interact_request = {interactRequest, data};
    callbacks->interact_done = {interactDone, data};
    callbacks->save_yourself_request = {saveYourselfRequest, data};
    callbacks->save_yourself_phase2_request = {saveYourselfPhase2Request, data};
    callbacks->save_yourself_done = {saveYourselfDone, data};
    callbacks->close_connection = {closeConnection, data};
    callbacks->set_properties = {setProperties, data};
    callbacks->delete_properties = {deleteProperties, data};
    callbacks->get_properties = {getProperties, data};
    return 1;
}

// Clients on the same machine need no authentication data.
Bool anyHost(char*) { return True; }

// A client that goes away is no reason for the test to end.
void ignoreInputOutputError(IceConn) {}

}  // namespace

void SessionManagerStandIn::State::acceptOn(IceListenObj listener) {
    IceAcceptStatus accepted;
    IceConn connection = IceAcceptConnection(listener, &accepted);
    if (!connection) return;
    IceConnectStatus status;
    // The connection is usable only once its setup handshake is over, so messages are processed
    // here until it is accepted or fails. The other connections wait meanwhile.
    while ((status = IceConnectionStatus(connection)) == IceConnectPending)
        if (IceProcessMessages(connection, nullptr, nullptr) == IceProcessMessagesIOError) break;
    if (IceConnectionStatus(connection) == IceConnectAccepted)
        connections.push_back(connection);
    else
        IceCloseConnection(connection);
}

void SessionManagerStandIn::State::closeConnection(IceConn connection) {
    std::erase(connections, connection);
    // Without this, closing could first negotiate the shutdown with the client instead of ending
    // the connection at once.
    IceSetShutdownNegotiation(connection, False);
    IceCloseConnection(connection);
}

void SessionManagerStandIn::State::run() {
    for (;;) {
        // The order of the entries matters below: the pipe, then the listeners, then the
        // connections. With 2 listeners, the first connection is entry 1 + 2 + 0 = 3.
        std::vector<pollfd> watched{{wake[0], POLLIN, 0}};
        for (int i = 0; i < listenerCount; ++i) watched.push_back({IceGetListenConnectionNumber(listeners[i]), POLLIN, 0});
        // A copy, because accepting and closing change `connections` during the round, while the
        // indexes must keep matching `watched`. A newly accepted client is first polled in the
        // next round.
        const std::vector<IceConn> open = connections;
        for (IceConn connection : open) watched.push_back({IceConnectionNumber(connection), POLLIN, 0});
        ::poll(watched.data(), watched.size(), 200);
        if (watched[0].revents) {
            char bytes[16];
            (void)!::read(wake[0], bytes, sizeof bytes);
        }
        for (int i = 0; i < listenerCount; ++i)
            if (watched[1 + i].revents) acceptOn(listeners[i]);
        for (std::size_t i = 0; i < open.size(); ++i) {
            if (!watched[1 + listenerCount + i].revents) continue;
            // A callback run earlier in this round may have closed this connection, and it must
            // not be used again.
            if (std::find(connections.begin(), connections.end(), open[i]) == connections.end()) continue;
            if (IceProcessMessages(open[i], nullptr, nullptr) == IceProcessMessagesIOError) {
                {
                    std::lock_guard lock(mutex);
                    // Cleared before the connection is closed, so that no later request goes to a
                    // client that is gone.
                    if (client && SmsGetIceConnection(client) == open[i]) client = nullptr;
                }
                closeConnection(open[i]);
            }
        }
        SmsConn to = nullptr;
        bool save = false, end = false;
        {
            std::lock_guard lock(mutex);
            if (stopping) return;
            to = client;
            // The flag is taken down even when there is no client, so an early request is lost,
            // not kept for the next client. The messages themselves are sent after the lock is
            // released.
            save = std::exchange(saveAsked, false) && to;
            end = std::exchange(dieAsked, false) && to;
        }
        if (save) SmsSaveYourself(to, SmSaveBoth, True, SmInteractStyleNone, False);
        if (end) SmsDie(to);
    }
}

SessionManagerStandIn::SessionManagerStandIn() : state_(std::make_unique<State>()) {
    // This handler holds for the whole process; the library's default one exits the program when a
    // connection breaks.
    IceSetIOErrorHandler(ignoreInputOutputError);
    char error[256] = {};
    if (!SmsInitialize(const_cast<char*>("rellumo-tests"), const_cast<char*>("1.0"), newClient, state_.get(), anyHost,
                       sizeof error, error))
        throw std::runtime_error(std::string("session manager stand-in: ") + error);
    if (!IceListenForConnections(&state_->listenerCount, &state_->listeners, sizeof error, error))
        throw std::runtime_error(std::string("session manager stand-in: ") + error);
    for (int i = 0; i < state_->listenerCount; ++i) IceSetHostBasedAuthProc(state_->listeners[i], anyHost);
    char* address = IceComposeNetworkIdList(state_->listenerCount, state_->listeners);
    state_->address = address;
    std::free(address);
    // The pipe must exist before the thread starts, as run() polls it from its first round.
    if (::pipe(state_->wake) != 0) throw std::runtime_error("session manager stand-in: no pipe");
    state_->thread = std::thread([state = state_.get()] { state->run(); });
}

SessionManagerStandIn::~SessionManagerStandIn() {
    state_->ask(&State::stopping);
    state_->thread.join();
    // With the thread joined, the connections can be closed from here. The loop walks a copy
    // because closeConnection erases from the original.
    for (IceConn connection : std::vector<IceConn>(state_->connections)) state_->closeConnection(connection);
    IceFreeListenObjs(state_->listenerCount, state_->listeners);
    ::close(state_->wake[0]);
    ::close(state_->wake[1]);
}

const std::string& SessionManagerStandIn::address() const { return state_->address; }

bool SessionManagerStandIn::waitForClient(double seconds) const {
    std::unique_lock lock(state_->mutex);
    return state_->changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return state_->registered; });
}

bool SessionManagerStandIn::saveForShutdown(double seconds) {
    {
        std::lock_guard lock(state_->mutex);
        // Forgets an earlier save's answer, which would otherwise end the wait below at once.
        state_->saveAnswered = state_->saveDone = false;
    }
    state_->ask(&State::saveAsked);
    std::unique_lock lock(state_->mutex);
    // False covers both a timeout and a client that answered without success.
    return state_->changed.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return state_->saveAnswered; }) &&
           state_->saveDone;
}

void SessionManagerStandIn::die() { state_->ask(&State::dieAsked); }

}  // namespace platform::desktop
