/*
 * Carries a docking run forward one statement at a time and judges the state that each leaves.
 * Execute refuses statements whose preconditions fail, runs the others through Console, lets Track
 * update the run's own records, then calls the checks. The records (History with Done, Destroyed,
 * MaybeInvalid, Cut, ReentrantOn) mirror what the module's state should be, and the checker's
 * hooks read them, so tracking has to come before checking. Hosts are identified throughout by the
 * pointer that GetImpl(0) returns. Afterwards Reads and FailingExpectations turn what was observed
 * into further statements.
 */
#include "tests/reliability/HostRun.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "docking/SymbolDocking.h"
#include "platform/host/SymbolEventPublisher.h"

using veldock::Op;
using veldock::Statement;

namespace {

// Reduces a handle to the pointer that serves as the key of Destroyed, MaybeInvalid, Cut and
// UndoStep::Objects. Handles to different interfaces of one object have to pass through here
// before they are compared. An empty handle gives null.
VELBaseUnknown* HostOfHandle(const VELBaseUnknown_var& handle) {
    return handle ? handle->GetImpl(0) : nullptr;
}

// A failed load becomes an exception, so constructing a HostRun fails with the loader's message
// instead of leaving a run without a module.
const veldock::ModuleServices& Module() {
    std::string error;
    const veldock::ModuleServices* module = veldock::ModuleServices::Load(error);
    if (!module)
        throw std::runtime_error(error);
    return *module;
}

Statement Expectation(Op kind, std::string name) {
    Statement statement;
    statement.Kind = kind;
    statement.Name = std::move(name);
    return statement;
}

}  // namespace

// The switches on by default, plus those that VEL_RELIABILITY_SWITCHES names.
HostRunSwitches HostRunSwitches::FromEnvironment() {
    HostRunSwitches switches;
    const char* text = std::getenv("VEL_RELIABILITY_SWITCHES");
    // An unset variable is read like an empty one: the loop below runs once, finds an empty name
    // and leaves the defaults as they are.
    const std::string list = text ? text : "";
    std::size_t start = 0;
    // With "a,b" (size 3) the first pass takes "a" and sets start to 2; the second finds no comma,
    // so end is clamped to 3, takes "b" and sets start to 4, which ends the loop. Without the
    // clamp, npos + 1 would wrap start round to 0 and the loop would begin again.
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(',', start), list.size());
        const std::string name = list.substr(start, end - start);
        // Names have to match exactly, because blanks are not trimmed: "other-view, cut-father"
        // throws on " cut-father". Empty names, as after a trailing comma, are ignored. A name can
        // only turn a switch on.
        if (name == "reshape-around-father")
            switches.ReshapeAroundFather = true;
        else if (name == "other-view")
            switches.OtherView = true;
        else if (name == "cut-father")
            switches.CutFather = true;
        else if (name == "allocation-failures")
            switches.AllocationFailures = true;
        else if (name == "reentrant-listener")
            switches.ReentrantListener = true;
        else if (!name.empty())
            throw std::invalid_argument("VEL_RELIABILITY_SWITCHES: unknown switch '" + name + "'");
        start = end + 1;
    }
    return switches;
}

// Writes the spellings that FromEnvironment reads, so a new switch needs the same name in both.
// Each name brings its own comma and the last one is removed at the end; with no switch on, the
// result is empty.
std::string HostRunSwitches::Names() const {
    std::string names;
    if (ReshapeAroundFather)
        names += "reshape-around-father,";
    if (OtherView)
        names += "other-view,";
    if (CutFather)
        names += "cut-father,";
    if (AllocationFailures)
        names += "allocation-failures,";
    if (ReentrantListener)
        names += "reentrant-listener,";
    if (!names.empty())
        names.pop_back();
    return names;
}

