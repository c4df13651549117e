/*
 * Keeps an undo history as a list of steps, each a list of counted mementos, with Done dividing
 * it: steps below Done can be undone, those from Done on can be redone. Record appends a memento
 * and discards the redo part when it opens a new step; between BeginEdit and the matching EndEdit,
 * all records share one step. Undo and Redo move Done by one step and are refused during an edit
 * or another replay. TakeBack removes the newest records of the open edit.
 */
#include "platform/host/UndoSession.h"

#include <algorithm>

namespace {

// Grows geometrically: a step recording k mementos costs O(k) moves, not O(k^2).
template <typename Vector> void ReserveRoomFor(Vector& vector, std::size_t count) {
    if (vector.capacity() >= count)
        return;
    // With capacity 4 and a count of 5 this reserves 8; from an empty vector it reserves just the
    // count.
    vector.reserve(std::max(count, 2 * vector.capacity()));
}

}  // namespace

VELOmbUndoSession::~VELOmbUndoSession() {
    for (Step& step : Steps)
        ReleaseStep(step);
}

void VELOmbUndoSession::ReleaseStep(Step& step) noexcept {
    // Take the step out first: a memento's destructor may reach the session's owner.
    Step dropped;
    dropped.swap(step);
    for (VELOmbUndoRedoMemento* memento : dropped)
        memento->Release();
}

void VELOmbUndoSession::DropRedoSteps() noexcept {
    // Goes from the newest step down to Done: with five steps and Done at 3, index 4 goes first,
    // then 3. Each is off the list before its mementos are released.
    while (Steps.size() > Done) {
        Step last;
        last.swap(Steps.back());
        Steps.pop_back();
        ReleaseStep(last);
    }
}

void VELOmbUndoSession::BeginEdit() noexcept {
    // Edits nest, and only the outermost one resets the flag, so inner edits add to the same step.
    if (EditDepth++ == 0)
        EditStepStarted = false;
}

HRESULT VELOmbUndoSession::EndEdit() {
    if (EditDepth == 0)
        return E_FAIL;
    if (--EditDepth == 0)
        EditStepStarted = false;
    return S_OK;
}

HRESULT VELOmbUndoSession::Record(VELOmbUndoRedoMemento* memento, VELOmbMementoId& id) {
    if (!memento)
        return E_INVALIDARG;
    // A new step recorded during a replay could discard or move the steps being walked through.
    if (Replaying)
        return E_FAIL;
    // Outside an edit each record is a step of its own. Inside one, the first record opens the
    // step and later ones join it.
    const bool newStep = !(EditDepth > 0 && EditStepStarted);
    // Every allocation comes before the first change, so that a failure changes nothing.
    Step fresh;
    try {
        if (newStep) {
            // Room for Done + 1 is enough, since the redo steps are dropped before the new one is
            // added.
            ReserveRoomFor(Steps, Done + 1);
            fresh.reserve(1);
        } else {
            ReserveRoomFor(Steps.back(), Steps.back().size() + 1);
        }
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    if (newStep) {
        DropRedoSteps();
        Steps.push_back(std::move(fresh));
        Done = Steps.size();
        EditStepStarted = EditDepth > 0;
    }
    memento->AddRef();
    Step& step = Steps.back();
    step.push_back(memento);
    ++Recorded;
    // Both numbers are 0-based: the second memento of the third step gets First 2 and Second 1.
    id.First = static_cast<std::int32_t>(Steps.size() - 1);
    id.Second = static_cast<std::int32_t>(step.size() - 1);
    return S_OK;
}

namespace {

// Marks a replay for its whole length, however it ends.
class ReplayMark {
public:
    explicit ReplayMark(bool& replaying) noexcept : Replaying(replaying) { Replaying = true; }
    ReplayMark(const ReplayMark&) = delete;
    ReplayMark& operator=(const ReplayMark&) = delete;
    ~ReplayMark() { Replaying = false; }

private:
    bool& Replaying;
};

}  // namespace

HRESULT VELOmbUndoSession::Undo() {
    if (Replaying || EditDepth > 0)
        return E_FAIL;
    if (Done == 0)
        return S_FALSE;
    const ReplayMark mark(Replaying);
    const Step& step = Steps[Done - 1];
    // Later changes may build on earlier ones, so undo runs backwards: three mementos run as 2, 1,
    // 0. Their results are not looked at, and the step counts as undone regardless.
    for (std::size_t i = step.size(); i-- > 0;)
        step[i]->Undo();
    --Done;
    return S_OK;
}

HRESULT VELOmbUndoSession::Redo() {
    if (Replaying || EditDepth > 0)
        return E_FAIL;
    if (Done == Steps.size())
        return S_FALSE;
    const ReplayMark mark(Replaying);
    const Step& step = Steps[Done];
    for (VELOmbUndoRedoMemento* memento : step)
        memento->Redo();
    ++Done;
    return S_OK;
}

int VELOmbUndoSession::UndoStepCount() const noexcept {
    return static_cast<int>(Done);
}

int VELOmbUndoSession::RedoStepCount() const noexcept {
    return static_cast<int>(Steps.size() - Done);
}

int VELOmbUndoSession::MementoCount(int step) const noexcept {
    // Steps waiting for redo give 0 here, although MementoAt still reaches them.
    if (step < 0 || static_cast<std::size_t>(step) >= Done)
        return 0;
    return static_cast<int>(Steps[static_cast<std::size_t>(step)].size());
}

const VELOmbUndoRedoMemento* VELOmbUndoSession::MementoAt(int step, int place) const noexcept {
    if (step < 0 || static_cast<std::size_t>(step) >= Steps.size() || place < 0)
        return nullptr;
    const Step& mementos = Steps[static_cast<std::size_t>(step)];
    return static_cast<std::size_t>(place) < mementos.size()
               ? mementos[static_cast<std::size_t>(place)]
               : nullptr;
}

HRESULT VELOmbUndoSession::TakeBack(std::uint64_t recordCount) {
    if (EditDepth == 0 || recordCount > Recorded)
        return E_FAIL;
    // recordCount is an earlier value of Recorded to go back to: with 12 recorded and 9 passed,
    // the last three mementos go.
    const std::uint64_t count = Recorded - recordCount;
    if (count == 0)
        return S_OK;
    // Only the open edit's own step can shrink; a count reaching past it is refused before
    // anything changes.
    if (!EditStepStarted || count > Steps.back().size())
        return E_FAIL;
    Step& step = Steps.back();
    Recorded = recordCount;
    // Each memento leaves the step before its release, which may reach the session's owner.
    for (std::uint64_t i = 0; i < count; ++i) {
        VELOmbUndoRedoMemento* memento = step.back();
        step.pop_back();
        memento->Release();
    }
    if (step.empty()) {
        Steps.pop_back();
        Done = Steps.size();
        // The edit itself stays open, and its next record starts a new step. Redo steps dropped
        // earlier do not come back.
        EditStepStarted = false;
    }
    return S_OK;
}

HRESULT VELOmbUndoSession::Clear() {
    if (Replaying)
        return E_FAIL;
    // An open edit ends here too, so its later EndEdit gives E_FAIL.
    EditDepth = 0;
    EditStepStarted = false;
    // With Done at 0 every step counts as a redo step, so the next call empties the whole history.
    Done = 0;
    DropRedoSteps();
    return S_OK;
}
