// Allocation failure at every allocation of the first cast of a host object to a docking
// interface: the forwarding object, its meta-class (on its first use in the process) and the
// extension object. Each run ends in a working interface or in a null handle, never in a
// crash or a leak, and a later cast succeeds.
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

#include "docking/SymbolDocking.h"
#include "extensions/TieClasses.h"
#include "platform/runtime/Allocator.h"
#include "tests/support/DiagramBuilder.h"
#include "tests/support/FailureLoop.h"
#include "tests/support/LiveObjects.h"

namespace {

struct CastRow {
    const char* Name;
    std::function<VELHostObject*(VELDiagramBuilder&)> Make;
    bool Containee;
    bool Container;
};

// Names the row in test output.
void PrintTo(const CastRow& row, std::ostream* out) {
    *out << row.Name;
}

// Checks a handle that a cast gave: null, or an interface that reaches the host object.
template <class Handle> void ExpectNullOrWorking(const Handle& handle, VELHostObject* host) {
    if (!handle)
        return;
    EXPECT_EQ(handle->GetImpl(0), host);
    EXPECT_EQ(handle->IsInitialized(), VELFalse);
    EXPECT_NE(handle->GetMetaObject(), nullptr);
}

class FirstCastFailureTest
    : public testing::TestWithParam<std::tuple<CastRow, VELAllocator::FailureMode>> {};

TEST_P(FirstCastFailureTest, EndsInANullHandleOrAWorkingInterface) {
    const CastRow& row = std::get<0>(GetParam());
    const VELAllocator::FailureMode mode = std::get<1>(GetParam());
    const auto castOnce = [&row](VELFailureInjection& injection) {
        SCOPED_TRACE(testing::Message() << injection);
        VELDiagramBuilder builder;
        ASSERT_NE(builder.View(), nullptr);
        VELHostObject* host = row.Make(builder);
        ASSERT_NE(host, nullptr);

        injection.Arm();
        VELISchSymbolDockingContainee_var containee;
        VELISchSymbolDockingContainer_var container;
        if (row.Containee)
            containee = VELISchSymbolDockingContainee_var(host);
        if (row.Container)
            container = VELISchSymbolDockingContainer_var(host);
        const bool injected = injection.Disarm();

        if (!injected) {
            EXPECT_EQ(static_cast<bool>(containee), row.Containee);
            EXPECT_EQ(static_cast<bool>(container), row.Container);
        }
        ExpectNullOrWorking(containee, host);
        ExpectNullOrWorking(container, host);

        // With the allocator back, the cast is answered in full.
        if (row.Containee) {
            const VELISchSymbolDockingContainee_var again(host);
            EXPECT_TRUE(again);
            ExpectNullOrWorking(again, host);
        }
        if (row.Container) {
            const VELISchSymbolDockingContainer_var again(host);
            EXPECT_TRUE(again);
            ExpectNullOrWorking(again, host);
        }
    };
    // The first cast makes at most a forwarding object, its meta-class and an extension object.
    constexpr std::uint64_t bound = 32;
    const int points = VELForEachFailurePoint(mode, castOnce, bound);
    VELPrintFailurePoints((std::string("FirstCast") + row.Name).c_str(), mode, points);
}

const CastRow CastRows[] = {
    {"UseCase",
     [](VELDiagramBuilder& b) {
         return b.Symbol("VELUseCase", {0, 10, 0, 10});
     },
     true, false},
    {"UseCaseSystem",
     [](VELDiagramBuilder& b) {
         return b.Symbol("VELUseCaseSystem", {0, 10, 0, 10});
     },
     false, true},
    {"State",
     [](VELDiagramBuilder& b) {
         return b.Symbol("VELSMState", {0, 10, 0, 10});
     },
     true, true},
    {"ComponentSymbol",
     [](VELDiagramBuilder& b) {
         return b.SchSymbol({0, 10, 0, 10}, {.ComponentCandidate = true});
     },
     true, false},
    {"CompositeSymbol",
     [](VELDiagramBuilder& b) {
         return b.SchSymbol({0, 10, 0, 10}, {.KindB = true});
     },
     false, true},
    {"View", [](VELDiagramBuilder& b) { return b.View("ZULMemActivityDiagram"); }, false, true},
};

INSTANTIATE_TEST_SUITE_P(
    AllKinds, FirstCastFailureTest,
    testing::Combine(testing::ValuesIn(CastRows),
                     testing::Values(VELAllocator::FailOnce, VELAllocator::FailFromThenOn)),
    [](const testing::TestParamInfo<FirstCastFailureTest::ParamType>& info) {
        return std::string(std::get<0>(info.param).Name) +
               (std::get<1>(info.param) == VELAllocator::FailOnce ? "FailOnce" : "FromThenOn");
    });

struct CreatorRow {
    const char* Name;
    VELBaseUnknown* (*Create)(VELBaseUnknown*, VELBaseUnknown*);
    VELMetaClass* (*TieMeta)();
};

const CreatorRow CreatorRows[] = {
    {"GenericContainee", &CreateTIEVELISchSymbolDockingContaineeVELEGenericDockingContainee,
     &TIEVELISchSymbolDockingContaineeVELEGenericDockingContainee::MetaObject},
    {"GenericContainer", &CreateTIEVELISchSymbolDockingContainerVELEGenericDockingContainer,
     &TIEVELISchSymbolDockingContainerVELEGenericDockingContainer::MetaObject},
    {"ComponentSymbol", &CreateTIEVELISchSymbolDockingContaineeVELESchComponentSymbolDocking,
     &TIEVELISchSymbolDockingContaineeVELESchComponentSymbolDocking::MetaObject},
    {"CompositeSymbol", &CreateTIEVELISchSymbolDockingContainerVELESchCompositeSymbolDocking,
     &TIEVELISchSymbolDockingContainerVELESchCompositeSymbolDocking::MetaObject},
    {"View", &CreateTIEVELISchSymbolDockingContainerVELESchViewDockingContainer,
     &TIEVELISchSymbolDockingContainerVELESchViewDockingContainer::MetaObject},
};

// A creator whose own allocation fails gives null; a TIE that reached no extension object (no
// host object, or an extension that could not be allocated) deletes itself on its last Release.
TEST(CreatorTest, ATieThatReachedNoExtensionDeletesItselfOnItsLastRelease) {
    for (const CreatorRow& row : CreatorRows) {
        SCOPED_TRACE(row.Name);
        ASSERT_NE(row.TieMeta(), nullptr);
        VELDiagramBuilder builder;
        VELHostObject* host = builder.Symbol("VELUseCase", {0, 10, 0, 10});
        ASSERT_NE(host, nullptr);
        VELLiveObjectScope scope;

        VELAllocator::FailAfter(0, VELAllocator::FailOnce);
        EXPECT_EQ(row.Create(host, nullptr), nullptr);
        VELAllocator::ClearFailure();
        EXPECT_EQ(scope.Leaked(), 0);

        VELBaseUnknown* orphan = row.Create(nullptr, nullptr);
        ASSERT_NE(orphan, nullptr);
        EXPECT_EQ(orphan->GetImpl(0), orphan);
        EXPECT_EQ(orphan->Release(), 0u);
        EXPECT_EQ(scope.Leaked(), 0);

        // The TIE is let through; the extension object is not.
        VELAllocator::FailAfter(1, VELAllocator::FailOnce);
        VELBaseUnknown* failed = row.Create(host, nullptr);
        VELAllocator::ClearFailure();
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->GetImpl(0), failed);
        EXPECT_EQ(host->ExtensionCount(), 0);
        EXPECT_EQ(failed->Release(), 0u);
        EXPECT_EQ(scope.Leaked(), 0);
    }
}

}  // namespace
