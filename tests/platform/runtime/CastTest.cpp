// Casts, identity, reference counting and extension lifetime of host objects.
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

#include "tests/platform/runtime/TestGreeter.h"
#include "tests/support/FailureLoop.h"
#include "tests/support/LiveObjects.h"

namespace {

// The names are arrays with static storage because they serve as template arguments, which a
// string literal cannot do.
constexpr char GreeterName[] = "VELECastTestGreeter";
constexpr char LateType[] = "VELCastTestHost";
using Greeter = VELETestExtension<GreeterName, LateType>;

// Has the signature a dictionary entry expects, and is called when a cast first needs the
// forwarding object for this extension.
VELBaseUnknown* CreateGreeterTie(VELBaseUnknown* object, VELBaseUnknown* second) {
    return VELTestGreeterTie<Greeter>::Create(object, second);
}
// Defined at namespace scope, so the entry is registered before any test runs. It ties the
// extension and the interface it serves to the function that makes the TIE.
VELFillDictionary GreeterEntry(Greeter::ExtensionMeta(), VELITestGreeter::MetaObject(),
                               &CreateGreeterTie, nullptr, 1);

// Adopt takes over the reference that came with new instead of adding one, so the handle is the
// sole owner. If the allocation fails the handle is simply null.
VELBaseUnknown_var NewWidget(const char* lateType = LateType) {
    return VELBaseUnknown_var::Adopt(new VELTestWidget(lateType));
}

// Covers the three possible answers: the widget implements the named interface itself, the greeter
// comes from the dictionary through an extension, and no entry gives this late type a counter, so
// that handle stays null.
TEST(Cast, AnswersOwnInterfacesAndDictionaryEntries) {
    VELBaseUnknown_var widget = NewWidget();
    VELITestNamed_var named(widget);
    VELITestGreeter_var greeter(widget);
    VELITestCounter_var counter(widget);
    ASSERT_TRUE(named);
    ASSERT_TRUE(greeter);
    EXPECT_FALSE(counter);
    EXPECT_STREQ(named->Name(), "widget");
    EXPECT_EQ(greeter->Greet(), 1);
}

// Same C++ class, other late type name: extensions are chosen by the name, while interfaces of the
// class itself are unaffected.
TEST(Cast, ObjectOfAnotherLateTypeGetsNoExtension) {
    VELBaseUnknown_var widget = NewWidget("VELCastTestOtherType");
    EXPECT_FALSE(VELITestGreeter_var(widget));
    EXPECT_TRUE(VELITestNamed_var(widget));
}

// Identity is decided by the host object behind GetImpl(0), since handles to different interfaces
// of one object may hold different addresses.
TEST(Cast, EveryPathLeadsToTheSameHostObject) {
    VELBaseUnknown_var widget = NewWidget();
    VELITestNamed_var named(widget);
    VELITestGreeter_var greeter(widget);
    VELBaseUnknown* host = widget->GetImpl(0);
    EXPECT_EQ(named->GetImpl(0), host);
    EXPECT_EQ(greeter->GetImpl(0), host);
    // From the TIE back to the host's own interfaces, and to the same TIE again.
    VELITestNamed_var namedAgain(greeter);
    EXPECT_EQ(namedAgain.GetPointer(), named.GetPointer());
    // Compares bare addresses: a cast starting from another interface must find the TIE already
    // there and not make a second one.
    EXPECT_EQ(VELITestGreeter_var(named).GetPointer(), greeter.GetPointer());
    EXPECT_TRUE(named.IsSameObject(greeter));
    EXPECT_TRUE(widget->IsEqual(greeter.GetPointer()));
}

TEST(Cast, SecondCastAllocatesNothingAndReusesTheExtension) {
    VELBaseUnknown_var widget = NewWidget();
    VELITestGreeter_var first(widget);
    first->Greet();
    // Read after the first cast has built the extension and its TIE, so anything the second cast
    // allocates would show.
    const auto allocations = VELAllocator::AllocationCount();
    VELITestGreeter_var second(widget);
    EXPECT_EQ(VELAllocator::AllocationCount(), allocations);
    EXPECT_EQ(second.GetPointer(), first.GetPointer());
    // The count goes on from the first handle's call, so both handles reach the same extension
    // state.
    EXPECT_EQ(second->Greet(), 2);
    EXPECT_EQ(static_cast<VELHostObject*>(widget->GetImpl(0))->ExtensionCount(), 1);
}

// The widget handle dies with the inner block, leaving the TIE as the only way to the object. The
// host must live as long as that TIE is held, and go together with its extension when the handle
// is cleared.
TEST(Cast, HandleHeldOnlyThroughTieKeepsTheHostAlive) {
    VELLiveObjectScope scope;
    VELITestGreeter_var greeter;
    {
        VELBaseUnknown_var widget = NewWidget();
        greeter = VELITestGreeter_var(widget);
    }
    EXPECT_GT(scope.Leaked(), 0);
    EXPECT_EQ(greeter->Greet(), 1);
    EXPECT_STREQ(VELITestNamed_var(greeter)->Name(), "widget");
    greeter = nullptr;
    EXPECT_EQ(scope.Leaked(), 0);
}

TEST(Cast, HandlesCountReferences) {
    auto* widget = new VELTestWidget(LateType);
    ASSERT_NE(widget, nullptr);
    {
        VELBaseUnknown_var a(static_cast<VELITestNamed*>(widget));
        VELBaseUnknown_var b(a);
        VELITestGreeter_var c(a);
        // One reference from new plus one for each of the three handles makes four, and this call
        // the fifth. Handle c points to the TIE, yet it counts on the host.
        EXPECT_EQ(widget->AddRef(), 5u);
        widget->Release();
    }
    // The handles have returned theirs: one from new and one from this call. The two releases
    // below give back both, and the second destroys the widget.
    EXPECT_EQ(widget->AddRef(), 2u);
    widget->Release();
    widget->Release();
}

// Only a forwarding object is a final answer, and it is found from its host object or from
// itself without a reference, once a cast has made it.
TEST(Cast, ForwardingObjectsAreTheFinalAnswers) {
    auto* widget = new VELTestWidget(LateType);
    ASSERT_NE(widget, nullptr);
    {
        // The handle takes over the reference from new, so the bare pointer is only for counting
        // and must not be used after this block.
        VELBaseUnknown_var host = VELBaseUnknown_var::Adopt(widget);
        const VELBaseUnknown* self = host.GetPointer();
        // Looking for a forwarding object does not create one: before the first cast there is none
        // to find.
        EXPECT_EQ(VELHostObject::ForwardingObject(self, VELITestGreeter::Iid), nullptr);
        VELITestGreeter_var greeter(host);
        VELITestNamed_var named(host);
        ASSERT_TRUE(greeter);
        ASSERT_TRUE(named);

        // AddRef returns the new count, so one less is the count before the call. The matching
        // Release restores it.
        const std::uint32_t held = widget->AddRef() - 1;
        widget->Release();
        const VELBaseUnknown* reachedFrom[] = {self, greeter.GetPointer()};
        for (const VELBaseUnknown* object : reachedFrom) {
            EXPECT_EQ(VELHostObject::ForwardingObject(object, VELITestGreeter::Iid),
                      greeter.GetPointer());
            // Answered by the object itself: no forwarding object serves it.
            EXPECT_EQ(VELHostObject::ForwardingObject(object, VELITestNamed::Iid), nullptr);
        }
        // Four look-ups have run since the first reading. An unchanged count shows that the
        // pointers they return carry no reference and must not be released.
        EXPECT_EQ(widget->AddRef() - 1, held);
        widget->Release();

        EXPECT_TRUE(VELHostObject::IsForwardingAnswer(greeter.GetPointer()));
        EXPECT_FALSE(VELHostObject::IsForwardingAnswer(named.GetPointer()));
        EXPECT_FALSE(VELHostObject::IsForwardingAnswer(self));
        // Null is a permitted argument for both queries and gets the negative answer.
        EXPECT_FALSE(VELHostObject::IsForwardingAnswer(nullptr));
        EXPECT_EQ(VELHostObject::ForwardingObject(nullptr, VELITestGreeter::Iid), nullptr);
    }
    // A bare base object is not a host object, so it has no table to search and must be answered
    // without being treated as one.
    VELBaseUnknown_var plain = VELBaseUnknown_var::Adopt(new VELBaseUnknown);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(VELHostObject::IsForwardingAnswer(plain.GetPointer()));
    EXPECT_EQ(VELHostObject::ForwardingObject(plain.GetPointer(), VELITestGreeter::Iid), nullptr);
}

// Names used by this test alone. Classes are found by name across the whole program, so a name
// already defined elsewhere would spoil the look-up that has to come first.
constexpr char LateDefinedName[] = "VELECastTestLateDefined";
constexpr char LateDefinedHost[] = "VELCastTestLateHost";
using LateDefined = VELETestExtension<LateDefinedName, LateDefinedHost>;

VELBaseUnknown* CreateLateDefinedTie(VELBaseUnknown* object, VELBaseUnknown* second) {
    return VELTestGreeterTie<LateDefined>::Create(object, second);
}

TEST(Cast, ExtensionDefinedUnderANameLookedUpBeforeBecomesThatEntry) {
    // The look-up declares a late type of that name; the definition must not leave it one.
    VELMetaClass* lookedUp = fct_FindMetaObject(LateDefinedName);
    ASSERT_NE(lookedUp, nullptr);
    ASSERT_EQ(lookedUp->GetTypeOfClass(), VELMetaClass::LateType);
    // The first use of ExtensionMeta is what defines the class, so it must come after the look-up
    // above.
    VELMetaClass* defined = LateDefined::ExtensionMeta();
    // The entry is changed in place: a pointer obtained before the definition stays valid and sees
    // the new kind, library name and extended type.
    EXPECT_EQ(defined, lookedUp);
    EXPECT_EQ(defined->GetTypeOfClass(), VELMetaClass::Extension);
    EXPECT_STREQ(defined->GetLibraryName(), "Tests");
    ASSERT_FALSE(defined->GetExtendedLateTypes().empty());
    EXPECT_EQ(defined->GetExtendedLateTypes().front(), fct_FindMetaObject(LateDefinedHost));

    // Being static, it is registered when control first gets here, after the definition, and it
    // outlives the test.
    static VELFillDictionary entry(defined, VELITestGreeter::MetaObject(), &CreateLateDefinedTie,
                                   nullptr, 1);
    VELBaseUnknown_var host = NewWidget(LateDefinedHost);
    VELITestGreeter_var greeter(host);
    ASSERT_TRUE(greeter);
    EXPECT_EQ(greeter->Greet(), 1);
    // A second definition finds the class as it is.
    EXPECT_EQ(fct_RetrieveMetaObject(LateDefinedName, 2, nullptr, "VELOther", "Other", 1), defined);
    // The repeated definition was given other names, yet the list still holds just the original
    // late type.
    EXPECT_EQ(defined->GetExtendedLateTypes().size(), 1u);
}

// A host type of its own, so that no counter entry exists for it until the test registers one.
constexpr char LateEntryName[] = "VELECastTestLateEntry";
constexpr char LateEntryHost[] = "VELCastTestLateEntryHost";
using LateEntry = VELETestExtension<LateEntryName, LateEntryHost>;

// A missed interface is asked of the dictionary again at every cast, so an entry registered
// later serves it; an identifier is matched by value wherever the caller keeps it.
TEST(Cast, MissesFollowTheDictionaryAndIdentifiersMatchByValue) {
    VELBaseUnknown_var host = NewWidget(LateEntryHost);
    // Several rounds, since a miss remembered from an earlier round would only do harm later.
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(VELITestNamed_var(host));
        EXPECT_FALSE(VELITestCounter_var(host));
        // The copy has the right value at another address, so a comparison of addresses would fail
        // to recognise it.
        const IID counterCopy = VELITestCounter::Iid;
        void* out = nullptr;
        EXPECT_EQ(host->QueryInterface(counterCopy, &out), E_NOINTERFACE);
        EXPECT_EQ(out, nullptr);
    }
    // Registered only after the misses, while the same host object lives on, which must now find
    // it. The lambda captures nothing and so converts to the plain function pointer an entry
    // takes.
    static VELFillDictionary entry(
        LateEntry::ExtensionMeta(), VELITestCounter::MetaObject(),
        [](VELBaseUnknown* o, VELBaseUnknown* s) -> VELBaseUnknown* {
            return VELTestCounterTie<LateEntry>::Create(o, s);
        },
        nullptr, 1);
    VELITestCounter_var counter(host);
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->Count(), 1);
    // Asked through a copy of the identifier and through the forwarding object: the same one.
    const IID counterCopy = VELITestCounter::Iid;
    void* out = nullptr;
    ASSERT_EQ(host->QueryInterface(counterCopy, &out), S_OK);
    // The void pointer has to be cast back to the very interface that was asked for, as no other
    // conversion from it is valid.
    auto* again = static_cast<VELITestCounter*>(out);
    EXPECT_EQ(again, counter.GetPointer());
    EXPECT_EQ(again->Count(), 2);
    // QueryInterface handed out a reference and no handle owns it, so it is returned by hand.
    again->Release();
    EXPECT_EQ(VELITestNamed_var(counter).GetPointer(), VELITestNamed_var(host).GetPointer());
    // Interfaces no entry serves stay missed, the identifier of another one included.
    EXPECT_FALSE(VELITestGreeter_var(host));
    // Having served the counter, neither the host nor its forwarding object may answer for a
    // different interface.
    EXPECT_FALSE(VELITestGreeter_var(counter));
}

