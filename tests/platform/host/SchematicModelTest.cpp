// The host's schematic model: symbol traits, the delegate chain to the 2D and PLM components,
// and the product structure's father link and call log.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/host/DifDocument.h"
#include "platform/host/SchComponents.h"
#include "tests/support/DiagramBuilder.h"

namespace {

// Builds small diagrams and checks how their symbols answer as schematic objects. The traits given
// to a symbol decide its answers and whether a 2D and a PLM component hang behind it; the tests
// reach those through the interface handles, as a client would, and compare with the host's own
// classes. The product structure tests then attach PLM components to fathers and read back both
// the current link and the logged calls. Whether calls are logged is one static switch for all PLM
// components, so a test that turns it off must turn it on again.
struct TraitCase {
    const char* Name;
    VELSchTraits Traits;
    int VetoAfter;  // from a preset of 1
};

class TraitTest : public testing::TestWithParam<TraitCase> {};

TEST_P(TraitTest, SymbolInstanceAnswersItsTraitsAndLogsTheQuestions) {
    const TraitCase& c = GetParam();
    VELDiagramBuilder b;
    b.View();
    VELISchSymbol_var symbol(b.SchSymbol({0, 1, 0, 1}, c.Traits));
    ASSERT_TRUE(symbol);
    // Starts at 1 so that an expected 0 proves the call wrote its answer and did not leave the
    // caller's value alone.
    int veto = 1;
    symbol->GetComponentVeto(veto);
    EXPECT_EQ(veto, c.VetoAfter);
    EXPECT_EQ(symbol->IsComponentCandidate(), c.Traits.ComponentCandidate ? VELTrue : VELFalse);
    EXPECT_EQ(symbol->IsCompositeOfKindA(), c.Traits.KindA ? VELTrue : VELFalse);
    EXPECT_EQ(symbol->IsCompositeOfKindB(), c.Traits.KindB ? VELTrue : VELFalse);
    // The log must list the four questions in the order of the calls above, so reordering those
    // calls means reordering this list. The handle leads from the interface back to the host's
    // symbol, which holds the log.
    EXPECT_EQ(
        VELHandle<VELDifSymbol>(symbol)->TraitQuestions(),
        (std::vector{VELSchTraitQuestion::ComponentVeto, VELSchTraitQuestion::ComponentCandidate,
                     VELSchTraitQuestion::KindA, VELSchTraitQuestion::KindB}));
}

// Traits that a case does not name keep their defaults. Both kinds may be set at once, and each
// question is answered on its own.
INSTANTIATE_TEST_SUITE_P(Traits, TraitTest,
                         testing::ValuesIn(std::vector<TraitCase>{
                             {"Plain", {}, 0},
                             {"Candidate", {.ComponentCandidate = true}, 0},
                             {"VetoedCandidate", {.ComponentCandidate = true, .Veto = true}, 1},
                             {"KindA", {.KindA = true}, 0},
                             {"KindB", {.KindB = true}, 0},
                             {"BothKinds", {.KindA = true, .KindB = true}, 0},
                         }),
                         [](const auto& info) { return std::string(info.param.Name); });

// The log keeps the questions in the order asked, and past its size the most recent ones.
TEST(TraitTest, TheQuestionLogKeepsTheMostRecentQuestionsInOrder) {
    // Goes just below, onto and just past 32 and 64, where a log of fixed size would be likely to
    // wrap, and then well beyond.
    for (const int asked : {1, 31, 32, 33, 64, 65, 200}) {
        VELSchTraitQuestionLog log;
        std::vector<VELSchTraitQuestion> expected;
        for (int i = 0; i < asked; ++i) {
            // Gives the values 0, 3, 2, 2, 1, 0 and then repeats. No two neighbouring starting
            // points give the same list, so a log that is off by one question does not match.
            const auto question = static_cast<VELSchTraitQuestion>((i * 7 + i / 3) % 4);
            log.Note(question);
            expected.push_back(question);
        }
        // Drops the oldest questions from the expectation: one more than Kept loses just question
        // 0. A count equal to Kept loses none.
        if (asked > VELSchTraitQuestionLog::Kept)
            expected.erase(expected.begin(), expected.end() - VELSchTraitQuestionLog::Kept);
        EXPECT_EQ(log.Questions(), expected) << asked << " asked";
        log.Clear();
        EXPECT_TRUE(log.Questions().empty());
    }
}

TEST(TraitTest, OnlySchematicSymbolsAnswerTheSchematicInterfaces) {
    VELDiagramBuilder b;
    b.View();
    VELDifSymbol* useCase = b.Symbol("VELUseCase", {0, 1, 0, 1});
    VELDifSymbol* instance = b.Symbol("VELSchSymbolInstance", {0, 1, 0, 1});
    VELDifSymbol* traited =
        b.Symbol("VELUseCaseSystem", {0, 1, 0, 1}, {.Traits = VELSchTraits{.KindA = true}});
    // A handle built from an object that does not answer the interface is empty, which is how
    // these lines ask whether a symbol is schematic.
    EXPECT_FALSE(VELISchSymbol_var(useCase));
    EXPECT_FALSE(VELIDibDelegateVisu_var(useCase));
    EXPECT_TRUE(VELISchSymbol_var(instance)) << "default traits for a symbol instance";
    EXPECT_FALSE(VELISchSymbol_var(instance)->IsCompositeOfKindA());
    EXPECT_TRUE(VELISchSymbol_var(traited)->IsCompositeOfKindA());
    // The delegate interface is there, but with no 2D component behind the symbol there is no
    // object to delegate to.
    EXPECT_FALSE(VELIDibDelegateVisu_var(instance)->GetDelegatedObject());

    // Traits may also be given later, and a plain use case then answers the schematic interface
    // from that moment.
    ASSERT_EQ(useCase->SetTraits({.ComponentCandidate = true}), S_OK);
    EXPECT_TRUE(VELISchSymbol_var(useCase)->IsComponentCandidate());
}

// The chain a component symbol walks: delegate, 2D component, PLM component.
struct ChainCase {
    const char* Name;
    bool Has2D;
    // Has an effect only together with Has2D, since the PLM component is reached through the 2D
    // one.
    bool HasPLM;
};

class DelegateChainTest : public testing::TestWithParam<ChainCase> {};

TEST_P(DelegateChainTest, LeadsToThePLMComponentWithOneReferenceForTheCaller) {
    const ChainCase& c = GetParam();
    VELDiagramBuilder b;
    b.View();
    VELDifSymbol* symbol =
        b.SchSymbol({0, 1, 0, 1}, {.Has2DComponent = c.Has2D, .HasPLMComponent = c.HasPLM});
    ASSERT_NE(symbol, nullptr);
    VELBaseUnknown_var delegated = VELIDibDelegateVisu_var(symbol)->GetDelegatedObject();
    VELISch2DComponent_var component(delegated);
    ASSERT_EQ(static_cast<bool>(component), c.Has2D);
    // A chain without a 2D component ends here, even in the case that asks for a PLM component.
    if (!component)
        return;
    VELBaseUnknown* plm = nullptr;
    component->GetPLMComponent(plm);
    ASSERT_EQ(plm != nullptr, c.HasPLM);
    if (!plm)
        return;
    // The typed handle takes its own reference, so the one that GetPLMComponent gave the caller
    // can be released at once.
    VELISchPLMComponent_var typed(plm);
    plm->Release();
    ASSERT_TRUE(typed);
    // The chain must end at the very object the symbol owns, not at an equal one.
    EXPECT_EQ(VELHandle<VELSchPLMComponent>(typed).GetPointer(), symbol->GetPLMComponent());
}

INSTANTIATE_TEST_SUITE_P(Chains, DelegateChainTest,
                         testing::ValuesIn(std::vector<ChainCase>{
                             {"No2DComponent", false, false},
                             {"PLMWithout2DIsNone", false, true},
                             {"NoPLM", true, false},
                             {"Full", true, true},
                         }),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ProductStructureTest, AttachmentsKeepARealFatherAndALogOfCalls) {
    VELDiagramBuilder b;
    b.View();
    const VELSchTraits withPLM{.Has2DComponent = true, .HasPLMComponent = true};
    // GetPLMComponent on the host symbol returns a plain pointer that the tests do not release;
    // the component lives as long as its symbol keeps it.
    VELSchPLMComponent* father = b.SchSymbol({0, 10, 0, 10}, withPLM)->GetPLMComponent();
    VELSchPLMComponent* other = b.SchSymbol({0, 10, 0, 10}, withPLM)->GetPLMComponent();
    VELSchPLMComponent* child = b.SchSymbol({1, 2, 1, 2}, withPLM)->GetPLMComponent();
    ASSERT_TRUE(father && other && child);
    VELISchPLMComponent_var plm(child);

    plm->AttachToKindABFather(father);
    EXPECT_EQ(child->GetFather(), father);
    EXPECT_EQ(child->GetAttachment(), VELSchPLMOperation::AttachToKindABFather);
    // Attaches without detaching first: the second father takes the place of the first, and the
    // log gets no extra detach entry.
    plm->AttachToKindAFather(other);
    EXPECT_EQ(child->GetFather(), other) << "a new attachment replaces the father";
    plm->DetachFromFather();
    EXPECT_EQ(child->GetFather(), nullptr);
    EXPECT_FALSE(child->GetAttachment());
    // A null father leaves the component without one, yet the call is logged, with FatherGiven
    // false.
    plm->AttachToKindBFather(nullptr);
    EXPECT_EQ(child->GetFather(), nullptr);

    const std::vector<VELSchPLMCall>& calls = child->Calls();
    // Two attachments, a detachment and the attachment to null, in that order; the log keeps
    // history where GetFather shows the present state.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].Operation, VELSchPLMOperation::AttachToKindABFather);
    EXPECT_EQ(VELHandle<VELSchPLMComponent>(calls[0].Father.Get()).GetPointer(), father);
    EXPECT_EQ(calls[1].Operation, VELSchPLMOperation::AttachToKindAFather);
    EXPECT_EQ(VELHandle<VELSchPLMComponent>(calls[1].Father.Get()).GetPointer(), other);
    EXPECT_EQ(calls[2].Operation, VELSchPLMOperation::DetachFromFather);
    EXPECT_EQ(calls[3].Operation, VELSchPLMOperation::AttachToKindBFather);
    EXPECT_FALSE(calls[3].FatherGiven);
    EXPECT_TRUE(calls[0].FatherGiven);
}

TEST(ProductStructureTest, WithoutTheLogAttachmentsStillTakeEffect) {
    VELDiagramBuilder b;
    b.View();
    const VELSchTraits withPLM{.Has2DComponent = true, .HasPLMComponent = true};
    VELSchPLMComponent* father = b.SchSymbol({0, 10, 0, 10}, withPLM)->GetPLMComponent();
    VELSchPLMComponent* child = b.SchSymbol({1, 2, 1, 2}, withPLM)->GetPLMComponent();
    // Checked before logging is switched off, since an ASSERT that returned after that would leave
    // it off for later tests.
    ASSERT_TRUE(father && child);
    VELSchPLMComponent::SetLoggingCalls(false);
    VELISchPLMComponent_var(child)->AttachToKindAFather(father);
    VELSchPLMComponent::SetLoggingCalls(true);
    EXPECT_EQ(child->GetFather(), father);
    EXPECT_TRUE(child->Calls().empty());
    // Detaching is the first call after the switch is back on, so it is the one entry; the earlier
    // attachment is not added afterwards.
    VELISchPLMComponent_var(child)->DetachFromFather();
    ASSERT_EQ(child->Calls().size(), 1u) << "logging again once switched back on";
}

TEST(ProductStructureTest, FatherLinkIsWeakAndTraitChangesKeepTheComponents) {
    VELDiagramBuilder b;
    b.View();
    const VELSchTraits withPLM{.Has2DComponent = true, .HasPLMComponent = true};
    VELDifSymbol* composite = b.SchSymbol({0, 10, 0, 10}, withPLM);
    VELDifSymbol* component = b.SchSymbol({1, 2, 1, 2}, withPLM);
    VELSchPLMComponent* plm = component->GetPLMComponent();
    VELISchPLMComponent_var(plm)->AttachToKindAFather(composite->GetPLMComponent());

    // Changes one trait and repeats the two component traits, because SetTraits replaces the whole
    // set and an omitted one would take its component away.
    ASSERT_EQ(
        component->SetTraits({.KindA = true, .Has2DComponent = true, .HasPLMComponent = true}),
        S_OK);
    EXPECT_EQ(component->GetPLMComponent(), plm);
    // Leaves out HasPLMComponent, which drops the father's component while the child still points
    // to it.
    ASSERT_EQ(composite->SetTraits({.Has2DComponent = true}), S_OK);
    EXPECT_EQ(composite->GetPLMComponent(), nullptr);
    EXPECT_EQ(plm->GetFather(), nullptr) << "the father died";
    // The log holds its fathers weakly too, so it cannot keep one alive. FatherGiven tells a
    // father that has since died from a call made with null.
    EXPECT_FALSE(plm->Calls()[0].Father.Get());
    EXPECT_TRUE(plm->Calls()[0].FatherGiven);
}

}  // namespace
