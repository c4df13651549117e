// The statements that call the docking module, each the way an editor makes that call.
#include "run/Executor.h"
#include "run/NestingLimit.h"

namespace veldock {

// Docks a whole view in one call; the statement must name a declared view. The module call returns
// no result here, so S_OK is recorded, and symbols left undocked by the nesting limit are reported
// afterwards as an error.
void Executor::Dock(const Statement& statement) {
    const NamedObject* view = World.Find(statement.Name);
    DockLabel = "docking " + statement.Name;
    // Label, starting count and total are set before the long call, because the log's reset count
    // grows while it runs: progress is the count since DockStart, measured against DockTotal.
    DockStart = Log->ResetColoringCount();
    DockTotal = static_cast<std::uint64_t>(view->View->SymbolCount());
    Module.InitializeView(VELIDifView_var(static_cast<VELIDifView*>(view->View)));
    // Back to zero once the call returns, so that later events are not taken for progress of this
    // dock.
    DockTotal = 0;
    Record(S_OK);
    if (const int left = UndockedBelowNestingLimit(ContainerOf(statement.Name), *view->View))
        Error(statement, NestingLimitMessage(left));
}

// Records one result for each call made: the module's own where it returns one, else S_OK. When an
// interface is missing, the case returns without recording anything.
void Executor::CallModule(const Statement& statement) {
    const std::string& name = statement.Name;
    switch (statement.Kind) {
    case Op::Dock:
        Dock(statement);
        return;
    case Op::DockList: {
        auto root = RequireContainer(statement, name);
        if (!root)
            return;
        VELListValVELBaseUnknown_var objects;
        // The list keeps the order in which the statement names the objects.
        for (const auto& entry : statement.Names)
            objects.Append(HostOf(entry));
        Module.InitializeList(root, objects);
        Record(S_OK);
        return;
    }
    case Op::Insert:
    case Op::Remove: {
        // The container is the statement's second name; the first is the object to insert or
        // remove.
        auto container = RequireContainer(statement, statement.Other);
        if (!container)
            return;
        Record(statement.Kind == Op::Insert ? container->InsertInSmallestContainer(HostOf(name))
                                            : container->Remove(HostOf(name)));
        return;
    }
    case Op::UpdateChildren:
        if (auto container = RequireContainer(statement, name))
            Record(container->UpdateChildren());
        return;
    case Op::UpdateFather: {
        auto containee = ContaineeOf(name);
        if (!containee) {
            Error(statement, "'" + name + "' answers no docking containee interface");
            return;
        }
        containee->UpdateFather();
        Record(S_OK);
        return;
    }
    case Op::Invalidate:
    case Op::OnRemove: {
        // An object may answer either interface or both, and one is enough. When both are there,
        // the container side is called before the containee side, and the two share a single
        // record.
        auto container = ContainerOf(name);
        auto containee = ContaineeOf(name);
        if (!container && !containee) {
            Error(statement, "'" + name + "' answers no docking interface");
            return;
        }
        const bool invalidate = statement.Kind == Op::Invalidate;
        if (container)
            invalidate ? container->InvalidDockingData() : container->OnRemove();
        if (containee)
            invalidate ? containee->InvalidDockingData() : containee->OnRemove();
        Record(S_OK);
        return;
    }
    case Op::SetDestroyed:
        if (auto container = RequireContainer(statement, name)) {
            container->SetIsAboutToBeDestroyed(statement.Flag ? VELTrue : VELFalse);
            Record(S_OK);
        }
        return;
    case Op::BeginMove:
    case Op::Move: {
        auto mover = MoverOf(name);
        if (!mover) {
            Error(statement, "'" + name + "' answers no docking interface");
            return;
        }
        // The scenario's doubles are narrowed to the float the interface takes, so a value such as
        // 0.1 arrives rounded.
        Record(statement.Kind == Op::BeginMove
                   ? mover->BeginMove()
                   : mover->Move(static_cast<float>(statement.Vector.X),
                                 static_cast<float>(statement.Vector.Y)));
        return;
    }
    case Op::EndMoveUpdate:
    case Op::EndMoveBy:
        // The argument picks the overload: two floats end the move by a vector, a single flag ends
        // it with the choice of updating.
        if (auto container = RequireContainer(statement, name))
            Record(statement.Kind == Op::EndMoveBy
                       ? container->EndMove(static_cast<float>(statement.Vector.X),
                                            static_cast<float>(statement.Vector.Y))
                       : container->EndMove(statement.Flag ? VELTrue : VELFalse));
        return;
    case Op::Memento:
        Module.CreateMemento(HostOf(name), static_cast<VELSchDockingServices::DockingMementoType>(
                                               statement.Integer));
        Record(S_OK);
        return;
    // Statements of other kinds pass through with no call and no record.
    default:
        return;
    }
}

}  // namespace veldock
