#include <cmath>
#include <iomanip>
#include <limits>
#include <sstream>

#include "docking/SymbolDocking.h"
#include "tests/reliability/HostRun.h"

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

double Uniform(std::mt19937_64& rng, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(rng);
}

int Pick(std::mt19937_64& rng, int count) {
    return std::uniform_int_distribution<int>(0, count - 1)(rng);
}

bool Chance(std::mt19937_64& rng, double p) {
    return Uniform(rng, 0.0, 1.0) < p;
}

// Coordinates on a grid of halves, so that boxes print short and compare exactly.
double Snap(double value) {
    return std::round(value * 2.0) / 2.0;
}

std::string Number(double value) {
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "inf" : "-inf";
    std::ostringstream text;
    text << std::setprecision(17) << value;
    return text.str();
}

std::string BoxText(const VELDifBox& box) {
    return Number(box.Min1) + "," + Number(box.Max1) + "," + Number(box.Min2) + "," +
           Number(box.Max2);
}

std::string TraitFlags(const HostRunSymbol& symbol) {
    if (!symbol.Schematic)
        return "";
    std::string flags;
    const VELSchTraits& t = symbol.Traits;
    if (t.ComponentCandidate)
        flags += " candidate";
    if (t.Veto)
        flags += " veto";
    if (t.KindA)
        flags += " kindA";
    if (t.KindB)
        flags += " kindB";
    if (t.HasPLMComponent)
        flags += " plm";
    else if (t.Has2DComponent)
        flags += " 2d";
    return flags;
}

struct Kind {
    const char* LateType;
    bool Container;
    VELSchTraits Traits;
    bool Schematic;
};

// The kinds of symbols a diagram holds: containers, plain symbols and a foreign late type.
const Kind ContainerKinds[] = {
    {"VELUseCaseSystem", true, {}, false},
    {"VELSMState", true, {}, false},
    {"VELSMState", true, {}, false},
    {"VELSMBlankRegion", true, {}, false},
    {"VELSchSymbolInstance",
     true,
     {.KindA = true, .Has2DComponent = true, .HasPLMComponent = true},
     true},
    {"VELSchSymbolInstance", true, {.KindB = true}, true},
    {"VELSchSymbolInstance", true, {.KindA = true, .KindB = true, .Has2DComponent = true}, true},
};
const Kind PlainKinds[] = {
    {"VELUseCase", false, {}, false},
    {"VELUseCase", false, {}, false},
    {"VELSMInitialState", false, {}, false},
    {"VELSMFinalState", false, {}, false},
    {"VELSchSymbolInstance",
     false,
     {.ComponentCandidate = true, .Has2DComponent = true, .HasPLMComponent = true},
     true},
    {"VELSchSymbolInstance", false, {.ComponentCandidate = true}, true},
    {"VELSchSymbolInstance", false, {.ComponentCandidate = true, .Veto = true}, true},
    {"VELForeignShape", false, {}, false},
};

HostRunSymbol MakeSymbol(std::mt19937_64& rng, const std::string& name, bool container,
                         const VELDifBox& box, const std::string& view) {
    const Kind& kind = container ? ContainerKinds[Pick(rng, std::size(ContainerKinds))]
                                 : PlainKinds[Pick(rng, std::size(PlainKinds))];
    return {name, kind.LateType, box, view, kind.Schematic, kind.Traits};
}

VELDifBox SubBox(std::mt19937_64& rng, const VELDifBox& outer) {
    const double w = outer.Max1 - outer.Min1;
    const double h = outer.Max2 - outer.Min2;
    const double a = Snap(outer.Min1 + Uniform(rng, 0.02, 0.6) * w);
    const double b = Snap(outer.Min2 + Uniform(rng, 0.02, 0.6) * h);
    const double c = Snap(a + Uniform(rng, 0.05, 0.95) * (outer.Max1 - a));
    const double d = Snap(b + Uniform(rng, 0.05, 0.95) * (outer.Max2 - b));
    return {a, std::max(c, a + 0.5), b, std::max(d, b + 0.5)};
}

struct Layout {
    std::mt19937_64& Rng;
    HostRunDiagram& Diagram;
    int Count = 0;

    std::string NextName() { return "s" + std::to_string(++Count); }

