/*
 * Builds a host document from a diagram of named objects, then carries out run steps on it one at
 * a time and checks the docking invariants after each step that held. Names are the link between
 * script and document: Remember ties a name to a host pointer, and the steps, checks and printed
 * expectations go through that table. Execute clears the results of the previous step, lets Run
 * act on the document, and then lets Check fill Found and Reads. Alongside the document's own undo
 * session the executor keeps a parallel History with a Done position, plus the sets Destroyed and
 * MaybeInvalid, which must follow each step that alters them. FailingExpectations turns the
 * violations of the last step into script lines.
 */
#include <algorithm>
#include <stdexcept>

#include "docking/SymbolDocking.h"
#include "platform/host/DifPort.h"
#include "platform/host/SymbolEventPublisher.h"
#include "services/DockingServices.h"
#include "tests/reliability/HostRun.h"
#include "tests/support/HostProtocol.h"

namespace {

// Reduces a handle to the pointer from GetImpl(0), the same form Remember stores, so results can
// be compared and looked up directly. An empty handle gives null.
VELBaseUnknown* HostOfHandle(const VELBaseUnknown_var& handle) {
    return handle ? handle->GetImpl(0) : nullptr;
}

VELDifSymbolOptions OptionsOf(const HostRunSymbol& symbol) {
    VELDifSymbolOptions options;
    // Traits count for schematic symbols alone; for others the options keep the values they were
    // constructed with.
    if (symbol.Schematic)
        options.Traits = symbol.Traits;
    return options;
}

// The docking interface the console moves an object through: the container one when it has
// one, else the containee one.
VELHandle<VELISchSymbolDocking> MovingInterface(VELBaseUnknown* host) {
    const VELISchSymbolDockingContainer_var container(host);
    if (container)
        return VELHandle<VELISchSymbolDocking>(container.GetPointer());
    const VELISchSymbolDockingContainee_var containee(host);
    return VELHandle<VELISchSymbolDocking>(containee.GetPointer());
}

}  // namespace

// Builds the diagram in dependency order: views, symbols, ports, routes, attachments. Each stage
// finds its partners by name through what earlier stages passed to Remember, so moving a stage
// forward would make those lookups come back null.
HostRunExecutor::HostRunExecutor(const HostRunDiagram& diagram)
    : Document(VELDifDocument::Create()),
      Checker(VELInvariantChecker::Hooks{
          [this](const VELBaseUnknown* host) { return NameOf(host); },
          [this](const VELBaseUnknown* host) {
              // Searches the whole History, including steps that are undone at the moment: they
              // stay there until Recorded cuts them off, and a redo can still bring their objects
              // back.
              return std::any_of(History.begin(), History.end(), [host](const UndoStep& step) {
                  return step.Objects.count(host) > 0;
              });
          },
          [this](const VELBaseUnknown* host) { return Destroyed.count(host) > 0; }}) {
    VELSchHostEventPublisher::Instance().Reset();
    if (!Document)
        throw std::runtime_error("no document");
    for (const auto& [name, lateType] : diagram.Views) {
        VELDifView* view = Document->CreateView(lateType.c_str(), name.c_str());
        Remember(name, view->GetImpl(0));
        ViewNames.push_back(name);
        // After the loop this is the last view of the diagram. The routes below and later Create
        // steps use it, and with no view at all Create is skipped.
        CurrentView = view;
    }
    for (const HostRunSymbol& spec : diagram.Symbols) {
        VELDifSymbol* symbol = Document->CreateSymbol(ViewOf(spec.View), spec.LateType.c_str(),
                                                      spec.Box, OptionsOf(spec));
        Remember(spec.Name, symbol->GetImpl(0));
        SymbolNames.push_back(spec.Name);
    }
    for (const auto& [name, symbol] : diagram.Ports)
        Remember(name, SymbolOf(symbol)->AddPort()->GetImpl(0));
    for (const HostRunRoute& route : diagram.Routes) {
        // An empty name gives a null endpoint. Otherwise a port is tried before a route. A route
        // is remembered after it is made, so an endpoint can name an earlier route of the diagram
        // but neither itself nor a later one.
        const auto endpoint = [this](const std::string& name) -> VELDifRouteEndpoint {
            if (name.empty())
                return nullptr;
            if (VELHandle<VELDifPort> port(HostOf(name)); port)
                return port.GetPointer();
            return VELHandle<VELDifRoute>(HostOf(name)).GetPointer();
        };
        VELDifRoute* made = Document->CreateRoute(CurrentView, endpoint(route.Start),
                                                  endpoint(route.End), route.Points);
        Remember(route.Name, made->GetImpl(0));
    }
    for (const auto& [moved, mover] : diagram.Attachments)
        SymbolOf(mover)->Attach(SymbolOf(moved));
}

