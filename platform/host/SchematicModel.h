// The schematic model's interfaces: symbol traits, the visualisation delegate, 2D and PLM
// components, route update handling, and the owning container of a spec object.
#pragma once

#include "platform/runtime/Handle.h"
#include "platform/runtime/MetaClass.h"

class VELISchSymbol : public VELBaseUnknown {
public:
    static constexpr IID Iid{0x56454C5363680000ull, 0x0000000000000001ull};
    static VELMetaClass* MetaObject();

    virtual VELBoolean IsComponentCandidate() = 0;
    // Sets veto to 0 when nothing keeps the symbol from being a component; else leaves it.
    virtual HRESULT GetComponentVeto(int& veto) = 0;
    virtual VELBoolean IsCompositeOfKindA() = 0;
    virtual VELBoolean IsCompositeOfKindB() = 0;
};
using VELISchSymbol_var = VELHandle<VELISchSymbol>;

class VELIDibDelegateVisu : public VELBaseUnknown {
public:
    static constexpr IID Iid{0x56454C5363680000ull, 0x0000000000000002ull};
    static VELMetaClass* MetaObject();

    // The object the visualisation delegates to; null when there is none.
    virtual VELBaseUnknown_var GetDelegatedObject() = 0;
};
using VELIDibDelegateVisu_var = VELHandle<VELIDibDelegateVisu>;

class VELISchPLMComponent : public VELBaseUnknown {
public:
    static constexpr IID Iid{0x56454C5363680000ull, 0x0000000000000003ull};
    static VELMetaClass* MetaObject();

    // Attach below father (which may be null: attached to nothing).
    virtual HRESULT AttachToKindAFather(VELISchPLMComponent* father) = 0;
    virtual HRESULT AttachToKindBFather(VELISchPLMComponent* father) = 0;
    virtual HRESULT AttachToKindABFather(VELISchPLMComponent* father) = 0;
    virtual HRESULT DetachFromFather() = 0;
};
using VELISchPLMComponent_var = VELHandle<VELISchPLMComponent>;

class VELISch2DComponent : public VELBaseUnknown {
public:
    static constexpr IID Iid{0x56454C5363680000ull, 0x0000000000000004ull};
    static VELMetaClass* MetaObject();

    // Sets plm to the product-structure component with one reference for the caller to
    // release, or leaves it null when there is none.
    virtual HRESULT GetPLMComponent(VELBaseUnknown*& plm) = 0;
};
using VELISch2DComponent_var = VELHandle<VELISch2DComponent>;

class VELISchManageEvent : public VELBaseUnknown {
public:
    static constexpr IID Iid{0x56454C5363680000ull, 0x0000000000000005ull};
    static VELMetaClass* MetaObject();

    virtual HRESULT ManageUpdate(int& flags, int mode) = 0;
};
using VELISchManageEvent_var = VELHandle<VELISchManageEvent>;

class VELISpecObject : public VELBaseUnknown {
public:
    static constexpr IID Iid{0x56454C5363680000ull, 0x0000000000000006ull};
    static VELMetaClass* MetaObject();

    // The object on whose undo session changes to this object are recorded; null for none.
    virtual VELBaseUnknown_var GetOwnerContainer() = 0;
};
using VELISpecObject_var = VELHandle<VELISpecObject>;