    void Region(const VELDifBox& box, int depth, const std::string& view) {
        const int containers = depth < 3 ? Pick(Rng, 3) + (depth == 0 ? 1 : 0) : 0;
        const double w = (box.Max1 - box.Min1) / std::max(containers, 1);
        for (int i = 0; i < containers && Count < 28; ++i) {
            VELDifBox cell{box.Min1 + i * w, box.Min1 + (i + 1) * w, box.Min2, box.Max2};
            VELDifBox inner = SubBox(Rng, cell);
            if (Chance(Rng, 0.05) && !Diagram.Symbols.empty())
                inner = Diagram.Symbols.back().Box;  // equal boxes, equal areas
            if (Chance(Rng, 0.05))
                inner.Min1 = box.Min1;  // touches its enclosing box
            Diagram.Symbols.push_back(MakeSymbol(Rng, NextName(), true, inner, view));
            Region(inner, depth + 1, view);
        }
        const int plain = Pick(Rng, 4);
        for (int i = 0; i < plain && Count < 32; ++i) {
            VELDifBox inner = SubBox(Rng, box);
            if (Chance(Rng, 0.04))
                inner.Max2 = box.Max2;
            if (Chance(Rng, 0.02))
                inner.Min1 = NaN;
            if (Chance(Rng, 0.02))
                inner = {-Inf, Inf, -Inf, Inf};
            Diagram.Symbols.push_back(MakeSymbol(Rng, NextName(), false, inner, view));
        }
    }
};

}  // namespace

std::string HostRunDeclarations(const HostRunDiagram& diagram) {
    std::string text;
    for (const auto& [name, type] : diagram.Views)
        text += "view " + name + " type=" + type + "\n";
    for (const HostRunSymbol& s : diagram.Symbols)
        text += "symbol " + s.Name + " type=" + s.LateType + " box=" + BoxText(s.Box) +
                " view=" + s.View + TraitFlags(s) + "\n";
    for (const auto& [name, symbol] : diagram.Ports)
        text += "port " + name + " on " + symbol + "\n";
    for (const HostRunRoute& r : diagram.Routes) {
        text += "route " + r.Name + " from " + (r.Start.empty() ? "-" : r.Start) + " to " +
                (r.End.empty() ? "-" : r.End) + " points=";
        for (std::size_t i = 0; i < r.Points.size(); ++i)
            text += (i ? ";" : "") + Number(r.Points[i].X) + "," + Number(r.Points[i].Y);
        text += "\n";
    }
    for (const auto& [moved, mover] : diagram.Attachments)
        text += "attach " + moved + " to " + mover + "\n";
    return text;
}

std::string HostRunStatement(const HostRunStep& s) {
    const std::string by = " by " + Number(s.Dx) + "," + Number(s.Dy);
    switch (s.Op) {
    case HostRunOp::Dock:
        return "dock " + s.Name;
    case HostRunOp::DockList: {
        std::string text = "dock-list " + s.Name;
        for (const std::string& name : s.List)
            text += " " + name;
        return text;
    }
    case HostRunOp::Insert:
        return "insert " + s.Name + " into " + s.Other;
    case HostRunOp::Remove:
        return "remove " + s.Name + " from " + s.Other;
    case HostRunOp::UpdateChildren:
        return "update-children " + s.Name;
    case HostRunOp::UpdateFather:
        return "update-father " + s.Name;
    case HostRunOp::Invalidate:
        return "invalidate " + s.Name;
    case HostRunOp::OnRemove:
        return "on-remove " + s.Name;
    case HostRunOp::SetDestroyed:
        return "set-destroyed " + s.Name + (s.Flag ? " true" : " false");
    case HostRunOp::BeginMove:
        return "begin-move " + s.Name;
    case HostRunOp::Move:
        return "move " + s.Name + by;
    case HostRunOp::EndMoveUpdate:
        return "end-move " + s.Name + (s.Flag ? " update" : " noupdate");
    case HostRunOp::EndMoveBy:
        return "end-move " + s.Name + by;
    case HostRunOp::Memento: {
        static const char* const kinds[] = {"creation", "deletion", "modification"};
        return "memento " + s.Name + " " +
               (s.Integer >= 0 && s.Integer <= 2 ? kinds[s.Integer] : std::to_string(s.Integer));
    }
    case HostRunOp::Create:
        return "create " + s.Created.Name + " type=" + s.Created.LateType +
               " box=" + BoxText(s.Created.Box) + TraitFlags(s.Created);
    case HostRunOp::Delete:
        return "delete " + s.Name;
    case HostRunOp::ModifyBox:
        return "modify " + s.Name + " box=" + BoxText(s.Box);
    case HostRunOp::ModifyBy:
        return "modify " + s.Name + by;
    case HostRunOp::Undo:
        return "undo";
    case HostRunOp::Redo:
        return "redo";
    case HostRunOp::Publisher:
        return std::string("publisher ") + (s.Integer == 0   ? "on"
                                            : s.Integer == 1 ? "off"
                                                             : "null");
    case HostRunOp::Listener:
        return std::string("listener ") + (s.Flag ? "on" : "off");
    case HostRunOp::Drag:
        return "drag " + s.Name + by;
    case HostRunOp::SetBox:
        return "set " + s.Name + " box=" + BoxText(s.Box);
    }
    return "";
}