// The hooks capture this, which is why a HostRun cannot be copied. They must not run before the
// body has set Console, since NameOf goes through it.
HostRun::HostRun(HostRunPlant plant, HostRunSwitches switches)
    : Planted(plant), Switches(switches),
      Checker(VELInvariantChecker::Hooks{
          [this](const VELBaseUnknown* host) { return NameOf(host); },
          [this](const VELBaseUnknown* host) {
              // Searches all of History, including undone steps at index Done and beyond: a redo
              // can still bring those back, so their objects still count as held.
              return std::any_of(History.begin(), History.end(), [host](const UndoStep& step) {
                  return step.Objects.count(host) > 0;
              });
          },
          [this](const VELBaseUnknown* host) { return Destroyed.count(host) > 0; },
          [this] { return DocksInsideNotifications(); }}) {
    // The executor writes into the member stream, and Execute reads it back when a statement
    // throws. Diagnostics is declared before Console and so outlives it.
    veldock::RunSettings settings;
    settings.Diagnostics = &Diagnostics;
    Console = std::make_unique<veldock::Executor>(Module(), "host-run.dock", settings);
    if (!Console->Host().IsUsable())
        throw std::runtime_error("no document");
}

HostRun::~HostRun() {
    // The violations hold object handles, so they are dropped while Console still exists. The
    // members' reverse order of destruction does the same for the checker and its reads; keep
    // Console declared ahead of them.
    Found.clear();
    Reads.clear();
    History.clear();
}

std::string HostRun::NameOf(const VELBaseUnknown* host) const {
    return World().NameOf(host);
}

// Gives null for a name the world does not know; callers use that as the test for existence.
VELBaseUnknown* HostRun::HostOf(const std::string& name) const {
    const veldock::NamedObject* object = World().Find(name);
    return object ? object->Host()->GetImpl(0) : nullptr;
}

// Decides from the current state alone, before anything runs, so a refused statement leaves the
// world as it was. The first switch settles the statements that can do without an existing named
// object; the second one may rely on it.
bool HostRun::Admissible(const Statement& s) const {
    const veldock::NamedObject* object = World().Find(s.Name);
    // The name is looked up first because an unknown one gives null. After that, the object counts
    // as a container if it yields a non-null container interface.
    const auto isContainer = [&](const std::string& name) {
        return HostOf(name) && VELISchSymbolDockingContainer_var(HostOf(name));
    };
    const auto isContainee = [&](const std::string& name) {
        return HostOf(name) && VELISchSymbolDockingContainee_var(HostOf(name));
    };
    const auto liesInView = [&](const std::string& name) {
        const veldock::NamedObject* named = World().Find(name);
        return named && named->Symbol && named->Symbol->GetView();
    };
    switch (s.Kind) {
    case Op::DeclareView:
    case Op::DeclareSymbol:
    case Op::DeclarePort:
    case Op::DeclareRoute:
    case Op::Attach:
        return true;
    // The one statement here whose name must still be free. The view it names must exist already,
    // and be a view rather than some other object.
    case Op::Create: {
        const veldock::NamedObject* view = World().Find(s.Symbol.View);
        return !object && view && view->View;
    }
    case Op::Undo:
    case Op::Redo:
    case Op::Publisher:
    case Op::Listener:
    case Op::FailAllocations:
        return true;
    default:
        break;
    }
    if (!object)
        return false;
    switch (s.Kind) {
    case Op::Dock:
        return object->View != nullptr;
    // An empty list of names passes, since all_of holds for no elements; only the container is
    // then required.
    case Op::DockList:
        return isContainer(s.Name) && std::all_of(s.Names.begin(), s.Names.end(), liesInView);
    // Other is the container and Name the child. The child has to lie in some view, not
    // necessarily the container's, so insertions across views are let through.
    case Op::Insert:
        return isContainer(s.Other) && liesInView(s.Name);
    // Nothing is asked of the child beyond its existence, so removing it from a container that
    // does not list it is admissible.
    case Op::Remove:
        return isContainer(s.Other);
    case Op::UpdateChildren:
    case Op::SetDestroyed:
    case Op::EndMoveUpdate:
    case Op::EndMoveBy:
        return isContainer(s.Name);
    case Op::UpdateFather:
    case Op::CutFather:
        return isContainee(s.Name);
    case Op::Invalidate:
    case Op::OnRemove:
    case Op::BeginMove:
    case Op::Move:
        return isContainer(s.Name) || isContainee(s.Name);
    case Op::Delete:
        return liesInView(s.Name);
    case Op::ModifyBox:
    case Op::ModifyBy:
    case Op::Drag:
    case Op::SetBox:
        return object->Symbol != nullptr;
    default:
        return true;
    }
}

