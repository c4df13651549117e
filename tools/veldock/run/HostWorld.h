// The host side of one scenario run: the in-memory document and the objects that the
// scenario named, found by name and named back when the module hands them out.
//
// The document owns every object; the world keeps borrowed pointers, valid while the
// document lives. Releasing the world releases the document and everything in it.
//
//   HostWorld world;
//   world.AddView("main", "ZULMemDIFView");
//   const NamedObject* view = world.Find("main");
//   std::string name = world.NameOf(fatherHandle.GetPointer());   // "main", "?" when unnamed
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/host/DifDocument.h"
#include "platform/host/DifPort.h"
#include "platform/host/SchComponents.h"
#include "script/Ast.h"
#include "script/FlatIndex.h"

namespace veldock {

// The host object behind any of an object's interfaces, which the document keeps for as long
// as it lives (an interface handed out may be a forwarding object that lives only as long as
// its holder); null for null.
inline const VELBaseUnknown* HostObjectOf(const VELBaseUnknown* object) {
    return object ? object->GetImpl(0) : nullptr;
}

struct NamedObject {
    std::string Name;
    ObjectKind Kind = ObjectKind::Symbol;
    VELDifView* View = nullptr;
    VELDifSymbol* Symbol = nullptr;
    VELDifPort* Port = nullptr;
    VELDifRoute* Route = nullptr;

    // The object as a base object, the way the console hands it to the module.
    VELBaseUnknown* Host() const;
};

class HostWorld {
public:
    HostWorld();
    HostWorld(const HostWorld&) = delete;
    HostWorld& operator=(const HostWorld&) = delete;
    ~HostWorld();

    // Makes room for this many more named objects at once, so that a large scenario does not
    // grow the name tables step by step.
    void Reserve(std::size_t objects);

    // False when the document could not be made.
    bool IsUsable() const noexcept { return Document != nullptr; }
    VELDifDocument& Doc() const { return *Document; }

    // Each gives null when the host cannot make the object.
    const NamedObject* AddView(const std::string& name, const std::string& lateType);
    const NamedObject* AddSymbol(const std::string& name, const SymbolSpec& spec);
    // Names a symbol that an undoable creation made.
    const NamedObject* AdoptSymbol(const std::string& name, VELDifSymbol* symbol);
    // Drops the name of a symbol whose creation was taken back: the scenario never made it.
    void ForgetSymbol(const std::string& name);
    const NamedObject* AddPort(const std::string& name, VELDifSymbol* symbol);
    const NamedObject* AddRoute(const std::string& name, VELDifView* view,
                                const VELDifRouteEndpoint& start, const VELDifRouteEndpoint& end,
                                const std::vector<Point>& points, const std::vector<double>& ids);

    // Null for a name the scenario did not declare (or whose object could not be made).
    const NamedObject* Find(const std::string& name) const;
    // The named object behind any of the object's interfaces; null when unnamed or null.
    const NamedObject* ObjectOf(const VELBaseUnknown* object) const;
    // The named object whose host object (HostObjectOf) this is; null when none is. It reads
    // nothing of the object, which may be gone: a creation that failed forgets its name.
    const NamedObject* ObjectOfHost(const VELBaseUnknown* host) const;
    // The name of the object behind any of its interfaces; "?" when unnamed, "none" for null.
    std::string NameOf(const VELBaseUnknown* object) const;
    // The symbol whose PLM component this is; "?" when none is known.
    std::string NameOfPLM(const VELBaseUnknown* plm) const;

    // The host's options of a symbol: its position and schematic traits.
    static VELDifSymbolOptions OptionsOf(const SymbolSpec& spec);

    // Declared objects in declaration order.
    const std::vector<const NamedObject*>& Objects() const noexcept { return Ordered; }

private:
    const NamedObject* Remember(NamedObject object);
    std::string_view NameAt(std::uint32_t entry) const { return Entries[entry].Name; }
    const VELBaseUnknown* HostAt(std::uint32_t entry) const { return HostKeys[entry]; }

    VELDifDocument* Document = nullptr;
    // Every object named so far, where it stays while more are added; a forgotten symbol's
    // entry stays too, out of the indexes.
    std::deque<NamedObject> Entries;
    // The base object of each entry, as the module's handles give it back.
    std::vector<const VELBaseUnknown*> HostKeys;
    FlatIndex<std::string_view> ByName;
    FlatIndex<const VELBaseUnknown*> ByHost;
    std::unordered_map<const VELBaseUnknown*, const NamedObject*> ByPLM;
    std::vector<const NamedObject*> Ordered;
};

}  // namespace veldock
