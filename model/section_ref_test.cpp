/*
 * Checks the owning and weak section pointers: when the object is destroyed, when its memory goes
 * back, and that both counts hold up under conversions and threads. Small probe types report their
 * destruction through references to variables of the test, which can still be read once the object
 * is gone. Replaced allocation functions record the release of one chosen block, since the
 * destructor alone cannot show when the memory is freed. The last test uses a real section tree.
 */
#include "model/section_ref.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>
#include <vector>

#include "model/root_section.hpp"
#include "model/section.hpp"

// This binary's allocation functions, replaced so that a test sees when one
// block goes back: the block is the first one allocated while watching.
namespace {
// Atomic because the replaced functions serve the whole binary, including the threads started by
// the copy and lock test.
std::atomic<bool> watching{false};
std::atomic<void*> watchedBlock{nullptr};
std::atomic<bool> watchedBlockFreed{false};
}  // namespace

void* operator new(std::size_t size) {
    // malloc may return null for zero bytes, which the next line would take for a failed
    // allocation, so at least one byte is asked for.
    void* block = std::malloc(size == 0 ? 1 : size);
    if (!block) throw std::bad_alloc();
    // The exchange switches watching off in the same step, so just one allocation can claim the
    // watched block, even with several threads.
    if (watching.exchange(false)) watchedBlock = block;
    return block;
}

void operator delete(void* block) noexcept {
    // Without the null check, deleting a null pointer while no block is watched would match the
    // null in watchedBlock and set the flag.
    if (block && block == watchedBlock.load()) watchedBlockFreed = true;
    std::free(block);
}

// Forwards to the unsized form so that a block released with its size is noticed too.
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }

