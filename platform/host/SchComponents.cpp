/*
 * Routes the three attach calls through one private Attach, which notes the call first and then
 * stores the father and the operation together. DetachFromFather writes the same two fields
 * directly, and GetFather and GetAttachment read them back. On the 2D side, SetPLM is the one
 * place that changes the held component, and the destructor goes through it as well.
 */
#include "platform/host/SchComponents.h"

#include <new>
#include <utility>

VELSch2DComponent* VELSch2DComponent::Create() {
    return new VELSch2DComponent;
}

VELSch2DComponent::~VELSch2DComponent() {
    SetPLM(nullptr);
}

HRESULT VELSch2DComponent::GetPLMComponent(VELBaseUnknown*& plm) {
    // S_FALSE counts as success, so a caller has to test the pointer and not just the result.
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
    // The new reference comes before the old one is dropped, so passing the component already held
    // cannot free it in between.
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
    Note({VELSchPLMOperation::DetachFromFather, VELBaseUnknown_WR(), false});
    Father = static_cast<VELBaseUnknown*>(nullptr);
    Attachment = VELSchPLMOperation::DetachFromFather;
    return S_OK;
}

namespace {

bool LoggingCalls = true;

}  // namespace

void VELSchPLMComponent::SetLoggingCalls(bool logging) noexcept {
    LoggingCalls = logging;
}

void VELSchPLMComponent::Note(VELSchPLMCall call) noexcept {
    if (!LoggingCalls)
        return;
    // The log is for tests; a call that cannot be logged still takes effect.
    try {
        Log.push_back(std::move(call));
    } catch (const std::bad_alloc&) {
    }
}

HRESULT VELSchPLMComponent::Attach(VELSchPLMOperation operation, VELISchPLMComponent* father) {
    Note({operation, VELBaseUnknown_WR(father), father != nullptr});
    Father = father;
    // Attaching to null is stored as a detachment, while the log keeps the operation that was
    // asked for, with FatherGiven false.
    Attachment = father ? operation : VELSchPLMOperation::DetachFromFather;
    return S_OK;
}

VELSchPLMComponent* VELSchPLMComponent::GetFather() const {
    // The handle ends with this method, so the caller receives a borrowed pointer without a
    // reference of its own.
    const VELHandle<VELSchPLMComponent> father(Father.Get());
    return father.GetPointer();
}

std::optional<VELSchPLMOperation> VELSchPLMComponent::GetAttachment() const {
    // A father can disappear without a detach call, leaving the old operation in Attachment, so
    // the weak link is checked too.
    if (Father.IsEmpty() || Attachment == VELSchPLMOperation::DetachFromFather)
        return std::nullopt;
    return Attachment;
}
