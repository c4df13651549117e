// The list of handles and the raw collections.
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <utility>
#include <vector>

#include "tests/platform/runtime/TestGreeter.h"

namespace {

// Drives the handle list and the raw collections with small widgets and checks them against
// answers worked out separately: a plain scan, a std::vector model or expected positions. Entries
// are compared by host object, so handles to different interfaces of one widget count as the same
// entry. The sorting tests share Keys, KeyOwners and two counters at namespace scope; a test fills
// the first two for its own widgets before it sorts, and resets a counter before checking it. The
// storage tests switch allocation failure on and must clear it before going on to work that needs
// storage.
constexpr char GreeterName[] = "VELEListTestGreeter";
constexpr char LateType[] = "VELListTestHost";
using Greeter = VELETestExtension<GreeterName, LateType>;
VELBaseUnknown* CreateGreeterTie(VELBaseUnknown* object, VELBaseUnknown* second) {
    return VELTestGreeterTie<Greeter>::Create(object, second);
}
// Constructed before the tests run, so converting a widget of LateType to VELITestGreeter_var can
// reach the extension through its tie.
VELFillDictionary GreeterEntry(Greeter::ExtensionMeta(), VELITestGreeter::MetaObject(),
                               &CreateGreeterTie, nullptr, 1);

// The returned handles keep the widgets alive; KeyOwners holds bare pointers to them, so a test
// keeps this vector for as long as it sorts or looks up keys.
std::vector<VELBaseUnknown_var> Widgets(int count) {
    std::vector<VELBaseUnknown_var> widgets;
    for (int i = 0; i < count; ++i)
        widgets.push_back(VELBaseUnknown_var::Adopt(new VELTestWidget(LateType)));
    return widgets;
}

TEST(List, IsOneBasedAndAppendsListsAndHandles) {
    auto w = Widgets(3);
    VELListValVELBaseUnknown_var list;
    EXPECT_EQ(list.Size(), 0);
    EXPECT_THROW(list[1], std::out_of_range);
    list.Append(w[0]);
    VELListValVELBaseUnknown_var more;
    more.Append(w[1]);
    more.Append(w[2]);
    list.Append(more);
    // Appending a list to itself must read the three old entries while the list grows: w0 w1 w2
    // becomes w0 w1 w2 w0 w1 w2, so entry 6 is w2.
    list.Append(list);
    ASSERT_EQ(list.Size(), 6);
    EXPECT_TRUE(list[1].IsSameObject(w[0]));
    EXPECT_TRUE(list[6].IsSameObject(w[2]));
    EXPECT_THROW(list[0], std::out_of_range);
    EXPECT_THROW(list[7], std::out_of_range);
    VELListValVELBaseUnknown_var copy(list);
    EXPECT_EQ(copy.Size(), 6);
}

TEST(List, LocateFindsTheHostObjectWhateverInterfaceTheHandleHolds) {
    auto w = Widgets(3);
    VELListValVELBaseUnknown_var list;
    list.Append(VELBaseUnknown_var(VELITestGreeter_var(w[0])));
    list.Append(w[1]);
    list.Append(VELBaseUnknown_var(VELITestNamed_var(w[0])));
    EXPECT_EQ(list.Locate(VELBaseUnknown_var(VELITestNamed_var(w[0]))), 1);
    // The start position is inclusive. w0 stands at 1 and 3, so a search from 2 gives 3, and one
    // from 4, past the end, gives 0.
    EXPECT_EQ(list.Locate(w[0], 2), 3);
    EXPECT_EQ(list.Locate(w[0], 4), 0);
    EXPECT_EQ(list.Locate(w[1]), 2);
    EXPECT_EQ(list.Locate(w[2]), 0);
    EXPECT_EQ(list.Locate(VELBaseUnknown_var()), 0);
}

// Long lists answer Locate from an index; it must agree with a scan after every kind of change.
TEST(List, LocateOnLongListsAgreesWithAScan) {
    auto w = Widgets(100);
    VELListValVELBaseUnknown_var list;
    // Positions 61 to 100 repeat w0 to w39, and w60 to w99 are left out, so the look-ups meet
    // repeated, single and absent entries.
    for (int i = 0; i < 100; ++i)
        list.Append(w[static_cast<std::size_t>(i % 60)]);
    auto scan = [&](const VELBaseUnknown_var& h, int start) {
        for (int i = std::max(start, 1); i <= list.Size(); ++i)
            if (list[i].IsSameObject(h))
                return i;
        return 0;
    };
    // Starts of 61 and 99 skip first occurrences, so an index that knew just the first position of
    // an entry would disagree with the scan. A failed ASSERT here leaves the lambda, not the test.
    auto checkAll = [&] {
        for (const auto& h : w)
            for (int start : {1, 2, 30, 61, 99})
                ASSERT_EQ(list.Locate(h, start), scan(h, start));
    };
    checkAll();
    // Takes out positions 6 and 66. After position 1 goes too, the first w0 is the one that began
    // at 61 and now stands at 59, so positions remembered from before would be wrong.
    list.RemoveValue(w[5]);
    checkAll();
    list.RemovePosition(1);
    checkAll();
    // w99 was absent until now, while w0 gains another occurrence; the index has to take in both.
    list.Append(w[99]);
    list.Append(w[0]);
    checkAll();
    list.RemoveDuplicates();
    checkAll();
}

TEST(List, RemoveValueRemovesEveryEqualEntry) {
    auto w = Widgets(2);
    VELListValVELBaseUnknown_var list;
    list.Append(w[0]);
    list.Append(w[1]);
    list.Append(VELBaseUnknown_var(VELITestGreeter_var(w[0])));
    // The two entries for w0 and the handle passed in were obtained through different interfaces;
    // all lead to one host, so both entries go and w1 remains.
    EXPECT_NE(list.RemoveValue(VELBaseUnknown_var(VELITestNamed_var(w[0]))), 0);
    ASSERT_EQ(list.Size(), 1);
    EXPECT_TRUE(list[1].IsSameObject(w[1]));
    EXPECT_EQ(list.RemoveValue(w[0]), 0);
    EXPECT_EQ(list.RemoveValue(VELBaseUnknown_var()), 0);
}

TEST(List, RemovePositionAtTheEdges) {
    auto w = Widgets(3);
    VELListValVELBaseUnknown_var list;
    for (auto& h : w)
        list.Append(h);
    // Positions 0 and 4 lie outside 1 to 3 and are ignored without an exception, unlike reading
    // list[0].
    list.RemovePosition(0);
    list.RemovePosition(4);
    EXPECT_EQ(list.Size(), 3);
    list.RemovePosition(3);
    list.RemovePosition(1);
    ASSERT_EQ(list.Size(), 1);
    EXPECT_TRUE(list[1].IsSameObject(w[1]));
    VELListValVELBaseUnknown_var empty;
    empty.RemovePosition(1);
    empty.RemoveDuplicates();
    EXPECT_EQ(empty.Size(), 0);
}

TEST(List, RemoveDuplicatesKeepsTheFirstInOrder) {
    auto w = Widgets(3);
    VELListValVELBaseUnknown_var list;
    // The entries w2 w0 w2 w1 w0 w2 and a null handle reduce to w2 w0 w1 and the null, which
    // counts as a value of its own.
    for (int i : {2, 0, 2, 1, 0, 2})
        list.Append(w[static_cast<std::size_t>(i)]);
    list.Append(VELBaseUnknown_var());
    list.RemoveDuplicates();
    ASSERT_EQ(list.Size(), 4);
    EXPECT_TRUE(list[1].IsSameObject(w[2]));
    EXPECT_TRUE(list[2].IsSameObject(w[0]));
    EXPECT_TRUE(list[3].IsSameObject(w[1]));
    EXPECT_FALSE(list[4]);
    // A list without duplicates keeps every entry.
    list.RemoveDuplicates();
    ASSERT_EQ(list.Size(), 4);
    EXPECT_TRUE(list[3].IsSameObject(w[1]));
}

// Sorting by a key held per host object; NaN keys make the comparison inconsistent.
std::vector<double> Keys;
// Runs parallel to Keys: the host at index i has the key at index i. The pointers own nothing, so
// each sorting test clears them before adding its own.
std::vector<const VELBaseUnknown*> KeyOwners;
// Counts calls of ByIncreasingKey, including those made through ByDecreasingKey.
int Comparisons = 0;

// Goes through GetImpl(0) to the host, so the interface a handle holds does not matter. The handle
// must be non-null and its host listed in KeyOwners, or the index runs past the end of Keys.
double KeyOf(const VELBaseUnknown_var* h) {
    auto at = std::find(KeyOwners.begin(), KeyOwners.end(), (*h)->GetImpl(0)) - KeyOwners.begin();
    return Keys[static_cast<std::size_t>(at)];
}

// With a NaN both tests are false and the result is 0, so NaN equals everything: 1 ties with NaN
// and NaN with 3, yet 1 sorts before 3. A sort must not rely on ties being transitive.
int ByIncreasingKey(VELBaseUnknown_var* a, VELBaseUnknown_var* b) {
    ++Comparisons;
    const double ka = KeyOf(a);
    const double kb = KeyOf(b);
    if (ka > kb)
        return 1;
    if (kb > ka)
        return -1;
    return 0;
}

struct SortCase {
    const char* Name;
    std::vector<double> Keys;
    friend void PrintTo(const SortCase& c, std::ostream* out) { *out << c.Name; }
};

// Turns a list into comparable host pointers, with nullptr for a null handle, so order and content
// are checked in one comparison.
std::vector<const VELBaseUnknown*> HostsOf(const VELListValVELBaseUnknown_var& list) {
    std::vector<const VELBaseUnknown*> hosts;
    for (int i = 1; i <= list.Size(); ++i)
        hosts.push_back(list[i] ? list[i]->GetImpl(0) : nullptr);
    return hosts;
}

class ListSort : public testing::TestWithParam<SortCase> {};

TEST_P(ListSort, SortsConsistentKeysAndSurvivesInconsistentOnes) {
    const SortCase& c = GetParam();
    auto w = Widgets(static_cast<int>(c.Keys.size()));
    Keys = c.Keys;
    KeyOwners.clear();
    VELListValVELBaseUnknown_var list;
    for (auto& h : w) {
        KeyOwners.push_back(h->GetImpl(0));
        list.Append(h);
    }
    list.QuickSort(&ByIncreasingKey);
    ASSERT_EQ(list.Size(), static_cast<int>(c.Keys.size()));
    // The widgets are distinct, so an unchanged size with each of them still found means the sort
    // only rearranged the entries.
    for (auto& h : w)
        EXPECT_NE(list.Locate(h), 0) << "an entry was lost";
    const bool hasNaN =
        std::any_of(c.Keys.begin(), c.Keys.end(), [](double k) { return std::isnan(k); });
    // With NaN keys no order satisfies the comparison throughout, so keeping the entries is all
    // that is checked.
    if (hasNaN)
        return;
    for (int i = 2; i <= list.Size(); ++i)
        EXPECT_LE(KeyOf(&list[i - 1]), KeyOf(&list[i])) << "at " << i;
}

int KeyReads = 0;
double KeyOfEntry(const VELBaseUnknown_var& h) {
    ++KeyReads;
    return KeyOf(&h);
}

// Swapping the arguments reverses the order but still gives 0 for ties, so equal keys are not
// reversed among themselves.
int ByDecreasingKey(VELBaseUnknown_var* a, VELBaseUnknown_var* b) {
    return ByIncreasingKey(b, a);
}

// Sorting by keys read once gives exactly the order of the sort by comparison, ties and NaN
// keys included, in both directions.
TEST_P(ListSort, SortByKeyGivesTheOrderOfTheSortByComparison) {
    const SortCase& c = GetParam();
    auto w = Widgets(static_cast<int>(c.Keys.size()));
    Keys = c.Keys;
    KeyOwners.clear();
    for (auto& h : w)
        KeyOwners.push_back(h->GetImpl(0));
    using Order = VELListValVELBaseUnknown_var::KeyOrder;
    // Each key order is paired with the comparison that means the same, and both lists start from
    // the same sequence, so any difference comes from the sorting.
    const std::pair<Order, VELListValVELBaseUnknown_var::Comparison> orders[] = {
        {Order::Increasing, &ByIncreasingKey}, {Order::Decreasing, &ByDecreasingKey}};
    for (const auto& [order, comparison] : orders) {
        VELListValVELBaseUnknown_var byComparison;
        VELListValVELBaseUnknown_var byKey;
        for (auto& h : w) {
            byComparison.Append(h);
            byKey.Append(h);
        }
        byComparison.QuickSort(comparison);
        EXPECT_EQ(byKey.SortByKey(&KeyOfEntry, order), S_OK);
        EXPECT_EQ(HostsOf(byKey), HostsOf(byComparison));
    }
}

const double NaN = std::numeric_limits<double>::quiet_NaN();
// The name function yields the test name suffixes, so each Name must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListSort,
    testing::Values(SortCase{"Empty", {}}, SortCase{"One", {1}}, SortCase{"Sorted", {1, 2, 3, 4}},
                    SortCase{"Reversed", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, -1, -2}},
                    SortCase{"EqualKeys", {3, 1, 3, 1, 3, 1, 2, 2, 2, 0, 0}},
                    SortCase{"AppendedSmallest", {2, 3, 4, 5, 6, 1}},
                    SortCase{"NaNs", {NaN, 1, NaN, 0, 5, NaN, 2, 9, NaN, 3, 1, 1, NaN, 4}}),
    [](const testing::TestParamInfo<SortCase>& info) { return info.param.Name; });