namespace model {
namespace {

// The virtual destructor is required by makeSection and also makes the type polymorphic, which the
// dynamic_cast that finds the counts needs.
struct Probe {
    explicit Probe(int& destroyed) : destroyed(destroyed) {}
    virtual ~Probe() { ++destroyed; }
    int& destroyed;
};

struct Other {
    virtual ~Other() { otherDestroyed = true; }
    bool& otherDestroyed;
    explicit Other(bool& flag) : otherDestroyed(flag) {}
};

// Probe is its second base, so a pointer to it is not the object's address.
struct Both final : Other, Probe {
    Both(bool& flag, int& destroyed) : Other(flag), Probe(destroyed) {}
};

// The object's block, from the first allocation on: made while watching.
template <typename T, typename... Args>
SectionRef<T> makeWatched(Args&&... args) {
    // Cleared before watching starts, as an earlier block may have left it set. makeSection
    // allocates counts and object together before it runs the constructor, so the first allocation
    // seen is the block wanted.
    watchedBlockFreed = false;
    watching = true;
    SectionRef<T> made = makeSection<T>(std::forward<Args>(args)...);
    watching = false;
    return made;
}

TEST(SectionRef, OwnersShareOneCountAndTheLastOneDestroysTheObject) {
    int destroyed = 0;
    SectionRef<Probe> first = makeSection<Probe>(destroyed);
    EXPECT_EQ(first.use_count(), 1u);
    SectionRef<Probe> copy = first;
    SectionRef<Probe> assigned;
    // Assignment takes its argument by value: the copy raises the count from 2 to 3, and the swap
    // then moves that owner into assigned.
    assigned = copy;
    EXPECT_EQ(first.use_count(), 3u);
    EXPECT_EQ(assigned.get(), first.get());

    SectionRef<Probe> moved = std::move(copy);
    EXPECT_FALSE(copy);
    EXPECT_EQ(copy.use_count(), 0u);
    EXPECT_EQ(first.use_count(), 3u) << "a move hands over its count";

    first.reset();
    // The null argument is swapped in, and the old owner is released when the argument dies,
    // leaving only moved.
    assigned = nullptr;
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(moved.use_count(), 1u);
    moved = SectionRef<Probe>();
    EXPECT_EQ(destroyed, 1);
    moved.reset();
    EXPECT_EQ(destroyed, 1) << "resetting an empty pointer does nothing";
}

TEST(SectionRef, WeakLocksWhileAnOwnerLivesAndGivesNullOnceTheObjectIsGone) {
    int destroyed = 0;
    SectionRef<Probe> owner = makeSection<Probe>(destroyed);
    WeakSectionRef<Probe> weak = owner;
    WeakSectionRef<Probe> copied = weak;
    EXPECT_EQ(owner.use_count(), 1u) << "weak pointers own nothing";
    {
        // The lock raises the count from 1 to 2; the scope ends it again, so that owner is the
        // last one at the reset below.
        SectionRef<Probe> locked = weak.lock();
        EXPECT_EQ(locked.get(), owner.get());
        EXPECT_EQ(owner.use_count(), 2u);
    }
    EXPECT_FALSE(copied.expired());

    owner.reset();
    EXPECT_EQ(destroyed, 1) << "the last owner destroys the object while weak pointers remain";
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(weak.lock());
    EXPECT_FALSE(copied.lock());
    // Copying an expired weak pointer touches just the weak count, which is still there because
    // the block outlives the object.
    WeakSectionRef<Probe> afterwards = copied;
    EXPECT_FALSE(afterwards.lock());
    EXPECT_TRUE(WeakSectionRef<Probe>().expired());
    EXPECT_FALSE(WeakSectionRef<Probe>().lock());
}

// The owners together hold one weak count, so the block is freed when that count and those of the
// weak pointers are all given back. The variable destroyed runs on through the three scopes, hence
// the 2 in the second.
TEST(SectionRef, TheMemoryGoesBackWithTheLastOwnerOrTheLastWeakWhicheverIsLater) {
    int destroyed = 0;
    {
        SectionRef<Probe> owner = makeWatched<Probe>(destroyed);
        // Shows that the replaced operator new is really in use; otherwise the checks of the flag
        // would mean nothing.
        ASSERT_NE(watchedBlock.load(), nullptr);
        owner.reset();
        EXPECT_TRUE(watchedBlockFreed) << "with no weak pointer the block goes with the object";
    }
    {
        SectionRef<Probe> owner = makeWatched<Probe>(destroyed);
        WeakSectionRef<Probe> weak = owner;
        WeakSectionRef<Probe> second = weak;
        // The weak count goes from 3 to 2 here, then to 1 and to 0 with the two weak pointers, and
        // the block is freed at 0.
        owner.reset();
        EXPECT_EQ(destroyed, 2);
        EXPECT_FALSE(watchedBlockFreed) << "the counts outlive the object for its weak pointers";
        weak.reset();
        EXPECT_FALSE(watchedBlockFreed);
        second = WeakSectionRef<Probe>();
        EXPECT_TRUE(watchedBlockFreed);
    }
    {
        SectionRef<Probe> owner = makeWatched<Probe>(destroyed);
        WeakSectionRef<Probe> weak = owner;
        weak.reset();
        EXPECT_FALSE(watchedBlockFreed) << "a weak pointer gone first leaves the object its block";
        owner.reset();
        EXPECT_TRUE(watchedBlockFreed);
    }
    // The allocator may hand out the same address again, and freeing that later block would set
    // the flag.
    watchedBlock = nullptr;
}

TEST(SectionRef, APointerToABaseAtAnOffsetSharesTheCountsAndDestroysTheWholeObject) {
    bool otherDestroyed = false;
    int destroyed = 0;
    SectionRef<Both> both = makeSection<Both>(otherDestroyed, destroyed);
    SectionRef<Probe> probe = both;
    // If the two addresses were equal, the search for the counts through a base at an offset would
    // not be tested.
    ASSERT_NE(static_cast<void*>(probe.get()), static_cast<void*>(both.get()));
    EXPECT_EQ(probe, both);
    EXPECT_EQ(both.use_count(), 2u);

    // Starts from a bare base pointer, which is allowed because both and probe still own the
    // object; the count goes from 2 to 3.
    SectionRef<Probe> shared = SectionRef<Probe>::sharing(probe.get());
    WeakSectionRef<Probe> weak = WeakSectionRef<Probe>::to(probe.get());
    EXPECT_EQ(both.use_count(), 3u);
    // A converting move passes on the count, so the three owners are now other, probe and shared.
    SectionRef<Other> other = std::move(both);
    EXPECT_EQ(other.use_count(), 3u);

    probe.reset();
    shared.reset();
    // Other and Probe are unrelated types, so the cast goes down to Both and up again, which
    // adjusts the address.
    EXPECT_EQ(weak.lock().get(), static_cast<Probe*>(static_cast<Both*>(other.get())));
    // The last owner knows the object only as Other; the virtual destructor still runs Probe's
    // part.
    other.reset();
    EXPECT_EQ(destroyed, 1);
    EXPECT_TRUE(otherDestroyed);
    EXPECT_FALSE(weak.lock());
}

TEST(SectionRef, ComparesByTheObject) {
    int destroyed = 0;
    SectionRef<Probe> one = makeSection<Probe>(destroyed);
    SectionRef<Probe> two = makeSection<Probe>(destroyed);
    SectionRef<Probe> none;
    EXPECT_EQ(one, SectionRef<Probe>(one));
    EXPECT_NE(one, two);
    EXPECT_EQ(none, nullptr);
    // With nullptr on the left, C++20 tries the member operator== with its operands swapped.
    EXPECT_EQ(nullptr, none);
    EXPECT_NE(one, nullptr);
    EXPECT_TRUE(one);
    EXPECT_FALSE(none);
}

// Each round adds a strong copy, a weak copy and a lock and drops them again, 80000 rounds in all.
// The threads only read owner and weak themselves; what changes is the counts behind them, and a
// lost update would leave a wrong count.
TEST(SectionRef, CountsStayRightWhileThreadsCopyAndLockAtOnce) {
    int destroyed = 0;
    SectionRef<Probe> owner = makeSection<Probe>(destroyed);
    const WeakSectionRef<Probe> weak = owner;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&owner, &weak] {
            for (int i = 0; i < 20000; ++i) {
                SectionRef<Probe> copy = owner;
                WeakSectionRef<Probe> weakCopy = weak;
                SectionRef<Probe> locked = weakCopy.lock();
                EXPECT_TRUE(locked);
            }
        });
    // Joined before the count is read, as the threads hold references to owner and weak and may
    // still own the object.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(owner.use_count(), 1u);
    owner.reset();
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(weak.lock());
}

