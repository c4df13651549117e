// Declarations, host actions and the undoable host edits.
#include "platform/host/SymbolEventPublisher.h"
#include "platform/runtime/Allocator.h"
#include "run/Executor.h"

namespace veldock {
namespace {

// Both kinds of box give min and max of the first axis and then of the second, not two corners, so
// the order of the four values matters.
VELDifBox ToBox(const Box& box) {
    return {box.Min1, box.Max1, box.Min2, box.Max2};
}

}  // namespace

// A declaration the host cannot carry out is reported and the run goes on; Execute later stops the
// statements that use the name, through UnmadeName.
void Executor::Declare(const Statement& statement) {
    switch (statement.Kind) {
    case Op::DeclareView:
        if (!World.AddView(statement.Name, statement.ViewType))
            Error(statement, "the host could not make view '" + statement.Name + "'");
        return;
    case Op::DeclareSymbol:
        if (!World.AddSymbol(statement.Name, statement.Symbol))
            Error(statement, "the host could not make symbol '" + statement.Name + "'");
        return;
    case Op::DeclarePort:
        if (!World.AddPort(statement.Name, SymbolOf(statement.Other)))
            Error(statement, "the host could not make port '" + statement.Name + "'");
        return;
    case Op::DeclareRoute: {
        VELDifView* view = nullptr;
        // Besides building an endpoint, the lambda notes the view of the first end that lies in
        // one. A port takes its view from its symbol, a route gives its own, and a name that finds
        // nothing gives an empty endpoint.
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
        // The start has to be looked up before the end, as the first view found is kept: a start
        // in view v1 and an end in view v2 put the route into v1.
        const VELDifRouteEndpoint start = endpoint(statement.Other);
        const VELDifRouteEndpoint end = endpoint(statement.Third);
        // When neither end gives a view, as with two free ends, the view named in the statement is
        // used; if that finds nothing either, AddRoute gets a null view.
        if (!view)
            if (const NamedObject* current = World.Find(statement.Symbol.View))
                view = current->View;
        if (!World.AddRoute(statement.Name, view, start, end, statement.Points, statement.PointIds))
            Error(statement, "the host could not make route '" + statement.Name + "'");
        return;
    }
    case Op::Attach:
        // The symbol in Other is the one attached to, and the one in Name is what gets attached.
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
        // The scenario's Off becomes the publisher's Fail mode, and a mode that is neither On nor
        // Off becomes Null.
        publisher.SetMode(statement.Mode == PublisherMode::On ? VELSchHostEventPublisher::Mode::On
                          : statement.Mode == PublisherMode::Off
                              ? VELSchHostEventPublisher::Mode::Fail
                              : VELSchHostEventPublisher::Mode::Null);
        return;
    case Op::FailAllocations:
        if (!statement.Flag) {
            VELAllocator::ClearFailure();
            return;
        }
        // Every object answers its docking interfaces first, so that the failure falls on what
        // the next statements allocate, whatever casts the host made before.
        for (const NamedObject* object : World.Objects()) {
            // The two holders are never read: constructing them is what asks the object for each
            // interface, and they end with each pass.
            const VELISchSymbolDockingContainer_var container(object->Host());
            const VELISchSymbolDockingContainee_var containee(object->Host());
        }
        // Has to follow the loop, as allocations made by the casts would otherwise use up the
        // count. The failure stays armed until a statement without the flag clears it or the
        // Executor is destroyed.
        VELAllocator::FailAfter(static_cast<std::uint64_t>(statement.Integer),
                                VELAllocator::FailFromThenOn);
        return;
    case Op::CutFather:
        // A host that cuts the link on its own, while the father still lists the child.
        if (const auto containee = ContaineeOf(statement.Name))
            containee->SetFather(nullptr);
        else
            Error(statement, "'" + statement.Name + "' answers no docking containee interface");
        return;
    case Op::Listener:
        // Integer 1 selects the reentrant listener, and the statement does nothing when there is
        // none; other values select the host's default move listener.
        if (statement.Integer == 1) {
            if (!Reentrant)
                return;
            if (statement.Flag)
                publisher.Subscribe(Reentrant);
            else
                publisher.Unsubscribe(Reentrant);
            return;
        }
        if (statement.Flag)
            publisher.Subscribe(&VELSchDefaultMoveListener::Instance());
        else
            publisher.Unsubscribe(&VELSchDefaultMoveListener::Instance());
        return;
    default:
        return;
    }
}

// The edits that reach the protocol record its result code, which a later result expectation
// reads. An edit that ends in an error before that leaves the previous code in place.
void Executor::Edit(const Statement& statement) {
    VELOmbUndoSession& session = World.Doc().GetUndoSession();
    switch (statement.Kind) {
    case Op::Undo:
        Record(Protocol.Undo(session));
        return;
    case Op::Redo:
        Record(Protocol.Redo(session));
        return;
    case Op::Create: {
        const NamedObject* view = World.Find(statement.Symbol.View);
        // Starts as the previous result, so that recording it changes nothing if Create makes a
        // symbol without writing a code here.
        HRESULT insertion = LastResult;
        // The report points at the local above and captures the statement by reference, so it must
        // not be kept beyond this call. Its callback registers the symbol under the statement's
        // name from within Create.
        const VELHostCreateReport report{
            &insertion, [&](VELDifSymbol* made) { World.AdoptSymbol(statement.Name, made); }};
        const VELDifSymbol* symbol =
            view && view->View
                ? Protocol.Create(World.Doc(), view->View, statement.Symbol.LateType.c_str(),
                                  ToBox(statement.Symbol.Bounds),
                                  HostWorld::OptionsOf(statement.Symbol), report)
                : nullptr;
        if (!symbol) {
            // The callback may already have registered a symbol before Create came back with null,
            // so the name is taken out again; otherwise later statements would still find it.
            World.ForgetSymbol(statement.Name);
            Error(statement, "the host could not make symbol '" + statement.Name + "'");
            return;
        }
        // A symbol was made, yet its insertion may have ended with a failing code; that code is
        // recorded as a result and not reported as an error.
        Record(insertion);
        return;
    }
    case Op::Delete: {
        VELDifSymbol* symbol = SymbolOf(statement.Name);
        // A symbol in no view, such as one already deleted, is turned away here and never reaches
        // the protocol.
        if (!symbol->GetView()) {
            Error(statement, "'" + statement.Name + "' lies in no view");
            return;
        }
        Record(Protocol.Delete(symbol));
        return;
    }
    case Op::ModifyBox:
        Record(Protocol.Reshape(SymbolOf(statement.Name), ToBox(statement.Bounds)));
        return;
    case Op::ModifyBy:
        Record(Protocol.UserMove(SymbolOf(statement.Name), statement.Vector.X, statement.Vector.Y));
        return;
    default:
        return;
    }
}

}  // namespace veldock