TEST(List, SortOfASortedListWithOneAppendedEntryMakesLinearComparisons) {
    constexpr int Size = 2000;
    auto w = Widgets(Size);
    Keys.clear();
    KeyOwners.clear();
    VELListValVELBaseUnknown_var list;
    for (int i = 0; i < Size; ++i) {
        // Keys rise from 0 to 1998 and the last is -1, so one entry has to travel the whole
        // length.
        Keys.push_back(i == Size - 1 ? -1.0 : i);
        KeyOwners.push_back(w[static_cast<std::size_t>(i)]->GetImpl(0));
        list.Append(w[static_cast<std::size_t>(i)]);
    }
    Comparisons = 0;
    list.QuickSort(&ByIncreasingKey);
    // Leaves room for one pass over 1999 neighbouring pairs and a binary search of about 11 steps;
    // a sort making n log n comparisons would need some 20,000.
    EXPECT_LE(Comparisons, Size + 20);
    EXPECT_TRUE(list[1].IsSameObject(w[Size - 1]));
}

// Sorting only the last entry of a list whose other entries are in order gives the order the
// whole sort gives, ties and NaN included, with a logarithmic number of comparisons; by keys,
// with the last entry's key read once.
TEST(List, SortOfTheLastEntryMatchesTheWholeSort) {
    struct Case {
        std::vector<double> Keys;  // all but the last in order
        // The one-based position where the last entry ends up, which is also what the call
        // returns.
        int Landed;
    };
    // A tie goes behind its equals: in 1 2 2 2 3 2 the last 2 lands at 5, just before the 3. NaN
    // ties with its neighbour, so {NaN, 4} stays as it is.
    const Case cases[] = {
        {{1, 2, 3, 4}, 4}, {{2, 3, 4, 1}, 1},       {{1, 2, 2, 2, 3, 2}, 5},
        {{1, 1, 1, 1}, 4}, {{1, 3, 5, 7, 9, 4}, 3}, {{5, 0}, 1},
        {{0, 5}, 2},       {{1, 2, 3, NaN}, 4},     {{NaN, 4}, 2},
    };
    for (const Case& c : cases) {
        const int size = static_cast<int>(c.Keys.size());
        auto w = Widgets(size);
        Keys = c.Keys;
        KeyOwners.clear();
        VELListValVELBaseUnknown_var whole;
        VELListValVELBaseUnknown_var last;
        VELListValVELBaseUnknown_var byKey;
        for (auto& h : w) {
            KeyOwners.push_back(h->GetImpl(0));
            whole.Append(h);
            last.Append(h);
            byKey.Append(h);
        }
        whole.QuickSort(&ByIncreasingKey);
        const std::uint64_t revision = last.Revision();
        Comparisons = 0;
        EXPECT_EQ(last.SortLastEntry(&ByIncreasingKey), c.Landed) << size;
        // At most five entries are already in order, so a binary search takes three comparisons;
        // walking back from the end to the front would take five.
        EXPECT_LE(Comparisons, 4) << size;
        EXPECT_EQ(HostsOf(last), HostsOf(whole)) << size;
        // The revision must change exactly when the entry moved; landing at the last position
        // leaves it alone.
        EXPECT_EQ(last.Revision() != revision, c.Landed != size) << "moved entries change it";
        KeyReads = 0;
        EXPECT_EQ(byKey.SortLastEntryByKey(&KeyOfEntry,
                                           VELListValVELBaseUnknown_var::KeyOrder::Increasing),
                  c.Landed)
            << size;
        EXPECT_LE(KeyReads, 5) << size;
        EXPECT_EQ(HostsOf(byKey), HostsOf(whole)) << size;
    }
}

