// VELDifPort: a connection point on a symbol, where routes start or end.
//
// Made by VELDifSymbol::AddPort; the symbol keeps it (the port points back without a
// reference, and the symbol orphans it before it goes). A port
// answers VELIDifPort (the live routes connected to it, in the order they were connected) and
// VELISpecObject (the document of its symbol; null once that is gone).
#pragma once

#include <vector>

#include "platform/host/DiagramModel.h"
#include "platform/host/DifHostClass.h"
#include "platform/host/SchematicModel.h"
#include "platform/runtime/WeakRef.h"

class VELDifSymbol;
class VELDifRoute;

class VELDifPort final : public VELDifHostClass<VELDifPort, VELIDifPort, VELISpecObject> {
public:
    static constexpr IID Iid{VELDifHostIidHigh, 0x0000000000000004ull};

    HRESULT GetConnectedRoutes(VELListValVELBaseUnknown_var& routes) override;
    VELBaseUnknown_var GetOwnerContainer() override;

    // Null once the symbol is gone.
    VELDifSymbol* GetSymbol() const noexcept;

private:
    friend class VELDifSymbol;
    friend class VELDifRoute;

    explicit VELDifPort(VELDifSymbol* symbol);
    ~VELDifPort() override = default;
    void Connect(VELDifRoute* route);
    // The symbol is going.
    void Orphan() noexcept { Symbol = nullptr; }

    // A plain pointer: the symbol orphans its ports before it goes.
    VELDifSymbol* Symbol = nullptr;
    std::vector<VELBaseUnknown_WR> Routes;
};