HostRunExecutor::~HostRunExecutor() {
    // Found holds handles to objects of the document, so it is emptied before the document is
    // released.
    Found.clear();
    History.clear();
    if (Document)
        Document->Release();
    VELSchHostEventPublisher::Instance().Reset();
}

// Fills both directions at once. The pointer has to be the one GetImpl(0) returns, because NameOf
// searches by that form; any other interface pointer of the same object would print as "?".
void HostRunExecutor::Remember(const std::string& name, VELBaseUnknown* host) {
    Objects[name] = host;
    Names[host] = name;
}

VELBaseUnknown* HostRunExecutor::HostOf(const std::string& name) const {
    const auto found = Objects.find(name);
    return found == Objects.end() ? nullptr : found->second;
}

VELDifSymbol* HostRunExecutor::SymbolOf(const std::string& name) const {
    return VELHandle<VELDifSymbol>(HostOf(name)).GetPointer();
}

VELDifView* HostRunExecutor::ViewOf(const std::string& name) const {
    return VELHandle<VELDifView>(HostOf(name)).GetPointer();
}

// False for an unknown name as well as for a symbol that has no view at present, so a true result
// means SymbolOf(name) can be used without a null test.
bool HostRunExecutor::LiesInView(const std::string& name) const {
    const VELDifSymbol* symbol = SymbolOf(name);
    return symbol && symbol->GetView();
}

bool HostRunExecutor::IsContainer(const std::string& name) const {
    return HostOf(name) && VELISchSymbolDockingContainer_var(HostOf(name));
}

// Gives "none" for a null host and "?" for one that was never remembered, so it can be used in
// messages without a check beforehand. The const_cast is there to call GetImpl on a const pointer.
std::string HostRunExecutor::NameOf(const VELBaseUnknown* host) const {
    if (!host)
        return "none";
    const auto found = Names.find(const_cast<VELBaseUnknown*>(host)->GetImpl(0));
    return found == Names.end() ? "?" : found->second;
}

// Mirrors a new undo step in History. The caller takes the step count before acting; unless the
// count has risen by exactly one, nothing is recorded, which keeps History aligned with the
// session when an action adds no step.
void HostRunExecutor::Recorded(int undoBefore, const VELBaseUnknown* object, int dockingKind) {
    if (Document->GetUndoSession().UndoStepCount() != undoBefore + 1)
        return;
    // A new step discards what could be redone. With three entries and two of them undone, Done is
    // 1: the resize keeps one entry, the push makes two, and Done becomes 2.
    History.resize(Done);
    UndoStep step;
    if (object)
        step.Objects.insert(object);
    step.DockingKind = dockingKind;
    step.DockingObject = object;
    History.push_back(step);
    ++Done;
}

