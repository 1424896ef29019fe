#pragma once
// For program tests: the desktop session's manager (the X session
// management protocol), played by a stand-in that a program reaches through
// the SESSION_MANAGER it is started with. The test ends the session as a
// user's log out does: every client is asked to save its data for a shutdown,
// and once it has said it is done, told to die.

#include <memory>
#include <string>

namespace platform::desktop {

class SessionManagerStandIn {
public:
    // Listens for clients; throws when it cannot.
    SessionManagerStandIn();
    ~SessionManagerStandIn();
    SessionManagerStandIn(const SessionManagerStandIn&) = delete;
    SessionManagerStandIn& operator=(const SessionManagerStandIn&) = delete;

    // The value of SESSION_MANAGER for a program that is to be its client.
    const std::string& address() const;
    // Waits until a client has registered; false when `seconds` ran out first.
    bool waitForClient(double seconds = 20) const;
    // The log out's first step: the client is asked to save its data for a
    // shutdown, without interacting with the user. Waits for its answer:
    // true when it said the save is done.
    bool saveForShutdown(double seconds = 20);
    // The log out's last step: the client is told to end.
    void die();

    // What its connections' thread and the test share.
    struct State;

private:
    std::unique_ptr<State> state_;
};

}  // namespace platform::desktop
