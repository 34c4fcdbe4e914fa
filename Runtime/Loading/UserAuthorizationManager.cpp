#include "Runtime/Loading/UserAuthorizationManager.h"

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
    if (HasUserAuthorization(mode))
        return new UserAuthorizationOperation(true);
    m_Requested = mode;
    auto* operation = new UserAuthorizationOperation(false);
    operation->Retain();
    m_Pending = operation;
    return operation;
}

void UserAuthorizationManager::ReplyToUserAuthorizationRequest(bool reply, bool)
{
    if (reply)
        m_Granted |= m_Requested;
    m_Requested = 0;
    if (m_Pending != nullptr)
    {
        static_cast<UserAuthorizationOperation*>(m_Pending)->Complete();
        m_Pending->Release();
        m_Pending = nullptr;
    }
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