// Brings Destroyed and MaybeInvalid in line with a step that was just undone or redone. Kinds
// follow the callers of Recorded: 0 for a creation, 1 for a deletion, 2 for a change of box; -1
// matches no branch and changes nothing.
void HostRunExecutor::Replayed(const UndoStep& step, bool undo) {
    if (!step.DockingObject)
        return;
    // True when the replay takes the object away: undoing a creation (true == true) or redoing a
    // deletion (false == false). Redoing a creation or undoing a deletion gives false and brings
    // the object back.
    const bool withdraw = (step.DockingKind == 0) == undo;
    if (step.DockingKind == 2)
        MaybeInvalid.insert(step.DockingObject);
    else if (step.DockingKind == 0 || step.DockingKind == 1) {
        // Only containers are marked, as in the Delete and OnRemove steps; the return path erases
        // without asking, which does no harm for an object that was not in the set.
        if (withdraw &&
            VELISchSymbolDockingContainer_var(const_cast<VELBaseUnknown*>(step.DockingObject)))
            Destroyed.insert(step.DockingObject);
        else if (!withdraw)
            Destroyed.erase(step.DockingObject);
    }
}

// Runs one step and reports how it ended. A skipped step is not checked, an exception from either
// the action or the check gives Threw with its text in ProblemText, and a step that held becomes
// Violated when the check found anything.
HostRunOutcome HostRunExecutor::Execute(const HostRunStep& step) {
    Found.clear();
    Reads.clear();
    ProblemText.clear();
    HostRunOutcome outcome = HostRunOutcome::Held;
    try {
        outcome = Run(step);
        if (outcome == HostRunOutcome::Held)
            Check(step);
    } catch (const std::exception& error) {
        ProblemText = std::string("exception: ") + error.what();
        return HostRunOutcome::Threw;
    }
    if (outcome == HostRunOutcome::Held && !Found.empty())
        return HostRunOutcome::Violated;
    return outcome;
}

