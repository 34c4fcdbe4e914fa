/*
 * Keeps the granted modes and at most one pending request, whose operation completes when the
 * answer arrives. RequestUserAuthorization sets m_Requested and m_Pending together, the reply or
 * Reset clears both, and GetAuthorizationDialog follows m_Requested to make or remove the dialog.
 * A done operation says only that the request is over, so callers ask HasUserAuthorization for the
 * result.
 */
#include "Runtime/Loading/UserAuthorizationManager.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/GameObjectUtility.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Loading/AsyncOperation.h"

namespace
{
// Never queued: it only waits for the user's answer.
class UserAuthorizationOperation final : public PreloadManagerOperation
{
public:
    explicit UserAuthorizationOperation(bool done)
    {
        if (done)
            Complete();
    }
    void Complete()
    {
        SetProgress(1.0F);
        SetDone();
    }
    void Perform() override {}
    void IntegrateMainThread() override {}
    bool HasIntegrateMainThread() const override { return false; }
};
} // namespace

UserAuthorizationManager::~UserAuthorizationManager()
{
    Reset();
}

PreloadManagerOperation* UserAuthorizationManager::RequestUserAuthorization(int mode)
{
    if (m_Pending != nullptr)
    {
        VORTA_ERROR("A RequestUserAuthorization is already pending.");
        return new UserAuthorizationOperation(true);
    }
    // Mode 0 also ends here, so m_Requested is not 0 while a request is pending.
    if (HasUserAuthorization(mode))
        return new UserAuthorizationOperation(true);
    // With 1 granted and 3 asked, the whole 3 is stored, and a yes gives 1 | 3 = 3.
    m_Requested = mode;
    auto* operation = new UserAuthorizationOperation(false);
    // This second reference belongs to m_Pending, so the caller may drop its own before the answer
    // comes.
    operation->Retain();
    m_Pending = operation;
    return operation;
}

void UserAuthorizationManager::ReplyToUserAuthorizationRequest(bool reply, bool remember)
{
    m_LastReplyRemembered = remember;
    if (reply)
        m_Granted |= m_Requested;
    m_Requested = 0;
    if (m_Pending != nullptr)
    {
        // m_Pending is only set to this type, so the cast holds. The operation is done before the
        // callback runs, so whoever is resumed finds it finished.
        static_cast<UserAuthorizationOperation*>(m_Pending)->Complete();
        // A coroutine waiting on the request goes on.
        m_Pending->InvokeCompletionCallback();
        m_Pending->Release();
        m_Pending = nullptr;
    }
}

Vorta::Component* UserAuthorizationManager::GetAuthorizationDialog()
{
    constexpr int kMonoBehaviourClassID = 114;
    constexpr int kHideInHierarchy = 1;
    // Looked up by ID on each call, so a dialog object destroyed elsewhere reads as null and is
    // made again while the request is pending.
    auto* existing = m_Dialog != 0 ? ObjectCast<Vorta::GameObject>(Object::FindLoaded(m_Dialog)) : nullptr;
    if (m_Requested == 0)
    {
        m_Dialog = 0;
        if (existing != nullptr)
            DestroyObjectImmediateChecked(existing, true);
        return nullptr;
    }
    if (existing == nullptr)
    {
        existing = CreateGameObjectWithFlags("", 1, kHideInHierarchy, {"Transform", "UserAuthorizationDialog"});
        m_Dialog = existing != nullptr ? existing->GetInstanceID() : 0;
    }
    return existing != nullptr ? existing->FindComponentDerived(kMonoBehaviourClassID) : nullptr;
}

void UserAuthorizationManager::Reset()
{
    m_Granted = m_GrantedFromStart;
    m_Requested = 0;
    if (m_Pending != nullptr)
    {
        m_Pending->Release();
        m_Pending = nullptr;
    }
}

UserAuthorizationManager& GetUserAuthorizationManager()
{
    static UserAuthorizationManager s_Manager;
    return s_Manager;
}