// A detached section someone still holds keeps its subtree; the rest of the
// tree goes with the root.
TEST(SectionRef, SectionsHeldOutsideOutliveTheirRootWithTheirSubtrees) {
    SectionRef<RootSection> root = Section::rootSectionFromString(u"a\n\tb\n\t\tc\nd\n");
    Section* b = root->firstChild()->firstChild();
    // From here b has an owner outside the tree; the raw pointer alone would dangle after the root
    // goes.
    SectionPtr heldB = b->shared_from_this();
    const WeakSectionPtr weakC = b->firstChild()->weak_from_this();
    // Taken through a const pointer, so a weak pointer to a const section is covered as well.
    const WeakSectionRef<const Section> weakD = static_cast<const Section*>(root->lastChild())->weak_from_this();
    const WeakSectionPtr weakRoot = root->weak_from_this();

    root.reset();
    EXPECT_FALSE(weakRoot.lock());
    EXPECT_FALSE(weakD.lock());
    ASSERT_TRUE(weakC.lock());
    // The held section no longer points up to its old parent, while its own child can still be
    // reached.
    EXPECT_EQ(heldB->parent(), nullptr);
    EXPECT_EQ(heldB->firstChild(), weakC.lock().get());
    EXPECT_EQ(heldB->content(), u"b");

    // c was kept alive through b alone, so it goes with b's last owner.
    heldB.reset();
    EXPECT_FALSE(weakC.lock());
}

}  // namespace
}  // namespace model