// Performs the action of one step. Preconditions are tested before the document is touched, and an
// unmet one returns Skipped, so a random or shortened script may name missing objects or objects
// of the wrong type without failing the run.
HostRunOutcome HostRunExecutor::Run(const HostRunStep& step) {
    VELOmbUndoSession& session = Document->GetUndoSession();
    VELBaseUnknown* object = HostOf(step.Name);
    const VELBaseUnknown_var handle(object);
    const VELISchSymbolDockingContainer_var container(object);
    const VELISchSymbolDockingContainee_var containee(object);
    // These five operations work without an existing object under step.Name; Create even requires
    // that its own name is still free. All others stop here if the name is unknown.
    const bool needsObject = step.Op != HostRunOp::Undo && step.Op != HostRunOp::Redo &&
                             step.Op != HostRunOp::Publisher && step.Op != HostRunOp::Listener &&
                             step.Op != HostRunOp::Create;
    if (needsObject && !object)
        return HostRunOutcome::Skipped;

    switch (step.Op) {
    case HostRunOp::Dock: {
        VELDifView* view = ViewOf(step.Name);
        if (!view)
            return HostRunOutcome::Skipped;
        VELSchDockingServices::InitializeDockingData(VELIDifView_var(view));
        break;
    }
    case HostRunOp::DockList: {
        if (!container)
            return HostRunOutcome::Skipped;
        VELListValVELBaseUnknown_var list;
        // The list is completed before docking starts, so one name outside a view skips the whole
        // step instead of docking part of it.
        for (const std::string& name : step.List) {
            if (!LiesInView(name))
                return HostRunOutcome::Skipped;
            list.Append(VELBaseUnknown_var(HostOf(name)));
        }
        VELSchDockingServices::InitializeDockingData(container, list);
        break;
    }
    case HostRunOp::Insert: {
        const VELISchSymbolDockingContainer_var into(HostOf(step.Other));
        // Here the named object is the one inserted, and step.Other names the container where the
        // search for the smallest one starts.
        if (!into || !LiesInView(step.Name))
            return HostRunOutcome::Skipped;
        into->InsertInSmallestContainer(handle);
        break;
    }
    case HostRunOp::Remove: {
        const VELISchSymbolDockingContainer_var from(HostOf(step.Other));
        if (!from)
            return HostRunOutcome::Skipped;
        from->Remove(handle);
        break;
    }
    case HostRunOp::UpdateChildren:
        if (!container)
            return HostRunOutcome::Skipped;
        container->UpdateChildren();
        break;
    case HostRunOp::UpdateFather:
        if (!containee)
            return HostRunOutcome::Skipped;
        containee->UpdateFather();
        break;
    case HostRunOp::Invalidate:
        if (!container && !containee)
            return HostRunOutcome::Skipped;
        // An object can offer both interfaces, and then both are invalidated. It goes into
        // MaybeInvalid so that Check writes down the next values read from it.
        if (container)
            container->InvalidDockingData();
        if (containee)
            containee->InvalidDockingData();
        MaybeInvalid.insert(object);
        break;
    case HostRunOp::OnRemove:
        if (!container && !containee)
            return HostRunOutcome::Skipped;
        // Only the container side marks the object as destroyed; a plain containee is told of its
        // removal and stays out of the set.
        if (container) {
            container->OnRemove();
            Destroyed.insert(object);
        }
        if (containee)
            containee->OnRemove();
        break;
    case HostRunOp::SetDestroyed:
        if (!container)
            return HostRunOutcome::Skipped;
        container->SetIsAboutToBeDestroyed(step.Flag ? VELTrue : VELFalse);
        if (step.Flag)
            Destroyed.insert(object);
        else
            Destroyed.erase(object);
        break;
    case HostRunOp::BeginMove:
    case HostRunOp::Move: {
        // BeginMove and Move share the choice of interface, so a move begins and continues through
        // the same one. An object with neither interface is skipped.
        const auto moving = MovingInterface(object);
        if (!moving)
            return HostRunOutcome::Skipped;
        if (step.Op == HostRunOp::BeginMove)
            moving->BeginMove();
        else
            moving->Move(static_cast<float>(step.Dx), static_cast<float>(step.Dy));
        break;
    }
    case HostRunOp::EndMoveUpdate:
        if (!container)
            return HostRunOutcome::Skipped;
        container->EndMove(step.Flag ? VELTrue : VELFalse);
        break;
    case HostRunOp::EndMoveBy:
        if (!container)
            return HostRunOutcome::Skipped;
        container->EndMove(static_cast<float>(step.Dx), static_cast<float>(step.Dy));
        break;
    case HostRunOp::Memento: {
        const int before = session.UndoStepCount();
        VELSchDockingServices::CreateDockingMemento(
            handle, static_cast<VELSchDockingServices::DockingMementoType>(step.Integer));
        // Types 0 to 2 are kept because Replayed knows them. Another value, such as 3, is stored
        // as -1: the undo step still takes its place in History, but replaying it leaves the sets
        // alone.
        Recorded(before, object, step.Integer >= 0 && step.Integer <= 2 ? step.Integer : -1);
        break;
    }
    case HostRunOp::Create: {
        // A name must stay with one object: remembering it again would redirect later steps to the
        // new symbol.
        if (HostOf(step.Created.Name) || !CurrentView)
            return HostRunOutcome::Skipped;
        const int before = session.UndoStepCount();
        VELDifSymbol* symbol =
            VELTestHost().Create(*Document, CurrentView, step.Created.LateType.c_str(),
                                 step.Created.Box, OptionsOf(step.Created));
        if (symbol) {
            Remember(step.Created.Name, symbol->GetImpl(0));
            SymbolNames.push_back(step.Created.Name);
        }
        // Recorded even when no symbol came back, because the session may still have gained a
        // step. Such an entry has no object, and Replayed returns at once for it.
        Recorded(before, symbol ? symbol->GetImpl(0) : nullptr, 0);
        break;
    }
    case HostRunOp::Delete: {
        VELDifSymbol* symbol = SymbolOf(step.Name);
        if (!symbol || !symbol->GetView())
            return HostRunOutcome::Skipped;
        const int before = session.UndoStepCount();
        // The mark is set before the deletion runs. If the deletion is undone later, Replayed
        // removes it again, since the step is recorded with kind 1.
        if (container)
            Destroyed.insert(object);
        VELTestHost().Delete(symbol);
        Recorded(before, object, 1);
        break;
    }
    case HostRunOp::ModifyBox:
    case HostRunOp::ModifyBy: {
        VELDifSymbol* symbol = SymbolOf(step.Name);
        if (!symbol)
            return HostRunOutcome::Skipped;
        const int before = session.UndoStepCount();
        if (step.Op == HostRunOp::ModifyBox)
            VELTestHost().Reshape(symbol, step.Box);
        else
            VELTestHost().UserMove(symbol, step.Dx, step.Dy);
        Recorded(before, object, 2);
        break;
    }
    case HostRunOp::Undo: {
        const int before = session.UndoStepCount();
        session.Undo();
        // History moves only when the session really went back one step. Done is lowered first
        // because it counts the steps in effect: with Done at 2, the step undone is History[1].
        if (session.UndoStepCount() == before - 1 && Done > 0) {
            --Done;
            Replayed(History[Done], true);
        }
        break;
    }
    case HostRunOp::Redo: {
        const int before = session.UndoStepCount();
        session.Redo();
        // The mirror of undo: the entry is read before Done is raised, because History[Done] is
        // the first undone step. With Done at 1 this replays History[1] and leaves Done at 2.
        if (session.UndoStepCount() == before + 1 && Done < History.size()) {
            Replayed(History[Done], false);
            ++Done;
        }
        break;
    }
    case HostRunOp::Publisher:
        VELSchHostEventPublisher::Instance().SetMode(
            step.Integer == 0   ? VELSchHostEventPublisher::Mode::On
            : step.Integer == 1 ? VELSchHostEventPublisher::Mode::Fail
                                : VELSchHostEventPublisher::Mode::Null);
        break;
    case HostRunOp::Listener:
        if (step.Flag)
            VELSchHostEventPublisher::Instance().Subscribe(&VELSchDefaultMoveListener::Instance());
        else
            VELSchHostEventPublisher::Instance().Unsubscribe(
                &VELSchDefaultMoveListener::Instance());
        break;
    case HostRunOp::Drag: {
        const VELIDifSymbol_var symbol(object);
        if (!symbol)
            return HostRunOutcome::Skipped;
        VELDifDragSymbol(symbol.GetPointer(), step.Dx, step.Dy);
        break;
    }
    case HostRunOp::SetBox: {
        VELDifSymbol* symbol = SymbolOf(step.Name);
        if (!symbol)
            return HostRunOutcome::Skipped;
        // Sets the box on the symbol directly, not through the test host as ModifyBox does, and
        // adds nothing to History.
        symbol->SetBox(step.Box);
        break;
    }
    }
    return HostRunOutcome::Held;
}

