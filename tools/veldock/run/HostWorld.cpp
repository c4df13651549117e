/*
 * Keeps the tables that lead from scenario names to host objects and back. An object the document
 * makes goes to Remember, which gives it an entry number that is its position in both Entries and
 * HostKeys; the name and host indexes store that number and look keys up through NameAt and
 * HostAt. Symbols pass through AdoptSymbol first, which also files their PLM component. Entries
 * are never removed, so numbers and NamedObject pointers hold for the life of the world, even
 * after ForgetSymbol has taken an entry out of the lookups.
 */
#include "run/HostWorld.h"

#include <algorithm>

namespace veldock {
namespace {

VELDifBox ToBox(const Box& box) {
    return {box.Min1, box.Max1, box.Min2, box.Max2};
}

// Tells whether the scenario set at least one trait. With none, OptionsOf leaves the options'
// Traits as constructed; with Veto alone, it passes a full set in which Veto is true and the other
// five are false.
bool HasTraits(const SymbolTraits& traits) {
    return traits.Candidate || traits.Veto || traits.KindA || traits.KindB || traits.Has2D ||
           traits.HasPLM;
}

}  // namespace

// The pointer that is set decides, not Kind. Each cast names the interface the base pointer comes
// from, so an object is handed out through the same one each time.
VELBaseUnknown* NamedObject::Host() const {
    if (View)
        return static_cast<VELIDifView*>(View);
    if (Symbol)
        return static_cast<VELIDifSymbol*>(Symbol);
    if (Port)
        return static_cast<VELIDifPort*>(Port);
    if (Route)
        return static_cast<VELIDifRoute*>(Route);
    return nullptr;
}

// Create may give null; the world then exists but IsUsable is false, and the methods that need the
// document answer null.
HostWorld::HostWorld() : Document(VELDifDocument::Create()) {}

HostWorld::~HostWorld() {
    if (Document)
        Document->Release();
}

void HostWorld::Reserve(std::size_t objects) {
    // A run of one statement at a time (the studio) reserves for one more object each time:
    // growing to exactly that would copy the tables on every statement.
    const std::size_t wanted = Ordered.size() + objects;
    // Ordered's capacity stands for that of the other tables, which are reserved together with it
    // below.
    if (wanted <= Ordered.capacity())
        return;
    // Doubling spreads the cost: with 100 objects in room for 100, one more grows it to 200, and
    // the next 99 calls for a single object return early.
    const std::size_t size = std::max(wanted, 2 * Ordered.capacity());
    ByName.Reserve(size);
    ByHost.Reserve(size);
    HostKeys.reserve(size);
    Ordered.reserve(size);
}

// Expects an object with one of its host pointers set, since Host() is used at once. The key is
// the base object from GetImpl(0), the same one HostObjectOf gives for any interface.
const NamedObject* HostWorld::Remember(NamedObject object) {
    const VELBaseUnknown* host = object.Host()->GetImpl(0);
    const auto nameAt = [this](std::uint32_t entry) { return NameAt(entry); };
    const std::uint32_t known = ByName.Find(object.Name, nameAt);
    // A name already in use keeps its entry, and the caller gets that entry back, not the object
    // it passed in.
    if (known != FlatIndex<std::string_view>::None) {
        const auto hostAt = [this](std::uint32_t entry) { return HostAt(entry); };
        if (ByHost.Find(host, hostAt) == FlatIndex<const VELBaseUnknown*>::None)
            ByHost.Insert(host, known);
        return &Entries[known];
    }
    // The number is taken before the push, and Entries and HostKeys each grow by one, so it fits
    // both. A name used again after ForgetSymbol gets a new number here.
    const auto entry = static_cast<std::uint32_t>(Entries.size());
    Entries.push_back(std::move(object));
    HostKeys.push_back(host);
    // The name is read from the stored entry because object has been moved from.
    ByName.Insert(Entries.back().Name, entry);
    ByHost.Insert(host, entry);
    // A deque does not move its elements when it grows at the end, so this pointer stays good.
    Ordered.push_back(&Entries.back());
    return &Entries.back();
}

const NamedObject* HostWorld::AddView(const std::string& name, const std::string& lateType) {
    if (!Document)
        return nullptr;
    VELDifView* view = Document->CreateView(lateType.c_str(), name.c_str());
    if (!view)
        return nullptr;
    NamedObject object;
    object.Name = name;
    object.Kind = ObjectKind::View;
    object.View = view;
    return Remember(std::move(object));
}

VELDifSymbolOptions HostWorld::OptionsOf(const SymbolSpec& spec) {
    VELDifSymbolOptions options;
    options.Position = VELMathPoint2D{spec.Position.X, spec.Position.Y};
    if (HasTraits(spec.Traits)) {
        VELSchTraits traits;
        traits.ComponentCandidate = spec.Traits.Candidate;
        traits.Veto = spec.Traits.Veto;
        traits.KindA = spec.Traits.KindA;
        traits.KindB = spec.Traits.KindB;
        traits.Has2DComponent = spec.Traits.Has2D;
        traits.HasPLMComponent = spec.Traits.HasPLM;
        options.Traits = traits;
    }
    return options;
}

const NamedObject* HostWorld::AddSymbol(const std::string& name, const SymbolSpec& spec) {
    const NamedObject* view = Find(spec.View);
    // The name may be known and still belong to a symbol, port or route, in which case its View is
    // null.
    if (!Document || !view || !view->View)
        return nullptr;
    return AdoptSymbol(name, Document->CreateSymbol(view->View, spec.LateType.c_str(),
                                                    ToBox(spec.Bounds), OptionsOf(spec)));
}

// Both the declared symbols of AddSymbol and those of an undoable creation end here. Null passes
// straight through, so AddSymbol need not test what the document returned.
const NamedObject* HostWorld::AdoptSymbol(const std::string& name, VELDifSymbol* symbol) {
    if (!symbol)
        return nullptr;
    NamedObject object;
    object.Name = name;
    object.Kind = ObjectKind::Symbol;
    object.Symbol = symbol;
    const NamedObject* remembered = Remember(std::move(object));
    // Keyed by the component's base object, as NameOfPLM looks it up, so that any interface of the
    // component leads to the symbol's name.
    if (VELSchPLMComponent* plm = symbol->GetPLMComponent())
        ByPLM[static_cast<VELBaseUnknown*>(static_cast<VELISchPLMComponent*>(plm))->GetImpl(0)] =
            remembered;
    return remembered;
}

// Works from the tables alone and calls nothing on the symbol, which may already be gone. Names of
// views, ports and routes are left as they are.
void HostWorld::ForgetSymbol(const std::string& name) {
    const auto nameAt = [this](std::uint32_t entry) { return NameAt(entry); };
    const std::uint32_t entry = ByName.Find(name, nameAt);
    if (entry == FlatIndex<std::string_view>::None || !Entries[entry].Symbol)
        return;
    const NamedObject* forgotten = &Entries[entry];
    std::erase_if(ByPLM, [forgotten](const auto& named) { return named.second == forgotten; });
    ByHost.Erase(HostKeys[entry], [this](std::uint32_t at) { return HostAt(at); });
    // Code that walks Objects() calls into each host object, so a symbol that was taken back must
    // not stay in the list.
    std::erase(Ordered, forgotten);
    ByName.Erase(name, nameAt);
    // Cleared last, because erasing from ByHost reads this key through HostAt.
    HostKeys[entry] = nullptr;
}

const NamedObject* HostWorld::AddPort(const std::string& name, VELDifSymbol* symbol) {
    VELDifPort* port = symbol ? symbol->AddPort() : nullptr;
    if (!port)
        return nullptr;
    NamedObject object;
    object.Name = name;
    object.Kind = ObjectKind::Port;
    object.Port = port;
    return Remember(std::move(object));
}

const NamedObject* HostWorld::AddRoute(const std::string& name, VELDifView* view,
                                       const VELDifRouteEndpoint& start,
                                       const VELDifRouteEndpoint& end,
                                       const std::vector<Point>& points,
                                       const std::vector<double>& ids) {
    if (!Document)
        return nullptr;
    std::vector<VELMathPoint2D> hostPoints;
    for (const auto& point : points)
        hostPoints.push_back({point.X, point.Y});
    VELDifRoute* route = Document->CreateRoute(view, start, end, hostPoints);
    if (!route)
        return nullptr;
    // An empty list leaves the route with the ids it was made with.
    if (!ids.empty())
        route->SetPointIds(ids);
    NamedObject object;
    object.Name = name;
    object.Kind = ObjectKind::Route;
    object.Route = route;
    return Remember(std::move(object));
}

// The pointer may be kept while more objects are added.
const NamedObject* HostWorld::Find(const std::string& name) const {
    const std::uint32_t entry = ByName.Find(name, [this](std::uint32_t at) { return NameAt(at); });
    return entry == FlatIndex<std::string_view>::None ? nullptr : &Entries[entry];
}

// Calls GetImpl on the object, so it must still be alive; with a bare address that may be stale,
// use ObjectOfHost.
const NamedObject* HostWorld::ObjectOf(const VELBaseUnknown* object) const {
    return ObjectOfHost(HostObjectOf(object));
}

const NamedObject* HostWorld::ObjectOfHost(const VELBaseUnknown* host) const {
    // Null is ruled out before the lookup, as it is also the key left behind by forgotten symbols.
    if (!host)
        return nullptr;
    const std::uint32_t entry = ByHost.Find(host, [this](std::uint32_t at) { return HostAt(at); });
    return entry == FlatIndex<const VELBaseUnknown*>::None ? nullptr : &Entries[entry];
}

std::string HostWorld::NameOf(const VELBaseUnknown* object) const {
    if (!object)
        return "none";
    if (const NamedObject* named = ObjectOf(object))
        return named->Name;
    return "?";
}

std::string HostWorld::NameOfPLM(const VELBaseUnknown* plm) const {
    if (!plm)
        return "none";
    const auto found = ByPLM.find(plm->GetImpl(0));
    // ForgetSymbol drops the rows that point at its entry, so a component found here belongs to a
    // symbol that still has its name.
    return found == ByPLM.end() ? "?" : found->second->Name;
}

}  // namespace veldock