// Mirrors a step only when the session's count grew by exactly one. With 3 steps before and 4 now,
// the step is added; with 3 still, the statement recorded nothing and History stays as it is.
void HostRun::Recorded(int undoBefore, const VELBaseUnknown* object, int dockingKind) {
    if (World().Doc().GetUndoSession().UndoStepCount() != undoBefore + 1)
        return;
    // A new step discards the undone ones, as in the session. With 5 steps of which 2 are undone,
    // Done is 3: the vector shrinks to 3, the new step takes index 3 and Done becomes 4.
    History.resize(Done);
    UndoStep step;
    if (object)
        step.Objects.insert(object);
    step.DockingKind = dockingKind;
    step.DockingObject = object;
    History.push_back(step);
    ++Done;
}

// Applies the docking record of one step to Destroyed and MaybeInvalid after an undo or a redo. A
// step without a docking object, or with kind -1, changes neither.
void HostRun::Replayed(const UndoStep& step, bool undo) {
    if (!step.DockingObject)
        return;
    // Kind 0 comes from a creation, kind 1 from a deletion. Undoing a creation (true == true) and
    // redoing a deletion (false == false) both take the object away; the other two combinations
    // bring it back.
    const bool withdraw = (step.DockingKind == 0) == undo;
    // Kind 2 comes from a changed box, and its object may be stale after either direction.
    if (step.DockingKind == 2)
        MaybeInvalid.insert(step.DockingObject);
    else if (step.DockingKind == 0 || step.DockingKind == 1) {
        if (withdraw &&
            VELISchSymbolDockingContainer_var(const_cast<VELBaseUnknown*>(step.DockingObject)))
            Destroyed.insert(step.DockingObject);
        else if (!withdraw)
            Destroyed.erase(step.DockingObject);
    }
}

