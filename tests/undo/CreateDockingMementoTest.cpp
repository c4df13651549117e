// VELSchDockingServices::CreateDockingMemento: which records it makes, and when it makes none.
#include "platform/runtime/Allocator.h"
#include "tests/undo/UndoTestFixture.h"

namespace {

using Type = VELSchDockingServices::DockingMementoType;

class CreateDockingMemento : public VELUndoTest {
protected:
    void SetUp() override {
        VELUndoTest::SetUp();
        Add("system", "VELUseCaseSystem", {0, 100, 0, 100});
        UseCase = Add("a", "VELUseCase", {10, 20, 10, 20});
        DockView();
    }
    VELDifSymbol* UseCase = nullptr;
};

// Each kind is one step whose undo and redo move the use case as that kind of change does:
// a creation is withdrawn by undo, a deletion by redo, a modification only goes stale.
struct KindCase {
    const char* Name;
    Type Kind;
    const char* FatherAfterUndo;
    const char* FatherAfterRedo;
    friend void PrintTo(const KindCase& kind, std::ostream* out) { *out << kind.Name; }
};

const KindCase KindCases[] = {
    {"Creation", VELSchDockingServices::CreationMemento, "-", "system"},
    {"Deletion", VELSchDockingServices::DeletionMemento, "system", "-"},
    {"Modification", VELSchDockingServices::ModificationMemento, "system", "system"},
};

class CreateDockingMementoKinds : public CreateDockingMemento,
                                  public testing::WithParamInterface<KindCase> {};

TEST_P(CreateDockingMementoKinds, RecordsOneStepOfItsKind) {
    VELSchDockingServices::CreateDockingMemento(HostHandle(UseCase), GetParam().Kind);
    EXPECT_EQ(Session().RecordCount(), 1u);
    ASSERT_EQ(Session().UndoStepCount(), 1);
    ASSERT_EQ(Session().MementoCount(0), 1);

    ASSERT_EQ(Session().Undo(), S_OK);
    EXPECT_EQ(Probe.FatherName(UseCase), GetParam().FatherAfterUndo);
    ASSERT_EQ(Session().Redo(), S_OK);
    EXPECT_EQ(Probe.FatherName(UseCase), GetParam().FatherAfterRedo);
    EXPECT_EQ(Probe.LinkErrors(*B.Doc()), "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, CreateDockingMementoKinds, testing::ValuesIn(KindCases),
                         [](const testing::TestParamInfo<KindCase>& info) {
                             return std::string(info.param.Name);
                         });

TEST_F(CreateDockingMemento, UnknownKindsRecordNothing) {
    for (int kind : {3, -1, 1000})
        VELSchDockingServices::CreateDockingMemento(HostHandle(UseCase), static_cast<Type>(kind));
    EXPECT_EQ(Session().RecordCount(), 0u);
    EXPECT_EQ(Session().UndoStepCount(), 0);
}

// The document has no spec-object interface; a null handle has nothing at all.
TEST_F(CreateDockingMemento, ObjectsWithoutSpecObjectRecordNothing) {
    VELSchDockingServices::CreateDockingMemento(HostHandle(B.Doc()),
                                                VELSchDockingServices::CreationMemento);
    VELSchDockingServices::CreateDockingMemento(VELBaseUnknown_var(),
                                                VELSchDockingServices::DeletionMemento);
    EXPECT_EQ(Session().RecordCount(), 0u);
}

// Once its document is gone a symbol has no owning container, so there is no session to
// record in: the service must not even build a memento.
TEST_F(CreateDockingMemento, ObjectWithoutOwnerBuildsNoMemento) {
    VELBaseUnknown_var orphan(UseCase);
    B.Reset();
    const auto allocations = VELAllocator::AllocationCount();
    for (Type kind :
         {VELSchDockingServices::CreationMemento, VELSchDockingServices::DeletionMemento,
          VELSchDockingServices::ModificationMemento})
        VELSchDockingServices::CreateDockingMemento(orphan, kind);
    EXPECT_EQ(VELAllocator::AllocationCount(), allocations);
}

}  // namespace
