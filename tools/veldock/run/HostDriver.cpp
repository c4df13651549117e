/*
 * Carries out the statements that shape the host's diagram. Declare makes objects directly in the
 * world, Act changes host state without going through the protocol, and Edit sends changes through
 * the protocol and records the code each one returns. Declare and Act record nothing themselves,
 * so the last recorded result outlives them. Create ties the parts together: the protocol makes
 * the symbol, a callback has the world name it, and a failed creation takes the name back.
 * Statements that refer to a symbol expect its name to be declared before they run.
 */
#include "run/HostDriver.h"

#include "platform/host/SymbolEventPublisher.h"
#include "platform/runtime/Allocator.h"
#include "run/NamedInterfaces.h"

namespace veldock {
namespace {

// The limits go axis by axis, minimum before maximum: Min1 0, Max1 10, Min2 5, Max2 20 become {0,
// 10, 5, 20}.
VELDifBox ToBox(const Box& box) {
    return {box.Min1, box.Max1, box.Min2, box.Max2};
}

}  // namespace

// The re-entrant listener is made here but not subscribed; only SetListener does that. The driver
// holds the reference from `new` until the destructor releases it.
HostDriver::HostDriver(HostWorld& world, const ModuleServices& module, RunDiagnostics& diagnostics,
                       ResultRecord& results)
    : World(world), Protocol(module.CreateMementoEntry), Diagnostics(diagnostics), Results(results),
      Reentrant(new ReentrantListener(world, module)) {}

HostDriver::~HostDriver() {
    if (!Reentrant)
        return;
    // The publisher is a shared instance that the driver does not own, so the listener comes off
    // it before the driver gives up its reference. This runs whether or not the scenario ever
    // subscribed the listener.
    VELSchHostEventPublisher::Instance().Unsubscribe(Reentrant);
    Reentrant->Release();
}

void HostDriver::Declare(const Statement& statement) {
    switch (statement.Kind) {
    case Op::DeclareView:
        if (!World.AddView(statement.Name, statement.ViewType))
            Diagnostics.Error(statement, "the host could not make view '" + statement.Name + "'");
        return;
    case Op::DeclareSymbol:
        if (!World.AddSymbol(statement.Name, statement.Symbol))
            Diagnostics.Error(statement, "the host could not make symbol '" + statement.Name + "'");
        return;
    case Op::DeclarePort:
        // AddPort answers null for a null symbol, so an owner that does not resolve to a symbol
        // ends in the error below.
        if (!World.AddPort(statement.Name, SymbolOf(World, statement.Other)))
            Diagnostics.Error(statement, "the host could not make port '" + statement.Name + "'");
        return;
    case Op::DeclareRoute:
        DeclareRoute(statement);
        return;
    case Op::Attach:
        // The symbol in Other is the one called, and the symbol in Name is what it attaches. No
        // new name enters the world.
        SymbolOf(World, statement.Other)->Attach(SymbolOf(World, statement.Name));
        return;
    default:
        return;
    }
}

// A route may start or end on a port or on another route. Its view comes from the first endpoint
// that has one, and from the view named in the statement only when neither endpoint gives any.
void HostDriver::DeclareRoute(const Statement& statement) {
    VELDifView* view = nullptr;
    const auto endpoint = [&](const std::string& name) -> VELDifRouteEndpoint {
        const NamedObject* end = World.Find(name);
        // An endpoint name the world does not know becomes a default endpoint and leaves the
        // choice of view to the other end.
        if (!end)
            return {};
        // A port has no view of its own here, so it is reached through the port's symbol; a route
        // is asked directly.
        VELDifView* endView = end->Port && end->Port->GetSymbol()
                                  ? end->Port->GetSymbol()->GetView()
                                  : (end->Route ? end->Route->GetView() : nullptr);
        if (!view)
            view = endView;
        if (end->Port)
            return VELDifRouteEndpoint(end->Port);
        return VELDifRouteEndpoint(end->Route);
    };
    // The start must be resolved before the end, because the lambda keeps the first view it finds:
    // a start in view A and an end in view B put the route in A.
    const VELDifRouteEndpoint start = endpoint(statement.Other);
    const VELDifRouteEndpoint end = endpoint(statement.Third);
    if (!view)
        if (const NamedObject* current = World.Find(statement.Symbol.View))
            view = current->View;
    if (!World.AddRoute(statement.Name, view, start, end, statement.Points, statement.PointIds))
        Diagnostics.Error(statement, "the host could not make route '" + statement.Name + "'");
}

void HostDriver::Act(const Statement& statement) {
    switch (statement.Kind) {
    case Op::Drag:
        VELDifDragSymbol(SymbolOf(World, statement.Name), statement.Vector.X, statement.Vector.Y);
        return;
    case Op::SetBox:
        SymbolOf(World, statement.Name)->SetBox(ToBox(statement.Bounds));
        return;
    case Op::Publisher:
        // Off maps to the publisher's Fail mode, and a mode that is neither On nor Off maps to
        // Null.
        VELSchHostEventPublisher::Instance().SetMode(
            statement.Mode == PublisherMode::On    ? VELSchHostEventPublisher::Mode::On
            : statement.Mode == PublisherMode::Off ? VELSchHostEventPublisher::Mode::Fail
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
            // The handles are not used; asking for them is the point, and both are let go at the
            // end of each round.
            const VELISchSymbolDockingContainer_var container(object->Host());
            const VELISchSymbolDockingContainee_var containee(object->Host());
        }
        // Armed after the loop, so that allocations made while the interfaces are being asked for
        // do not count towards the failure.
        VELAllocator::FailAfter(static_cast<std::uint64_t>(statement.Integer),
                                VELAllocator::FailFromThenOn);
        return;
    case Op::CutFather:
        // A host that cuts the link on its own, while the father still lists the child.
        if (const auto containee = ContaineeOf(World, statement.Name))
            containee->SetFather(nullptr);
        else
            Diagnostics.Error(statement,
                              "'" + statement.Name + "' answers no docking containee interface");
        return;
    case Op::Listener:
        SetListener(statement);
        return;
    default:
        return;
    }
}

void HostDriver::SetListener(const Statement& statement) {
    // A statement touches just the listener it picks; the other stays subscribed or not, as it
    // was.
    auto& publisher = VELSchHostEventPublisher::Instance();
    // `listener reentrant` is Integer 1, `listener on|off` the host's move listener.
    VELSchSymbolEventListener* listener = statement.Integer == 1
                                              ? static_cast<VELSchSymbolEventListener*>(Reentrant)
                                              : &VELSchDefaultMoveListener::Instance();
    if (!listener)
        return;
    if (statement.Flag)
        publisher.Subscribe(listener);
    else
        publisher.Unsubscribe(listener);
}

void HostDriver::Edit(const Statement& statement) {
    switch (statement.Kind) {
    case Op::Undo:
        Results.Record(Protocol.Undo(World.Doc()));
        return;
    case Op::Redo:
        Results.Record(Protocol.Redo(World.Doc()));
        return;
    case Op::Create:
        Create(statement);
        return;
    case Op::Delete: {
        VELDifSymbol* symbol = SymbolOf(World, statement.Name);
        // Deleting does not take the name out of the world, so a later statement can still name a
        // symbol that lies in no view. Such a delete stops here, before the protocol is called,
        // and the previous result stands.
        if (!symbol->GetView()) {
            Diagnostics.Error(statement, "'" + statement.Name + "' lies in no view");
            return;
        }
        Results.Record(Protocol.Delete(symbol));
        return;
    }
    case Op::ModifyBox:
        Results.Record(Protocol.Reshape(SymbolOf(World, statement.Name), ToBox(statement.Bounds)));
        return;
    case Op::ModifyBy:
        Results.Record(Protocol.UserMove(SymbolOf(World, statement.Name), statement.Vector.X,
                                         statement.Vector.Y));
        return;
    default:
        return;
    }
}

void HostDriver::Create(const Statement& statement) {
    const NamedObject* view = World.Find(statement.Symbol.View);
    // Starts from the last result, so that if the protocol never writes a code, the same value is
    // recorded again and not an arbitrary one.
    HRESULT insertion = Results.Last();
    // The protocol gets the address of insertion and a callback, both of which live until this
    // method ends. The callback names the symbol while the creation is still running, so whatever
    // the rest of it sets off can already be spelled by name.
    const VELHostCreateReport report{
        &insertion, [&](VELDifSymbol* made) { World.AdoptSymbol(statement.Name, made); }};
    const VELDifSymbol* symbol =
        view && view->View
            ? Protocol.Create(World.Doc(), view->View, statement.Symbol.LateType.c_str(),
                              ToBox(statement.Symbol.Bounds),
                              HostWorld::OptionsOf(statement.Symbol), report)
            : nullptr;
    // The callback may have named a symbol even though the creation then failed. Forgetting the
    // name keeps the world from holding a pointer to it; when nothing was named, ForgetSymbol does
    // nothing.
    if (!symbol) {
        World.ForgetSymbol(statement.Name);
        Diagnostics.Error(statement, "the host could not make symbol '" + statement.Name + "'");
        return;
    }
    // Having a symbol and having a good insertion code are separate matters: a symbol that was
    // made still records whatever code the protocol reported.
    Results.Record(insertion);
}

}  // namespace veldock
