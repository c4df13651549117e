// The undo session: steps and grouped edits, undo and redo order, redo dropped by a new record,
// the session recorder and its factories, and the host's own recorded edits.
#include "platform/host/UndoSession.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/HostEdits.h"
#include "tests/support/DiagramBuilder.h"
#include "tests/support/LiveObjects.h"

namespace {

using Log = std::vector<std::string>;

// Drives the undo session directly, through the session recorder and through the host's own edits,
// and checks what a replay does and what the history holds. The mementos here append "undo:" or
// "redo:" and their name to a shared log, so the log shows the order in which a step was replayed.
// Records between BeginEdit and EndEdit form one step, a record outside makes its own, and a new
// record drops the steps that could be redone. Further tests make storage or a replay fail and
// expect a history that is still consistent. A log must outlive the session whose mementos write
// to it.
class LogMemento final : public VELOmbUndoRedoMemento {
public:
    LogMemento(std::string name, Log* log, VELOmbUndoSession* session = nullptr)
        : VELOmbUndoRedoMemento(true), Name(std::move(name)), Entries(log), Session(session) {}

    HRESULT ApplyRedo() override { return Note("redo:"); }
    HRESULT ApplyUndo() override { return Note("undo:"); }

private:
    // Logs first and then, if it was given a session, tries to change the history from inside the
    // replay. All four calls must be refused, or the step list would change while the session
    // walks through it.
    HRESULT Note(const char* what) {
        Entries->push_back(what + Name);
        // A memento that calls back into the session must not change the history.
        if (Session) {
            VELOmbMementoId id;
            EXPECT_EQ(Session->Record(this, id), E_FAIL);
            EXPECT_EQ(Session->Undo(), E_FAIL);
            EXPECT_EQ(Session->Redo(), E_FAIL);
            EXPECT_EQ(Session->Clear(), E_FAIL);
        }
        return S_OK;
    }

    std::string Name;
    // Neither pointer is owned, so the log and the session must outlive the memento's last replay.
    Log* Entries;
    VELOmbUndoSession* Session;
};

// With gives set to false it reports S_OK but hands back null, which lets a test separate success
// from having a memento.
class LogFactory final : public VELOmbUndoRedoMementoFactory {
public:
    LogFactory(std::string name, Log* log, bool gives = true)
        : VELOmbUndoRedoMementoFactory(true), Name(std::move(name)), Entries(log), Gives(gives) {}

    const char* GetType() const override { return "LogFactory"; }
    HRESULT BuildMemento(VELOmbUndoRedoMemento*& memento) const override {
        ++Built;
        memento = Gives ? new LogMemento(Name, Entries) : nullptr;
        return S_OK;
    }

