// The behaviour of the symbol kinds: the view as root, the component symbol's product
// structure calls, and the composite symbol's end of move.
#include <cmath>
#include <cstddef>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#include "docking/SymbolDocking.h"
#include "extensions/TieClasses.h"
#include "platform/host/SchComponents.h"
#include "platform/host/SymbolEventPublisher.h"
#include "platform/runtime/Allocator.h"
#include "tests/extensions/ExtensionTestSupport.h"
#include "tests/support/DiagramBuilder.h"
#include "tests/support/FailureLoop.h"

namespace {

using Kind = VELSchSymbolNotif::Kind;
using Operation = VELSchPLMOperation;

// Drives views, component symbols and composite symbols through their docking interfaces and reads
// the effects from what the host keeps: the call log of a PLM component, the recorded
// notifications, and the boxes of the symbols. Component tests dock below different fathers and
// compare which product structure calls were made and in what order. Composite tests begin a move,
// translate the symbol as the host would, and only then start a recorder, so that it holds the end
// of the move alone. The event publisher is one instance shared by the tests, so their common
// fixture resets it afterwards.
VELBaseUnknown_var ObjectOf(VELHostObject* host) {
    return VELBaseUnknown_var(host);
}

// Keeps the order of the calls but drops their other fields, so one comparison covers number, kind
// and sequence. Whether a father was given has to be checked on the calls themselves.
std::vector<Operation> OperationsOf(const VELSchPLMComponent& plm) {
    std::vector<Operation> operations;
    for (const VELSchPLMCall& call : plm.Calls())
        operations.push_back(call.Operation);
    return operations;
}

class SymbolKindsTest : public testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can count on a view
    // being there.
    void SetUp() override { ASSERT_NE(Builder.View(), nullptr); }
    // The publisher outlives the test, so a mode set by one test would otherwise still hold in the
    // next.
    void TearDown() override { VELSchHostEventPublisher::Instance().Reset(); }

    VELDiagramBuilder Builder;
};

// --- diagram views ---

class ViewTest : public testing::TestWithParam<const char*> {
protected:
    VELDiagramBuilder Builder;
};

TEST_P(ViewTest, IsASuperContainerOverTheFixedSquare) {
    VELDifView* view = Builder.View(GetParam());
    ASSERT_NE(view, nullptr);
    const VELISchSymbolDockingContainer_var container(view);
    ASSERT_TRUE(container);
    EXPECT_EQ(container->GetMetaObject(),
              TIEVELISchSymbolDockingContainerVELESchViewDockingContainer::MetaObject());
    // A view does not answer the containee interface, so it cannot be docked below another
    // container.
    EXPECT_FALSE(VELISchSymbolDockingContainee_var(view));

    EXPECT_EQ(container->IsSuperContainer(), VELTrue);
    // The start values differ from the expected ones, so a value the call leaves unwritten is
    // noticed.
    double box[4] = {1.0, 2.0, 3.0, 4.0};
    EXPECT_EQ(container->GetBoundingBox(box[0], box[1], box[2], box[3]), S_OK);
    // The bounds come as low and high for one axis, then low and high for the other, each 2 to the
    // power 30 away from zero.
    EXPECT_EQ(box[0], -1073741824.0);
    EXPECT_EQ(box[1], 1073741824.0);
    EXPECT_EQ(box[2], -1073741824.0);
    EXPECT_EQ(box[3], 1073741824.0);
    // Each side is 2^30 - (-2^30) = 2^31 long, so the area is 2^62. A double holds that power of
    // two exactly, which allows an exact comparison.
    EXPECT_EQ(container->GetArea(), std::ldexp(1.0, 62));
}

INSTANTIATE_TEST_SUITE_P(AllViewTypes, ViewTest,
                         testing::Values("ZULMemDIFView", "ZULMemLocationPlanView",
                                         "ZULMemUseCaseDiagram", "ZULMemSequenceDiagram",
                                         "ZULMemStateMachineDiagram", "ZULMemActivityDiagram"));

// --- component symbols ---

enum class FatherKind { Schematic, NotSchematic, None };