// What the checker's hooks must know after the statement: the undo steps and the objects they
// hold, containers that refuse insertions, and data marked stale.
void HostRun::Track(const Statement& s, VELBaseUnknown* object, int undoBefore) {
    // The object was looked up before the statement ran, so it can be null here, and undoBefore is
    // the step count from that same moment.
    const VELOmbUndoSession& session = World().Doc().GetUndoSession();
    const bool container = object && VELISchSymbolDockingContainer_var(object);
    switch (s.Kind) {
    case Op::Invalidate:
        MaybeInvalid.insert(object);
        return;
    case Op::CutFather:
        Cut.insert(object);
        return;
    // Only the listener with number 1 sets ReentrantOn; other listeners do not affect which check
    // is chosen.
    case Op::Listener:
        if (s.Integer == 1)
            ReentrantOn = s.Flag;
        return;
    case Op::BeginMove:
        MoveOpen = s.Name;
        return;
    case Op::EndMoveUpdate:
    case Op::EndMoveBy:
        MoveOpen.clear();
        return;
    // Only containers are marked, because the mark stands for refusing insertions.
    case Op::OnRemove:
        if (container)
            Destroyed.insert(object);
        return;
    case Op::SetDestroyed:
        if (s.Flag)
            Destroyed.insert(object);
        else
            Destroyed.erase(object);
        return;
    // Kinds outside 0 to 2 are stored as -1: a memento with 5 still adds a step that holds the
    // object, but Replayed ignores it.
    case Op::Memento:
        Recorded(undoBefore, object, s.Integer >= 0 && s.Integer <= 2 ? int(s.Integer) : -1);
        return;
    // The name was free before the statement, so the object passed in is null and has to be looked
    // up again. If the creation left no object, a recorded step simply holds none.
    case Op::Create:
        Recorded(undoBefore, HostOf(s.Name), 0);
        return;
    case Op::Delete:
        // A deletion that could not be recorded is taken back: the container stays in its
        // view and takes children again, whatever marked it as being destroyed before.
        if (container && World().Find(s.Name)->Symbol->GetView())
            Destroyed.erase(object);
        else if (container)
            Destroyed.insert(object);
        // Recorded as kind 1, so a later undo clears the Destroyed mark and a redo sets it again.
        Recorded(undoBefore, object, 1);
        return;
    case Op::ModifyBox:
    case Op::ModifyBy:
        Recorded(undoBefore, object, 2);
        return;
    case Op::Undo:
        // Done counts the applied steps, so it is lowered first and then indexes the step just
        // undone: from 4 to 3, then History[3]. The count comparison leaves the mirror alone when
        // the undo did nothing.
        if (session.UndoStepCount() == undoBefore - 1 && Done > 0) {
            --Done;
            Replayed(History[Done], true);
        }
        return;
    case Op::Redo:
        // The opposite order to undo: History[Done] is the next step to redo, so it is read before
        // Done moves on.
        if (session.UndoStepCount() == undoBefore + 1 && Done < History.size()) {
            Replayed(History[Done], false);
            ++Done;
        }
        return;
    default:
        return;
    }
}

// Takes its snapshots before the statement, since afterwards the old father, step count and
// notification count are gone.
HostRunOutcome HostRun::Execute(const Statement& statement) {
    // The results of the previous call go first, even if this statement is then skipped, so the
    // accessors describe the latest call only.
    Found.clear();
    Reads.clear();
    ProblemText.clear();
    if (!Admissible(statement))
        return HostRunOutcome::Skipped;
    const bool declaration = statement.Kind == Op::DeclareView ||
                             statement.Kind == Op::DeclareSymbol ||
                             statement.Kind == Op::DeclarePort ||
                             statement.Kind == Op::DeclareRoute || statement.Kind == Op::Attach;
    VELBaseUnknown* object = HostOf(statement.Name);
    const int undoBefore = World().Doc().GetUndoSession().UndoStepCount();
    // Null for any statement but an insertion, which makes CheckQuietInsertion return at once.
    const VELBaseUnknown* fatherBefore =
        statement.Kind == Op::Insert ? FatherOf(statement.Name) : nullptr;
    const std::uint64_t published = VELSchHostEventPublisher::Instance().PublishedCount();
    // Emptied before each run, so that Problem() shows the text of this statement alone.
    Diagnostics.str("");
    // A statement that threw or that the executor rejected returns before Track, so the records do
    // not change for it.
    switch (Console->RunStatement(statement)) {
    case veldock::Executor::Outcome::Threw:
        ProblemText = Diagnostics.str();
        return HostRunOutcome::Threw;
    case veldock::Executor::Outcome::Error:
        return HostRunOutcome::Skipped;
    default:
        break;
    }
    // Set ahead of the test below, so the statement that starts the failures is not checked, while
    // the one that ends them is checked straight away.
    if (statement.Kind == Op::FailAllocations)
        FailingAllocations = statement.Flag;
    if (declaration)
        return HostRunOutcome::Held;
    // Also runs while allocations fail; otherwise the undo mirror would have fallen behind by the
    // time checking resumes.
    Track(statement, object, undoBefore);
    if (FailingAllocations)
        return HostRunOutcome::Held;
    // An exception from a check counts as Threw, not as a violation; the prefix tells it apart
    // from the executor's own diagnostics.
    try {
        CheckQuietInsertion(statement, fatherBefore, published);
        Check(statement);
        if (Found.empty() && Switches.OtherView)
            CheckSameView();
    } catch (const std::exception& error) {
        ProblemText = std::string("exception: ") + error.what();
        return HostRunOutcome::Threw;
    }
    return Found.empty() ? HostRunOutcome::Held : HostRunOutcome::Violated;
}