constexpr char WideningName[] = "VELECastTestWidening";
constexpr char WideningHost[] = "VELCastTestWideningHost";
constexpr char WideningLaterHost[] = "VELCastTestWideningLaterHost";
using Widening = VELETestExtension<WideningName, WideningHost>;

// An extension made to extend one more late type serves objects of that type from then on,
// though their casts to its interface missed before: a miss skips only the entries no late
// type has.
TEST(Cast, AnExtensionOfOneMoreLateTypeServesItsEarlierMisses) {
    static VELFillDictionary entry(
        Widening::ExtensionMeta(), VELITestCounter::MetaObject(),
        [](VELBaseUnknown* o, VELBaseUnknown* s) -> VELBaseUnknown* {
            return VELTestCounterTie<Widening>::Create(o, s);
        },
        nullptr, 1);
    VELBaseUnknown_var served = NewWidget(WideningHost);
    VELBaseUnknown_var later = NewWidget(WideningLaterHost);
    ASSERT_TRUE(VELITestCounter_var(served));
    EXPECT_FALSE(VELITestCounter_var(later));
    Widening::ExtensionMeta()->SetExtensionOf(fct_FindMetaObject(WideningLaterHost));
    VELITestCounter_var counter(later);
    ASSERT_TRUE(counter);
    EXPECT_EQ(counter->Count(), 1);
}

