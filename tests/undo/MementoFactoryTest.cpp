// The three docking memento factories and their mementos, seen from the undo session's side:
// type names, ownership of the object handle, allocation failure, objects without docking.
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "platform/host/SymbolEventPublisher.h"
#include "platform/host/UndoSession.h"
#include "platform/runtime/Allocator.h"
#include "tests/support/DiagramBuilder.h"
#include "tests/undo/DockingProbe.h"
#include "undo/CreationMementoFactory.h"
#include "undo/DeletionMementoFactory.h"
#include "undo/ModificationMementoFactory.h"

namespace {

// One docking memento factory as a test parameter. Make hides the concrete class behind the base
// pointer, so one suite can run the same tests on Creation, Deletion and Modification. Type serves
// three purposes: the expected GetType() result, the text PrintTo gives in failure messages, and
// the source of the test name suffix.
struct FactoryKind {
    const char* Type;
    std::function<std::unique_ptr<VELOmbUndoRedoMementoFactory>(const VELBaseUnknown_var&)> Make;
    friend void PrintTo(const FactoryKind& kind, std::ostream* out) { *out << kind.Type; }
};

// The type string is passed separately from Factory, so NamesItsTypeAndBuildsABaseMemento compares
// GetType() with an independent spelling.
template <class Factory> FactoryKind Kind(const char* type) {
    return {type,
            [](const VELBaseUnknown_var& object) { return std::make_unique<Factory>(object); }};
}

const FactoryKind Kinds[] = {
    Kind<VELSchDockingCreationMementoFactory>("VELSchDockingCreationMementoFactory"),
    Kind<VELSchDockingDeletionMementoFactory>("VELSchDockingDeletionMementoFactory"),
    Kind<VELSchDockingModificationMementoFactory>("VELSchDockingModificationMementoFactory"),
};

class MementoFactory : public testing::TestWithParam<FactoryKind> {};

TEST_P(MementoFactory, NamesItsTypeAndBuildsABaseMemento) {
    VELDiagramBuilder b;
    b.View();
    VELDifSymbol* useCase = b.Symbol("VELUseCase", {0, 10, 0, 10});
    const auto factory = GetParam().Make(HostHandle(useCase));
    EXPECT_STREQ(factory->GetType(), GetParam().Type);

    VELOmbUndoRedoMemento* memento = nullptr;
    ASSERT_EQ(factory->BuildMemento(memento), S_OK);
    ASSERT_NE(memento, nullptr);
    // The mementos add no meta-class of their own.
    EXPECT_STREQ(memento->IsA(), "VELOmbUndoRedoMemento");
    EXPECT_EQ(memento->GetMetaObject(), VELOmbUndoRedoMemento::MetaObject());
    // BuildMemento hands its caller a reference, so each test releases the memento it received.
    memento->Release();
}

// The factory lives only for RecordMemento; the memento holds the object on its own.
TEST_P(MementoFactory, MementoKeepsTheObjectUntilItsLastRelease) {
    VELDiagramBuilder b;
    VELBaseUnknown_WR watched;
    VELOmbUndoRedoMemento* memento = nullptr;
    {
        // The inner block destroys the factory, and with it the handle it was made from, before
        // the builder is reset. If the factory lived longer, it could keep the symbol alive itself
        // and the checks below would prove nothing about the memento.
        const auto factory = GetParam().Make(HostHandle(b.Stray("VELUseCase", {})));
        ASSERT_EQ(factory->BuildMemento(memento), S_OK);
        // A weak reference observes the symbol without prolonging its life.
        watched = b.Doc()->AllSymbols()[1].GetPointer();
    }
    b.Reset();
    EXPECT_TRUE(watched.Get());
    ASSERT_NE(memento, nullptr);
    memento->Release();
    EXPECT_FALSE(watched.Get());
}

TEST_P(MementoFactory, AllocationFailureStoresNullAndGivesAFailure) {
    VELDiagramBuilder b;
    const auto factory = GetParam().Make(HostHandle(b.Stray("VELUseCase", {})));
    VELOmbUndoRedoMemento* earlier = nullptr;
    ASSERT_EQ(factory->BuildMemento(earlier), S_OK);
    const auto injected = VELAllocator::InjectedFailures();

    // Starts from a non-null pointer, so the null check below can only pass if the failing
    // BuildMemento overwrites its argument. The first memento stays reachable through earlier and
    // is released at the end.
    VELOmbUndoRedoMemento* memento = earlier;
    VELAllocator::FailAfter(0, VELAllocator::FailOnce);
    EXPECT_EQ(factory->BuildMemento(memento), E_FAIL);
    VELAllocator::ClearFailure();
    EXPECT_EQ(memento, nullptr);
    // Exactly one injected failure shows that E_FAIL came from the refused allocation.
    EXPECT_EQ(VELAllocator::InjectedFailures(), injected + 1);
    earlier->Release();
}

// So the recorder records nothing at all, rather than a step that does nothing.
TEST_P(MementoFactory, RecorderRecordsNothingWhenTheMementoCannotBeMade) {
    VELDiagramBuilder b;
    b.View();
    VELDifSymbol* useCase = b.Symbol("VELUseCase", {0, 10, 0, 10});
    const auto factory = GetParam().Make(HostHandle(useCase));
    VELOmbSessionRecorder recorder(b.Doc()->GetImpl(0));
    VELOmbMementoId id{-1, 0};

    // Armed only after the builder, factory and recorder exist, so the refused allocation falls
    // inside RecordMemento and not in the setup.
    VELAllocator::FailAfter(0, VELAllocator::FailOnce);
    EXPECT_EQ(recorder.RecordMemento(*factory, id), E_FAIL);
    VELAllocator::ClearFailure();
    EXPECT_EQ(b.Session()->RecordCount(), 0u);
    EXPECT_EQ(b.Session()->UndoStepCount(), 0);
}

// Undo and redo of an object that has no docking behaviour (a plain note, the document, no
// object at all) do nothing and still succeed.
TEST_P(MementoFactory, ObjectsWithoutDockingAreLeftAlone) {
    VELDiagramBuilder b;
    b.View();
    const VELBaseUnknown_var objects[] = {
        HostHandle(b.Symbol("VELNote", {0, 10, 0, 10})),
        HostHandle(b.Doc()),
        VELBaseUnknown_var(),
    };
    for (const VELBaseUnknown_var& object : objects) {
        VELOmbUndoRedoMemento* memento = nullptr;
        ASSERT_EQ(GetParam().Make(object)->BuildMemento(memento), S_OK);
        ASSERT_NE(memento, nullptr);
        // The count is taken after BuildMemento, so it covers just the three replays below.
        const auto published = VELSchHostEventPublisher::Instance().PublishedCount();
        EXPECT_EQ(memento->Undo(), S_OK);
        EXPECT_EQ(memento->Redo(), S_OK);
        // A second undo checks that a full undo and redo round leaves the memento usable.
        EXPECT_EQ(memento->Undo(), S_OK);
        EXPECT_EQ(VELSchHostEventPublisher::Instance().PublishedCount(), published);
        memento->Release();
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MementoFactory, testing::ValuesIn(Kinds),
                         [](const testing::TestParamInfo<FactoryKind>& info) {
                             std::string type = info.param.Type;
                             // Cuts the 13 letters of "VELSchDocking" and the 14 of
                             // "MementoFactory": the creation factory's 35 letters leave 8,
                             // "Creation". A type name without this prefix and suffix would need
                             // another rule here, since the lengths are fixed.
                             return type.substr(13, type.size() - 13 - 14);
                         });

}  // namespace