    // Counts calls, including those that hand back null. It is mutable because BuildMemento is
    // const.
    mutable int Built = 0;

private:
    std::string Name;
    Log* Entries;
    bool Gives;
};

// Records one log memento and gives up its own reference, so the session holds the last one and
// dropping the step frees the memento. A session passed as callsBack makes the memento call into
// it on replay.
void Record(VELOmbUndoSession& session, const std::string& name, Log& log,
            VELOmbUndoSession* callsBack = nullptr) {
    auto* memento = new LogMemento(name, &log, callsBack);
    ASSERT_NE(memento, nullptr);
    VELOmbMementoId id;
    EXPECT_EQ(session.Record(memento, id), S_OK);
    memento->Release();
}

// An edit that cannot be completed takes back what it recorded: the rest of its step stays,
// a step left empty goes, the counts are as before, and nothing outside an open edit is taken.
TEST(UndoSessionTest, TakeBackDropsOnlyTheOpenEditsLastRecords) {
    VELLiveObjectScope scope;
    Log log;
    {
        VELOmbUndoSession session;
        Record(session, "before", log);
        EXPECT_EQ(session.TakeBack(0), E_FAIL) << "no edit is open";

        session.BeginEdit();
        Record(session, "kept", log);
        // The record count serves as the mark to return to. "before" and "kept" make it 2, the two
        // dropped records raise it to 4, and TakeBack(mark) brings it back to 2.
        const std::uint64_t mark = session.RecordCount();
        Record(session, "dropped1", log);
        Record(session, "dropped2", log);
        // Going back to 0 would reach "before", which lies in a finished step. The call is refused
        // as a whole and takes nothing.
        EXPECT_EQ(session.TakeBack(0), E_FAIL) << "records of an earlier step";
        EXPECT_EQ(session.TakeBack(mark), S_OK);
        EXPECT_EQ(session.RecordCount(), mark);
        Record(session, "after", log);
        session.EndEdit();
        EXPECT_EQ(session.UndoStepCount(), 2);
        // Steps are numbered from 0, so step 1 is this edit, holding "kept" and "after".
        EXPECT_EQ(session.MementoCount(1), 2);

        session.BeginEdit();
        const std::uint64_t empty = session.RecordCount();
        Record(session, "alone", log);
        // Empties the open edit's step, which disappears while the edit stays open; the next
        // record starts the step anew.
        EXPECT_EQ(session.TakeBack(empty), S_OK);
        Record(session, "fresh step", log);
        session.EndEdit();
        EXPECT_EQ(session.UndoStepCount(), 3);
        EXPECT_EQ(session.MementoCount(2), 1);

        session.BeginEdit();
        Record(session, "only", log);
        // One less than the count takes back just the last record.
        EXPECT_EQ(session.TakeBack(session.RecordCount() - 1), S_OK);
        session.EndEdit();
        EXPECT_EQ(session.UndoStepCount(), 3) << "an edit that keeps nothing adds no step";

        EXPECT_EQ(session.Undo(), S_OK);
        EXPECT_EQ(session.Undo(), S_OK);
        // The first undo replays the one memento of the last step, the second the two of the step
        // before, last recorded first.
        EXPECT_EQ(log, (Log{"undo:fresh step", "undo:after", "undo:kept"}));
        EXPECT_NE(session.MementoAt(1, 1), nullptr) << "an undone step is still readable";
        // Step 1 has the places 0 and 1, and the history has the steps 0 to 2; past either end the
        // answer is null.
        EXPECT_EQ(session.MementoAt(1, 2), nullptr);
        EXPECT_EQ(session.MementoAt(3, 0), nullptr);
    }
}

TEST(UndoSessionTest, AGroupedEditIsUndoneInReverseAndRedoneInOrder) {
    VELLiveObjectScope scope;
    Log log;
    {
        VELOmbUndoSession session;
        Record(session, "alone", log);
        session.BeginEdit();
        // This memento gets the session and so tries to change the history while it is being
        // replayed.
        Record(session, "a", log, &session);
        session.BeginEdit();
        Record(session, "b", log);
        // Closes the inner edit only. The outer one stays open, so "c" still joins the same step.
        EXPECT_EQ(session.EndEdit(), S_OK);
        EXPECT_EQ(session.Undo(), E_FAIL) << "an edit is still open";
        Record(session, "c", log);
        EXPECT_EQ(session.EndEdit(), S_OK);
        // One end too many: there is no open edit left to close.
        EXPECT_EQ(session.EndEdit(), E_FAIL);
        EXPECT_EQ(session.UndoStepCount(), 2);
        EXPECT_EQ(session.MementoCount(1), 3);

        EXPECT_EQ(session.Undo(), S_OK);
        EXPECT_EQ(log, (Log{"undo:c", "undo:b", "undo:a"}));
        EXPECT_EQ(session.Redo(), S_OK);
        EXPECT_EQ(log, (Log{"undo:c", "undo:b", "undo:a", "redo:a", "redo:b", "redo:c"}));
        log.clear();
        EXPECT_EQ(session.Undo(), S_OK);
        EXPECT_EQ(session.Undo(), S_OK);
        // S_FALSE means there was nothing to undo, whereas E_FAIL above means that undoing was
        // refused.
        EXPECT_EQ(session.Undo(), S_FALSE);
        EXPECT_EQ(log, (Log{"undo:c", "undo:b", "undo:a", "undo:alone"}));
        EXPECT_EQ(session.RedoStepCount(), 2);
        EXPECT_EQ(session.UndoStepCount(), 0);
    }
    EXPECT_EQ(scope.Leaked(), 0) << "the session releases its mementos";
}

// How many steps a sequence of session operations leaves: 'r' records, '(' and ')' open and
// close an edit, 'u' undoes, 'd' redoes.
struct StepCase {
    const char* Name;
    const char* Script;
    // Both counts are taken after the whole script has run.
    int UndoSteps;
    int RedoSteps;
};

class StepCountTest : public testing::TestWithParam<StepCase> {};

TEST_P(StepCountTest, StepsFollowTheEditsAndANewRecordDropsTheRedoSteps) {
    const StepCase& c = GetParam();
    VELLiveObjectScope scope;
    Log log;
    {
        // Lives in an inner block so that it is gone before the leak check. One script ends with
        // its edit still open, and its mementos must be released as well.
        VELOmbUndoSession session;
        for (const char* op = c.Script; *op; ++op) {
            switch (*op) {
            case 'r':
                Record(session, "m", log);
                break;
            case '(':
                session.BeginEdit();
                break;
            case ')':
                session.EndEdit();
                break;
            case 'u':
                // The result is ignored on purpose of the scripts that undo or redo past the end,
                // which must leave the counts alone.
                session.Undo();
                break;
            case 'd':
                session.Redo();
                break;
            }
        }
        EXPECT_EQ(session.UndoStepCount(), c.UndoSteps);
        EXPECT_EQ(session.RedoStepCount(), c.RedoSteps);
    }
    EXPECT_EQ(scope.Leaked(), 0);
}

// In "rruud" two records and two undos leave 0 and 2, and the redo makes it 1 and 1. In
// "(rr)(r)u(r)" the undo leaves 1 and 1, then the new edit adds a step and drops the one to redo:
// 2 and 0. An empty edit records nothing, so "rru()" keeps its redo step.
INSTANTIATE_TEST_SUITE_P(Scripts, StepCountTest,
                         testing::ValuesIn(std::vector<StepCase>{
                             {"OneMementoOneStep", "rrr", 3, 0},
                             {"GroupedEdit", "(rrr)", 1, 0},
                             {"EmptyEditAddsNoStep", "r()", 1, 0},
                             {"NestedEditsMakeOneStep", "(r(rr)r)", 1, 0},
                             {"OpenEditCountsOnceItHoldsAMemento", "r(r", 2, 0},
                             {"UndoThenRedo", "rruud", 1, 1},
                             {"RecordAfterUndoDropsRedo", "rrruur", 2, 0},
                             {"EditAfterUndoDropsRedo", "(rr)(r)u(r)", 2, 0},
                             {"EmptyEditAfterUndoKeepsRedo", "rru()", 1, 1},
                             {"UndoOnEmpty", "uu", 0, 0},
                             {"RedoBeyondEnd", "rudd", 1, 0},
                         }),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(UndoSessionTest, DroppedRedoStepsAreReleased) {
    VELLiveObjectScope scope;
    Log log;
    VELOmbUndoSession session;
    Record(session, "kept", log);
    Record(session, "dropped", log);
    session.Undo();
    // Taken while the undone step still holds its memento. The new record adds one live object and
    // frees that one, so the number stays equal.
    const std::int64_t before = VELAllocator::LiveObjects();
    Record(session, "new", log);
    EXPECT_EQ(VELAllocator::LiveObjects(), before) << "one memento in, one out";
    log.clear();
    session.Undo();
    session.Undo();
    EXPECT_EQ(log, (Log{"undo:new", "undo:kept"}));
    // Clear has to release the mementos itself, since the session is still alive at the leak check
    // below.
    EXPECT_EQ(session.Clear(), S_OK);
    EXPECT_EQ(scope.Leaked(), 0);
}

struct SessionCounts {
    int Undo;
    int Redo;
    std::uint64_t Recorded;
    friend bool operator==(const SessionCounts&, const SessionCounts&) = default;
};

// Gathers the three numbers that a failed record must leave untouched, so they can be compared at
// once.
SessionCounts CountsOf(const VELOmbUndoSession& session) {
    return {session.UndoStepCount(), session.RedoStepCount(), session.RecordCount()};
}

// A record whose storage fails at any point leaves the history as it was: the step to redo
// included, the open edit's step too; the next record with storage works.
TEST(UndoSessionTest, ARecordWithoutStorageChangesNothing) {
    for (const bool inOpenEdit : {false, true}) {
        // Lets the first storage request fail, then the second, and so on. The loop has no fixed
        // end because the number of requests a record makes is not known here; it stops once a
        // record gets through.
        for (std::uint64_t point = 0;; ++point) {
            SCOPED_TRACE(testing::Message() << "open edit " << inOpenEdit << ", point " << point);
            VELLiveObjectScope scope;
            Log log;
            {
                VELOmbUndoSession session;
                Record(session, "kept", log);
                Record(session, "undone", log);
                // Leaves a step to redo, which a successful record would drop and a failed one
                // must keep.
                session.Undo();
                if (inOpenEdit) {
                    session.BeginEdit();
                    // Opens the step beforehand, so the failing record has to be added to an
                    // existing step and not to a new one. It also drops the undone step.
                    Record(session, "first of the edit", log);
                }
                const SessionCounts before = CountsOf(session);
                // Created before the failure is armed, so the failure can strike only inside
                // Record.
                auto* memento = new LogMemento("failing", &log);
                ASSERT_NE(memento, nullptr);
                VELOmbMementoId id;
                const std::uint64_t injected = VELAllocator::InjectedFailures();
                VELAllocator::FailStorageAfter(point, VELAllocator::FailOnce);
                const HRESULT rc = session.Record(memento, id);
                VELAllocator::ClearFailure();
                memento->Release();
                // The counter did not move, so the record made fewer requests than the chosen
                // point: every place where it can fail has been tried. The break leaves the loop
                // over points.
                if (VELAllocator::InjectedFailures() == injected) {
                    EXPECT_EQ(rc, S_OK);
                    break;
                }
                EXPECT_EQ(rc, E_OUTOFMEMORY);
                EXPECT_EQ(CountsOf(session), before);
                if (inOpenEdit) {
                    EXPECT_EQ(session.EndEdit(), S_OK);
                    // Step 0 is "kept" and step 1 the open edit, which must hold its first memento
                    // and no trace of the failed one.
                    EXPECT_EQ(session.MementoCount(1), 1);
                    continue;
                }
                log.clear();
                // Shows that the step to redo is not just counted but can still be replayed.
                EXPECT_EQ(session.Redo(), S_OK);
                EXPECT_EQ(log, (Log{"redo:undone"}));
            }
            EXPECT_EQ(scope.Leaked(), 0);
        }
    }
}

// Throws from the replay of one direction.
class ThrowingMemento final : public VELOmbUndoRedoMemento {
public:
    explicit ThrowingMemento(bool onUndo) : VELOmbUndoRedoMemento(true), OnUndo(onUndo) {}
    HRESULT ApplyRedo() override {
        if (!OnUndo)
            throw std::runtime_error("redo failed");
        return S_OK;
    }
    HRESULT ApplyUndo() override {
        if (OnUndo)
            throw std::runtime_error("undo failed");
        return S_OK;
    }

private:
    bool OnUndo;
};

// A replay that stops half-way leaves its step where it was and the session usable.
TEST(UndoSessionTest, AReplayThatThrowsLeavesTheStepAndTheSessionUsable) {
    VELLiveObjectScope scope;
    for (const bool onUndo : {true, false}) {
        SCOPED_TRACE(onUndo ? "undo throws" : "redo throws");
        Log log;
        VELOmbUndoSession session;
        // Puts a memento that works and one that throws into one step. Redo runs in recording
        // order, so "applied" has been replayed by the time the exception comes; undo runs in
        // reverse and meets the throwing one first.
        session.BeginEdit();
        Record(session, "applied", log);
        auto* throwing = new ThrowingMemento(onUndo);
        ASSERT_NE(throwing, nullptr);
        VELOmbMementoId id;
        EXPECT_EQ(session.Record(throwing, id), S_OK);
        throwing->Release();
        EXPECT_EQ(session.EndEdit(), S_OK);
        if (onUndo) {
            EXPECT_THROW(session.Undo(), std::runtime_error);
            EXPECT_EQ(session.UndoStepCount(), 1);
        } else {
            // With onUndo false the undo goes through, which is needed to have a step to redo.
            EXPECT_EQ(session.Undo(), S_OK);
            EXPECT_THROW(session.Redo(), std::runtime_error);
            // The step must not move over to the undo side when its redo did not finish.
            EXPECT_EQ(session.RedoStepCount(), 1);
        }
        // Not left replaying: it records, undoes and redoes again.
        log.clear();
        // In the redo case this record also drops the step that could not be replayed.
        Record(session, "after", log);
        EXPECT_EQ(session.Undo(), S_OK);
        EXPECT_EQ(session.Redo(), S_OK);
        EXPECT_EQ(log, (Log{"undo:after", "redo:after"}));
    }
    EXPECT_EQ(scope.Leaked(), 0);
}

TEST(SessionRecorderTest, FindsTheDocumentsSessionFromTheDocumentOrAnObjectInIt) {
    VELDiagramBuilder b;
    b.View();
    VELDifSymbol* symbol = b.Symbol("VELUseCase", {0, 1, 0, 1});
    Log log;
    struct Case {
        const VELBaseUnknown* Container;
        HRESULT Expected;
    };
    VELBaseUnknown_var asSymbol(static_cast<VELIDifSymbol*>(symbol));
    VELBaseUnknown_var asDocument(b.Doc());
    auto* stray = new LogMemento("stray", &log);
    // The document and a symbol in it both lead to the session; a memento that belongs to no
    // document and a null container do not.
    for (const Case& c : {Case{asDocument.GetPointer(), S_OK}, Case{asSymbol.GetPointer(), S_OK},
                          Case{stray, E_FAIL}, Case{nullptr, E_FAIL}}) {
        LogFactory factory("m", &log);
        VELOmbMementoId id;
        VELOmbSessionRecorder recorder(c.Container);
        EXPECT_EQ(recorder.RecordMemento(factory, id), c.Expected);
        // Zero builds on failure means the session is looked up before the factory is asked, so no
        // memento is made that nobody could take.
        EXPECT_EQ(factory.Built, c.Expected == S_OK ? 1 : 0);
    }
    stray->Release();
    // Two of the four containers led to the session, and each record outside an edit is a step.
    EXPECT_EQ(b.Session()->UndoStepCount(), 2);

    LogFactory none("none", &log, false);
    VELOmbMementoId id;
    // The factory returns S_OK without a memento, and the recorder must turn that into a failure.
    EXPECT_EQ(VELOmbSessionRecorder(b.Doc()).RecordMemento(none, id), E_FAIL);
    EXPECT_EQ(none.Built, 1);
    EXPECT_EQ(b.Session()->UndoStepCount(), 2) << "a factory without memento records nothing";

    VELBaseUnknown* built = nullptr;
    LogFactory base("base", &log);
    EXPECT_EQ(base.BuildOmeMemento(built), S_OK);
    ASSERT_NE(built, nullptr);
    // The base call hands the memento out under its root type, and LogMemento declares no type
    // name of its own, so the inherited one appears. The caller owns the reference and releases it
    // below.
    EXPECT_STREQ(built->IsA(), "VELOmbUndoRedoMemento");
    built->Release();
}

// The host's own edits, undone and redone exactly.
struct EditCase {
    const char* Name;
    std::function<HRESULT(VELDiagramBuilder&, VELDifSymbol*)> Edit;
};

// What an edit can change about a symbol: its place in the view's order, its box and its position.
// Coordinates are compared without tolerance, because undo has to restore the old values and not
// recompute them.
struct Snapshot {
    int Place;
    VELDifBox Box;
    VELMathPoint2D Position;
    bool operator==(const Snapshot& o) const {
        return Place == o.Place && Box == o.Box && Position.X == o.Position.X &&
               Position.Y == o.Position.Y;
    }
};

Snapshot Take(VELDifView* view, VELDifSymbol* symbol) {
    return {view->PositionOf(symbol), symbol->Box(), symbol->Position()};
}

class HostEditTest : public testing::TestWithParam<EditCase> {};

TEST_P(HostEditTest, UndoAndRedoPutTheSymbolBackExactly) {
    VELDiagramBuilder b;
    VELDifView* view = b.View();
    // The edited symbol stands between two others at place 2, counted from 1. Undoing a deletion
    // by appending it at the end would give 3 and fail.
    b.Symbol("VELUseCase", {0, 1, 0, 1});
    // The position (12, 13) is not the corner of the box, so restoring one of the two from the
    // other would be noticed.
    VELDifSymbol* symbol = b.Symbol("VELUseCase", {10, 20, 10, 20}, {.Position = {{12, 13}}});
    b.Symbol("VELUseCase", {30, 40, 30, 40});
    const Snapshot before = Take(view, symbol);

    ASSERT_EQ(GetParam().Edit(b, symbol), S_OK);
    const Snapshot after = Take(view, symbol);
    // Makes sure the edit did something; otherwise the comparisons below would hold for an edit
    // without effect.
    EXPECT_FALSE(after == before);
    ASSERT_EQ(b.Session()->UndoStepCount(), 1);

    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(b.Session()->Undo(), S_OK);
        EXPECT_TRUE(Take(view, symbol) == before);
        EXPECT_EQ(b.Session()->Redo(), S_OK);
        EXPECT_TRUE(Take(view, symbol) == after);
    }
}

// The last case wraps two host edits in BeginEdit and EndEdit, because the test expects one step
// and a single undo must take back both the deletion and the move before it.
INSTANTIATE_TEST_SUITE_P(
    Edits, HostEditTest,
    testing::ValuesIn(std::vector<EditCase>{
        {"Delete",
         [](VELDiagramBuilder&, VELDifSymbol* s) { return VELHostEdit::DeleteSymbol(s); }},
        {"Move", [](VELDiagramBuilder&, VELDifSymbol* s) { return VELHostEdit::Move(s, 5, -1); }},
        {"Reshape",
         [](VELDiagramBuilder&, VELDifSymbol* s) {
             return VELHostEdit::Reshape(s, {0, 50, 5, 6});
         }},
        {"SetGeometry",
         [](VELDiagramBuilder&, VELDifSymbol* s) {
             return VELHostEdit::SetGeometry(s, {1, 2, 3, 4}, {9, 9});
         }},
        {"DeleteAfterMoveInOneEdit",
         [](VELDiagramBuilder& b, VELDifSymbol* s) {
             b.Session()->BeginEdit();
             VELHostEdit::Move(s, 1, 1);
             const HRESULT rc = VELHostEdit::DeleteSymbol(s);
             b.Session()->EndEdit();
             return rc;
         }},
    }),
    [](const auto& info) { return std::string(info.param.Name); });

// The builder's own symbols are not undo steps, so the single undo here meets the creation. The
// pointer stays usable while the symbol is out of its view, and redo puts the same object back at
// place 2.
TEST(HostEditTest, CreationIsUndoneAndRedoneInItsView) {
    VELDiagramBuilder b;
    VELDifView* view = b.View();
    b.Symbol("VELUseCase", {0, 1, 0, 1});
    VELDifSymbol* made = VELHostEdit::CreateSymbol(*b.Doc(), view, "VELUseCase", {5, 6, 5, 6});
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(view->PositionOf(made), 2);
    b.Session()->Undo();
    EXPECT_EQ(made->GetView(), nullptr);
    EXPECT_EQ(view->SymbolCount(), 1);
    b.Session()->Redo();
    EXPECT_EQ(view->PositionOf(made), 2);
    EXPECT_EQ(VELHostEdit::CreateSymbol(*b.Doc(), nullptr, "VELUseCase", {0, 1, 0, 1}), nullptr);
    // A stray symbol is in no view, so there is nothing to delete it from.
    EXPECT_EQ(VELHostEdit::DeleteSymbol(b.Stray("VELUseCase", {0, 1, 0, 1})), E_INVALIDARG);
}

TEST(HostEditTest, AFailedMementoRecordsNothingAndChangesNothing) {
    VELDiagramBuilder b;
    VELDifView* view = b.View();
    VELDifSymbol* symbol = b.Symbol("VELUseCase", {0, 1, 0, 1});
    // Makes the creation of objects fail, so no memento comes about. The edit needs its memento
    // first and has to give up before it touches the symbol.
    VELAllocator::FailAfter(0, VELAllocator::FailFromThenOn);
    const HRESULT deleted = VELHostEdit::DeleteSymbol(symbol);
    const HRESULT moved = VELHostEdit::Move(symbol, 3, 3);
    VELAllocator::ClearFailure();
    EXPECT_EQ(deleted, E_OUTOFMEMORY);
    EXPECT_EQ(moved, E_OUTOFMEMORY);
    EXPECT_EQ(view->PositionOf(symbol), 1);
    EXPECT_EQ(symbol->Box(), (VELDifBox{0, 1, 0, 1}));
    EXPECT_EQ(b.Session()->UndoStepCount(), 0);

    // The memento is made, but the history has no room for it.
    VELAllocator::FailStorageAfter(0, VELAllocator::FailFromThenOn);
    const HRESULT unrecordedDeletion = VELHostEdit::DeleteSymbol(symbol);
    const HRESULT unrecordedMove = VELHostEdit::Move(symbol, 3, 3);
    VELDifSymbol* unrecordedCreation =
        VELHostEdit::CreateSymbol(*b.Doc(), view, "VELUseCase", {5, 6, 5, 6});
    // Cleared before the checks, so that they run with normal allocation.
    VELAllocator::ClearFailure();
    EXPECT_EQ(unrecordedDeletion, E_OUTOFMEMORY);
    EXPECT_EQ(unrecordedMove, E_OUTOFMEMORY);
    EXPECT_EQ(unrecordedCreation, nullptr);
    // The creation had a symbol to put into the view and no way to record it, so the view must be
    // back to its one symbol.
    EXPECT_EQ(view->SymbolCount(), 1);
    EXPECT_EQ(view->PositionOf(symbol), 1);
    EXPECT_EQ(symbol->Box(), (VELDifBox{0, 1, 0, 1}));
    EXPECT_EQ(b.Session()->UndoStepCount(), 0);

    VELAllocator::FailAfter(0, VELAllocator::FailFromThenOn);
    // Under the same shortage Move refuses and Drag goes ahead, from {0, 1, 0, 1} to {3, 4, 3, 4}.
    const HRESULT dragged = VELHostEdit::Drag(symbol, 3, 3);
    VELAllocator::ClearFailure();
    EXPECT_EQ(dragged, S_OK);
    EXPECT_EQ(symbol->Box(), (VELDifBox{3, 4, 3, 4})) << "a requested move happens, unrecorded";
    EXPECT_EQ(b.Session()->UndoStepCount(), 0);
}

// Positions set through the diagram model (the module moving symbols itself) belong to the
// user edit open around them; outside an edit they are no step of their own.
TEST(HostEditTest, PositionsSetInsideAnOpenEditAreUndoneWithIt) {
    VELDiagramBuilder b;
    b.View();
    VELDifSymbol* carried = b.Symbol("VELUseCase", {10, 20, 10, 20});
    VELOmbUndoSession& session = *b.Session();
    // Sets the corner to (15, 10) with no edit open. This becomes the state that the undo below
    // returns to, not the original (10, 10).
    carried->SetPosition({15, 10});
    EXPECT_EQ(session.UndoStepCount(), 0);

    session.BeginEdit();
    carried->SetPosition({25, 10});
    // The second position in the same edit: both belong to one step, and its undo must end at the
    // place before the first of them.
    carried->SetPosition({25, 30});
    session.EndEdit();
    EXPECT_EQ(carried->Box(), (VELDifBox{25, 35, 30, 40}));
    ASSERT_EQ(session.UndoStepCount(), 1);
    EXPECT_EQ(session.Undo(), S_OK);
    // The box keeps its size of 10 by 10 and returns to the corner (15, 10).
    EXPECT_EQ(carried->Box(), (VELDifBox{15, 25, 10, 20}));
    EXPECT_EQ(session.Redo(), S_OK);
    EXPECT_EQ(carried->Box(), (VELDifBox{25, 35, 30, 40}));

    // Without room for its record the position is still set, unrecorded.
    session.BeginEdit();
    VELAllocator::FailAfter(0, VELAllocator::FailFromThenOn);
    carried->SetPosition({0, 0});
    VELAllocator::ClearFailure();
    session.EndEdit();
    EXPECT_EQ(carried->Box(), (VELDifBox{0, 10, 0, 10}));
    // The edit recorded nothing, so it adds no step and the count stays at the one from before.
    EXPECT_EQ(session.UndoStepCount(), 1);
}

}  // namespace