// A third interface, needed to give one host object three extensions with a separate forwarding
// object each.
class VELITestWaver : public VELBaseUnknown {
public:
    static constexpr IID Iid{0x56454C5465737400ull, 0x10ull};
    static VELMetaClass* MetaObject() { return VELInterfaceMetaObject(Iid, "VELITestWaver"); }
    virtual int Wave() = 0;
};
using VELITestWaver_var = VELHandle<VELITestWaver>;

template <class Extension>
class VELTestWaverTie final
    : public VELTestTie<VELITestWaver, Extension, VELTestWaverTie<Extension>> {
public:
    // The number of calls is kept in the extension and not in the TIE, so it tells whether the
    // extension is fresh. The base depends on the template parameter, hence the explicit `this`.
    int Wave() override { return ++this->Impl()->Calls; }
};

// A late type served by three extensions: six forwarding and extension objects, more than a
// host object keeps without growing its table.
constexpr char CrowdedHost[] = "VELCastTestCrowded";
// Three names make three separate extension classes, although all come from the same template and
// extend the same late type.
constexpr char CrowdedGreeterName[] = "VELECastTestCrowdedGreeter";
constexpr char CrowdedCounterName[] = "VELECastTestCrowdedCounter";
constexpr char CrowdedWaverName[] = "VELECastTestCrowdedWaver";
using CrowdedGreeter = VELETestExtension<CrowdedGreeterName, CrowdedHost>;
using CrowdedCounter = VELETestExtension<CrowdedCounterName, CrowdedHost>;
using CrowdedWaver = VELETestExtension<CrowdedWaverName, CrowdedHost>;
// Each of the three entries ties its own interface to this host type, so every first cast adds one
// extension and one forwarding object to the host's table.
VELFillDictionary CrowdedGreeterEntry(
    CrowdedGreeter::ExtensionMeta(), VELITestGreeter::MetaObject(),
    [](VELBaseUnknown* o, VELBaseUnknown* s) -> VELBaseUnknown* {
        return VELTestGreeterTie<CrowdedGreeter>::Create(o, s);
    },
    nullptr, 1);
