// VELOmbUndoSession: the undo session of one document (VELDifDocument::GetUndoSession).
//
// The host opens a user edit with BeginEdit and closes it with EndEdit; every memento recorded
// in between (by the host's own edits, HostEdits.h, or by the docking module through
// VELOmbSessionRecorder) forms one step. Without an open edit, each recorded memento is a step
// of its own. Edits nest: only the outermost EndEdit closes the step; an edit that recorded
// nothing adds no step.
//
// Undo runs the last step's mementos in reverse order (VELOmbUndoRedoMemento::Undo), Redo the
// next undone step's in recording order. Recording after an undo drops every step that could
// have been redone. A step is never changed once recorded. While a step is being undone or
// redone the session records nothing (Record gives E_FAIL) and Undo / Redo give E_FAIL, so a
// memento that calls back into the host cannot corrupt the history. Undo and redo ignore the
// mementos' results.
//
//   VELOmbUndoSession& session = doc->GetUndoSession();
//   session.BeginEdit();
//   ...                          // host edit, then VELSchDockingServices::CreateDockingMemento
//   session.EndEdit();
//   session.Undo();
#pragma once

#include <cstdint>

#include "platform/host/Undo.h"
#include "platform/runtime/StorageAllocator.h"

class VELOmbUndoSession {
public:
    VELOmbUndoSession() = default;
    VELOmbUndoSession(const VELOmbUndoSession&) = delete;
    VELOmbUndoSession& operator=(const VELOmbUndoSession&) = delete;
    ~VELOmbUndoSession();

    void BeginEdit() noexcept;
    // E_FAIL when no edit is open.
    HRESULT EndEdit();
    bool IsEditOpen() const noexcept { return EditDepth > 0; }

    // Keeps a reference to the memento, in the open edit's step or as a new step. id receives
    // (step number from 0, place in the step from 0). E_INVALIDARG for null; E_FAIL while
    // undoing or redoing; E_OUTOFMEMORY when the history cannot grow, which leaves it (redo
    // steps included) and every count as they were.
    HRESULT Record(VELOmbUndoRedoMemento* memento, VELOmbMementoId& id);

    // S_FALSE when there is nothing to undo / redo; E_FAIL while an edit is open or during
    // another undo or redo. A memento that throws leaves the step where it was (not undone,
    // not redone) and the session ready for the next call; the exception goes on to the caller.
    HRESULT Undo();
    HRESULT Redo();
    // Steps that can be undone / redone. An open edit's step counts once it holds a memento.
    int UndoStepCount() const noexcept;
    int RedoStepCount() const noexcept;
    // Mementos recorded since the session began or was cleared, dropped ones included.
    std::uint64_t RecordCount() const noexcept { return Recorded; }
    int MementoCount(int step) const noexcept;
    // The memento at the place in the step, undone steps included, or null past either end.
    const VELOmbUndoRedoMemento* MementoAt(int step, int place) const noexcept;

    // Drops the mementos that the open edit recorded after RecordCount() was recordCount, as
    // if they had never been recorded (their step too when it holds nothing else), so that an
    // edit that cannot be completed can be taken back whole. Redo steps that the edit's first
    // record dropped stay dropped. E_FAIL when no edit is open or the open edit's step does not
    // hold that many mementos.
    HRESULT TakeBack(std::uint64_t recordCount);

    // Drops every step and closes an open edit; E_FAIL during undo or redo.
    HRESULT Clear();

private:
    using Step = VELStorageVector<VELOmbUndoRedoMemento*>;
    static void ReleaseStep(Step& step) noexcept;
    void DropRedoSteps() noexcept;

    VELStorageVector<Step> Steps;
    // Steps[0 .. Done) can be undone, Steps[Done ..) redone.
    std::size_t Done = 0;
    int EditDepth = 0;
    // The open edit's step has been started in Steps[Done - 1].
    bool EditStepStarted = false;
    bool Replaying = false;
    std::uint64_t Recorded = 0;
};