std::vector<std::string> HostRun::Names(const std::vector<VELBaseUnknown_var>& objects) const {
    std::vector<std::string> names;
    for (const auto& object : objects)
        names.push_back(NameOf(HostOfHandle(object)));
    return names;
}

// Chooses the check by the statement: docking a view or updating its children also fixes where
// things belong, while other statements get the general check.
void HostRun::Check(const Statement& statement) {
    const veldock::NamedObject* named = World().Find(statement.Name);
    VELDifView* view = named ? named->View : nullptr;
    // A view marked in Destroyed refuses insertions, so its placement is not checked and the
    // general check is used.
    const bool viewUsable = view && !Destroyed.count(view->GetImpl(0));
    VELDifDocument& document = World().Doc();
    if (statement.Kind == Op::Dock && viewUsable)
        Found = Checker.CheckWholeViewDocking(document, view);
    else if (statement.Kind == Op::UpdateChildren && viewUsable)
        // The re-entrant listener, when notifications reach it, docks the whole view again
        // inside the update's end notification: the update's placement gives way to the
        // whole view's.
        Found = DocksInsideNotifications() ? Checker.CheckWholeViewDocking(document, view)
                                           : Checker.CheckViewUpdate(document, view);
    else
        Found = Checker.Check(document);
    // A child whose link the host cut is listed by a father it does not answer: the host's
    // doing, not the module's. What the module does with such a tree is what counts.
    std::erase_if(Found, [this](const VELInvariantChecker::Violation& violation) {
        // A violation that carries an Expected object is kept, even when the child's link was cut.
        return (violation.Kind == VELInvariantChecker::Rule::ListedByOther && !violation.Expected &&
                Cut.count(HostOfHandle(violation.Object)) > 0);
    });
    // Plants only when nothing real was found, so a planted violation never mixes with a true one.
    if (Found.empty() && Planted.MisplaceGrandchildren)
        Plant();

    // Keeps only reads of hosts that were marked stale and writes down the values the checker saw.
    // An empty Other stands for no father.
    for (const VELInvariantChecker::Read& read : Checker.Reads()) {
        const VELBaseUnknown* host = HostOfHandle(read.Object);
        if (!MaybeInvalid.count(host))
            continue;
        Statement expect =
            Expectation(read.IsFather ? Op::ExpectFather : Op::ExpectChildren, NameOf(host));
        if (read.IsFather)
            expect.Other = read.Father ? NameOf(HostOfHandle(read.Father)) : "";
        else
            expect.Names = Names(read.Children);
        Reads.push_back(std::move(expect));
    }
    // A loop of its own, because one host can be read both as a child and as a container. Erasing
    // it after its first read would lose the expectation for the second.
    for (const VELInvariantChecker::Read& read : Checker.Reads())
        MaybeInvalid.erase(HostOfHandle(read.Object));
}

// Both the checker's hook and Check ask this, so they agree on which placement to expect. A
// subscribed listener has no effect while the publisher's mode is not On.
bool HostRun::DocksInsideNotifications() const {
    return ReentrantOn &&
           VELSchHostEventPublisher::Instance().GetMode() == VELSchHostEventPublisher::Mode::On;
}

