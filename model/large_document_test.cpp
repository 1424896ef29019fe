// A 100k-line document loads, is edited and goes away on a thread with a
// small stack: any walk that recursed once per line or per sibling would
// overflow it.

#include <pthread.h>

#include <functional>

#include <gtest/gtest.h>

#include "model/testing/outline_shape_for_tests.hpp"
#include "model/tree.hpp"
#include "platform/foundation/platform_context.hpp"
#include "platform/foundation/run_loop.hpp"
#include "platform/testing/test_context.hpp"

namespace model {
namespace {

constexpr int kLines = 100000;

void runWithSmallStack(std::function<void()> work) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 256 * 1024);
    pthread_t thread;
    auto body = [](void* argument) -> void* {
        (*static_cast<std::function<void()>*>(argument))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, body, &work), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

class LargeDocument : public platform::TestContext {
protected:
    // The platform's services belong to the thread that made them.
    void inOwnContext(const std::function<void()>& work) {
        runWithSmallStack([&] {
            platform::PlatformContext::Options options;
            options.runLoop = std::make_unique<platform::VirtualRunLoop>(0);
            options.dispatchMode = platform::DispatchMode::Inline;
            options.containerRoot = containerRoot();
            options.persistentSettings = false;
            platform::PlatformContext context(std::move(options));
            context.install();
            work();
        });
        platformContext().install();
    }
};

TEST_F(LargeDocument, FlatSiblingsAndOneHugeProject) {
    inOwnContext([] {
        std::u16string flat;
        for (int i = 0; i < kLines; ++i) flat += u"- task " + platform::u16(std::to_string(i)) + u" @p(" + platform::u16(std::to_string(i % 7)) + u")\n";
        std::u16string project = u"Big:\n";
        for (int i = 0; i < kLines; ++i) project += u"\t- child\n";

        {
            Tree tree(flat);
            EXPECT_EQ(tree.rootSection()->countOfChildren(), static_cast<std::uint64_t>(kLines));
            EXPECT_EQ(tree.textContent(), flat);
            Section* middle = tree.valueInSectionsWithID(tree.lastSection()->uniqueID());
            middle->setContent(u"edited");
            EXPECT_EQ(tree.allTagNames(), (std::vector<std::u16string>{u"p"}));
            tree.firstSection()->setLevel(1);   // the next 99 999 lines stay its siblings
            tree.replaceTextContentCharactersInRange({0, 0}, u"Top:\n");   // takes the deeper first line only
            EXPECT_EQ(tree.firstSection()->countOfChildren(), 1u);
            EXPECT_EQ(tree.rootSection()->countOfChildren(), static_cast<std::uint64_t>(kLines));
        }
        {
            Tree tree(project);
            Section* big = tree.firstSection();
            big->setLevel(2);
            EXPECT_EQ(big->lastChild()->level(), 3);
            tree.removeSubtreeSectionsObject(big, false);   // 100k children move to the root
            EXPECT_EQ(tree.rootSection()->countOfChildren(), static_cast<std::uint64_t>(kLines));
            tree.insertSubtreeSectionAfter(Section::sectionWithString(u"Again:"), nullptr);   // and back under one line
            EXPECT_EQ(tree.firstSection()->countOfChildren(), static_cast<std::uint64_t>(kLines));
            SectionPtr detached = tree.removeSubtreeSectionsObject(tree.firstSection(), true);
            EXPECT_EQ(detached->countOfChildren(), static_cast<std::uint64_t>(kLines));
        }
        // Detached subtrees and parsed section lists go away iteratively too.
        auto sections = Section::sectionsFromString(project);
        EXPECT_EQ(sections.size(), 1u);
    });
}

TEST_F(LargeDocument, DeepNesting) {
    inOwnContext([] {
        // 3000 levels: the walks up and down stay loops.
        std::u16string deep;
        for (int i = 0; i < 3000; ++i) deep += std::u16string(i, u'\t') + u"x\n";
        Tree tree(deep);
        EXPECT_EQ(tree.lastSection()->level(), 2999);
        EXPECT_EQ(tree.textContent(), deep);
        tree.firstSection()->setLevel(1);
        tree.removeSubtreeSectionsObject(tree.firstSection(), false);
        expectSoundLinks(*tree.rootSection());
    });
}

}  // namespace
}  // namespace model