// One kind of father and the PLM calls that docking below it must cause. The father's kinds choose
// the attach operation, and a schematic father without a 2D component puts a detach in front of
// it. A father of neither kind causes no attach.
struct FatherRow {
    const char* Name;
    FatherKind Father;
    // Read only when Father is Schematic; the other rows leave it empty.
    VELSchTraits Traits;  // of a schematic father
    std::vector<Operation> Calls;
    // Whether the attachment goes below the father's PLM component (else below nothing).
    bool BelowFathersPLM;
};

// Names the row in test output.
void PrintTo(const FatherRow& row, std::ostream* out) {
    *out << row.Name;
}

// Only the father differs from row to row; the component always has both a 2D and a PLM component.
class ComponentFatherTest : public testing::TestWithParam<FatherRow> {
protected:
    void SetUp() override { ASSERT_NE(Builder.View(), nullptr); }

    VELDiagramBuilder Builder;
};

TEST_P(ComponentFatherTest, SetFatherAttachesThePLMComponentAfterTheFathersKinds) {
    const FatherRow& row = GetParam();
    VELDifSymbol* component = Builder.SchSymbol(
        {10, 20, 10, 20},
        {.ComponentCandidate = true, .Has2DComponent = true, .HasPLMComponent = true});
    ASSERT_NE(component, nullptr);
    const VELISchSymbolDockingContainee_var containee(component);
    ASSERT_TRUE(containee);

    VELDifSymbol* fatherSymbol = nullptr;
    VELISchSymbolDockingContainer_var father;
    if (row.Father == FatherKind::Schematic) {
        // Made a composite to answer the container interface, then given the row's traits.
        fatherSymbol = Builder.SchSymbol({0, 100, 0, 100}, {.KindA = true});
        ASSERT_NE(fatherSymbol, nullptr);
        father = VELISchSymbolDockingContainer_var(fatherSymbol);
        // The handle taken before stays usable after the change. That is how a row with neither
        // kind can still pass a container as father.
        ASSERT_EQ(fatherSymbol->SetTraits(row.Traits), S_OK);
        // Drops the questions asked while the father was set up, so that the later comparison sees
        // those of SetFather alone.
        fatherSymbol->ClearTraitQuestions();
    } else if (row.Father == FatherKind::NotSchematic) {
        fatherSymbol = Builder.Symbol("VELUseCaseSystem", {0, 100, 0, 100});
        ASSERT_NE(fatherSymbol, nullptr);
        father = VELISchSymbolDockingContainer_var(fatherSymbol);
    }
    // An empty handle is right only in the row without a father; elsewhere it would turn the test
    // into that case unnoticed.
    ASSERT_EQ(static_cast<bool>(father), row.Father != FatherKind::None);

    // A former father that is no schematic symbol: SetFather must replace it, or empty Father
    // for a null handle, and docking there touched no product structure.
    VELSchPLMComponent* plm = component->GetPLMComponent();
    ASSERT_NE(plm, nullptr);
    // From here on the log holds only what the two SetFather calls cause.
    plm->ClearCalls();
    VELDifSymbol* former = Builder.Symbol("VELUseCaseSystem", {0, 200, 0, 200});
    ASSERT_NE(former, nullptr);
    containee->SetFather(VELISchSymbolDockingContainer_var(former));
    ASSERT_TRUE(containee->GetFather());
    // Must be empty here, or calls from docking at the former father would be taken for those of
    // the row.
    EXPECT_TRUE(plm->Calls().empty());

    containee->SetFather(father);

    if (father) {
        EXPECT_TRUE(containee->GetFather().IsSameObject(father));
    } else {
        // A null handle has to clear the former father, not leave it in place.
        EXPECT_FALSE(containee->GetFather());
    }
    EXPECT_EQ(OperationsOf(*plm), row.Calls);
    VELSchPLMComponent* fatherPLM = fatherSymbol ? fatherSymbol->GetPLMComponent() : nullptr;
    for (const VELSchPLMCall& call : plm->Calls()) {
        // Only attach calls are compared. In the row KindAWithout2D the detach is passed over and
        // the attach to kind A must come without a father.
        if (call.Operation != Operation::DetachFromFather) {
            EXPECT_EQ(call.FatherGiven, row.BelowFathersPLM);
        }
    }
    if (row.BelowFathersPLM) {
        // Checks the father that the component really ended up with, where the loop above only
        // checks that one was given.
        EXPECT_EQ(plm->GetFather(), fatherPLM);
    }
    // Kind B is asked even when kind A was answered with yes, so the expected questions are the
    // same for every schematic row.
    if (row.Father == FatherKind::Schematic) {
        // Both kinds are asked, A first, before the product structure is touched.
        EXPECT_EQ(fatherSymbol->TraitQuestions(),
                  (std::vector<VELSchTraitQuestion>{VELSchTraitQuestion::KindA,
                                                    VELSchTraitQuestion::KindB}));
    }
    // The calls go to the component being docked; the father's own PLM component is only passed
    // along.
    if (fatherPLM) {
        EXPECT_TRUE(fatherPLM->Calls().empty());
    }
}

