// The schematic components behind a schematic symbol: its 2D component (the object its
// visualisation delegates to) and the PLM component of the product structure.
//
// A symbol with the traits Has2DComponent / HasPLMComponent owns them (VELDifSymbol::SetTraits);
// the 2D component owns its PLM component. A PLM component keeps a weak link to the father it
// is attached below (null: attached to nothing) and a log of the calls it received, with the
// father passed, so that tests can check both:
//
//   VELSchPLMComponent* plm = symbol->GetPLMComponent();
//   ASSERT_EQ(plm->Calls().size(), 1u);
//   EXPECT_EQ(plm->Calls()[0].Operation, VELSchPLMOperation::AttachToKindABFather);
//   EXPECT_EQ(plm->GetFather(), composite->GetPLMComponent());
#pragma once

#include <optional>
#include <vector>

#include "platform/host/DifHostClass.h"
#include "platform/host/SchematicModel.h"
#include "platform/runtime/WeakRef.h"

class VELSchPLMComponent;

class VELSch2DComponent final : public VELDifHostClass<VELSch2DComponent, VELISch2DComponent> {
public:
    static constexpr IID Iid{VELDifHostIidHigh, 0x0000000000000010ull};

    // Null when the allocation fails.
    static VELSch2DComponent* Create();

    // Sets plm to the PLM component with one reference for the caller, or leaves it as it is
    // (the caller presets it to null) when there is none.
    HRESULT GetPLMComponent(VELBaseUnknown*& plm) override;

    VELSchPLMComponent* GetPLM() const noexcept;
    // Takes a reference to plm (null: none).
    void SetPLM(VELSchPLMComponent* plm);

private:
    VELSch2DComponent() : VELDifHostClass("VELSch2DComponent") {}
    ~VELSch2DComponent() override;

    VELSchPLMComponent* PLM = nullptr;
};

enum class VELSchPLMOperation {
    AttachToKindAFather,
    AttachToKindBFather,
    AttachToKindABFather,
    DetachFromFather,
};

struct VELSchPLMCall {
    VELSchPLMOperation Operation;
    // The father passed (the host object it leads to), empty for none, for a detachment, or
    // once the father is gone.
    VELBaseUnknown_WR Father;
    // Whether a non-null father was passed (true even once that father is gone).
    bool FatherGiven = false;
};

class VELSchPLMComponent final : public VELDifHostClass<VELSchPLMComponent, VELISchPLMComponent> {
public:
    static constexpr IID Iid{VELDifHostIidHigh, 0x0000000000000011ull};

    // Null when the allocation fails.
    static VELSchPLMComponent* Create();

    // Each attaches below father (null: attached to nothing), replacing a former father.
    HRESULT AttachToKindAFather(VELISchPLMComponent* father) override;
    HRESULT AttachToKindBFather(VELISchPLMComponent* father) override;
    HRESULT AttachToKindABFather(VELISchPLMComponent* father) override;
    HRESULT DetachFromFather() override;

    // The father it is attached below, null when none (or gone).
    VELSchPLMComponent* GetFather() const;
    // The operation of the last attachment while attached below a father.
    std::optional<VELSchPLMOperation> GetAttachment() const;
    const std::vector<VELSchPLMCall>& Calls() const noexcept { return Log; }
    void ClearCalls() noexcept { Log.clear(); }
    // Whether components log the calls they receive from now on (the default). The log is
    // what tests and the console's expectations read; no editor's component keeps one, so a
    // measurement of the docking's memory leaves it out.
    static void SetLoggingCalls(bool logging) noexcept;

private:
    VELSchPLMComponent() : VELDifHostClass("VELSchPLMComponent") {}
    ~VELSchPLMComponent() override = default;
    HRESULT Attach(VELSchPLMOperation operation, VELISchPLMComponent* father);
    void Note(VELSchPLMCall call) noexcept;

    VELBaseUnknown_WR Father;
    VELSchPLMOperation Attachment = VELSchPLMOperation::DetachFromFather;
    std::vector<VELSchPLMCall> Log;
};