// A long list kept in order by appends sorted in, most of them landing at the front (as a
// view's containers do in a whole-view docking), keeps the entries and order of a plain model
// through removals, lookups, copies and moves; with no storage for room at its front, the
// sort of the last entry still places it.
TEST(List, ALongListSortedInAtTheFrontKeepsTheOrderOfAPlainModel) {
    constexpr int Size = 300;
    auto w = Widgets(Size);
    Keys.clear();
    KeyOwners.clear();
    // Entry 3 gets 1003 and goes last; entry 5 gets 495.5 and goes in front of all so far; entry 6
    // with 994 then lands second, right behind it.
    for (int i = 0; i < Size; ++i) {
        // Falling keys land at the front; every seventh lands in the middle or at the end.
        Keys.push_back(i % 7 == 3 ? 1000.0 + i : i % 7 == 5 ? 500.5 - i : 1000.0 - i);
        KeyOwners.push_back(w[static_cast<std::size_t>(i)]->GetImpl(0));
    }
    Keys[250] = -1.0;  // the first of all, sorted in with no storage to be had
    VELListValVELBaseUnknown_var list;
    std::vector<const VELBaseUnknown*> model;
    auto keyOfHost = [](const VELBaseUnknown* host) {
        return Keys[static_cast<std::size_t>(std::find(KeyOwners.begin(), KeyOwners.end(), host) -
                                             KeyOwners.begin())];
    };
    // Adds one entry to list and model alike and compares the positions. Odd entries are sorted in
    // by comparison and even ones by key, so both routes work on the same list.
    auto sortIn = [&](int i) {
        const VELBaseUnknown* host = KeyOwners[static_cast<std::size_t>(i)];
        ASSERT_EQ(list.Append(w[static_cast<std::size_t>(i)]), S_OK);
        // upper_bound finds the place behind equal keys, the rule SortLastEntry follows for ties.
        const auto at = std::upper_bound(model.begin(), model.end(), host,
                                         [&](const VELBaseUnknown* a, const VELBaseUnknown* b) {
                                             return keyOfHost(a) < keyOfHost(b);
                                         });
        // Worked out before the insert, which invalidates the iterator.
        const int expected = static_cast<int>(at - model.begin()) + 1;
        model.insert(at, host);
        const int landed =
            i % 2 ? list.SortLastEntry(&ByIncreasingKey)
                  : list.SortLastEntryByKey(&KeyOfEntry,
                                            VELListValVELBaseUnknown_var::KeyOrder::Increasing);
        ASSERT_EQ(landed, expected) << "entry " << i;
    };
    for (int i = 0; i < 200; ++i)
        sortIn(i);
    ASSERT_EQ(HostsOf(list), model);

    list.RemovePosition(1);
    model.erase(model.begin());
    // Position 100 is index 99 in the model, counted after the first entry has gone from both.
    list.RemovePosition(100);
    model.erase(model.begin() + 99);
    EXPECT_EQ(list.RemoveValue(w[150]), 1);
    model.erase(std::find(model.begin(), model.end(), KeyOwners[150]));
    ASSERT_EQ(HostsOf(list), model);
    for (int i = 200; i < 250; ++i)
        sortIn(i);
    for (const std::size_t i : {0u, 60u, 120u, 249u}) {
        const auto at = std::find(model.begin(), model.end(), KeyOwners[i]);
        EXPECT_EQ(list.Locate(w[i]), static_cast<int>(at - model.begin()) + 1) << i;
    }
    VELListValVELBaseUnknown_var copy(list);
    EXPECT_EQ(HostsOf(copy), model);
    VELListValVELBaseUnknown_var moved;
    moved = std::move(copy);
    EXPECT_EQ(HostsOf(moved), model);
    EXPECT_EQ(copy.Size(), 0);
    // w10 is already in the list, so removing duplicates drops this later copy and the order
    // matches the model again.
    list.Append(w[10]);
    EXPECT_EQ(list.RemoveDuplicates(), S_OK);
    ASSERT_EQ(HostsOf(list), model);

    // A copy has no room at its front; with room at its back for one more entry and no storage
    // at all, the entry landing at the front is placed by a shift.
    list = moved;
    // Growing by one and shrinking again leaves a free slot at the back, which the append inside
    // sortIn(250) needs once storage is refused.
    list.Append(w[0]);
    list.RemovePosition(list.Size());
    VELAllocator::FailStorageAfter(0, VELAllocator::FailFromThenOn);
    // Its key of -1 is below all others, so it must land at position 1; being even, it goes by
    // key.
    sortIn(250);
    VELAllocator::ClearFailure();
    for (int i = 251; i < Size; ++i)
        sortIn(i);
    EXPECT_EQ(HostsOf(list), model);
    list.RemoveAll();
    EXPECT_EQ(list.Size(), 0);
}