// The 2D and PLM components of the father count separately. BothKinds2DWithoutPLM attaches without
// a detach, but below nothing; KindAWithout2D detaches first and then attaches below nothing.
INSTANTIATE_TEST_SUITE_P(
    FatherKinds, ComponentFatherTest,
    testing::Values(
        FatherRow{"BothKinds",
                  FatherKind::Schematic,
                  {.KindA = true, .KindB = true, .Has2DComponent = true, .HasPLMComponent = true},
                  {Operation::AttachToKindABFather},
                  true},
        FatherRow{"KindA",
                  FatherKind::Schematic,
                  {.KindA = true, .Has2DComponent = true, .HasPLMComponent = true},
                  {Operation::AttachToKindAFather},
                  true},
        FatherRow{"KindB",
                  FatherKind::Schematic,
                  {.KindB = true, .Has2DComponent = true, .HasPLMComponent = true},
                  {Operation::AttachToKindBFather},
                  true},
        FatherRow{"NeitherKindWith2D",
                  FatherKind::Schematic,
                  {.Has2DComponent = true, .HasPLMComponent = true},
                  {},
                  false},
        FatherRow{"BothKinds2DWithoutPLM",
                  FatherKind::Schematic,
                  {.KindA = true, .KindB = true, .Has2DComponent = true},
                  {Operation::AttachToKindABFather},
                  false},
        FatherRow{"KindAWithout2D",
                  FatherKind::Schematic,
                  {.KindA = true},
                  {Operation::DetachFromFather, Operation::AttachToKindAFather},
                  false},
        FatherRow{"NeitherKindWithout2D",
                  FatherKind::Schematic,
                  {},
                  {Operation::DetachFromFather},
                  false},
        FatherRow{"NotASchematicSymbol", FatherKind::NotSchematic, {}, {}, false},
        FatherRow{"NoFather", FatherKind::None, {}, {}, false}),
    [](const testing::TestParamInfo<FatherRow>& info) { return info.param.Name; });

// A schematic father of kind A without 2D component, outside the diagram model. It logs each
// question it is asked with the number of PLM calls the watched component had received by then.
class LoggingFather final : public VELHostImpl<VELISchSymbol, VELIDibDelegateVisu> {
public:
    // A question together with the length of the watched call log when it was asked, which fixes
    // its place among the PLM calls.
    struct Question {
        const char* Name;
        std::size_t PLMCallsBefore;
        // Compares the text of the names, because equal literals need not share an address.
        bool operator==(const Question& other) const {
            return std::string(Name) == other.Name && PLMCallsBefore == other.PLMCallsBefore;
        }
    };

    // The class name given to the base lets the object be extended as a schematic symbol. The
    // watched component may be null.
    explicit LoggingFather(const VELSchPLMComponent* watched)
        : VELHostImpl("VELSchSymbolInstance"), Watched(watched) {}
    VELBoolean IsComponentCandidate() override { return VELFalse; }
    HRESULT GetComponentVeto(int&) override { return S_OK; }
    VELBoolean IsCompositeOfKindA() override {
        Note("KindA");
        return VELTrue;
    }
    VELBoolean IsCompositeOfKindB() override {
        Note("KindB");
        return VELFalse;
    }
    // The null answer stands for a missing 2D component, and so the component is expected to
    // detach before it attaches.
    VELBaseUnknown_var GetDelegatedObject() override {
        Note("GetDelegatedObject");
        return nullptr;
    }

    std::vector<Question> Log;

private:
    // Private, so the object cannot live on the stack or be deleted directly; it ends through its
    // reference count.
    ~LoggingFather() override = default;
    // Takes the number of calls at this moment, since the log goes on growing. Without a watched
    // component the number is 0.
    void Note(const char* name) { Log.push_back({name, Watched ? Watched->Calls().size() : 0}); }