HostRunDiagram GenerateHostRunDiagram(std::mt19937_64& rng) {
    HostRunDiagram diagram;
    diagram.Views.push_back({"v1", "ZULMemDIFView"});
    Layout layout{rng, diagram};
    layout.Region({0, 1000, 0, 1000}, 0, "v1");
    if (Chance(rng, 0.3)) {
        static const char* const types[] = {"ZULMemUseCaseDiagram", "ZULMemStateMachineDiagram",
                                            "ZULMemActivityDiagram", "ZULMemLocationPlanView"};
        diagram.Views.push_back({"v2", types[Pick(rng, 4)]});
        layout.Region({0, 600, 0, 600}, 1, "v2");
    }
    const int symbols = static_cast<int>(diagram.Symbols.size());
    int ports = 0;
    for (int i = 0; i < symbols; ++i)
        if (Chance(rng, 0.35))
            diagram.Ports.push_back({"p" + std::to_string(++ports), diagram.Symbols[i].Name});
    const int routes = ports >= 2 ? Pick(rng, ports) : 0;
    for (int i = 0; i < routes; ++i) {
        HostRunRoute route;
        route.Name = "r" + std::to_string(i + 1);
        route.Start = diagram.Ports[Pick(rng, ports)].first;
        route.End = Chance(rng, 0.15) && i > 0 ? "r" + std::to_string(Pick(rng, i) + 1)
                    : Chance(rng, 0.1)         ? ""
                                               : diagram.Ports[Pick(rng, ports)].first;
        const int points = 2 + Pick(rng, 3);
        for (int p = 0; p < points; ++p)
            route.Points.push_back({Snap(Uniform(rng, 0, 1000)), Snap(Uniform(rng, 0, 1000))});
        diagram.Routes.push_back(route);
    }
    const int attachments = symbols >= 2 ? Pick(rng, 3) : 0;
    for (int i = 0; i < attachments; ++i)
        diagram.Attachments.push_back(
            {diagram.Symbols[Pick(rng, symbols)].Name, diagram.Symbols[Pick(rng, symbols)].Name});
    return diagram;
}