// Names joined by single spaces, or "-" for an empty list, so that an expectation line always has
// something after the container's name.
std::string HostRunExecutor::ChildrenNames(const std::vector<VELBaseUnknown_var>& children) const {
    if (children.empty())
        return "-";
    std::string text;
    for (const auto& child : children)
        text += (text.empty() ? "" : " ") + NameOf(HostOfHandle(child));
    return text;
}

// Picks the check that fits the step and keeps what the checker read from objects whose docking
// data may have been invalid. It must follow Run directly, since it judges the state the step left
// behind.
void HostRunExecutor::Check(const HostRunStep& step) {
    VELDifView* view = ViewOf(step.Name);
    const bool viewUsable = view && !Destroyed.count(view->GetImpl(0));
    // The two view-wide checks apply right after the view itself was docked or updated, and not
    // for a view marked destroyed; otherwise the general check is used.
    if (step.Op == HostRunOp::Dock && viewUsable)
        Found = Checker.CheckWholeViewDocking(*Document, view);
    else if (step.Op == HostRunOp::UpdateChildren && viewUsable)
        Found = Checker.CheckViewUpdate(*Document, view);
    else
        Found = Checker.Check(*Document);

    for (const VELInvariantChecker::Read& read : Checker.Reads()) {
        const VELBaseUnknown* host = HostOfHandle(read.Object);
        // Reads of objects that were not flagged say nothing new and are left out, which keeps the
        // list of expectations short.
        if (!MaybeInvalid.count(host))
            continue;
        if (read.IsFather)
            Reads.push_back("expect father " + NameOf(host) + " " +
                            NameOf(HostOfHandle(read.Father)));
        else
            Reads.push_back("expect children " + NameOf(host) + " " + ChildrenNames(read.Children));
    }
    // A separate loop on purpose: one object can be read twice, once for its father and once for
    // its children. Clearing the flag in the loop above would lose the second read.
    for (const VELInvariantChecker::Read& read : Checker.Reads())
        MaybeInvalid.erase(HostOfHandle(read.Object));
}