    // Only read, and not owned.
    const VELSchPLMComponent* Watched;
};

// Names the question in failure output.
void PrintTo(const LoggingFather::Question& question, std::ostream* out) {
    *out << question.Name << "@" << question.PLMCallsBefore;
}

// The father's kinds and 2D component are asked before the product structure is touched, and
// whether or not the component has a PLM component at all.
TEST_F(SymbolKindsTest, ComponentAsksTheFathersKindsBeforeAnyPLMCall) {
    for (const bool hasPLM : {true, false}) {
        SCOPED_TRACE(hasPLM ? "with PLM component" : "without PLM component");
        VELDifSymbol* component = Builder.SchSymbol(
            {10, 20, 10, 20},
            {.ComponentCandidate = true, .Has2DComponent = true, .HasPLMComponent = hasPLM});
        ASSERT_NE(component, nullptr);
        const VELISchSymbolDockingContainee_var containee(component);
        ASSERT_TRUE(containee);
        VELSchPLMComponent* plm = component->GetPLMComponent();
        ASSERT_EQ(plm != nullptr, hasPLM);

        auto* father = new LoggingFather(plm);
        ASSERT_NE(father, nullptr);
        // The handle takes over the first reference of the new object, so nothing here releases it
        // by hand.
        const VELBaseUnknown_var object =
            VELBaseUnknown_var::Adopt(static_cast<VELHostObject*>(father));
        const VELISchSymbolDockingContainer_var container(object);
        ASSERT_TRUE(container);
        // Getting the container handle can already put questions to the father; only those of
        // SetFather are to be compared.
        father->Log.clear();
        if (plm)
            plm->ClearCalls();

        containee->SetFather(container);

        EXPECT_TRUE(containee->GetFather().IsSameObject(container));
        // A 0 after each name means that no PLM call came before that question. Without a PLM
        // component the number is 0 in any case, and the check then covers only which questions
        // came and in what order.
        EXPECT_EQ(father->Log, (std::vector<LoggingFather::Question>{
                                   {"KindA", 0}, {"KindB", 0}, {"GetDelegatedObject", 0}}));
        if (!plm)
            continue;
        EXPECT_EQ(OperationsOf(*plm), (std::vector<Operation>{Operation::DetachFromFather,
                                                              Operation::AttachToKindAFather}));
        // The last call is the attach. This father has no PLM component to offer, so none may be
        // given.
        EXPECT_FALSE(plm->Calls().back().FatherGiven);
    }
}

// The composite would cause an attach for a component with a PLM component. Here there is nothing
// to attach, yet docking and leaving must still work.
TEST_F(SymbolKindsTest, ComponentWithoutPLMComponentDocksAsAPlainContainee) {
    VELDifSymbol* component =
        Builder.SchSymbol({10, 20, 10, 20}, {.ComponentCandidate = true, .Has2DComponent = true});
    VELDifSymbol* composite = Builder.SchSymbol(
        {0, 100, 0, 100}, {.KindA = true, .Has2DComponent = true, .HasPLMComponent = true});
    ASSERT_NE(component, nullptr);
    ASSERT_NE(composite, nullptr);
    const VELISchSymbolDockingContainee_var containee(component);
    const VELISchSymbolDockingContainer_var father(composite);
    ASSERT_TRUE(containee);
    ASSERT_TRUE(father);

    containee->SetFather(father);
    EXPECT_TRUE(containee->GetFather().IsSameObject(father));
    containee->RemoveFromFather();
    EXPECT_FALSE(containee->GetFather());
    // The composite does have a PLM component, and it must not be used in place of the missing
    // one.
    EXPECT_TRUE(composite->GetPLMComponent()->Calls().empty());
}

