// The forwarding (TIE) objects: which extension object each one reaches, what the extension
// objects answer about their class, and that calls with handles leave the caller's references
// as they were.
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <string>

#include "docking/SymbolDocking.h"
#include "extensions/TieClasses.h"
#include "platform/runtime/Allocator.h"
#include "tests/extensions/ExtensionTestSupport.h"
#include "tests/support/DiagramBuilder.h"

namespace {

class ForwardingTest : public testing::Test {
protected:
    // Each test gets its own builder and thus new host objects, so the extension counts below
    // start from nothing that another test made.
    VELDiagramBuilder Builder;
};

// A state is both containee and container. The test follows each interface from its handle through
// the TIE to its extension, and shows that they share the host object but neither TIE nor data.
TEST_F(ForwardingTest, StateGetsTwoTiesOnTwoExtensionsWithSeparateData) {
    VELDifSymbol* state = Builder.Symbol("VELSMState", {0, 10, 0, 10});
    ASSERT_NE(state, nullptr);
    const VELISchSymbolDockingContainee_var containee(state);
    const VELISchSymbolDockingContainer_var container(state);
    ASSERT_TRUE(containee);
    ASSERT_TRUE(container);

    EXPECT_EQ(containee->GetMetaObject(),
              TIEVELISchSymbolDockingContaineeVELEGenericDockingContainee::MetaObject());
    EXPECT_EQ(container->GetMetaObject(),
              TIEVELISchSymbolDockingContainerVELEGenericDockingContainer::MetaObject());
    // The two interfaces are different types; bringing both to the common base lets their
    // addresses be compared.
    EXPECT_NE(static_cast<VELBaseUnknown*>(containee.GetPointer()),
              static_cast<VELBaseUnknown*>(container.GetPointer()));
    EXPECT_EQ(containee->GetImpl(0), static_cast<VELHostObject*>(state));
    EXPECT_EQ(container->GetImpl(0), static_cast<VELHostObject*>(state));

    EXPECT_EQ(state->ExtensionCount(), 2);
    VELBaseUnknown* asContainee = ExtensionOf(state, "VELEGenericDockingContainee");
    VELBaseUnknown* asContainer = ExtensionOf(state, "VELEGenericDockingContainer");
    ASSERT_NE(asContainee, nullptr);
    ASSERT_NE(asContainer, nullptr);
    EXPECT_NE(asContainee, asContainer);

    // Each extension keeps its own marks.
    containee->SetIntializedStatus();
    // The mark was set through the containee only. Were it kept on the host object, the container
    // would now report it as well.
    EXPECT_EQ(containee->IsInitialized(), VELTrue);
    EXPECT_EQ(container->IsInitialized(), VELFalse);

    // Either interface casts to the other through the host object.
    const VELISchSymbolDockingContainer_var back(containee);
    // Equal pointers mean that the cast found the container's existing TIE instead of making a
    // second one.
    EXPECT_EQ(back.GetPointer(), container.GetPointer());
}

TEST_F(ForwardingTest, ASecondCastGivesTheSameTieAndAllocatesNothing) {
    VELDifSymbol* system = Builder.Symbol("VELUseCaseSystem", {0, 10, 0, 10});
    ASSERT_NE(system, nullptr);
    const VELISchSymbolDockingContainer_var first(system);
    ASSERT_TRUE(first);

    // Taken after the first cast, which may allocate the TIE and its extension, so that only the
    // repeated casts are measured.
    const std::uint64_t allocations = VELAllocator::AllocationCount();
    const VELISchSymbolDockingContainer_var second(system);
    // Starts from the TIE and not from the host object; both ways must end at the same pointer.
    const VELISchSymbolDockingContainer_var fromTie(first.GetPointer());
    void* asked = nullptr;
    ASSERT_EQ(first->QueryInterface(IID_VELISchSymbolDockingContainer, &asked), S_OK);
    EXPECT_EQ(asked, first.GetPointer());
    // QueryInterface hands over a reference that no handle looks after, so it has to be given back
    // here.
    static_cast<VELBaseUnknown*>(asked)->Release();
    EXPECT_EQ(VELAllocator::AllocationCount(), allocations);
    EXPECT_EQ(second.GetPointer(), first.GetPointer());
    EXPECT_EQ(system->ExtensionCount(), 1);
}

TEST_F(ForwardingTest, ReferencesThroughATieCountForTheHostObject) {
    VELDifSymbol* useCase = Builder.Symbol("VELUseCase", {0, 10, 0, 10});
    ASSERT_NE(useCase, nullptr);
    // CountOf adds a reference and drops it again, so measuring changes nothing. Counts are
    // compared with this start value because the builder's side may hold references of its own.
    const std::uint32_t before = CountOf(static_cast<VELHostObject*>(useCase));
    {
        // The inner block bounds the life of the handles: the host's count goes from n to n + 1
        // with the cast, to n + 2 with the copy, and back to n after the block.
        const VELISchSymbolDockingContainee_var containee(useCase);
        ASSERT_TRUE(containee);
        EXPECT_EQ(CountOf(static_cast<VELHostObject*>(useCase)), before + 1);
        const VELISchSymbolDockingContainee_var copy(containee);
        EXPECT_EQ(CountOf(static_cast<VELHostObject*>(useCase)), before + 2);
    }
    EXPECT_EQ(CountOf(static_cast<VELHostObject*>(useCase)), before);
}

TEST_F(ForwardingTest, SetFatherLeavesTheCallersHandleAndCountAsTheyWere) {
    VELDifSymbol* system = Builder.Symbol("VELUseCaseSystem", {0, 100, 0, 100});
    VELDifSymbol* useCase = Builder.Symbol("VELUseCase", {10, 20, 10, 20});
    ASSERT_NE(system, nullptr);
    ASSERT_NE(useCase, nullptr);
    const VELISchSymbolDockingContainer_var father(system);
    const VELISchSymbolDockingContainee_var child(useCase);
    ASSERT_TRUE(father);
    ASSERT_TRUE(child);
    VELISchSymbolDockingContainer* fatherPointer = father.GetPointer();
    // The count read through the TIE is that of the host object behind it. It is taken once the
    // father handle exists, so that handle's own reference is already included.
    const std::uint32_t before = CountOf(fatherPointer);

    child->SetFather(father);

    EXPECT_EQ(father.GetPointer(), fatherPointer);
    // An unchanged count also shows that the child holds no counted reference to its father; a
    // counted link would give before + 1. Nothing here may therefore rely on the child to keep its
    // father alive.
    EXPECT_EQ(CountOf(fatherPointer), before);
    EXPECT_TRUE(child->GetFather().IsSameObject(father));
    // The handle that GetFather returned was a temporary of the line above and has left no
    // reference behind.
    EXPECT_EQ(CountOf(fatherPointer), before);

    child->SetFather(nullptr);
    EXPECT_FALSE(child->GetFather());
    EXPECT_EQ(CountOf(fatherPointer), before);
}

// Follows one child through insertion and removal. In contrast to the father link, the container's
// hold on a child is counted, and the counts show when that reference comes and goes.
TEST_F(ForwardingTest, HandlesHandedToAContainerAreCopiesForTheCall) {
    ASSERT_NE(Builder.View(), nullptr);
    VELDifSymbol* system = Builder.Symbol("VELUseCaseSystem", {0, 100, 0, 100});
    VELDifSymbol* useCase = Builder.Symbol("VELUseCase", {10, 20, 10, 20});
    ASSERT_NE(system, nullptr);
    ASSERT_NE(useCase, nullptr);
    const VELISchSymbolDockingContainer_var container(system);
    const VELBaseUnknown_var object(static_cast<VELHostObject*>(useCase));
    ASSERT_TRUE(container);
    const VELISchSymbolDockingContainee_var containee(object);  // made before counting
    // The start value includes the references of both handles, object and containee. Making the
    // containee handle any later would raise the count and be mistaken for one held by the
    // container.
    const std::uint32_t before = CountOf(object.GetPointer());

    ASSERT_EQ(container->InsertInSmallestContainer(object), S_OK);
    // The container now holds the child; the call's own copy is gone.
    EXPECT_EQ(CountOf(object.GetPointer()), before + 1);
    {
        // The block ends the list before the count is read again after the removal, so nothing the
        // list holds can show there.
        VELListValVELBaseUnknown_var children;
        container->RetrieveAllChildren(children, VELTrue);
        ASSERT_EQ(children.Size(), 1);
        // The list counts from 1, so its single element is children[1].
        EXPECT_TRUE(children[1].IsSameObject(object));
    }
    // Insertion sets the link in both directions: the container lists the child and the child
    // names the container as its father.
    EXPECT_TRUE(containee->GetFather().IsSameObject(container));

    EXPECT_EQ(container->Remove(object), S_OK);
    // Removing an object that is no longer there is answered with S_FALSE, which is not an error
    // code.
    EXPECT_EQ(container->Remove(object), S_FALSE);
    // The first removal gave back the container's one reference and the second gave back nothing;
    // a second release would leave before - 1.
    EXPECT_EQ(CountOf(object.GetPointer()), before);
    EXPECT_FALSE(containee->GetFather());
}

// One extension class with a host object that leads to it. Container picks the interface to cast
// to, and BasedOnBaseUnknown tells whether the extension counts VELBaseUnknown among its kinds.
struct IdentityRow {
    const char* Extension;
    const char* LateType;
    std::optional<VELSchTraits> Traits;  // a "VELSchSymbolInstance" with these traits
    bool Container;
    bool BasedOnBaseUnknown;
};

// Names the row in test output.
void PrintTo(const IdentityRow& row, std::ostream* out) {
    *out << row.Extension;
}

class ExtensionIdentityTest : public testing::TestWithParam<IdentityRow> {
protected:
    VELDiagramBuilder Builder;
};

TEST_P(ExtensionIdentityTest, AnswersFromItsOwnMetaClass) {
    const IdentityRow& row = GetParam();
    VELHostObject* host = nullptr;
    // The view is recognised by its type name, then a row with traits gets a schematic symbol, and
    // only the remaining rows pass LateType to the builder. For a row with traits, LateType has no
    // effect on what is built.
    if (std::string(row.LateType) == "ZULMemDIFView")
        host = Builder.View();
    else if (row.Traits)
        host = Builder.SchSymbol({0, 10, 0, 10}, *row.Traits);
    else
        host = Builder.Symbol(row.LateType, {0, 10, 0, 10});
    ASSERT_NE(host, nullptr);
    // A handle of the base type can take either interface, so the checks below need not be written
    // twice.
    VELBaseUnknown_var tie;
    if (row.Container)
        tie = VELISchSymbolDockingContainer_var(host);
    else
        tie = VELISchSymbolDockingContainee_var(host);
    ASSERT_TRUE(tie);

    // The lookup only finds an extension and makes none, so it has to follow the cast above, which
    // creates it.
    VELBaseUnknown* extension = ExtensionOf(host, row.Extension);
    ASSERT_NE(extension, nullptr);
    VELMetaClass* meta = extension->GetMetaObject();
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(extension->GetMetaObject(), meta);
    // Asking the object and searching by class name must lead to the very same meta-class object,
    // not to an equal one.
    EXPECT_EQ(meta, fct_FindMetaObject(row.Extension));
    EXPECT_EQ(extension->GetImpl(0), host);
    EXPECT_STREQ(extension->IsA(), row.Extension);
    EXPECT_NE(extension->IsAKindOf(row.Extension), 0);
    // IsAKindOf answers a number, so it is turned into a truth value before the comparison. The
    // two schematic symbol extensions expect true, the generic ones and the view's expect false.
    EXPECT_EQ(extension->IsAKindOf("VELBaseUnknown") != 0, row.BasedOnBaseUnknown);
    EXPECT_EQ(extension->IsAKindOf("VELISchSymbolDockingContainerAdapter"), 0);

    // The TIE keeps the base object's IsA, which names what its own meta-class names.
    const char* interfaceName =
        row.Container ? "VELISchSymbolDockingContainer" : "VELISchSymbolDockingContainee";
    EXPECT_STREQ(tie.GetPointer()->IsA(), interfaceName);
    // The TIE's meta-class leads on to that of the extension, so the class behind a TIE can be
    // learned even though IsA names only the interface.
    EXPECT_EQ(tie.GetPointer()->GetMetaObject()->GetExtensionMeta(), meta);
}

// The extension names also serve as test names, so each extension can have only one row here.
INSTANTIATE_TEST_SUITE_P(
    AllExtensions, ExtensionIdentityTest,
    testing::Values(
        IdentityRow{"VELEGenericDockingContainee", "VELUseCase", std::nullopt, false, false},
        IdentityRow{"VELEGenericDockingContainer", "VELUseCaseSystem", std::nullopt, true, false},
        IdentityRow{"VELESchComponentSymbolDocking", "VELSchSymbolInstance",
                    VELSchTraits{.ComponentCandidate = true}, false, true},
        IdentityRow{"VELESchCompositeSymbolDocking", "VELSchSymbolInstance",
                    VELSchTraits{.KindA = true}, true, true},
        IdentityRow{"VELESchViewDockingContainer", "ZULMemDIFView", std::nullopt, true, false}),
    [](const testing::TestParamInfo<IdentityRow>& info) { return info.param.Extension; });

}  // namespace