// Writes, for each violation in Found, a comment line with its message and usually an expect line
// with the value the invariant calls for. The lists are read from the live document, so this
// belongs right after the Execute that reported Violated, before another step changes the state.
std::vector<std::string> HostRunExecutor::FailingExpectations() const {
    using Rule = VELInvariantChecker::Rule;
    std::vector<std::string> lines;
    const auto children = [](VELBaseUnknown* host, bool containersOnly) {
        std::vector<VELBaseUnknown_var> out;
        const VELISchSymbolDockingContainer_var docking(host);
        if (!docking)
            return out;
        VELListValVELBaseUnknown_var list;
        if (containersOnly)
            docking->RetrieveFirstLevelContainers(list);
        else
            docking->RetrieveAllChildren(list, VELFalse);
        // The list counts from 1, so the last valid index is Size() itself.
        for (int i = 1; i <= list.Size(); ++i)
            out.push_back(VELBaseUnknown_var(HostOfHandle(list[i])));
        return out;
    };
    // Takes its list by value, so the caller's list keeps its entries, and drops every entry for
    // the host, repeated ones included. OneListOnly relies on both by comparing the two sizes.
    const auto without = [](std::vector<VELBaseUnknown_var> list, const VELBaseUnknown* host) {
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [host](const VELBaseUnknown_var& entry) {
                                      return HostOfHandle(entry) == host;
                                  }),
                   list.end());
        return list;
    };
    for (const auto& violation : Found) {
        lines.push_back("# invariant: " + violation.Message);
        VELBaseUnknown* object = HostOfHandle(violation.Object);
        VELBaseUnknown* container = HostOfHandle(violation.Container);
        const std::string name = NameOf(object);
        const std::string where = NameOf(container);
        switch (violation.Kind) {
        // The object names this container as its father, so the expected children are the present
        // ones with the object added at the end.
        case Rule::NotListedByFather: {
            auto list = children(container, false);
            list.push_back(violation.Object);
            lines.push_back("expect children " + where + " " + ChildrenNames(list));
            break;
        }
        case Rule::ListedByOther:
            lines.push_back("expect father " + name + " " + where);
            break;
        case Rule::ListedTwice:
        case Rule::NotAContainee:
        case Rule::NotInView:
            lines.push_back("expect children " + where + " " +
                            ChildrenNames(without(children(container, false), object)));
            break;
        case Rule::NotAContainer:
        case Rule::ContainerOnlyDocked:
        case Rule::Cycle:
            lines.push_back("expect containers " + where + " " +
                            ChildrenNames(without(children(container, true), object)));
            break;
        // The object's place in the container list has to flip. If removing it changes nothing it
        // was missing and is added: "A B" with object C gives "A B C". If it was there it goes: "A
        // B" with object B gives "A".
        case Rule::OneListOnly: {
            auto list = children(container, true);
            const auto shorter = without(list, object);
            if (shorter.size() == list.size())
                list.push_back(violation.Object);
            else
                list = shorter;
            lines.push_back("expect containers " + where + " " + ChildrenNames(list));
            break;
        }
        case Rule::Misplaced:
            lines.push_back("expect father " + name + " " +
                            NameOf(HostOfHandle(violation.Expected)));
            break;
        // No single value can be stated as expected, so the message line stands alone.
        case Rule::Unstable:
            break;
        }
    }
    return lines;
}