// The father of a containee whose links are fresh (reading a stale one would refresh it, a
// call that a replay does not make); null otherwise.
VELBaseUnknown* HostRun::FatherOf(const std::string& name) const {
    VELBaseUnknown* object = HostOf(name);
    const VELISchSymbolDockingContainee_var containee(object);
    if (!containee || MaybeInvalid.count(object))
        return nullptr;
    // GetFather returns a container handle; the result is reduced to the host pointer so that it
    // compares equal to what HostOf gives.
    VELBaseUnknown* father = HostOfHandle(VELBaseUnknown_var(containee->GetFather().GetPointer()));
    // A stale father also gives null, so callers treat an uncertain link like no link.
    return father && !MaybeInvalid.count(father) ? father : nullptr;
}

// A containee offered to the father that lists it, and that stays there, changes nothing and
// publishes nothing.
void HostRun::CheckQuietInsertion(const Statement& statement, const VELBaseUnknown* before,
                                  std::uint64_t published) {
    // Applies only if the child had a known father, was offered to that same father and still
    // answers it. A real move, or a link that was stale before the insertion, ends here.
    if (!before || before != HostOf(statement.Other) || FatherOf(statement.Name) != before)
        return;
    const std::uint64_t now = VELSchHostEventPublisher::Instance().PublishedCount();
    if (now == published)
        return;
    VELInvariantChecker::Violation quiet;
    quiet.Kind = VELInvariantChecker::Rule::Unstable;
    quiet.Object = VELBaseUnknown_var(HostOf(statement.Name));
    quiet.Container = VELBaseUnknown_var(HostOf(statement.Other));
    quiet.Message = statement.Name + ", inserted into its own father " + statement.Other +
                    ", published " + std::to_string(now - published) + " notification(s)";
    Found.push_back(quiet);
}

// No container that lies in a view lists an object that lies in another view.
void HostRun::CheckSameView() {
    // Null means that the host lies in no view; the loops below pass over such containers and such
    // children.
    const auto viewOf = [](VELBaseUnknown* host) -> VELBaseUnknown* {
        VELIDifView_var view;
        VELSchDifModelServices::GetDifViewFromFeature(VELBaseUnknown_var(host), view);
        return view ? view->GetImpl(0) : nullptr;
    };
    for (const veldock::NamedObject* object : World().Objects()) {
        VELBaseUnknown* host = object->Host()->GetImpl(0);
        const VELISchSymbolDockingContainer_var container(host);
        VELBaseUnknown* view = container ? viewOf(host) : nullptr;
        if (!view)
            continue;
        VELListValVELBaseUnknown_var children;
        container->RetrieveAllChildren(children, VELFalse);
        // These lists count from 1, so the last element is at Size().
        for (int i = 1; i <= children.Size(); ++i) {
            VELBaseUnknown* child = HostOfHandle(children[i]);
            VELBaseUnknown* childView = viewOf(child);
            if (!childView || childView == view)
                continue;
            VELInvariantChecker::Violation other;
            other.Kind = VELInvariantChecker::Rule::NotInView;
            other.Object = VELBaseUnknown_var(child);
            other.Container = VELBaseUnknown_var(host);
            other.Message = object->Name + " lists " + NameOf(child) + ", which lies in view " +
                            NameOf(childView);
            Found.push_back(other);
            // One violation is enough to fail the statement, so the search stops at the first.
            return;
        }
    }
}

// Reports a correct tree as wrong. With symbol C docked in B and B in symbol A, C is said to
// belong in A.
void HostRun::Plant() {
    for (const veldock::NamedObject* object : World().Objects()) {
        const VELISchSymbolDockingContainee_var containee(object->Host());
        if (!object->Symbol || !containee)
            continue;
        const VELISchSymbolDockingContainer_var father = containee->GetFather();
        // The chain continues only if the father can itself be docked; otherwise there is no
        // grandfather and the object is passed over.
        const VELISchSymbolDockingContainee_var fatherContainee(father.GetPointer());
        const VELISchSymbolDockingContainer_var grandfather =
            fatherContainee ? fatherContainee->GetFather() : nullptr;
        // The grandfather must be a symbol, so an object two levels below a view does not count.
        if (!grandfather || !VELIDifSymbol_var(grandfather.GetPointer()))
            continue;
        VELInvariantChecker::Violation planted;
        planted.Kind = VELInvariantChecker::Rule::Misplaced;
        planted.Object = VELBaseUnknown_var(object->Host());
        planted.Container = VELBaseUnknown_var(father.GetPointer());
        planted.Expected = VELBaseUnknown_var(grandfather.GetPointer());
        planted.Message = "planted: " + object->Name + " is docked in " +
                          NameOf(HostOfHandle(planted.Container)) + ", two levels below " +
                          NameOf(HostOfHandle(planted.Expected));
        Found.push_back(planted);
        return;
    }
}

