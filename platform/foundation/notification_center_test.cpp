/*
 * Exercises observing, posting and token release. The fixture tests use the default centre and
 * record calls in a log or counter, so both the order and the number of deliveries are checked;
 * the last test builds its own centre so that it can destroy it first.
 */
#include "platform/foundation/notification_center.hpp"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/testing/test_context.hpp"

namespace platform {
namespace {

using NotificationCenterTest = TestContext;

TEST_F(NotificationCenterTest, DeliversByNameAndOptionalSender) {
    auto& center = NotificationCenter::defaultCenter();
    // Only the addresses matter: they serve as sender identities and the values are not read.
    int tree = 0, otherTree = 0;
    std::vector<std::string> log;
    // Each token is kept in a variable, because a discarded one would end the observing at once.
    auto any = center.observe("TreeChanged", nullptr, [&](const Notification&) { log.push_back("any sender"); });
    auto mine = center.observe("TreeChanged", &tree, [&](const Notification&) { log.push_back("this tree"); });
    auto other = center.observe("PathsChangedNotification", nullptr, [&](const Notification&) { log.push_back("paths"); });

    struct Case {
        const char* name;
        const void* sender;
        std::vector<std::string> expected;
    };
    // A post with a null sender reaches only the any-sender observer; null does not match &tree.
    const std::vector<Case> cases = {
        {"TreeChanged", &tree, {"any sender", "this tree"}},
        {"TreeChanged", &otherTree, {"any sender"}},
        {"TreeChanged", nullptr, {"any sender"}},
        {"PathsChangedNotification", &tree, {"paths"}},
        {"Unobserved", &tree, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.sender == &tree ? " from tree" : " from another"));
        // The observers stay registered across cases, so the log must start empty each time.
        log.clear();
        center.post(c.name, c.sender);
        EXPECT_EQ(log, c.expected);
    }
}

TEST_F(NotificationCenterTest, CarriesUserInfoAndPayload) {
    auto& center = NotificationCenter::defaultCenter();
    std::optional<std::u16string> to;
    std::vector<int> sections;
    auto token = center.observe("ApplicationViewWillRotateNotification", nullptr, [&](const Notification& n) {
        EXPECT_EQ(n.name, "ApplicationViewWillRotateNotification");
        // The key is checked first because at throws when it is missing; asString gives a pointer
        // that is tested before use.
        if (auto* v = n.userInfo.count("ToOrientation") ? n.userInfo.at("ToOrientation").asString() : nullptr) to = *v;
        // The pointer form of any_cast gives null on a type mismatch instead of throwing, so a
        // wrong payload shows up as empty sections below.
        if (auto* p = std::any_cast<std::vector<int>>(&n.payload)) sections = *p;
    });
    center.post("ApplicationViewWillRotateNotification", this, Dict{{"ToOrientation", Value(u"landscape")}},
                std::vector<int>{3, 5});
    EXPECT_EQ(to, u"landscape");
    EXPECT_EQ(sections, (std::vector<int>{3, 5}));
}

TEST_F(NotificationCenterTest, DeliveryRunsOverASnapshotInRegistrationOrder) {
    auto& center = NotificationCenter::defaultCenter();
    std::vector<std::string> log;
    // Declared before the first observer so that its callback can release one and fill the other.
    ObserverToken second, added;
    auto first = center.observe("N", nullptr, [&](const Notification&) {
        log.push_back("first");
        second.reset();   // removed during delivery: not called later in it
        // Without this check the second post would replace the added observer with a new one,
        // which that post's snapshot does not hold, and "added" would be missing from the log.
        if (!added.isActive())
            added = center.observe("N", nullptr, [&](const Notification&) { log.push_back("added"); });
    });
    second = center.observe("N", nullptr, [&](const Notification&) { log.push_back("second"); });
    auto third = center.observe("N", nullptr, [&](const Notification&) { log.push_back("third"); });

    center.post("N");
    // "second" was in the snapshot but was removed before its turn; "added" came after the
    // snapshot was taken.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third"}));
    log.clear();
    center.post("N");
    // The added observer now takes part, last because it registered last.
    EXPECT_EQ(log, (std::vector<std::string>{"first", "third", "added"}));
}

TEST_F(NotificationCenterTest, NestedPostsRunDepthFirst) {
    auto& center = NotificationCenter::defaultCenter();
    std::vector<std::string> log;
    auto outerA = center.observe("Outer", nullptr, [&](const Notification&) {
        log.push_back("outer A");
        // This post finishes before the outer delivery goes on, which puts "inner" between the two
        // outer entries.
        center.post("Inner");
    });
    auto outerB = center.observe("Outer", nullptr, [&](const Notification&) { log.push_back("outer B"); });
    auto inner = center.observe("Inner", nullptr, [&](const Notification&) { log.push_back("inner"); });
    center.post("Outer");
    EXPECT_EQ(log, (std::vector<std::string>{"outer A", "inner", "outer B"}));
}

TEST_F(NotificationCenterTest, DestroyingTheTokenStopsObserving) {
    auto& center = NotificationCenter::defaultCenter();
    int calls = 0;
    {
        auto token = center.observe("N", nullptr, [&](const Notification&) { ++calls; });
        center.post("N");
        ObserverToken moved = std::move(token);   // moving keeps the observer
        center.post("N");
    }
    // The block has ended and the moved token with it, so this post reaches nobody and the count
    // stays at 2.
    center.post("N");
    EXPECT_EQ(calls, 2);

    // An observer that removes itself while it runs.
    ObserverToken self;
    self = center.observe("N", nullptr, [&](const Notification&) {
        ++calls;
        // The list drops the observer here, but the snapshot in post still holds it, so the
        // running callback is not destroyed under itself.
        self.reset();
    });
    center.post("N");
    center.post("N");
    // Only the first of the two posts adds to the count.
    EXPECT_EQ(calls, 3);
}

TEST(NotificationCenterLifetimeTest, TokenMayOutliveItsCentre) {
    ObserverToken token;
    {
        NotificationCenter center;
        token = center.observe("N", nullptr, [](const Notification&) {});
    }
    // The token's weak pointer no longer locks, so the removal returns without looking for a list.
    token.reset();   // must not touch the destroyed centre
    EXPECT_FALSE(token.isActive());
}

}  // namespace
}  // namespace platform
