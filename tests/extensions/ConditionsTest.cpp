// The two exported condition functions, and how they decide which docking interface a
// schematic symbol instance answers.
#include "extensions/Conditions.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

#include "docking/SymbolDocking.h"
#include "extensions/TieClasses.h"
#include "tests/support/DiagramBuilder.h"

namespace {

using Question = VELSchTraitQuestion;

// One case for the component condition. Expected is compared as an exact number, so the condition
// must answer 1 or 0 and not just something non-zero.
struct ComponentRow {
    const char* Name;
    bool Candidate;
    bool Veto;  // true: the veto is left as it was
    std::int32_t Expected;
};

// Names the row in test output.
void PrintTo(const ComponentRow& row, std::ostream* out) {
    *out << row.Name;
}

class ComponentConditionTest : public testing::TestWithParam<ComponentRow> {
protected:
    // The fixture is built anew for each row, so no symbol, trait or recorded question carries
    // over from one row to the next.
    VELDiagramBuilder Builder;
};

// Checks both the answer and the questions that led to it: the condition reads the two traits from
// the symbol, and the symbol records each question in the order it was asked.
TEST_P(ComponentConditionTest, HoldsForACandidateWhoseVetoWasLifted) {
    const ComponentRow& row = GetParam();
    VELDifSymbol* symbol = Builder.SchSymbol(
        {0, 10, 0, 10}, VELSchTraits{.ComponentCandidate = row.Candidate, .Veto = row.Veto});
    ASSERT_NE(symbol, nullptr);
    // Empties the record just before the call, so that the list compared below holds only what the
    // condition itself asked.
    symbol->ClearTraitQuestions();

    EXPECT_EQ(VELSchComponentSymbolDocking_Cond(static_cast<VELHostObject*>(symbol)), row.Expected);
    // Both are asked every time, the veto first.
    EXPECT_EQ(symbol->TraitQuestions(),
              (std::vector<Question>{Question::ComponentVeto, Question::ComponentCandidate}));
}

// The rows cover all four combinations of the two flags. A condition that ignored the veto would
// answer 1 for CandidateVetoKept, and one that looked at the veto alone would answer 1 for
// NoCandidateVetoLifted.
INSTANTIATE_TEST_SUITE_P(Traits, ComponentConditionTest,
                         testing::Values(ComponentRow{"CandidateVetoLifted", true, false, 1},
                                         ComponentRow{"CandidateVetoKept", true, true, 0},
                                         ComponentRow{"NoCandidateVetoLifted", false, false, 0},
                                         ComponentRow{"NoCandidateVetoKept", false, true, 0}),
                         [](const testing::TestParamInfo<ComponentRow>& info) {
                             // The name becomes part of the test's name, where GoogleTest takes
                             // only letters, digits and underscores and wants no duplicates; a new
                             // row must keep to that.
                             return info.param.Name;
                         });

struct CompositeRow {
    const char* Name;
    bool KindA;
    bool KindB;
    std::int32_t Expected;
    // The exact questions in their order. Kind B is asked only after kind A was denied, so a row
    // with KindA set lists one question and a row without it lists two.
    std::vector<Question> Asked;
};

// Names the row in test output.
void PrintTo(const CompositeRow& row, std::ostream* out) {
    *out << row.Name;
}

class CompositeConditionTest : public testing::TestWithParam<CompositeRow> {
protected:
    VELDiagramBuilder Builder;
};

// Unlike the component condition, this one stops at the first yes. BothKinds shows it: the answer
// is 1 and the record holds KindA alone, although KindB is set too.
TEST_P(CompositeConditionTest, HoldsForKindAOrKindB) {
    const CompositeRow& row = GetParam();
    VELDifSymbol* symbol =
        Builder.SchSymbol({0, 10, 0, 10}, VELSchTraits{.KindA = row.KindA, .KindB = row.KindB});
    ASSERT_NE(symbol, nullptr);
    symbol->ClearTraitQuestions();

    EXPECT_EQ(VELSchCompositeSymbolDocking_Cond(static_cast<VELHostObject*>(symbol)), row.Expected);
    // Comparing whole vectors checks number and order together, so a needless second question
    // fails the test even when the answer is right.
    EXPECT_EQ(symbol->TraitQuestions(), row.Asked);
}

INSTANTIATE_TEST_SUITE_P(
    Traits, CompositeConditionTest,
    testing::Values(CompositeRow{"KindAOnly", true, false, 1, {Question::KindA}},
                    CompositeRow{"KindBOnly", false, true, 1, {Question::KindA, Question::KindB}},
                    CompositeRow{"BothKinds", true, true, 1, {Question::KindA}},
                    CompositeRow{"Neither", false, false, 0, {Question::KindA, Question::KindB}}),
    [](const testing::TestParamInfo<CompositeRow>& info) { return info.param.Name; });

// The conditions can be handed objects that are no schematic symbol instances, and must then
// answer 0 rather than fail.
TEST(ConditionsTest, ObjectsWithoutSchematicTraitsAreNeither) {
    VELDiagramBuilder builder;
    VELDifSymbol* useCase = builder.Symbol("VELUseCase", {0, 10, 0, 10});
    VELDifView* view = builder.View();
    ASSERT_NE(useCase, nullptr);
    ASSERT_NE(view, nullptr);
    // The array holds pointers to the common base, which is the parameter type of both conditions.
    // The null at its end checks that they answer 0 without reaching through the pointer.
    VELBaseUnknown* objects[] = {static_cast<VELHostObject*>(useCase),
                                 static_cast<VELHostObject*>(view), nullptr};
    for (VELBaseUnknown* object : objects) {
        EXPECT_EQ(VELSchComponentSymbolDocking_Cond(object), 0);
        EXPECT_EQ(VELSchCompositeSymbolDocking_Cond(object), 0);
    }
}

// Ties the traits of a symbol to the forwarding class expected behind each interface. The rows
// hold functions rather than meta-class pointers, so a meta-class is asked for only while a test
// runs, not while the rows are being built.
struct InstanceRow {
    const char* Name;
    VELSchTraits Traits;
    VELMetaClass* (*ContaineeTie)();  // null: no containee interface
    VELMetaClass* (*ContainerTie)();  // null: no container interface
};

// Names the row in test output.
void PrintTo(const InstanceRow& row, std::ostream* out) {
    *out << row.Name;
}

class SymbolInstanceTest : public testing::TestWithParam<InstanceRow> {
protected:
    VELDiagramBuilder Builder;
};

// A symbol instance answers through the component or the composite entry as the conditions
// decide, object by object.
TEST_P(SymbolInstanceTest, AnswersTheInterfacesItsConditionsAllow) {
    const InstanceRow& row = GetParam();
    VELDifSymbol* symbol = Builder.SchSymbol({0, 10, 0, 10}, row.Traits);
    ASSERT_NE(symbol, nullptr);

    // Building a handle from the symbol performs the cast; where the conditions refuse the
    // interface, the handle is left null.
    const VELISchSymbolDockingContainee_var containee(symbol);
    const VELISchSymbolDockingContainer_var container(symbol);
    // These two checks must stop the test on failure: once they hold, a handle that is set has a
    // function in its row, so the calls below meet neither a null handle nor a null function.
    ASSERT_EQ(static_cast<bool>(containee), row.ContaineeTie != nullptr);
    ASSERT_EQ(static_cast<bool>(container), row.ContainerTie != nullptr);
    if (containee) {
        // The meta-class tells which forwarding class answered. A non-null handle alone would not
        // show that the component entry was taken and not the generic one.
        EXPECT_EQ(containee->GetMetaObject(), row.ContaineeTie());
    }
    if (container) {
        EXPECT_EQ(container->GetMetaObject(), row.ContainerTie());
    }
}

// KindB is tried alone and KindA beside a component candidate, so each kind leads to the composite
// class once. The last row sets both flags of the component condition and expects no interface at
// all.
INSTANTIATE_TEST_SUITE_P(
    Traits, SymbolInstanceTest,
    testing::Values(
        InstanceRow{"Component",
                    {.ComponentCandidate = true},
                    &TIEVELISchSymbolDockingContaineeVELESchComponentSymbolDocking::MetaObject,
                    nullptr},
        InstanceRow{"CompositeKindB",
                    {.KindB = true},
                    nullptr,
                    &TIEVELISchSymbolDockingContainerVELESchCompositeSymbolDocking::MetaObject},
        InstanceRow{"ComponentAndComposite",
                    {.ComponentCandidate = true, .KindA = true},
                    &TIEVELISchSymbolDockingContaineeVELESchComponentSymbolDocking::MetaObject,
                    &TIEVELISchSymbolDockingContainerVELESchCompositeSymbolDocking::MetaObject},
        InstanceRow{
            "VetoedCandidate", {.ComponentCandidate = true, .Veto = true}, nullptr, nullptr}),
    [](const testing::TestParamInfo<InstanceRow>& info) { return info.param.Name; });

}  // namespace
