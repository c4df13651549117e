/*
 * Builds a host document from generated data, then translates between its objects and generated
 * indexes. Symbols, ports and routes are made in that order because each step looks up the one
 * before by position. A failed creation leaves a null in its place, so later indexes still fit.
 * ModuleFathers relies on IndexOf to name the children that the docking containers list.
 */
#include "support/reference/HostDiagram.h"

#include "docking/SymbolDocking.h"
#include "support/reference/PlainDiagram.h"

VELBenchHostDiagram::VELBenchHostDiagram(const veldock::GeneratedDiagram& diagram)
    : Document(VELDifDocument::Create()) {
    if (!Document)
        return;
    View = Document->CreateView(diagram.ViewType.c_str(), diagram.ViewName.c_str());
    if (!View)
        return;
    // Set only once the view exists; from here a single failure turns it false for good. The early
    // returns above leave it false, with no symbols.
    Complete = true;
    Symbols.reserve(diagram.Symbols.size());
    for (const veldock::GeneratedSymbol& generated : diagram.Symbols) {
        VELDifSymbolOptions options;
        // Symbols of other types keep the default options. The one PLM flag sets both component
        // traits.
        if (generated.LateType == "VELSchSymbolInstance")
            options.Traits = VELSchTraits{.ComponentCandidate = generated.Candidate,
                                          .KindA = generated.KindA,
                                          .KindB = generated.KindB,
                                          .Has2DComponent = generated.PLM,
                                          .HasPLMComponent = generated.PLM};
        const veldock::GeneratedBox& b = generated.Box;
        VELDifSymbol* symbol = Document->CreateSymbol(View, generated.LateType.c_str(),
                                                      {b.Min1, b.Max1, b.Min2, b.Max2}, options);
        Complete = Complete && symbol;
        Symbols.push_back(symbol);
    }
    std::vector<VELDifPort*> ports;
    for (const veldock::GeneratedPort& port : diagram.Ports) {
        // Port numbers run over the whole diagram, so a null is stored for a missing symbol to
        // keep the numbers the routes use.
        VELDifSymbol* symbol = Symbols[static_cast<std::size_t>(port.Symbol)];
        ports.push_back(symbol ? symbol->AddPort() : nullptr);
        Complete = Complete && ports.back();
    }
    for (const veldock::GeneratedRoute& generated : diagram.Routes) {
        std::vector<VELMathPoint2D> points;
        for (const auto& [x, y] : generated.Points)
            points.push_back({x, y});
        VELDifRoute* route =
            Document->CreateRoute(View, ports[static_cast<std::size_t>(generated.StartPort)],
                                  ports[static_cast<std::size_t>(generated.EndPort)], points);
        Complete = Complete && route;
        Routes.push_back(route);
    }
}

VELBenchHostDiagram::~VELBenchHostDiagram() {
    if (Document)
        Document->Release();
}

int VELBenchHostDiagram::IndexOf(const VELBaseUnknown* object) const {
    if (!object)
        return -1;
    // Keys are the implementation objects, so any interface of a symbol finds the same entry.
    // Symbols must not change after the map is filled, as it is not rebuilt.
    if (Index.empty()) {
        Index.reserve(Symbols.size());
        for (std::size_t i = 0; i < Symbols.size(); ++i) {
            if (Symbols[i])
                Index.emplace(static_cast<VELIDifSymbol*>(Symbols[i])->GetImpl(0),
                              static_cast<int>(i));
        }
    }
    const auto found = Index.find(object->GetImpl(0));
    return found == Index.end() ? -1 : found->second;
}

std::vector<int> VELBenchHostDiagram::ModuleFathers() const {
    std::vector<int> fathers(Symbols.size(), VELBenchNoFather);
    if (!View)
        return fathers;
    std::vector<std::pair<VELISchSymbolDockingContainer_var, int>> pending;
    pending.emplace_back(VELISchSymbolDockingContainer_var(static_cast<VELIDifView*>(View)),
                         VELBenchViewFather);
    while (!pending.empty()) {
        auto [container, father] = std::move(pending.back());
        pending.pop_back();
        // Each child is pushed whatever its role; one that is no container gives an empty handle
        // and ends here.
        if (!container)
            continue;
        VELListValVELBaseUnknown_var children;
        container->RetrieveAllChildren(children, VELFalse);
        for (int i = 1; i <= children.Size(); ++i) {
            const int child = IndexOf(children[i].GetPointer());
            // The first container to list a symbol stays its father. As a symbol is pushed only
            // when it gets its father, the walk ends even if containers listed each other.
            if (child < 0 || fathers[static_cast<std::size_t>(child)] != VELBenchNoFather)
                continue;
            // If the view lists symbol 0 and symbol 0 lists symbol 2, fathers[0] is -1 and
            // fathers[2] is 0.
            fathers[static_cast<std::size_t>(child)] = father;
            pending.emplace_back(VELISchSymbolDockingContainer_var(children[i]), child);
        }
    }
    return fathers;
}