// With no container storage to be had, every operation that needs more of it answers
// E_OUTOFMEMORY (or falls back) and leaves the list exactly as it was; none throws.
TEST(List, OperationsThatCannotHaveStorageLeaveTheListAsItWas) {
    constexpr int Size = 40;  // long enough for the index of Locate and the merge sort
    auto w = Widgets(Size);
    Keys.clear();
    KeyOwners.clear();
    VELListValVELBaseUnknown_var source;
    for (int i = 0; i < Size; ++i) {
        // Keys fall from 40 to 1, so w39 comes first once sorted.
        Keys.push_back(Size - i);
        KeyOwners.push_back(w[static_cast<std::size_t>(i)]->GetImpl(0));
        source.Append(w[static_cast<std::size_t>(i)]);
    }
    // A second w3 makes 41 entries and gives RemoveDuplicates something to remove.
    source.Append(w[3]);
    // A copy holds no spare room, so that any growth needs new storage.
    VELListValVELBaseUnknown_var list(source);
    const auto before = HostsOf(list);

    VELAllocator::FailStorageAfter(0, VELAllocator::FailFromThenOn);
    EXPECT_EQ(list.Append(w[0]), E_OUTOFMEMORY);
    EXPECT_EQ(list.Append(source), E_OUTOFMEMORY);
    EXPECT_EQ(list.QuickSort(&ByIncreasingKey), E_OUTOFMEMORY);
    EXPECT_EQ(list.SortByKey(&KeyOfEntry, VELListValVELBaseUnknown_var::KeyOrder::Increasing),
              E_OUTOFMEMORY);
    EXPECT_EQ(list.RemoveDuplicates(), E_OUTOFMEMORY);
    EXPECT_EQ(HostsOf(list), before);
    const VELListValVELBaseUnknown_var copy(list);
    EXPECT_EQ(copy.Size(), 0) << "a copy that cannot be allocated is empty";
    EXPECT_EQ(list.Locate(w[Size - 1]), Size) << "Locate falls back to a scan";
    // Removals need no storage.
    EXPECT_EQ(list.RemoveValue(w[3]), 1);
    list.RemovePosition(1);
    VELAllocator::ClearFailure();
    // 41 entries less both w3 and the first leave 38. RemoveValue answered 1 although two entries
    // went, so its result is not a count. What remains begins w1 w2 w4.
    ASSERT_EQ(list.Size(), Size - 2);
    EXPECT_TRUE(list[1].IsSameObject(w[1]));
    EXPECT_TRUE(list[3].IsSameObject(w[4]));

    // The same sort succeeds once storage is back, so the refused calls left the list usable.
    EXPECT_EQ(list.QuickSort(&ByIncreasingKey), S_OK);
    EXPECT_TRUE(list[1].IsSameObject(w[Size - 1]));
}