TEST_F(SymbolKindsTest, LeavingAListingFatherDetachesThePLMComponentTwice) {
    struct Leave {
        const char* Name;
        void (*Run)(VELISchSymbolDockingContainee&);
    };
    // The lambdas capture nothing and so convert to plain function pointers, which lets both ways
    // of leaving run through the same checks.
    const Leave leaves[] = {
        {"RemoveFromFather", [](VELISchSymbolDockingContainee& c) { c.RemoveFromFather(); }},
        {"OnRemove", [](VELISchSymbolDockingContainee& c) { c.OnRemove(); }},
    };
    for (const Leave& leave : leaves) {
        SCOPED_TRACE(leave.Name);
        // A builder of its own for each round, so the second way of leaving starts from a fresh
        // diagram and not from the symbols of the first.
        VELDiagramBuilder builder;
        ASSERT_NE(builder.View(), nullptr);
        VELDifSymbol* composite = builder.SchSymbol(
            {0, 100, 0, 100}, {.KindA = true, .Has2DComponent = true, .HasPLMComponent = true});
        VELDifSymbol* component = builder.SchSymbol(
            {10, 20, 10, 20},
            {.ComponentCandidate = true, .Has2DComponent = true, .HasPLMComponent = true});
        ASSERT_NE(composite, nullptr);
        ASSERT_NE(component, nullptr);
        const VELISchSymbolDockingContainer_var father(composite);
        const VELISchSymbolDockingContainee_var containee(component);
        ASSERT_TRUE(father);
        ASSERT_TRUE(containee);

        // Goes through the father, so that the father lists the component among its children. The
        // component's box of 10 to 20 lies inside the composite's 0 to 100 on both axes.
        ASSERT_EQ(father->InsertInSmallestContainer(ObjectOf(component)), S_OK);
        VELSchPLMComponent* plm = component->GetPLMComponent();
        // One attach without a detach, as the composite is of kind A and has a 2D component. The
        // log is cleared afterwards so that only the leaving is counted.
        EXPECT_EQ(OperationsOf(*plm), std::vector<Operation>{Operation::AttachToKindAFather});
        EXPECT_EQ(plm->GetFather(), composite->GetPLMComponent());
        plm->ClearCalls();

        leave.Run(*containee);

        EXPECT_FALSE(containee->GetFather());
        VELListValVELBaseUnknown_var children;
        father->RetrieveAllChildren(children, VELTrue);
        EXPECT_EQ(children.Size(), 0);
        // Exactly two detaches are expected for either way of leaving; one alone would fail.
        EXPECT_EQ(OperationsOf(*plm), (std::vector<Operation>{Operation::DetachFromFather,
                                                              Operation::DetachFromFather}));
        EXPECT_EQ(plm->GetFather(), nullptr);
    }
}

// --- composite symbols ---

class CompositeTest : public SymbolKindsTest {
protected:
    void SetUp() override {
        SymbolKindsTest::SetUp();
        // Of kind A but no component candidate, so it acts as a container only.
        Composite = Builder.SchSymbol({0, 100, 0, 100}, {.KindA = true});
        Child = Builder.Symbol("VELUseCase", {10, 20, 10, 20});
        ASSERT_NE(Composite, nullptr);
        ASSERT_NE(Child, nullptr);
        Container = VELISchSymbolDockingContainer_var(Composite);
        ASSERT_TRUE(Container);
        // Without a docked child, the checks that no child is moved would prove nothing.
        ASSERT_EQ(Container->InsertInSmallestContainer(ObjectOf(Child)), S_OK);
    }

    // Begins a move of the composite, and drags it by (3, -2) as the host does.
    void MoveCompositeBy3Minus2() {
        // Must come before the translation, because the end of the move reports the displacement
        // since this call.
        ASSERT_EQ(Container->BeginMove(), S_OK);
        Composite->Translate(3.0, -2.0);
    }

    VELDifSymbol* Composite = nullptr;
    VELDifSymbol* Child = nullptr;
    VELISchSymbolDockingContainer_var Container;
};