HostRunStep HostRunExecutor::RandomStep(std::mt19937_64& rng) {
    if (!Pending.empty()) {
        HostRunStep next = Pending.front();
        Pending.erase(Pending.begin());
        return next;
    }
    std::vector<std::string> containers;
    std::vector<std::string> inView;
    for (const auto& [name, host] : Objects)
        if (VELISchSymbolDockingContainer_var(host))
            containers.push_back(name);
    for (const std::string& name : SymbolNames)
        if (LiesInView(name))
            inView.push_back(name);
    const auto any = [&] { return SymbolNames[Pick(rng, static_cast<int>(SymbolNames.size()))]; };
    const auto container = [&] {
        return containers.empty() ? ViewNames.front()
                                  : containers[Pick(rng, static_cast<int>(containers.size()))];
    };
    const auto placed = [&] {
        return inView.empty() ? any() : inView[Pick(rng, static_cast<int>(inView.size()))];
    };
    const auto delta = [&] {
        if (Chance(rng, 0.01))
            return NaN;
        if (Chance(rng, 0.1))
            return 0.0;
        return Snap(Uniform(rng, -80, 80));
    };
    const auto box = [&] {
        if (Chance(rng, 0.02))
            return VELDifBox{NaN, 10, 0, 10};
        if (Chance(rng, 0.01))
            return VELDifBox{-Inf, Inf, -Inf, Inf};
        const VELDifSymbol* around = SymbolOf(container());
        if (Chance(rng, 0.1) && around)
            return around->Box();
        if (around && Chance(rng, 0.7) && std::isfinite(around->Box().Min1) &&
            std::isfinite(around->Box().Max1) && std::isfinite(around->Box().Min2) &&
            std::isfinite(around->Box().Max2) && around->Box().Max1 - around->Box().Min1 > 2 &&
            around->Box().Max2 - around->Box().Min2 > 2)
            return SubBox(rng, around->Box());
        return SubBox(rng, VELDifBox{0, 1000, 0, 1000});
    };

    HostRunStep step;
    static const std::pair<HostRunOp, int> weights[] = {
        {HostRunOp::Dock, 4},       {HostRunOp::DockList, 1},       {HostRunOp::Insert, 8},
        {HostRunOp::Remove, 4},     {HostRunOp::UpdateChildren, 5}, {HostRunOp::UpdateFather, 5},
        {HostRunOp::Invalidate, 4}, {HostRunOp::OnRemove, 2},       {HostRunOp::SetDestroyed, 2},
        {HostRunOp::BeginMove, 8},  {HostRunOp::Move, 2},           {HostRunOp::EndMoveBy, 2},
        {HostRunOp::Memento, 2},    {HostRunOp::Create, 5},         {HostRunOp::Delete, 4},
        {HostRunOp::ModifyBox, 3},  {HostRunOp::ModifyBy, 3},       {HostRunOp::Undo, 5},
        {HostRunOp::Redo, 4},       {HostRunOp::Publisher, 2},      {HostRunOp::Listener, 1},
        {HostRunOp::Drag, 3},       {HostRunOp::SetBox, 3},
    };
    int total = 0;
    for (const auto& [op, weight] : weights)
        total += weight;
    int ticket = Pick(rng, total);
    for (const auto& [op, weight] : weights) {
        if (ticket < weight) {
            step.Op = op;
            break;
        }
        ticket -= weight;
    }

    switch (step.Op) {
    case HostRunOp::Dock:
        step.Name = ViewNames[Pick(rng, static_cast<int>(ViewNames.size()))];
        break;
    case HostRunOp::DockList: {
        step.Name = container();
        const int count = 1 + Pick(rng, 5);
        for (int i = 0; i < count && !inView.empty(); ++i)
            step.List.push_back(placed());
        break;
    }
    case HostRunOp::Insert:
    case HostRunOp::Remove:
        step.Name = step.Op == HostRunOp::Insert ? placed() : any();
        step.Other = Chance(rng, 0.5) ? ViewNames.front() : container();
        break;
    case HostRunOp::UpdateChildren:
    case HostRunOp::EndMoveBy:
    case HostRunOp::SetDestroyed:
        step.Name = Chance(rng, 0.3) ? ViewNames.front() : container();
        step.Flag = Chance(rng, step.Op == HostRunOp::SetDestroyed ? 0.3 : 0.5);
        step.Dx = delta();
        step.Dy = delta();
        break;
    case HostRunOp::BeginMove: {
        // Mostly a whole move of a container: begin, the user's drag, end.
        step.Name = Chance(rng, 0.8) ? container() : any();
        if (!IsContainer(step.Name) || ViewOf(step.Name))
            break;
        HostRunStep drag;
        drag.Op = HostRunOp::Drag;
        drag.Name = step.Name;
        drag.Dx = delta();
        drag.Dy = delta();
        HostRunStep end;
        end.Op = HostRunOp::EndMoveUpdate;
        end.Name = step.Name;
        end.Flag = Chance(rng, 0.6);
        Pending = {drag, end};
        break;
    }
    case HostRunOp::Memento:
        step.Name = any();
        step.Integer = Chance(rng, 0.1) ? 3 : Pick(rng, 3);
        break;
    case HostRunOp::Create: {
        const Kind& kind = Chance(rng, 0.4) ? ContainerKinds[Pick(rng, std::size(ContainerKinds))]
                                            : PlainKinds[Pick(rng, std::size(PlainKinds))];
        step.Created = {"c" + std::to_string(++Created),
                        kind.LateType,
                        box(),
                        ViewNames.back(),
                        kind.Schematic,
                        kind.Traits};
        break;
    }
    case HostRunOp::Delete:
        step.Name = placed();
        break;
    case HostRunOp::ModifyBox:
    case HostRunOp::SetBox:
        step.Name = any();
        step.Box = box();
        break;
    case HostRunOp::Publisher:
        step.Integer = Chance(rng, 0.6) ? 0 : 1 + Pick(rng, 2);
        break;
    case HostRunOp::Listener:
        step.Flag = Chance(rng, 0.6);
        break;
    case HostRunOp::Undo:
    case HostRunOp::Redo:
        break;
    default:
        step.Name = Chance(rng, 0.2) ? container() : any();
        step.Dx = delta();
        step.Dy = delta();
        break;
    }
    return step;
}
