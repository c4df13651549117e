#include "platform/host/SchComponents.h"

VELSch2DComponent* VELSch2DComponent::Create() {
    return new VELSch2DComponent;
}

VELSch2DComponent::~VELSch2DComponent() {
    SetPLM(nullptr);
}

HRESULT VELSch2DComponent::GetPLMComponent(VELBaseUnknown*& plm) {
    if (!PLM)
        return S_FALSE;
    VELISchPLMComponent* given = PLM;
    given->AddRef();
    plm = given;
    return S_OK;
}

VELSchPLMComponent* VELSch2DComponent::GetPLM() const noexcept {
    return PLM;
}

void VELSch2DComponent::SetPLM(VELSchPLMComponent* plm) {
    if (plm)
        plm->AddRef();
    if (PLM)
        PLM->Release();
    PLM = plm;
}

VELSchPLMComponent* VELSchPLMComponent::Create() {
    return new VELSchPLMComponent;
}

HRESULT VELSchPLMComponent::AttachToKindAFather(VELISchPLMComponent* father) {
    return Attach(VELSchPLMOperation::AttachToKindAFather, father);
}

HRESULT VELSchPLMComponent::AttachToKindBFather(VELISchPLMComponent* father) {
    return Attach(VELSchPLMOperation::AttachToKindBFather, father);
}

HRESULT VELSchPLMComponent::AttachToKindABFather(VELISchPLMComponent* father) {
    return Attach(VELSchPLMOperation::AttachToKindABFather, father);
}

HRESULT VELSchPLMComponent::DetachFromFather() {
    Log.push_back({VELSchPLMOperation::DetachFromFather, VELBaseUnknown_WR(), false});
    Father = static_cast<VELBaseUnknown*>(nullptr);
    Attachment = VELSchPLMOperation::DetachFromFather;
    return S_OK;
}

HRESULT VELSchPLMComponent::Attach(VELSchPLMOperation operation, VELISchPLMComponent* father) {
    Log.push_back({operation, VELBaseUnknown_WR(father), father != nullptr});
    Father = father;
    Attachment = father ? operation : VELSchPLMOperation::DetachFromFather;
    return S_OK;
}

VELSchPLMComponent* VELSchPLMComponent::GetFather() const {
    const VELHandle<VELSchPLMComponent> father(Father.Get());
    return father.GetPointer();
}

std::optional<VELSchPLMOperation> VELSchPLMComponent::GetAttachment() const {
    if (Father.IsEmpty() || Attachment == VELSchPLMOperation::DetachFromFather)
        return std::nullopt;
    return Attachment;
}