TEST_F(CompositeTest, EndOfMoveHandsTheDisplacementToTheHostAndMovesNoChild) {
    MoveCompositeBy3Minus2();
    ScopedRecorder recorder;

    EXPECT_EQ(Container->EndMove(VELTrue), S_OK);

    // Stops the test before the first notification is read from an empty recorder.
    ASSERT_GE(recorder->Count(), 1);
    // The cast on the next line is right only for this kind, so a different one ends the test
    // here.
    ASSERT_EQ(recorder->At(0)->GetKind(), Kind::EndDockingMove);
    const auto* notification = static_cast<VELSchEndDockingMoveNotif*>(recorder->At(0));
    EXPECT_EQ(notification->GetTranslation().GetTranslation().X, 3.0);
    EXPECT_EQ(notification->GetTranslation().GetTranslation().Y, -2.0);
    ASSERT_NE(notification->GetSymbol(), nullptr);
    EXPECT_EQ(notification->GetSymbol()->GetImpl(0), static_cast<VELHostObject*>(Composite));
    // The exact counts rule out a second end notification and the plain move notification.
    EXPECT_EQ(recorder.CountOf(Kind::EndDockingMove), 1);
    EXPECT_EQ(recorder.CountOf(Kind::DockingMove), 0);
    // UpdateChildren ran once, after the notification.
    EXPECT_EQ(recorder.CountOf(Kind::BeginDockingUpdateChildren), 1);
    EXPECT_EQ(recorder.CountOf(Kind::EndDockingUpdateChildren), 1);

    // Counts position changes, and so also catches a child that was moved and put back, which its
    // box alone would not show.
    EXPECT_EQ(Child->SetPositionCount(), 0);
    EXPECT_EQ(Child->Box(), (VELDifBox{10, 20, 10, 20}));
    EXPECT_TRUE(VELISchSymbolDockingContainee_var(Child)->GetFather().IsSameObject(Container));
}

// Unlike a plain container, neither end of move refreshes stale docking data first.
TEST_F(CompositeTest, EndOfMoveWithoutUpdateOnlyPublishes) {
    MoveCompositeBy3Minus2();
    // Makes the docking data stale on purpose; a refresh would then appear among the recorded
    // notifications.
    Container->InvalidDockingData();
    ScopedRecorder recorder;

    EXPECT_EQ(Container->EndMove(VELFalse), S_OK);
    // The overload with two numbers takes the displacement from the caller instead of from the
    // begun move.
    EXPECT_EQ(Container->EndMove(1.0f, 1.0f), S_OK);

    // Two end notifications, one per call, and nothing else, so neither call started an update of
    // the children.
    EXPECT_EQ(recorder->Kinds(), (std::vector<Kind>{Kind::EndDockingMove, Kind::EndDockingMove}));
    EXPECT_EQ(Child->SetPositionCount(), 0);
}

TEST_F(CompositeTest, EndMoveByADisplacementPublishesItAsGiven) {
    ScopedRecorder recorder;
    // No move was begun, as this overload does not need one. Both values are exact in float and in
    // double, so they survive the widening and can be compared exactly.
    EXPECT_EQ(Container->EndMove(0.5f, -7.25f), S_OK);
    ASSERT_EQ(recorder->Kinds(), std::vector<Kind>{Kind::EndDockingMove});
    const auto* notification = static_cast<VELSchEndDockingMoveNotif*>(recorder->At(0));
    EXPECT_EQ(notification->GetTranslation().GetTranslation().X, 0.5);
    EXPECT_EQ(notification->GetTranslation().GetTranslation().Y, -7.25);
    EXPECT_EQ(Child->SetPositionCount(), 0);
}