TEST(RawCollection, AppendAndCopyWithoutStorage) {
    VELRawColldouble values(0);
    values.Append(1.5);
    VELRawColldouble copy(0);
    // Only values has its storage by now; the copy, the assignment, the append and the size hint
    // below each have to ask for some, and end up empty.
    VELAllocator::FailStorageAfter(0, VELAllocator::FailFromThenOn);
    const VELRawColldouble failedCopy(values);
    copy = values;
    VELRawColldouble empty(0);
    EXPECT_EQ(empty.Append(2.0), E_OUTOFMEMORY);
    const VELRawColldouble hinted(100);
    VELAllocator::ClearFailure();
    EXPECT_EQ(failedCopy.Size(), 0);
    EXPECT_EQ(copy.Size(), 0);
    EXPECT_EQ(empty.Size(), 0);
    EXPECT_EQ(hinted.Size(), 0);
    EXPECT_EQ(values.Size(), 1);
}

// Values survive each growth and a move; room kept by RemoveAll(KeepAllocation) takes appends
// with no storage to be had, room given back does not.
TEST(RawCollection, GrowsKeepingItsValuesAndKeepsItsRoomOnlyWhenAsked) {
    VELRawCollPV pointers(0);
    // The addresses of the slots serve as 40 distinct pointer values, so a value lost or misplaced
    // by growth shows up.
    int slots[40] = {};
    for (int& slot : slots)
        ASSERT_EQ(pointers.Append(&slot), S_OK);
    VELRawCollPV moved(std::move(pointers));
    EXPECT_EQ(pointers.Size(), 0);
    ASSERT_EQ(moved.Size(), 40);
    for (int i = 1; i <= 40; ++i)
        EXPECT_EQ(moved[i], &slots[i - 1]);

    moved.RemoveAll(VELCollec::KeepAllocation);
    VELAllocator::FailStorageAfter(0, VELAllocator::FailFromThenOn);
    // The append fits into the kept room. After the release the same append needs new storage and
    // fails, leaving the size at 0.
    const HRESULT kept = moved.Append(&slots[0]);
    moved.RemoveAll(VELCollec::ReleaseAllocation);
    const HRESULT released = moved.Append(&slots[0]);
    VELAllocator::ClearFailure();
    EXPECT_EQ(kept, S_OK);
    EXPECT_EQ(released, E_OUTOFMEMORY);
    EXPECT_EQ(moved.Size(), 0);
}

TEST(RawCollection, IsOneBasedAndAssignsWhole) {
    VELRawColldouble values(0);
    values.Append(1.5);
    values.Append(-2.0);
    EXPECT_EQ(values.Size(), 2);
    values[2] = 7.0;
    VELRawColldouble copy(0);
    copy = values;
    EXPECT_EQ(copy[1], 1.5);
    EXPECT_EQ(copy[2], 7.0);
    EXPECT_THROW(copy[3], std::out_of_range);
    copy.RemoveAll(VELCollec::ReleaseAllocation);
    EXPECT_EQ(copy.Size(), 0);
    VELRawCollPV pointers(0);
    // A null pointer is stored as an ordinary value and counts as an entry.
    pointers.Append(nullptr);
    EXPECT_EQ(pointers[1], nullptr);
}

}  // namespace
