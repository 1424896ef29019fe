/*
 * Builds small view trees and checks the order and reach of the walks over them: collecting views,
 * finding one by class, looking up padding and refreshing from defaults. Most of the views carry
 * names, so an expected order can be written as a list of strings.
 */
#include "shell/view_helpers.hpp"

#include <gtest/gtest.h>

#include "platform/testing/ui/ui_test_context.hpp"
#include "shell/provides_padding.hpp"
#include "shell/refreshes_from_defaults.hpp"

namespace shell {
namespace {

using platform::View;

class Named : public View {
public:
    explicit Named(std::string name) : name(std::move(name)) {}
    std::string name;
};

// Adds nothing but a type of its own, so a search by class can tell it from Named while it still
// counts as a Named.
class Marked : public Named {
public:
    using Named::Named;
};

class Padded : public View, public ProvidesPadding {
public:
    // Four different values, so two edges swapped on the way would show.
    platform::EdgeInsets padding() const override { return {1, 2, 3, 4}; }
};

class Refreshing : public Named, public RefreshesFromDefaults {
public:
    Refreshing(std::string name, std::vector<std::string>& log) : Named(std::move(name)), log_(log) {}
    void refreshFromDefaults() override { log_.push_back(name); }

private:
    // Refers to the test's own vector, which has to outlive the view. Views of one tree share it,
    // so it records the order across the tree.
    std::vector<std::string>& log_;
};

std::vector<std::string> names(const std::vector<View*>& views) {
    std::vector<std::string> out;
    // A view without a name gives "?", so a stray one shows up in the comparison instead of
    // causing a null access.
    for (View* v : views) out.push_back(dynamic_cast<Named*>(v) ? dynamic_cast<Named*>(v)->name : "?");
    return out;
}

// root
//   a
//     a1
//     a2 (Marked)
//   b (Marked)
//     b1
std::shared_ptr<Named> makeTree() {
    auto root = std::make_shared<Named>("root");
    auto a = std::make_shared<Named>("a");
    a->addSubview(std::make_shared<Named>("a1"));
    // a2 lies deeper than b but comes earlier in depth-first order. A search level by level would
    // meet b first, so the two Marked views tell the searches apart.
    a->addSubview(std::make_shared<Marked>("a2"));
    auto b = std::make_shared<Marked>("b");
    b->addSubview(std::make_shared<Named>("b1"));
    root->addSubview(a);
    root->addSubview(b);
    return root;
}

class ViewHelpersTest : public platform::UiTestContext {};

TEST_F(ViewHelpersTest, AllMySubviewsIsDepthFirstPreOrder) {
    auto root = makeTree();
    EXPECT_EQ(names(allMySubviews(*root)), (std::vector<std::string>{"root", "a", "a1", "a2", "b", "b1"}));
    // A view without subviews still yields itself, so the result is not empty even for a leaf.
    Named lone("lone");
    EXPECT_EQ(names(allMySubviews(lone)), (std::vector<std::string>{"lone"}));
}

TEST_F(ViewHelpersTest, FirstSubviewOfClassSearchesEachSubtreeInOrder) {
    auto root = makeTree();
    // The grandchild a2 comes before the later child b.
    Marked* found = firstSubviewOfClass<Marked>(*root);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "a2");
    // Never the receiver itself.
    Marked self("self");
    EXPECT_EQ(firstSubviewOfClass<Marked>(self), nullptr);
    EXPECT_EQ(firstSubviewOfClass<Padded>(*root), nullptr);
    // A subclass counts as the class.
    EXPECT_EQ(firstSubviewOfClass<Named>(*root)->name, "a");
}

TEST_F(ViewHelpersTest, AncestorPaddingComesFromTheNearestPaddedAncestor) {
    auto padded = std::make_shared<Padded>();
    auto middle = std::make_shared<View>();
    auto leaf = std::make_shared<View>();
    padded->addSubview(middle);
    // The leaf's direct superview provides no padding, so the lookup has to climb two levels to
    // reach padded.
    middle->addSubview(leaf);
    platform::EdgeInsets insets = ancestorPadding(*leaf);
    EXPECT_EQ((std::vector<double>{insets.top, insets.left, insets.bottom, insets.right}),
              (std::vector<double>{1, 2, 3, 4}));
    // The receiver's own padding does not count, and no padded ancestor gives zero.
    insets = ancestorPadding(*padded);
    EXPECT_EQ((std::vector<double>{insets.top, insets.left, insets.bottom, insets.right}),
              (std::vector<double>{0, 0, 0, 0}));
}

TEST_F(ViewHelpersTest, RefreshReachesEveryRefreshingViewInPreOrder) {
    std::vector<std::string> log;
    auto root = std::make_shared<Refreshing>("root", log);
    auto plain = std::make_shared<Named>("plain");
    auto inner = std::make_shared<Refreshing>("inner", log);
    auto later = std::make_shared<Refreshing>("later", log);
    // inner hangs below a view that does not refresh, so the walk must go on through views that
    // take no part.
    plain->addSubview(inner);
    root->addSubview(plain);
    root->addSubview(later);
    refreshSelfAndSubviewsFromDefaults(*root);
    // inner comes before later because the subtree of plain is finished first, although later is a
    // direct subview of the root.
    EXPECT_EQ(log, (std::vector<std::string>{"root", "inner", "later"}));
}

}  // namespace
}  // namespace shell