VELFillDictionary CrowdedCounterEntry(
    CrowdedCounter::ExtensionMeta(), VELITestCounter::MetaObject(),
    [](VELBaseUnknown* o, VELBaseUnknown* s) -> VELBaseUnknown* {
        return VELTestCounterTie<CrowdedCounter>::Create(o, s);
    },
    nullptr, 1);
VELFillDictionary CrowdedWaverEntry(
    CrowdedWaver::ExtensionMeta(), VELITestWaver::MetaObject(),
    [](VELBaseUnknown* o, VELBaseUnknown* s) -> VELBaseUnknown* {
        return VELTestWaverTie<CrowdedWaver>::Create(o, s);
    },
    nullptr, 1);

// A cast whose table cannot grow, for the extension or for the forwarding object, fails
// cleanly: a null handle, nothing kept, nothing leaked; the next cast works.
TEST(Cast, HostTableThatCannotGrowFailsTheCastCleanly) {
    for (std::uint64_t point = 0;; ++point) {
        SCOPED_TRACE(testing::Message() << "storage allocation " << point + 1 << " fails");
        VELLiveObjectScope scope;
        {
            VELBaseUnknown_var crowded = NewWidget(CrowdedHost);
            ASSERT_TRUE(VELITestGreeter_var(crowded));
            ASSERT_TRUE(VELITestCounter_var(crowded));
            const std::uint64_t injected = VELAllocator::InjectedFailures();
            VELAllocator::FailStorageAfter(point, VELAllocator::FailOnce);
            const VELITestWaver_var waver(crowded);
            VELAllocator::ClearFailure();
            if (VELAllocator::InjectedFailures() == injected) {
                ASSERT_TRUE(waver);
                EXPECT_EQ(waver->Wave(), 1);
                break;
            }
            EXPECT_FALSE(waver);
            const int extensions =
                static_cast<VELHostObject*>(crowded->GetImpl(0))->ExtensionCount();
            EXPECT_EQ(extensions, point == 0 ? 2 : 3) << "an extension is kept once its slot is";
            const VELITestWaver_var again(crowded);
            ASSERT_TRUE(again);
            EXPECT_EQ(again->Wave(), 1);
        }
        EXPECT_EQ(scope.Leaked(), 0);
    }
}

