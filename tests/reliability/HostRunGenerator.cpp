/*
 * Generates random programs for a simulated diagram host: first the declarations of a starting
 * diagram, then one step at a time against the live world. The diagram is built by recursive
 * subdivision of a square, so that later boxes nest, touch, coincide or are not finite at all.
 * Each later step is drawn by weight from the names the world holds at that moment, while
 * sequences of several statements wait in Pending and are handed out before anything new is drawn.
 * All randomness comes from the caller's engine, so adding, removing or reordering a draw changes
 * everything generated after it for the same seed.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "docking/SymbolDocking.h"
#include "tests/reliability/HostRun.h"

using veldock::Box;
using veldock::Op;
using veldock::Statement;
using veldock::SymbolTraits;

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

double Uniform(std::mt19937_64& rng, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(rng);
}

// Yields 0 to count - 1. The count must be at least 1, since the distribution needs its lower
// bound not to exceed its upper one.
int Pick(std::mt19937_64& rng, int count) {
    return std::uniform_int_distribution<int>(0, count - 1)(rng);
}

// The draw lies in [0, 1), so p = 0 never succeeds. It spends one draw whatever the outcome, which
// is why its place in a condition matters to the sequence.
bool Chance(std::mt19937_64& rng, double p) {
    return Uniform(rng, 0.0, 1.0) < p;
}

// The list must not be empty. The result refers into the list, so it must be copied if it is to
// outlive it.
template <class T> const T& PickOf(std::mt19937_64& rng, const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Pick(rng, static_cast<int>(items.size())))];
}

// Coordinates on a grid of halves, so that boxes print short and compare exactly.
double Snap(double value) {
    // For example 3.3 doubles to 6.6, rounds to 7 and gives 3.5. NaN and infinities pass through
    // unchanged.
    return std::round(value * 2.0) / 2.0;
}

bool Finite(const Box& box) {
    return std::isfinite(box.Min1) && std::isfinite(box.Max1) && std::isfinite(box.Min2) &&
           std::isfinite(box.Max2);
}

Box BoxOf(const VELDifBox& box) {
    return {box.Min1, box.Max1, box.Min2, box.Max2};
}

// The late type and traits a symbol is declared with. In the tables below a repeated row raises
// the odds of its type: VELSMState takes two of the seven container rows.
struct Kind {
    const char* LateType;
    SymbolTraits Traits;
};

// The kinds of symbols a diagram holds: containers, plain symbols and a foreign late type.
const Kind ContainerKinds[] = {
    {"VELUseCaseSystem", {}},
    {"VELSMState", {}},
    {"VELSMState", {}},
    {"VELSMBlankRegion", {}},
    {"VELSchSymbolInstance", {.KindA = true, .Has2D = true, .HasPLM = true}},
    {"VELSchSymbolInstance", {.KindB = true}},
    {"VELSchSymbolInstance", {.KindA = true, .KindB = true, .Has2D = true}},
};
const Kind PlainKinds[] = {
    {"VELUseCase", {}},
    {"VELUseCase", {}},
    {"VELSMInitialState", {}},
    {"VELSMFinalState", {}},
    {"VELSchSymbolInstance", {.Candidate = true, .Has2D = true, .HasPLM = true}},
    {"VELSchSymbolInstance", {.Candidate = true}},
    {"VELSchSymbolInstance", {.Candidate = true, .Veto = true}},
    {"VELForeignShape", {}},
};

const Kind& PickKind(std::mt19937_64& rng, bool container) {
    return container ? ContainerKinds[Pick(rng, std::size(ContainerKinds))]
                     : PlainKinds[Pick(rng, std::size(PlainKinds))];
}

Statement Named(Op kind, std::string name) {
    Statement statement;
    statement.Kind = kind;
    statement.Name = std::move(name);
    return statement;
}

// Position is always the lower corner of the box, so the two agree when the symbol is declared.
Statement SymbolStatement(Op kind, const std::string& name, const Kind& type, const Box& box,
                          const std::string& view) {
    Statement statement = Named(kind, name);
    statement.Symbol.LateType = type.LateType;
    statement.Symbol.Bounds = box;
    statement.Symbol.Position = {box.Min1, box.Min2};
    statement.Symbol.View = view;
    statement.Symbol.Traits = type.Traits;
    return statement;
}

// Draws a box inside the outer one: the lower corner 2 to 60 percent of the way in, the upper
// corner 5 to 95 percent of what remains. In 0 to 1000, draws of 0.3 and 0.5 give 300 and 300 +
// 0.5 * 700 = 650.
Box SubBox(std::mt19937_64& rng, const Box& outer) {
    const double w = outer.Max1 - outer.Min1;
    const double h = outer.Max2 - outer.Min2;
    const double a = Snap(outer.Min1 + Uniform(rng, 0.02, 0.6) * w);
    const double b = Snap(outer.Min2 + Uniform(rng, 0.02, 0.6) * h);
    const double c = Snap(a + Uniform(rng, 0.05, 0.95) * (outer.Max1 - a));
    const double d = Snap(b + Uniform(rng, 0.05, 0.95) * (outer.Max2 - b));
    // Rounding can make both edges equal, so each side is kept at least 0.5 long. In a very small
    // outer box this can reach past its edge: in 0 to 0.5, a lower edge rounded to 0.5 gives an
    // upper edge of 1.
    return {a, std::max(c, a + 0.5), b, std::max(d, b + 0.5)};
}

// Nested containers and plain symbols in a region, up to 32 symbols in all.
struct Layout {
    // Rng and Program are borrowed and must outlive the layout.
    std::mt19937_64& Rng;
    HostRunProgram& Program;
    // One entry per declared symbol in order of declaration, across both views. Its size is the
    // symbol count, the source of the next name and the limit on growth, so entry i belongs to the
    // symbol named "s" followed by i + 1.
    std::vector<Box> Boxes;

    std::string NextName() { return "s" + std::to_string(Boxes.size() + 1); }

    // The name is taken before the box is stored; the other way round the numbering would start at
    // s2.
    void Add(bool container, const Box& box, const std::string& view) {
        Program.push_back(
            SymbolStatement(Op::DeclareSymbol, NextName(), PickKind(Rng, container), box, view));
        Boxes.push_back(box);
    }

    // Fills a box depth first: each container is declared, then its whole content, then the next
    // container, and the region's own plain symbols come last. Containers stop at 28 symbols and
    // plain ones at 32, which leaves room for some plain symbols even in a crowded diagram.
    void Region(const Box& box, int depth, const std::string& view) {
        // The top level gets 1 to 3 containers, so a diagram started at depth 0 is never without a
        // symbol. Depths 1 and 2 get 0 to 2, and from depth 3 on there are none, which ends the
        // recursion.
        const int containers = depth < 3 ? Pick(Rng, 3) + (depth == 0 ? 1 : 0) : 0;
        // Each container gets its own strip along the first axis, so siblings normally do not
        // overlap: three in 0 to 900 get 0 to 300, 300 to 600 and 600 to 900. The max avoids a
        // division by zero when there are none.
        const double w = (box.Max1 - box.Min1) / std::max(containers, 1);
        for (int i = 0; i < containers && Boxes.size() < 28; ++i) {
            const Box cell{box.Min1 + i * w, box.Min1 + (i + 1) * w, box.Min2, box.Max2};
            Box inner = SubBox(Rng, cell);
            // The last box stored may be the enclosing container, something deep inside the
            // previous sibling, or a plain symbol with a NaN or infinite box, so a container can
            // inherit such a box too.
            if (Chance(Rng, 0.05) && !Boxes.empty())
                inner = Boxes.back();  // equal boxes, equal areas
            // For any strip but the first, this also stretches the container across the strips of
            // its earlier siblings, which gives overlapping containers.
            if (Chance(Rng, 0.05))
                inner.Min1 = box.Min1;  // touches its enclosing box
            Add(true, inner, view);
            Region(inner, depth + 1, view);
        }
        const int plain = Pick(Rng, 4);
        for (int i = 0; i < plain && Boxes.size() < 32; ++i) {
            // Drawn from the whole region and not from a strip, so a plain symbol may land inside,
            // across or outside the nested containers.
            Box inner = SubBox(Rng, box);
            if (Chance(Rng, 0.04))
                inner.Max2 = box.Max2;
            if (Chance(Rng, 0.02))
                inner.Min1 = NaN;
            // Comes after the other changes and replaces the whole box, so it wins over a NaN or a
            // touching edge.
            if (Chance(Rng, 0.02))
                inner = {-Inf, Inf, -Inf, Inf};
            Add(false, inner, view);
        }
    }
};

// What the generator reads of the run's state: the names by role.
struct Names {
    std::vector<std::string> Views;
    std::vector<std::string> Symbols;
    std::vector<std::string> Containers;  // views and container symbols
    std::vector<std::string> InView;

    // Roles overlap: a container symbol placed in a view is listed under Symbols, Containers and
    // InView. Whether something is a container is decided by asking its host for the interface,
    // not by its type name.
    explicit Names(const veldock::HostWorld& world) {
        for (const veldock::NamedObject* object : world.Objects()) {
            if (object->View)
                Views.push_back(object->Name);
            if (object->Symbol)
                Symbols.push_back(object->Name);
            if ((object->View || object->Symbol) &&
                VELISchSymbolDockingContainer_var(object->Host()))
                Containers.push_back(object->Name);
            if (object->Symbol && object->Symbol->GetView())
                InView.push_back(object->Name);
        }
    }
};

}  // namespace

// Statements are emitted so that every name is declared before it is used: views, their symbols,
// ports, routes, then attachments.
HostRunProgram GenerateHostRunDiagram(std::mt19937_64& rng) {
    HostRunProgram program;
    const auto view = [&](const char* name, const char* type) {
        Statement statement = Named(Op::DeclareView, name);
        statement.ViewType = type;
        program.push_back(statement);
    };
    view("v1", "ZULMemDIFView");
    Layout layout{rng, program, {}};
    layout.Region({0, 1000, 0, 1000}, 0, "v1");
    if (Chance(rng, 0.3)) {
        static const char* const types[] = {"ZULMemUseCaseDiagram", "ZULMemStateMachineDiagram",
                                            "ZULMemActivityDiagram", "ZULMemLocationPlanView"};
        view("v2", types[Pick(rng, 4)]);
        // Starts at depth 1, so the second view may hold no containers. The layout is shared with
        // the first view, so names go on counting and the limit of 32 covers both.
        layout.Region({0, 600, 0, 600}, 1, "v2");
    }
    const int symbols = static_cast<int>(layout.Boxes.size());
    const auto symbol = [](int index) { return "s" + std::to_string(index + 1); };
    std::vector<std::string> ports;
    for (int i = 0; i < symbols; ++i) {
        if (!Chance(rng, 0.35))
            continue;
        // Ports are numbered without gaps, independently of their symbols: if s1 is skipped and s2
        // is chosen, s2 carries p1.
        ports.push_back("p" + std::to_string(ports.size() + 1));
        Statement port = Named(Op::DeclarePort, ports.back());
        port.Other = symbol(i);
        program.push_back(port);
    }
    const int routes = ports.size() >= 2 ? Pick(rng, static_cast<int>(ports.size())) : 0;
    for (int i = 0; i < routes; ++i) {
        Statement route = Named(Op::DeclareRoute, "r" + std::to_string(i + 1));
        route.Other = PickOf(rng, ports);
        // Pick(rng, i) + 1 lies in 1 to i while this route is number i + 1, so a route refers only
        // to routes declared before it: the third one can name r1 or r2. When a port is picked
        // instead, it may be the same as Other.
        route.Third = Chance(rng, 0.15) && i > 0 ? "r" + std::to_string(Pick(rng, i) + 1)
                      : Chance(rng, 0.1)         ? ""
                                                 : PickOf(rng, ports);
        // The first statement is the declaration of v1, so every route belongs to that view, even
        // if its ports sit on symbols of the second one.
        route.Symbol.View = program.front().Name;
        const int points = 2 + Pick(rng, 3);
        for (int p = 0; p < points; ++p)
            route.Points.push_back({Snap(Uniform(rng, 0, 1000)), Snap(Uniform(rng, 0, 1000))});
        program.push_back(route);
    }
    const int attachments = symbols >= 2 ? Pick(rng, 3) : 0;
    for (int i = 0; i < attachments; ++i) {
        Statement attach = Named(Op::Attach, symbol(Pick(rng, symbols)));
        // Drawn independently of the first name, so a symbol may be attached to itself.
        attach.Other = symbol(Pick(rng, symbols));
        program.push_back(attach);
    }
    return program;
}

// Queued statements go out first and without a draw, so a sequence is never interrupted by a new
// choice. They were chosen when the sequence began, so the world may have changed since.
Statement HostRunGenerator::Next(std::mt19937_64& rng, const veldock::HostWorld& world) {
    if (!Pending.empty()) {
        Statement next = Pending.front();
        Pending.erase(Pending.begin());
        return next;
    }
    const bool switched = Switches.ReshapeAroundFather || Switches.OtherView ||
                          Switches.CutFather || Switches.AllocationFailures ||
                          Switches.ReentrantListener;
    // The switches are tested before the draw, so a run with all of them off spends nothing here.
    // An empty action means that no special step was possible, and an ordinary one is chosen
    // instead.
    if (switched && Chance(rng, 0.08)) {
        HostRunProgram action = Switched(rng, world);
        if (!action.empty()) {
            Pending.assign(action.begin() + 1, action.end());
            return action.front();
        }
    }
    return Choose(rng, world);
}

// Tries the enabled switches in a fixed order and returns the statements of the first that
// applies, or nothing. Some branches give up with an empty action instead of trying the next
// switch.
HostRunProgram HostRunGenerator::Switched(std::mt19937_64& rng, const veldock::HostWorld& world) {
    std::vector<const veldock::NamedObject*> containers;
    std::vector<const veldock::NamedObject*> placed;
    for (const veldock::NamedObject* object : world.Objects()) {
        if (!object->Symbol || !object->Symbol->GetView())
            continue;
        placed.push_back(object);
        if (VELISchSymbolDockingContainer_var(object->Host()))
            containers.push_back(object);
    }
    // Relies on the filter above: the objects it is given have a symbol that is in a view.
    const auto viewName = [&](const veldock::NamedObject* object) {
        return world.NameOf(object->Symbol->GetView()->GetImpl(0));
    };
    HostRunProgram action;
    if (Switches.ReshapeAroundFather && !containers.empty() && Chance(rng, 0.5)) {
        const veldock::NamedObject* child = PickOf(rng, containers);
        const Box inner = BoxOf(child->Symbol->Box());
        std::vector<Box> around;
        for (const veldock::NamedObject* other : containers) {
            const Box outer = BoxOf(other->Symbol->Box());
            // Collects containers of the same view that strictly enclose the child on all four
            // sides. A NaN in the child's box makes every comparison false, so such a child finds
            // none.
            if (other != child && other->Symbol->GetView() == child->Symbol->GetView() &&
                Finite(outer) && inner.Min1 > outer.Min1 && inner.Max1 < outer.Max1 &&
                inner.Min2 > outer.Min2 && inner.Max2 < outer.Max2)
                around.push_back(outer);
        }
        if (around.empty())
            return action;
        const Box father = PickOf(rng, around);
        Statement reshape = Named(Op::SetBox, child->Name);
        // Turns the nesting inside out: the child becomes larger than a container that enclosed
        // it. A father of 100 to 300 on both axes gives a child of 95 to 305, which is then
        // inserted again through its view.
        reshape.Bounds = {father.Min1 - 5, father.Max1 + 5, father.Min2 - 5, father.Max2 + 5};
        Statement insert = Named(Op::Insert, child->Name);
        insert.Other = viewName(child);
        return {reshape, insert};
    }
    if (Switches.ReentrantListener && Chance(rng, 0.3)) {
        Statement listener = Named(Op::Listener, "");
        // Sets this listener apart from the one Choose issues, which leaves Integer at its
        // default.
        listener.Integer = 1;
        listener.Flag = Chance(rng, 0.7);
        return {listener};
    }
    if (Switches.CutFather && !placed.empty() && Chance(rng, 0.5)) {
        const veldock::NamedObject* child = PickOf(rng, placed);
        if (VELISchSymbolDockingContainee_var(child->Host()))
            return {Named(Op::CutFather, child->Name)};
    }
    if (Switches.AllocationFailures && Chance(rng, 0.5)) {
        Statement fail = Named(Op::FailAllocations, "");
        fail.Flag = true;
        fail.Integer = Pick(rng, 24);
        const Statement step = Choose(rng, world);
        // A move queues its drag and end in Pending, which Next would overwrite with the rest of
        // this action. The move is therefore dropped together with its queue, and Next chooses
        // afresh.
        if (step.Kind == Op::BeginMove) {
            Pending.clear();
            return action;
        }
        // The chosen step is bracketed, so the setting made before it is followed by a second
        // FailAllocations with default values right after it.
        return {fail, step, Named(Op::FailAllocations, "")};
    }
    if (Switches.OtherView && !placed.empty()) {
        const veldock::NamedObject* moved = PickOf(rng, placed);
        std::vector<std::string> elsewhere;
        for (const veldock::NamedObject* object : world.Objects()) {
            // Targets are the other views themselves and the containers placed in them. With a
            // single view there are none, and the action stays empty.
            const bool otherView = object->View && object->View != moved->Symbol->GetView();
            const bool inOtherView = object->Symbol && object->Symbol->GetView() &&
                                     object->Symbol->GetView() != moved->Symbol->GetView() &&
                                     VELISchSymbolDockingContainer_var(object->Host());
            if (otherView || inOtherView)
                elsewhere.push_back(object->Name);
        }
        if (elsewhere.empty())
            return action;
        Statement insert = Named(Op::Insert, moved->Name);
        insert.Other = PickOf(rng, elsewhere);
        action.push_back(insert);
    }
    return action;
}

// Picks an operation by weight, then fills in the operands it takes from the current names. The
// world must hold at least one view and one symbol, since several branches pick from those lists
// without a test. For a move it also fills Pending.
Statement HostRunGenerator::Choose(std::mt19937_64& rng, const veldock::HostWorld& world) {
    const Names names(world);
    const auto any = [&] { return PickOf(rng, names.Symbols); };
    const auto container = [&] {
        return names.Containers.empty() ? names.Views.front() : PickOf(rng, names.Containers);
    };
    const auto placed = [&] { return names.InView.empty() ? any() : PickOf(rng, names.InView); };
    // The symbols in a view that a container may be offered: those of its own view (objects
    // of another view go to it only with the other-view switch).
    const auto sameView = [&](const std::string& containerName) {
        if (Switches.OtherView)
            return names.InView;
        const veldock::NamedObject* target = world.Find(containerName);
        // An unknown target or a symbol in no view gives null, which matches nothing, because the
        // names in InView all have a view. The offer is then empty.
        VELDifView* view = !target          ? nullptr
                           : target->View   ? target->View
                           : target->Symbol ? target->Symbol->GetView()
                                            : nullptr;
        std::vector<std::string> offered;
        for (const std::string& name : names.InView)
            if (world.Find(name)->Symbol->GetView() == view)
                offered.push_back(name);
        return offered;
    };
    const auto isContainer = [&](const std::string& name) {
        return std::find(names.Containers.begin(), names.Containers.end(), name) !=
               names.Containers.end();
    };
    const auto delta = [&] {
        if (Chance(rng, 0.01))
            return NaN;
        if (Chance(rng, 0.1))
            return 0.0;
        return Snap(Uniform(rng, -80, 80));
    };
    // The two coordinates are drawn separately, so one may be NaN or zero while the other is an
    // ordinary distance.
    const auto vector = [&]() -> veldock::Point { return {delta(), delta()}; };
    const auto box = [&]() -> Box {
        if (Chance(rng, 0.02))
            return {NaN, 10, 0, 10};
        if (Chance(rng, 0.01))
            return {-Inf, Inf, -Inf, Inf};
        const veldock::NamedObject* around = world.Find(container());
        const Box aroundBox = around && around->Symbol ? BoxOf(around->Symbol->Box()) : Box{};
        // Returns the container's box unchanged, which gives equal areas and, if that box is not
        // finite, another box that is not.
        if (Chance(rng, 0.1) && around && around->Symbol)
            return aroundBox;
        // SubBox needs finite edges to compute from, and in a side of 2 or less its minimum length
        // of 0.5 could carry the result outside. Views and failed draws fall through to a box
        // anywhere in the 1000 square.
        if (around && around->Symbol && Chance(rng, 0.7) && Finite(aroundBox) &&
            aroundBox.Max1 - aroundBox.Min1 > 2 && aroundBox.Max2 - aroundBox.Min2 > 2)
            return SubBox(rng, aroundBox);
        return SubBox(rng, {0, 1000, 0, 1000});
    };

    static const std::pair<Op, int> weights[] = {
        {Op::Dock, 4},           {Op::DockList, 1},     {Op::Insert, 8},     {Op::Remove, 4},
        {Op::UpdateChildren, 5}, {Op::UpdateFather, 5}, {Op::Invalidate, 4}, {Op::OnRemove, 2},
        {Op::SetDestroyed, 2},   {Op::BeginMove, 8},    {Op::Move, 2},       {Op::EndMoveBy, 2},
        {Op::Memento, 2},        {Op::Create, 5},       {Op::Delete, 4},     {Op::ModifyBox, 3},
        {Op::ModifyBy, 3},       {Op::Undo, 5},         {Op::Redo, 4},       {Op::Publisher, 2},
        {Op::Listener, 1},       {Op::Drag, 3},         {Op::SetBox, 3},
    };
    int total = 0;
    for (const auto& [op, weight] : weights)
        total += weight;
    Statement step;
    // The ticket is reduced by each weight it passes. The weights add up to 82; ticket 5 passes
    // Dock (4 leaves 1) and DockList (1 leaves 0) and lands on Insert, which owns tickets 5 to 12.
    // As the ticket is below the total, some row always matches.
    int ticket = Pick(rng, total);
    for (const auto& [op, weight] : weights) {
        if (ticket < weight) {
            step.Kind = op;
            break;
        }
        ticket -= weight;
    }

    switch (step.Kind) {
    case Op::Dock:
        step.Name = PickOf(rng, names.Views);
        break;
    case Op::DockList: {
        step.Name = container();
        const auto offered = sameView(step.Name);
        // Names are drawn with repetition, so the list may hold duplicates, and it stays empty
        // when nothing is offered.
        const int count = 1 + Pick(rng, 5);
        for (int i = 0; i < count && !offered.empty(); ++i)
            step.Names.push_back(PickOf(rng, offered));
        break;
    }
    case Op::Insert:
    case Op::Remove: {
        step.Other = Chance(rng, 0.5) ? names.Views.front() : container();
        const auto offered = sameView(step.Other);
        // Remove takes any symbol, including one that the container does not hold. For Insert the
        // offer includes the container itself, so a container may be asked to take itself in.
        step.Name = step.Kind == Op::Remove || offered.empty() ? any() : PickOf(rng, offered);
        break;
    }
    case Op::UpdateChildren:
    case Op::EndMoveBy:
    case Op::SetDestroyed:
        step.Name = Chance(rng, 0.3) ? names.Views.front() : container();
        step.Flag = Chance(rng, step.Kind == Op::SetDestroyed ? 0.3 : 0.5);
        step.Vector = vector();
        break;
    case Op::BeginMove: {
        // Mostly a whole move of a container: begin, the user's drag, end.
        step.Name = Chance(rng, 0.8) ? container() : any();
        const veldock::NamedObject* moved = world.Find(step.Name);
        // For a view or a symbol that is not a container, the begin stands alone and no drag or
        // end follows.
        if (!isContainer(step.Name) || !moved || !moved->Symbol)
            break;
        Statement drag = Named(Op::Drag, step.Name);
        drag.Vector = vector();
        Statement end = Named(Op::EndMoveUpdate, step.Name);
        end.Flag = Chance(rng, 0.6);
        // Overwrites nothing, because Next comes here only once the queue is empty. The two
        // statements are the results of the next two calls.
        Pending = {drag, end};
        break;
    }
    case Op::Memento:
        step.Name = any();
        // One time in ten it is 3, just past the 0 to 2 that the other draw yields.
        step.Integer = Chance(rng, 0.1) ? 3 : Pick(rng, 3);
        break;
    case Op::Create: {
        const Kind& kind = PickKind(rng, Chance(rng, 0.4));
        // Replaces the whole step. The prefix and the generator's own counter keep these names
        // apart from the "s" names of the starting diagram.
        step = SymbolStatement(Op::Create, "c" + std::to_string(++Created), kind, box(),
                               names.Views.back());
        break;
    }
    case Op::Delete:
        step.Name = placed();
        break;
    case Op::ModifyBox:
    case Op::SetBox:
        step.Name = any();
        step.Bounds = box();
        break;
    case Op::Publisher: {
        static const veldock::PublisherMode modes[] = {veldock::PublisherMode::Off,
                                                       veldock::PublisherMode::Null};
        // On comes up 60 percent of the time, Off and Null 20 percent each.
        step.Mode = Chance(rng, 0.6) ? veldock::PublisherMode::On : modes[Pick(rng, 2)];
        break;
    }
    case Op::Listener:
        step.Flag = Chance(rng, 0.6);
        break;
    case Op::Undo:
    case Op::Redo:
        break;
    default:
        // Serves UpdateFather, Invalidate, OnRemove, Move, ModifyBy and Drag. A new operation in
        // the weight table that has no case of its own also ends up here, with only a name and a
        // vector.
        step.Name = Chance(rng, 0.2) ? container() : any();
        step.Vector = vector();
        break;
    }
    return step;
}