// Writes, for the violations in Found, a statement of what the tree should say, which the present
// tree contradicts. It reads the containers' current lists, so call it before another statement
// changes them.
HostRunProgram HostRun::FailingExpectations() const {
    using Rule = VELInvariantChecker::Rule;
    // Null or an object that is not a container gives an empty list, so the cases below need no
    // test of their own.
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
        for (int i = 1; i <= list.Size(); ++i)
            out.push_back(VELBaseUnknown_var(HostOfHandle(list[i])));
        return out;
    };
    // Works on its own copy and drops every entry for the host: a, b, b without b leaves a.
    const auto without = [](std::vector<VELBaseUnknown_var> list, const VELBaseUnknown* host) {
        std::erase_if(list,
                      [host](const VELBaseUnknown_var& e) { return HostOfHandle(e) == host; });
        return list;
    };
    const auto list = [&](Op kind, const std::string& where, std::vector<VELBaseUnknown_var> l) {
        Statement expect = Expectation(kind, where);
        expect.Names = Names(l);
        return expect;
    };
    const auto father = [&](const std::string& name, const VELBaseUnknown_var& expected) {
        Statement expect = Expectation(Op::ExpectFather, name);
        expect.Other = expected ? NameOf(HostOfHandle(expected)) : "";
        return expect;
    };

    HostRunProgram out;
    for (const auto& violation : Found) {
        VELBaseUnknown* object = HostOfHandle(violation.Object);
        VELBaseUnknown* container = HostOfHandle(violation.Container);
        const std::string name = NameOf(object);
        const std::string where = NameOf(container);
        switch (violation.Kind) {
        // The father does not list the child, so the expected list is the present one with the
        // child added.
        case Rule::NotListedByFather: {
            auto all = children(container, false);
            all.push_back(violation.Object);
            out.push_back(list(Op::ExpectChildren, where, all));
            break;
        }
        // The lister is expected to be the father, which the child does not confirm.
        case Rule::ListedByOther:
            out.push_back(father(name, violation.Container));
            break;
        case Rule::ListedTwice:
        case Rule::NotAContainee:
        case Rule::NotInView:
            out.push_back(
                list(Op::ExpectChildren, where, without(children(container, false), object)));
            break;
        // These rules concern the list of first-level containers, so the expectation is made on
        // that list and not on the children.
        case Rule::NotAContainer:
        case Rule::ContainerOnlyDocked:
        case Rule::Cycle:
            out.push_back(
                list(Op::ExpectContainers, where, without(children(container, true), object)));
            break;
        // The object is in one of the two lists only, so its membership in the container list is
        // reversed. For containers a and b, object c leaves the size at 2 and is added; object b
        // shortens it to 1 and stays out.
        case Rule::OneListOnly: {
            auto containers = children(container, true);
            const auto shorter = without(containers, object);
            if (shorter.size() == containers.size())
                containers.push_back(violation.Object);
            else
                containers = shorter;
            out.push_back(list(Op::ExpectContainers, where, containers));
            break;
        }
        case Rule::Misplaced:
            out.push_back(father(name, violation.Expected));
            break;
        // No expect statement is written for this rule, so the result can be empty although Found
        // is not.
        case Rule::Unstable:
            break;
        }
    }
    return out;
}