// A null handle turns the call into an exception instead of a null dereference, and casting a null
// pointer gives a null handle without throwing.
TEST(Handle, CallThroughNullHandleThrows) {
    VELITestGreeter_var none;
    EXPECT_TRUE(!none);
    EXPECT_EQ(none.GetPointer(), nullptr);
    EXPECT_THROW(none->Greet(), VELNullHandleError);
    EXPECT_FALSE(VELITestGreeter_var(static_cast<VELBaseUnknown*>(nullptr)));
}

TEST(Handle, ResetSwapReleaseAndCompareLikeSmartPointers) {
    VELLiveObjectScope scope;
    VELBaseUnknown_var a = NewWidget();
    VELBaseUnknown_var b = NewWidget();
    VELBaseUnknown_var sameAsA(a);
    VELBaseUnknown* first = a.GetPointer();
    VELBaseUnknown* second = b.GetPointer();
    EXPECT_TRUE(a == sameAsA);
    EXPECT_TRUE(a != b);
    // Handles are ordered by the addresses they hold, which is what sorted containers rely on.
    EXPECT_TRUE((a < b) == (first < second));
    EXPECT_FALSE(a == nullptr);

    swap(a, b);
    EXPECT_EQ(a.GetPointer(), second);
    EXPECT_EQ(b.GetPointer(), first);

    // The released reference belongs to the caller: the object lives on until it lets go.
    VELBaseUnknown* owned = b.release();
    EXPECT_TRUE(b == nullptr);
    // This was the other handle to the first object, so from here on `owned` is all that keeps it
    // alive.
    sameAsA.reset();
    EXPECT_TRUE(sameAsA == nullptr);
    // A handle made from a bare pointer adds its own reference and drops it again, so the caller's
    // is still there to be released.
    EXPECT_STREQ(VELITestNamed_var(owned)->Name(), "widget");
    owned->Release();
    a.reset();
    EXPECT_EQ(scope.Leaked(), 0);
}

TEST(Handle, QueryInterfaceByName) {
    VELBaseUnknown_var widget = NewWidget();
    void* out = nullptr;
    ASSERT_NE(VELITestNamed::MetaObject(), nullptr);
    ASSERT_EQ(widget->QueryInterface("VELITestNamed", &out), S_OK);
    // QueryInterface already added a reference for the caller; Adopt takes it over, where an
    // ordinary handle would add another that nobody returns.
    auto named = VELITestNamed_var::Adopt(static_cast<VELITestNamed*>(out));
    EXPECT_STREQ(named->Name(), "widget");
    EXPECT_EQ(widget->QueryInterface("VELNoSuchInterface", &out), E_NOINTERFACE);
    // The variable still held the earlier pointer, so this shows that a failed query clears it.
    EXPECT_EQ(out, nullptr);
}

