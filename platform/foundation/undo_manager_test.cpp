/*
 * Drives UndoManager through a small word list in which adding and removing register each other as
 * inverses, so running an undo step also builds its redo step. The fixture holds one manager and
 * one list, and its edit helper wraps several additions in a named group. The manager is given no
 * centre, so the tests that watch notifications register with the default one. They check
 * grouping, naming, notification order, the life of the redo stack and removal by target.
 */
#include "platform/foundation/undo_manager.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/notification_center.hpp"
#include "platform/testing/test_context.hpp"

namespace platform {
namespace {

// A tiny document: a list of words whose edits register their inverses.
class Words {
public:
    explicit Words(UndoManager& undo) : undo_(undo) {}
    void add(const std::string& word) {
        words_.push_back(word);
        undo_.registerUndo(this, [this] { removeLast(); });
    }
    void removeLast() {
        // The list must not be empty, as back() needs an element. The word is copied before
        // pop_back destroys it, and the closure keeps its own copy for adding it again later.
        std::string word = words_.back();
        words_.pop_back();
        undo_.registerUndo(this, [this, word] { add(word); });
    }
    std::string text() const {
        std::string s;
        for (const auto& w : words_) s += (s.empty() ? "" : " ") + w;
        return s;
    }

private:
    UndoManager& undo_;
    std::vector<std::string> words_;
};

class UndoManagerTest : public TestContext {
protected:
    void edit(std::u16string name, std::vector<std::string> add) {
        undo.beginUndoGrouping();
        for (const auto& w : add) words.add(w);
        // The name must be set before the group closes, because at level 0 setActionName does
        // nothing.
        undo.setActionName(std::move(name));
        undo.endUndoGrouping();
    }
    // Declared before words, which binds a reference to it and is destroyed first.
    UndoManager undo;
    Words words{undo};
};

TEST_F(UndoManagerTest, UndoAndRedoWholeGroupsUnderTheirNames) {
    edit(u"Typing", {"a", "b"});
    edit(u"Paste", {"c"});
    EXPECT_EQ(words.text(), "a b c");
    EXPECT_EQ(undo.undoActionName(), u"Paste");

    undo.undo();
    EXPECT_EQ(words.text(), "a b");
    EXPECT_EQ(undo.undoActionName(), u"Typing");
    EXPECT_EQ(undo.redoActionName(), u"Paste");
    undo.undo();
    EXPECT_EQ(words.text(), "");
    EXPECT_FALSE(undo.canUndo());
    undo.undo();   // nothing left: no effect
    EXPECT_EQ(words.text(), "");

    // Checks the order inside a group. Undoing Typing removed b and then a, registering add b and
    // then add a; redo runs these backwards, so a is added first and the text is "a b" again.
    undo.redo();
    EXPECT_EQ(words.text(), "a b");
    EXPECT_EQ(undo.undoActionName(), u"Typing");
    undo.redo();
    EXPECT_EQ(words.text(), "a b c");
    EXPECT_FALSE(undo.canRedo());
    undo.undo();
    undo.undo();
    EXPECT_EQ(words.text(), "");
}

TEST_F(UndoManagerTest, NestedGroupsUndoAsOneAndEmptyGroupsAreDropped) {
    undo.beginUndoGrouping();
    words.add("a");
    undo.beginUndoGrouping();
    words.add("b");
    // Goes from level 2 to 1 and pushes nothing; both words stay in the one open group.
    undo.endUndoGrouping();
    EXPECT_EQ(undo.groupingLevel(), 1);
    undo.endUndoGrouping();
    undo.endUndoGrouping();   // at level 0: no-op
    EXPECT_EQ(undo.groupingLevel(), 0);

    undo.beginUndoGrouping();
    undo.setActionName(u"Nothing");
    undo.endUndoGrouping();
    // The empty name belongs to the unnamed group of a and b, which is still on top; the group
    // called Nothing had no actions and was dropped.
    EXPECT_EQ(undo.undoActionName(), u"");

    undo.undo();
    EXPECT_EQ(words.text(), "");
    EXPECT_FALSE(undo.canUndo());
}

TEST_F(UndoManagerTest, WillUndoIsPostedBeforeTheOpenGroupCloses) {
    std::vector<std::string> log;
    auto& center = NotificationCenter::defaultCenter();
    auto will = center.observe(std::string(NSUndoManagerWillUndoChangeNotification), &undo, [&](const Notification&) {
        log.push_back("will undo at level " + std::to_string(undo.groupingLevel()));
        words.add("committed");   // the observer still commits into the open group
    });
    auto did = center.observe(std::string(NSUndoManagerDidUndoChangeNotification), &undo, [&](const Notification&) {
        log.push_back("did undo: " + words.text());
    });

    edit(u"Typing", {"a"});
    undo.beginUndoGrouping();   // an edit in progress, as the editor leaves it
    undo.setActionName(u"Typing");
    words.add("b");
    EXPECT_TRUE(undo.canUndo());
    // The observer adds "committed" while the group is still open, so the group closes with two
    // actions. Undo then removes "committed" and b, which leaves only the a of the earlier step.
    undo.undo();
    EXPECT_EQ(log, (std::vector<std::string>{"will undo at level 1", "did undo: a"}));
    EXPECT_EQ(undo.groupingLevel(), 0);
    EXPECT_EQ(undo.redoActionName(), u"Typing");
    will.reset();
    undo.redo();
    EXPECT_EQ(words.text(), "a b committed");
}

TEST_F(UndoManagerTest, RedoStackSurvivesRedoButNotANewEdit) {
    std::vector<std::string> notifications;
    auto& center = NotificationCenter::defaultCenter();
    std::vector<ObserverToken> tokens;
    for (auto name : {NSUndoManagerWillUndoChangeNotification, NSUndoManagerDidUndoChangeNotification,
                      NSUndoManagerWillRedoChangeNotification, NSUndoManagerDidRedoChangeNotification})
        tokens.push_back(center.observe(std::string(name), &undo,
                                        [&](const Notification& n) { notifications.emplace_back(n.name); }));

    edit(u"One", {"1"});
    edit(u"Two", {"2"});
    undo.undo();
    undo.undo();
    undo.redo();   // registers onto the undo stack and leaves "Two" to redo
    EXPECT_TRUE(undo.canRedo());
    EXPECT_EQ(undo.redoActionName(), u"Two");
    edit(u"Three", {"3"});   // a new edit clears redo
    EXPECT_FALSE(undo.canRedo());
    EXPECT_EQ(words.text(), "1 3");
    // Edits post nothing, and each undo or redo posts its will and did pair, so three calls give
    // six entries.
    EXPECT_EQ(notifications, (std::vector<std::string>{
                                 "NSUndoManagerWillUndoChangeNotification", "NSUndoManagerDidUndoChangeNotification",
                                 "NSUndoManagerWillUndoChangeNotification", "NSUndoManagerDidUndoChangeNotification",
                                 "NSUndoManagerWillRedoChangeNotification", "NSUndoManagerDidRedoChangeNotification"}));
    EXPECT_FALSE(undo.isUndoing());
    EXPECT_FALSE(undo.isRedoing());
}

TEST_F(UndoManagerTest, RemovingTheActionsOfATarget) {
    int other = 0;
    std::vector<std::string> ran;
    undo.beginUndoGrouping();
    undo.registerUndo(&other, [&] { ran.push_back("other 1"); });
    undo.endUndoGrouping();
    undo.beginUndoGrouping();
    // A target is only an address to compare, so the fixture itself can serve as one without being
    // a Words.
    undo.registerUndo(this, [&] { ran.push_back("mine"); });
    undo.registerUndo(&other, [&] { ran.push_back("other 2"); });
    undo.endUndoGrouping();

    undo.removeAllActions(&other);
    // Only the second group is left, holding just "mine". That action registers no inverse, so the
    // undo creates no redo step.
    undo.undo();
    EXPECT_EQ(ran, (std::vector<std::string>{"mine"}));
    EXPECT_FALSE(undo.canUndo());   // the group left empty went

    edit(u"Typing", {"x"});
    undo.removeAllActions();
    EXPECT_FALSE(undo.canUndo());
    EXPECT_FALSE(undo.canRedo());
}

}  // namespace
}  // namespace platform