// A container ending its move hands its displacement to a docked composite, which publishes
// it and carries its own children no further. Only a composite that is a component too can be
// docked below the view.
TEST_F(SymbolKindsTest, CompositeDockedInAContainerStopsTheMoveAtItsChildren) {
    VELDifSymbol* system = Builder.Symbol("VELUseCaseSystem", {-50, 200, -50, 200});
    // Both traits are needed: the composite is a child of the outer container and the father of
    // the use case at once.
    VELDifSymbol* composite =
        Builder.SchSymbol({0, 100, 0, 100}, {.ComponentCandidate = true, .KindA = true});
    VELDifSymbol* child = Builder.Symbol("VELUseCase", {10, 20, 10, 20});
    ASSERT_NE(system, nullptr);
    ASSERT_NE(composite, nullptr);
    ASSERT_NE(child, nullptr);
    const VELISchSymbolDockingContainer_var root(Builder.Doc()->ViewAt(1));
    ASSERT_TRUE(root);
    // Inserted from the outside in, so that each symbol finds its father already docked. The boxes
    // nest: -50 to 200 around 0 to 100 around 10 to 20.
    for (VELDifSymbol* symbol : {system, composite, child}) {
        ASSERT_EQ(root->InsertInSmallestContainer(ObjectOf(symbol)), S_OK);
    }
    const VELISchSymbolDockingContainer_var outer(system);
    ASSERT_TRUE(outer);
    // Confirms the chain before the move, since the result means nothing if the composite or its
    // child was docked elsewhere.
    ASSERT_TRUE(VELISchSymbolDockingContainee_var(composite)->GetFather().IsSameObject(outer));
    ASSERT_TRUE(VELISchSymbolDockingContainee_var(child)->GetFather().IsSameObject(
        VELISchSymbolDockingContainer_var(composite)));
    // Only the outer container begins a move; the composite gets its displacement from there.
    ASSERT_EQ(outer->BeginMove(), S_OK);
    system->Translate(3.0, -2.0);
    ScopedRecorder recorder;

    EXPECT_EQ(outer->EndMove(VELFalse), S_OK);

    // First the outer container's move, then the composite's end of move. A notification for the
    // child would make the list longer.
    EXPECT_EQ(recorder->Kinds(), (std::vector<Kind>{Kind::DockingMove, Kind::EndDockingMove}));
    const auto* end = static_cast<VELSchEndDockingMoveNotif*>(recorder->At(1));
    ASSERT_NE(end->GetSymbol(), nullptr);
    EXPECT_EQ(end->GetSymbol()->GetImpl(0), static_cast<VELHostObject*>(composite));
    EXPECT_EQ(end->GetTranslation().GetTranslation().X, 3.0);
    EXPECT_EQ(end->GetTranslation().GetTranslation().Y, -2.0);
    // The box is low and high in X, then in Y: 0 and 100 plus 3 give 3 and 103, and 0 and 100
    // minus 2 give -2 and 98.
    EXPECT_EQ(composite->Box(), (VELDifBox{3, 103, -2, 98}));
    EXPECT_EQ(child->SetPositionCount(), 0);
    // The child stays where it was although its father moved; carrying it along is left to the
    // host.
    EXPECT_EQ(child->Box(), (VELDifBox{10, 20, 10, 20}));
}

// One mode in which the publisher cannot be used as normal, with the name it has in the test
// output.
struct PublisherRow {
    const char* Name;
    VELSchHostEventPublisher::Mode Mode;
};

// Names the row in test output.
void PrintTo(const PublisherRow& row, std::ostream* out) {
    *out << row.Name;
}

// Adds the parameter through the interface class alone, because CompositeTest already derives from
// testing::Test and TestWithParam would bring in a second copy of that base.
class CompositePublisherTest : public CompositeTest,
                               public testing::WithParamInterface<PublisherRow> {};

