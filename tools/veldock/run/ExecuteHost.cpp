// Declarations, host actions and the undoable host edits.
#include "platform/host/SymbolEventPublisher.h"
#include "platform/host/HostEdits.h"
#include "run/Executor.h"

namespace veldock {
namespace {

VELDifBox ToBox(const Box& box) {
    return {box.Min1, box.Max1, box.Min2, box.Max2};
}

}  // namespace

void Executor::Declare(const Statement& statement) {
    switch (statement.Kind) {
    case Op::DeclareView:
        if (!World.AddView(statement.Name, statement.ViewType))
            Error(statement, "the host could not make view '" + statement.Name + "'");
        return;
    case Op::DeclareSymbol:
        if (!World.AddSymbol(statement.Name, statement.Symbol, false))
            Error(statement, "the host could not make symbol '" + statement.Name + "'");
        return;
    case Op::DeclarePort:
        if (!World.AddPort(statement.Name, SymbolOf(statement.Other)))
            Error(statement, "the host could not make port '" + statement.Name + "'");
        return;
    case Op::DeclareRoute: {
        VELDifView* view = nullptr;
        const auto endpoint = [&](const std::string& name) -> VELDifRouteEndpoint {
            const NamedObject* end = World.Find(name);
            if (!end)
                return {};
            VELDifView* endView = end->Port && end->Port->GetSymbol()
                                      ? end->Port->GetSymbol()->GetView()
                                      : (end->Route ? end->Route->GetView() : nullptr);
            if (!view)
                view = endView;
            if (end->Port)
                return VELDifRouteEndpoint(end->Port);
            return VELDifRouteEndpoint(end->Route);
        };
        const VELDifRouteEndpoint start = endpoint(statement.Other);
        const VELDifRouteEndpoint end = endpoint(statement.Third);
        if (!view)
            if (const NamedObject* current = World.Find(statement.Symbol.View))
                view = current->View;
        if (!World.AddRoute(statement.Name, view, start, end, statement.Points, statement.PointIds))
            Error(statement, "the host could not make route '" + statement.Name + "'");
        return;
    }
    case Op::Attach:
        SymbolOf(statement.Other)->Attach(SymbolOf(statement.Name));
        return;
    default:
        return;
    }
}

void Executor::HostAction(const Statement& statement) {
    auto& publisher = VELSchHostEventPublisher::Instance();
    switch (statement.Kind) {
    case Op::Drag:
        VELDifDragSymbol(SymbolOf(statement.Name), statement.Vector.X, statement.Vector.Y);
        return;
    case Op::SetBox:
        SymbolOf(statement.Name)->SetBox(ToBox(statement.Bounds));
        return;
    case Op::Publisher:
        publisher.SetMode(statement.Mode == PublisherMode::On ? VELSchHostEventPublisher::Mode::On
                          : statement.Mode == PublisherMode::Off
                              ? VELSchHostEventPublisher::Mode::Fail
                              : VELSchHostEventPublisher::Mode::Null);
        return;
    case Op::Listener:
        if (statement.Flag)
            publisher.Subscribe(&VELSchDefaultMoveListener::Instance());
        else
            publisher.Unsubscribe(&VELSchDefaultMoveListener::Instance());
        return;
    default:
        return;
    }
}

void Executor::Edit(const Statement& statement) {
    VELOmbUndoSession& session = World.Doc().GetUndoSession();
    switch (statement.Kind) {
    case Op::Undo:
        Record(session.Undo());
        return;
    case Op::Redo:
        Record(session.Redo());
        return;
    case Op::Create: {
        session.BeginEdit();
        const NamedObject* created = World.AddSymbol(statement.Name, statement.Symbol, true);
        if (!created) {
            session.EndEdit();
            Error(statement, "the host could not make symbol '" + statement.Name + "'");
            return;
        }
        const VELBaseUnknown_var host(created->Host());
        if (auto view = ContainerOf(statement.Symbol.View))
            Record(view->InsertInSmallestContainer(host));
        // Insertion leaves symbols that are docked already where they are: a new container
        // collects the ones inside its box itself.
        if (auto container = ContainerOf(statement.Name))
            container->UpdateChildren();
        Module.CreateMemento(host, VELSchDockingServices::CreationMemento);
        session.EndEdit();
        return;
    }
    case Op::Delete: {
        VELDifSymbol* symbol = SymbolOf(statement.Name);
        if (!symbol->GetView()) {
            Error(statement, "'" + statement.Name + "' lies in no view");
            return;
        }
        const VELBaseUnknown_var host(HostOf(statement.Name));
        session.BeginEdit();
        // The docking record goes before the host's, so that an undo puts the symbol back in
        // its view before its docking data is rebuilt there.
        const auto container = ContainerOf(statement.Name);
        const auto containee = ContaineeOf(statement.Name);
        if (container) {
            container->OnRemove();
            // Nothing else takes a container that is no containee out of the view's list.
            const VELISchSymbolDockingContainer_var root(
                static_cast<VELIDifView*>(symbol->GetView()));
            if (!containee && root)
                root->Remove(host);
        }
        if (containee)
            containee->OnRemove();
        Module.CreateMemento(host, VELSchDockingServices::DeletionMemento);
        Record(VELHostEdit::DeleteSymbol(symbol));
        session.EndEdit();
        return;
    }
    case Op::ModifyBox:
    case Op::ModifyBy: {
        VELDifSymbol* symbol = SymbolOf(statement.Name);
        session.BeginEdit();
        HRESULT result = S_OK;
        const auto container = ContainerOf(statement.Name);
        if (statement.Kind == Op::ModifyBy && container) {
            // A user's move of a container: its docked symbols follow at the end of the move.
            container->BeginMove();
            result = VELHostEdit::Move(symbol, statement.Vector.X, statement.Vector.Y);
            container->EndMove(VELTrue);
        } else {
            result = statement.Kind == Op::ModifyBox
                         ? VELHostEdit::Reshape(symbol, ToBox(statement.Bounds))
                         : VELHostEdit::Move(symbol, statement.Vector.X, statement.Vector.Y);
            // Any other change of geometry re-docks the symbol where it now lies.
            if (auto containee = ContaineeOf(statement.Name))
                containee->UpdateFather();
            if (container)
                container->UpdateChildren();
        }
        Module.CreateMemento(HostOf(statement.Name), VELSchDockingServices::ModificationMemento);
        session.EndEdit();
        Record(result);
        return;
    }
    default:
        return;
    }
}

}  // namespace veldock
