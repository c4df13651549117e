/*
 * Turns scenario statements into calls on the module, through its entry points or through a
 * docking interface of the named object. Call chooses by statement kind and records one result per
 * completed call: the module's code where one is taken, S_OK otherwise. When the object lacks the
 * interface, an error is reported and the previous result stands. Dock also keeps a label, a
 * starting count and a total, from which ShowDockProgress works out how far the running dock has
 * come.
 */
#include "run/ModuleCaller.h"

#include "run/NamedInterfaces.h"
#include "run/NestingLimit.h"

namespace veldock {

// A total of 0 means that no dock is running or that the view is empty. Progress is the growth of
// the log's count since Dock began: a start of 40, a count of 55 now and 60 symbols show 15 of 60.
void ModuleCaller::ShowDockProgress(Progress& progress) const {
    if (DockTotal == 0 || !Log)
        return;
    progress.Update(DockLabel, Log->ResetColoringCount() - DockStart, DockTotal);
}

// Expects the name to be that of a view.
void ModuleCaller::Dock(const Statement& statement) {
    const NamedObject* view = World.Find(statement.Name);
    DockLabel = "docking " + statement.Name;
    DockStart = Log->ResetColoringCount();
    // Set after the label and the start, because a total above 0 is what switches ShowDockProgress
    // on.
    DockTotal = static_cast<std::uint64_t>(view->View->SymbolCount());
    Module.InitializeView(VELIDifView_var(static_cast<VELIDifView*>(view->View)));
    // Back to 0 as soon as the module returns, so that later log entries do not move the progress
    // of a finished dock.
    DockTotal = 0;
    Results.Record(S_OK);
    // Runs after S_OK is recorded, so a view with objects left undocked gives both that result and
    // an error. A count of 0 reports nothing.
    if (const int left = UndockedBelowNestingLimit(ContainerOf(World, statement.Name), *view->View))
        Diagnostics.Error(statement, NestingLimitMessage(left));
}

void ModuleCaller::DockList(const Statement& statement) {
    auto root = RequireContainer(statement, statement.Name);
    if (!root)
        return;
    // The objects go to the module in the order the scenario lists them.
    VELListValVELBaseUnknown_var objects;
    for (const auto& entry : statement.Names)
        objects.Append(HostOf(World, entry));
    Module.InitializeList(root, objects);
    Results.Record(S_OK);
}

// An object may answer as container, as containee or as both. With both, each side is called, the
// container first, and a single S_OK covers the two; only an object with neither is an error.
void ModuleCaller::InvalidateOrRemove(const Statement& statement) {
    auto container = ContainerOf(World, statement.Name);
    auto containee = ContaineeOf(World, statement.Name);
    if (!container && !containee) {
        Diagnostics.Error(statement, "'" + statement.Name + "' answers no docking interface");
        return;
    }
    const bool invalidate = statement.Kind == Op::Invalidate;
    if (container)
        invalidate ? container->InvalidDockingData() : container->OnRemove();
    if (containee)
        invalidate ? containee->InvalidDockingData() : containee->OnRemove();
    Results.Record(S_OK);
}

void ModuleCaller::Move(const Statement& statement) {
    auto mover = MoverOf(World, statement.Name);
    if (!mover) {
        Diagnostics.Error(statement, "'" + statement.Name + "' answers no docking interface");
        return;
    }
    // The module takes floats, so large or fine values are rounded: 16777217 arrives as 16777216.
    // BeginMove ignores the vector.
    Results.Record(statement.Kind == Op::BeginMove
                       ? mover->BeginMove()
                       : mover->Move(static_cast<float>(statement.Vector.X),
                                     static_cast<float>(statement.Vector.Y)));
}

void ModuleCaller::Call(const Statement& statement) {
    const std::string& name = statement.Name;
    switch (statement.Kind) {
    case Op::Dock:
        Dock(statement);
        return;
    case Op::DockList:
        DockList(statement);
        return;
    case Op::Insert:
    case Op::Remove: {
        // Other names the container that is asked, and Name the object to put in or take out.
        auto container = RequireContainer(statement, statement.Other);
        if (!container)
            return;
        Results.Record(statement.Kind == Op::Insert
                           ? container->InsertInSmallestContainer(HostOf(World, name))
                           : container->Remove(HostOf(World, name)));
        return;
    }
    case Op::UpdateChildren:
        // A null handle needs no further handling, as RequireContainer has already reported it.
        if (auto container = RequireContainer(statement, name))
            Results.Record(container->UpdateChildren());
        return;
    case Op::UpdateFather: {
        auto containee = ContaineeOf(World, name);
        if (!containee) {
            Diagnostics.Error(statement, "'" + name + "' answers no docking containee interface");
            return;
        }
        containee->UpdateFather();
        Results.Record(S_OK);
        return;
    }
    case Op::Invalidate:
    case Op::OnRemove:
        InvalidateOrRemove(statement);
        return;
    case Op::SetDestroyed:
        if (auto container = RequireContainer(statement, name)) {
            container->SetIsAboutToBeDestroyed(statement.Flag ? VELTrue : VELFalse);
            Results.Record(S_OK);
        }
        return;
    case Op::BeginMove:
    case Op::Move:
        Move(statement);
        return;
    case Op::EndMoveUpdate:
    case Op::EndMoveBy:
        // The argument types pick the EndMove overload: two floats for EndMoveBy, one truth value
        // for EndMoveUpdate.
        if (auto container = RequireContainer(statement, name))
            Results.Record(statement.Kind == Op::EndMoveBy
                               ? container->EndMove(static_cast<float>(statement.Vector.X),
                                                    static_cast<float>(statement.Vector.Y))
                               : container->EndMove(statement.Flag ? VELTrue : VELFalse));
        return;
    case Op::Memento:
        Module.CreateMemento(
            HostOf(World, name),
            static_cast<VELSchDockingServices::DockingMementoType>(statement.Integer));
        // No code is taken from the entry point, so S_OK says only that the call came back.
        Results.Record(S_OK);
        return;
    // Kinds that are not module calls do nothing and record nothing.
    default:
        return;
    }
}

// Reports a missing container itself, so callers only stop on null and must not report it again.
VELISchSymbolDockingContainer_var ModuleCaller::RequireContainer(const Statement& statement,
                                                                 const std::string& name) {
    auto container = ContainerOf(World, name);
    if (!container)
        Diagnostics.Error(statement, "'" + name + "' answers no docking container interface");
    return container;
}

}  // namespace veldock