TEST_P(CompositePublisherTest, WithoutPublisherEndMoveSucceedsAndPublishesNothing) {
    VELSchHostEventPublisher& publisher = VELSchHostEventPublisher::Instance();
    // The count belongs to the shared publisher and may include notifications from the setup, so
    // only its change is checked.
    const std::uint64_t published = publisher.PublishedCount();
    publisher.SetMode(GetParam().Mode);

    // Having no publisher is no failure of the move, unlike a notification that cannot be
    // allocated.
    EXPECT_EQ(Container->EndMove(3.0f, -2.0f), S_OK);

    EXPECT_EQ(publisher.PublishedCount(), published);
    // However the publisher was refused, the call must not keep a reference to it.
    EXPECT_EQ(publisher.HeldReferences(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, CompositePublisherTest,
    testing::Values(PublisherRow{"Null", VELSchHostEventPublisher::Mode::Null},
                    PublisherRow{"Fail", VELSchHostEventPublisher::Mode::Fail},
                    PublisherRow{"FailWithPublisher",
                                 VELSchHostEventPublisher::Mode::FailWithPublisher}),
    [](const testing::TestParamInfo<PublisherRow>& info) { return info.param.Name; });

// The host would never learn of the move, so the end of move must not report success.
TEST_F(CompositeTest, EndMoveFailsWhenItsNotificationCannotBeAllocated) {
    // One recorder serves all rounds, so each round has to clear it when it ends.
    ScopedRecorder recorder;
    constexpr std::uint64_t bound = 16;
    // Covers a single failed allocation as well as a shortage that lasts, where later allocations
    // fail too.
    for (const auto mode : {VELAllocator::FailOnce, VELAllocator::FailFromThenOn}) {
        VELForEachFailurePoint(
            mode,
            [&](VELFailureInjection& injection) {
                SCOPED_TRACE(testing::Message() << injection);
                // Armed directly before the call, so that only allocations made by the end of move
                // can fail.
                injection.Arm();
                const HRESULT rc = Container->EndMove(3.0f, -2.0f);
                // Disarmed before the checks, which may allocate themselves. The answer tells
                // whether a failure struck during the call; if none did, the move must succeed and
                // publish once.
                if (injection.Disarm()) {
                    EXPECT_EQ(rc, E_FAIL);
                    EXPECT_EQ(recorder->Count(), 0);
                } else {
                    EXPECT_EQ(rc, S_OK);
                    EXPECT_EQ(recorder.CountOf(Kind::EndDockingMove), 1);
                }
                // Otherwise a notification from this round would be counted in the next.
                recorder->Clear();
            },
            bound);
    }
    EXPECT_EQ(VELSchHostEventPublisher::Instance().HeldReferences(), 0);
}

TEST_F(CompositeTest, EndOfMoveReportsTheLostNotificationYetUpdatesTheChildren) {
    MoveCompositeBy3Minus2();
    ScopedRecorder recorder;
    // Zero allocations may pass first, so the very next one fails, and only that one. The update
    // of the children that follows can allocate again.
    VELAllocator::FailAfter(0, VELAllocator::FailOnce);
    const HRESULT rc = Container->EndMove(VELTrue);
    // Taken back before the checks, so that a failure that was not used up cannot strike there.
    VELAllocator::ClearFailure();

    // The later update succeeds, but it must not cover up the earlier failure in the result.
    EXPECT_EQ(rc, E_FAIL);
    EXPECT_EQ(recorder.CountOf(Kind::EndDockingMove), 0);
    // The children are updated even though the notification was lost, so their docking data does
    // not depend on it.
    EXPECT_EQ(recorder.CountOf(Kind::BeginDockingUpdateChildren), 1);
    EXPECT_EQ(recorder.CountOf(Kind::EndDockingUpdateChildren), 1);
}

// A symbol instance that is no diagram symbol: only the schematic traits, of kind A.
class BareSymbolInstance final : public VELHostImpl<VELISchSymbol> {
public:
    // The name makes the runtime extend this object like a symbol instance, although it implements
    // the schematic traits only.
    BareSymbolInstance() : VELHostImpl("VELSchSymbolInstance") {}
    VELBoolean IsComponentCandidate() override { return VELFalse; }
    HRESULT GetComponentVeto(int&) override { return S_OK; }
    // Kind A alone is enough for the composite extension to answer the container interface.
    VELBoolean IsCompositeOfKindA() override { return VELTrue; }
    VELBoolean IsCompositeOfKindB() override { return VELFalse; }

private:
    ~BareSymbolInstance() override = default;
};

TEST_F(SymbolKindsTest, CompositeThatIsNoDiagramSymbolEndsNoMoveAndPublishesNothing) {
    auto* bare = new BareSymbolInstance;
    ASSERT_NE(bare, nullptr);
    const VELBaseUnknown_var object = VELBaseUnknown_var::Adopt(static_cast<VELHostObject*>(bare));
    const VELISchSymbolDockingContainer_var container(object);
    ASSERT_TRUE(container);
    // Makes sure that the composite extension is the one being tested, as other extensions answer
    // the same interface.
    ASSERT_EQ(container->GetMetaObject(),
              TIEVELISchSymbolDockingContainerVELESchCompositeSymbolDocking::MetaObject());
    ScopedRecorder recorder;

    // This overload needs the displacement of a begun move, which an object that is no diagram
    // symbol does not have. S_FALSE says that nothing was done, without reporting an error.
    EXPECT_EQ(container->EndMove(VELTrue), S_FALSE);
    // Here the displacement is given, so the call succeeds, but there is still no diagram symbol
    // to name in a notification.
    EXPECT_EQ(container->EndMove(3.0f, -2.0f), S_OK);

    EXPECT_EQ(recorder->Count(), 0);
    // Neither call may keep a reference to the publisher, even though nothing was sent.
    EXPECT_EQ(VELSchHostEventPublisher::Instance().HeldReferences(), 0);
}

}  // namespace