// The weak reference is set from the TIE, and Get must return that same pointer as a counted
// handle, not the host behind it. Once the block ends both weak references are empty, so neither
// had kept the widget alive.
TEST(WeakReference, EmptiesWhenTargetDiesAndNeverHoldsAReference) {
    VELBaseUnknown_WR weak;
    VELBaseUnknown_WR copy;
    {
        VELBaseUnknown_var widget = NewWidget();
        VELITestGreeter_var greeter(widget);
        weak = greeter.GetPointer();
        copy = weak;
        EXPECT_EQ(weak.Get().GetPointer(), static_cast<VELBaseUnknown*>(greeter.GetPointer()));
        EXPECT_EQ(VELITestGreeter_var(copy.Get())->Greet(), 1);
    }
    EXPECT_TRUE(weak.IsEmpty());
    EXPECT_FALSE(weak.Get());
    EXPECT_FALSE(copy.Get());
}

TEST(WeakReference, RetargetsAndEmptiesOnNull) {
    VELBaseUnknown_var a = NewWidget();
    VELBaseUnknown_var b = NewWidget();
    VELBaseUnknown_WR weak = a.GetPointer();
    weak = b.GetPointer();
    // The first target dies after the reference has moved on, which must not empty it.
    a = nullptr;
    EXPECT_TRUE(weak.Get().IsSameObject(b));
    weak = nullptr;
    EXPECT_TRUE(weak.IsEmpty());
}

// Several references to one host object, some dropped before it dies (the first linked, the
// last, one between): the others still reach it, and all are empty once it is gone.
TEST(WeakReference, ReferencesDroppedInAnyOrderLeaveTheOthersLinked) {
    const std::vector<std::vector<int>> dropOrders = {{0}, {3}, {1}, {0, 3}, {3, 1, 0}, {2, 1}};
    for (const std::vector<int>& dropped : dropOrders) {
        VELBaseUnknown_var widget = NewWidget();
        VELITestGreeter_var greeter(widget);
        std::vector<VELBaseUnknown_WR> weak(4);
        for (int i = 0; i < 4; ++i)
            weak[static_cast<std::size_t>(i)] =
                i % 2 ? widget.GetPointer() : static_cast<VELBaseUnknown*>(greeter.GetPointer());
        for (const int i : dropped)
            weak[static_cast<std::size_t>(i)] = nullptr;
        for (int i = 0; i < 4; ++i) {
            const bool kept = std::find(dropped.begin(), dropped.end(), i) == dropped.end();
            EXPECT_EQ(static_cast<bool>(weak[static_cast<std::size_t>(i)].Get()), kept)
                << "reference " << i;
        }
        greeter = nullptr;
        widget = nullptr;
        for (const VELBaseUnknown_WR& reference : weak)
            EXPECT_TRUE(reference.IsEmpty());
    }
}

// Every allocation of making a host object and casting it to an extension's interface fails
// once in turn: each run ends with no crash, no leak, and null where an allocation failed.
TEST(AllocationFailure, EveryAllocationOfCreationAndFirstCast) {
    // FailOnce lets the code after the failed allocation run with memory again, while
    // FailFromThenOn makes its clean-up cope without any.
    for (const auto mode : {VELAllocator::FailOnce, VELAllocator::FailFromThenOn}) {
        VELForEachFailurePoint(mode, [](VELFailureInjection& injection) {
            SCOPED_TRACE(testing::Message() << injection);
            injection.Arm();
            {
                VELBaseUnknown_var widget = NewWidget();
                // When the widget itself could not be made, this casts a null handle, which must
                // quietly give another null one.
                VELITestGreeter_var greeter(widget);
                if (widget && greeter) {
                    EXPECT_EQ(greeter->Greet(), 1);
                }
                // A cast that failed for want of memory succeeds on the next try.
                if (widget && !greeter) {
                    // In the mode that keeps failing, the retry could not succeed unless the
                    // injection is paused.
                    injection.Pause();
                    EXPECT_TRUE(VELITestGreeter_var(widget));
                    injection.Resume();
                }
            }
            // Comes after the inner block, so the handles are released with the failure still
            // armed.
            injection.Disarm();
        });
    }
}

}  // namespace
