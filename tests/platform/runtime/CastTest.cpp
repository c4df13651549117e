// Casts, identity, reference counting and extension lifetime of host objects.
#include <gtest/gtest.h>

#include "tests/platform/runtime/TestGreeter.h"
#include "tests/support/FailureLoop.h"
#include "tests/support/LiveObjects.h"

namespace {

constexpr char GreeterName[] = "VELECastTestGreeter";
constexpr char LateType[] = "VELCastTestHost";
using Greeter = VELETestExtension<GreeterName, LateType>;

VELBaseUnknown* CreateGreeterTie(VELBaseUnknown* object, VELBaseUnknown* second) {
    return VELTestGreeterTie<Greeter>::Create(object, second);
}
VELFillDictionary GreeterEntry(Greeter::ExtensionMeta(), VELITestGreeter::MetaObject(),
                               &CreateGreeterTie, nullptr, 1);

VELBaseUnknown_var NewWidget(const char* lateType = LateType) {
    return VELBaseUnknown_var::Adopt(new VELTestWidget(lateType));
}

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

TEST(Cast, ObjectOfAnotherLateTypeGetsNoExtension) {
    VELBaseUnknown_var widget = NewWidget("VELCastTestOtherType");
    EXPECT_FALSE(VELITestGreeter_var(widget));
    EXPECT_TRUE(VELITestNamed_var(widget));
}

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
    EXPECT_EQ(VELITestGreeter_var(named).GetPointer(), greeter.GetPointer());
    EXPECT_TRUE(named.IsSameObject(greeter));
    EXPECT_TRUE(widget->IsEqual(greeter.GetPointer()));
}

TEST(Cast, SecondCastAllocatesNothingAndReusesTheExtension) {
    VELBaseUnknown_var widget = NewWidget();
    VELITestGreeter_var first(widget);
    first->Greet();
    const auto allocations = VELAllocator::AllocationCount();
    VELITestGreeter_var second(widget);
    EXPECT_EQ(VELAllocator::AllocationCount(), allocations);
    EXPECT_EQ(second.GetPointer(), first.GetPointer());
    EXPECT_EQ(second->Greet(), 2);
    EXPECT_EQ(static_cast<VELHostObject*>(widget->GetImpl(0))->ExtensionCount(), 1);
}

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
        EXPECT_EQ(widget->AddRef(), 5u);
        widget->Release();
    }
    EXPECT_EQ(widget->AddRef(), 2u);
    widget->Release();
    widget->Release();
}

TEST(Handle, CallThroughNullHandleThrows) {
    VELITestGreeter_var none;
    EXPECT_TRUE(!none);
    EXPECT_EQ(none.GetPointer(), nullptr);
    EXPECT_THROW(none->Greet(), VELNullHandleError);
    EXPECT_FALSE(VELITestGreeter_var(static_cast<VELBaseUnknown*>(nullptr)));
}

TEST(Handle, QueryInterfaceByName) {
    VELBaseUnknown_var widget = NewWidget();
    void* out = nullptr;
    ASSERT_NE(VELITestNamed::MetaObject(), nullptr);
    ASSERT_EQ(widget->QueryInterface("VELITestNamed", &out), S_OK);
    auto named = VELITestNamed_var::Adopt(static_cast<VELITestNamed*>(out));
    EXPECT_STREQ(named->Name(), "widget");
    EXPECT_EQ(widget->QueryInterface("VELNoSuchInterface", &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
}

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
    a = nullptr;
    EXPECT_TRUE(weak.Get().IsSameObject(b));
    weak = nullptr;
    EXPECT_TRUE(weak.IsEmpty());
}

// Every allocation of making a host object and casting it to an extension's interface fails
// once in turn: each run ends with no crash, no leak, and null where an allocation failed.
TEST(AllocationFailure, EveryAllocationOfCreationAndFirstCast) {
    for (const auto mode : {VELAllocator::FailOnce, VELAllocator::FailFromThenOn}) {
        VELForEachFailurePoint(mode, [](VELFailureInjection& injection) {
            SCOPED_TRACE(testing::Message() << injection);
            injection.Arm();
            {
                VELBaseUnknown_var widget = NewWidget();
                VELITestGreeter_var greeter(widget);
                if (widget && greeter) {
                    EXPECT_EQ(greeter->Greet(), 1);
                }
                // A cast that failed for want of memory succeeds on the next try.
                if (widget && !greeter) {
                    injection.Pause();
                    EXPECT_TRUE(VELITestGreeter_var(widget));
                    injection.Resume();
                }
            }
            injection.Disarm();
        });
    }
}

}  // namespace
