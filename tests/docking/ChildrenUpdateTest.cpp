// Re-collecting a container's children from the geometry of its view.
#include "DockingFixture.h"
#include "platform/runtime/Allocator.h"
#include "tests/support/FailureLoop.h"

namespace {

class ChildrenUpdateTest : public DockingFixture {};

// One child has left the box and one symbol has entered it since the last docking, so a single
// update has to release and to collect.
TEST_F(ChildrenUpdateTest, NotificationsFrameTheReDockingInOrder) {
    VELDifSymbol* s = System({0, 100, 0, 100});
    VELDifSymbol* left = UseCase({10, 20, 10, 20});
    DockAll();
    left->SetBox({200, 210, 10, 20});
    VELDifSymbol* entered = UseCase({30, 40, 30, 40});
    // Drops what the setup recorded, so that the positions used below count from the update's own
    // first notification.
    Recorder->Clear();

    EXPECT_EQ(Container(s)->UpdateChildren(), S_OK);

    EXPECT_EQ(Kinds(), (std::vector{Kind::BeginDockingUpdateChildren, Kind::ResetColoring,
                                    Kind::ResetColoring, Kind::EndDockingUpdateChildren}));
    auto containerOf = [&](int i) {
        return Host(
            static_cast<VELSchDockingUpdateChildrenNotif*>(Recorder->At(i))->GetContainer());
    };
    // The object read here is the father a symbol had before its link changed: s for the one that
    // left, null for the one that was never docked.
    auto namedBy = [&](int i) {
        return Host(static_cast<VELSchSymbolResetColoringNotif*>(Recorder->At(i))->GetObjects()[1]);
    };
    EXPECT_EQ(containerOf(0), Host(s));
    EXPECT_EQ(namedBy(1), Host(s)) << "the child that left is released first";
    EXPECT_EQ(namedBy(2), nullptr) << "entered had no father yet";
    EXPECT_EQ(containerOf(3), Host(s));
    EXPECT_EQ(FatherOf(left), Host(View));
    EXPECT_EQ(FatherOf(entered), Host(s));
}

TEST_F(ChildrenUpdateTest, ChildTouchingTheBorderIsReDockedFromTheView) {
    VELDifSymbol* s = System({0, 100, 0, 100});
    VELDifSymbol* u = UseCase({10, 20, 10, 20});
    DockAll();
    // The upper bound of 100 on the second axis equals the container's own, and containment is
    // strict, so touching counts as outside.
    u->SetBox({10, 20, 10, 100});
    Container(s)->UpdateChildren();
    EXPECT_EQ(FatherOf(u), Host(View));
    EXPECT_TRUE(Containees(Container(s)).empty());
}

TEST_F(ChildrenUpdateTest, ChildThatLeftLandsInItsNewContainer) {
    VELDifSymbol* a = System({0, 100, 0, 100});
    VELDifSymbol* b = System({200, 300, 0, 100});
    VELDifSymbol* u = UseCase({10, 20, 10, 20});
    DockAll();
    // The new box lies inside b, yet only a is updated below. The symbol that left must therefore
    // be docked by a search of the whole view, not merely handed to the view.
    u->SetBox({210, 220, 10, 20});
    Container(a)->UpdateChildren();
    EXPECT_EQ(FatherOf(u), Host(b));
}

TEST_F(ChildrenUpdateTest, SymbolInsideANestedContainerGoesToTheNestedOne) {
    VELDifSymbol* s = System({0, 100, 0, 100});
    VELDifSymbol* c = State({10, 60, 10, 60});
    DockAll();
    // Made after the docking, so it has no father yet. It lies in both boxes, and the nested one
    // is the smaller, so s must not list it directly.
    VELDifSymbol* v = UseCase({20, 30, 20, 30});
    Container(s)->UpdateChildren();
    EXPECT_EQ(FatherOf(v), Host(c));
    EXPECT_EQ(Containees(Container(s)), std::vector{Host(c)});
}

TEST_F(ChildrenUpdateTest, NewlyMovedInStateIsOnlyACandidateFather) {
    VELDifSymbol* s = System({0, 100, 0, 100});
    VELDifSymbol* state = State({200, 260, 200, 260});
    VELDifSymbol* w = UseCase({210, 220, 210, 220});
    DockAll();
    ASSERT_EQ(FatherOf(w), Host(state));
    // The host moved the state and its symbol into s without telling the docking model.
    state->SetBox({10, 70, 10, 70});
    // Both boxes now lie within s, and w also within the state. The state's area of 3600 is below
    // the 10000 of s, so it stays the right father for w even though the state itself remains
    // docked in the view.
    w->SetBox({20, 30, 20, 30});
    Container(s)->UpdateChildren();
    EXPECT_EQ(FatherOf(state), Host(View)) << "the update docks no container";
    EXPECT_TRUE(Containers(Container(s)).empty());
    EXPECT_EQ(FatherOf(w), Host(state));
}

// With nothing to release or collect, the update still succeeds and still sends its begin and end.
TEST_F(ChildrenUpdateTest, EmptyContainerOnlyFramesTheUpdate) {
    VELDifSymbol* s = System({0, 100, 0, 100});
    EXPECT_EQ(Container(s)->UpdateChildren(), S_OK);
    EXPECT_EQ(Kinds(),
              (std::vector{Kind::BeginDockingUpdateChildren, Kind::EndDockingUpdateChildren}));
}

TEST_F(ChildrenUpdateTest, ContainerInNoViewReleasesItsChildren) {
    VELDifSymbol* s = System({0, 100, 0, 100});
    VELDifSymbol* u = UseCase({10, 20, 10, 20});
    DockAll();
    // The host's delete: s leaves the view and the view's docking data.
    View->RemoveSymbol(s);
    ViewContainer()->Remove(VELBaseUnknown_var(s));
    EXPECT_EQ(Container(s)->UpdateChildren(), S_OK);
    // Nothing lies inside s any more, so u re-docks from its own view.
    EXPECT_EQ(FatherOf(u), Host(View));
}

// One way the publisher request can turn out, with the notifications that should still be heard;
// Name becomes the suffix of the test's name.
struct PublisherCase {
    const char* Name;
    VELSchHostEventPublisher::Mode Mode;
    std::vector<Kind> Published;
};

class PublisherModeTest : public ChildrenUpdateTest,
                          public testing::WithParamInterface<PublisherCase> {};

// One new symbol belongs in the nested state and one directly in s, so both kinds of link are
// checked while the publisher is missing or failing.
TEST_P(PublisherModeTest, LinksDoNotDependOnThePublisher) {
    VELDifSymbol* s = System({0, 100, 0, 100});
    VELDifSymbol* c = State({10, 60, 10, 60});
    DockAll();
    VELDifSymbol* v = UseCase({20, 30, 20, 30});
    VELDifSymbol* w = UseCase({70, 80, 70, 80});
    Recorder->Clear();
    Publisher().SetMode(GetParam().Mode);
    EXPECT_EQ(Container(s)->UpdateChildren(), S_OK);
    // Whatever publisher the update was handed must have been given back, also when it came with a
    // failure result.
    EXPECT_EQ(Publisher().HeldReferences(), 0);
    Publisher().SetMode(VELSchHostEventPublisher::Mode::On);
    EXPECT_EQ(Kinds(), GetParam().Published);
    EXPECT_EQ(FatherOf(v), Host(c));
    EXPECT_EQ(FatherOf(w), Host(s));
}

// The begin waits on a successful request, the end only on a publisher being handed out: one
// that comes with a failure result hears the end alone.
const PublisherCase PublisherCases[] = {
    {"Null", VELSchHostEventPublisher::Mode::Null, {}},
    {"Fail", VELSchHostEventPublisher::Mode::Fail, {}},
    {"FailWithPublisher",
     VELSchHostEventPublisher::Mode::FailWithPublisher,
     {Kind::EndDockingUpdateChildren}},
};

INSTANTIATE_TEST_SUITE_P(Modes, PublisherModeTest, testing::ValuesIn(PublisherCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Fails the nth runtime allocation of one update, for n = 0, 1, ... until none is left to
// fail: only notifications are skipped, the links always come out the same.
TEST_F(ChildrenUpdateTest, NotificationsThatCannotBeAllocatedAreSkipped) {
    // Each round builds its own document, so a failure in one round cannot affect the links of the
    // next.
    VELForEachFailurePoint(VELAllocator::FailOnce, [this](VELFailureInjection& injection) {
        SCOPED_TRACE(testing::Message() << injection);
        VELDifDocument* doc = VELDifDocument::Create();
        ASSERT_NE(doc, nullptr);
        VELDifView* view = doc->CreateView();
        VELDifSymbol* s = doc->CreateSymbol(view, "VELUseCaseSystem", {0, 100, 0, 100});
        VELDifSymbol* u = doc->CreateSymbol(view, "VELUseCase", {200, 210, 0, 10});
        VELSchDockingServices::InitializeDockingData(VELIDifView_var(view));
        // Docked in the view first and then moved into s without a docking call, which leaves the
        // update exactly one symbol to collect.
        u->SetBox({10, 20, 10, 20});
        VELISchSymbolDockingContainer_var k = Container(s);
        Recorder->Clear();

        // Armed only after the container interface is fetched, and disarmed before the checks, so
        // that the failing allocation falls inside UpdateChildren and not in the test's own calls.
        injection.Arm();
        EXPECT_EQ(k->UpdateChildren(), S_OK);
        const bool failed = injection.Disarm();

        EXPECT_EQ(FatherOf(u), Host(s));
        // An undisturbed update sends three notifications: begin, one colour reset and end. A
        // failed allocation costs exactly one of them, leaving two.
        EXPECT_EQ(Recorder->Count(), failed ? 2 : 3);
        Recorder->Clear();
        // The recorded notifications and this interface refer to objects of the document, so both
        // are let go before it is released.
        k = nullptr;
        doc->Release();
    });
}

}  // namespace
