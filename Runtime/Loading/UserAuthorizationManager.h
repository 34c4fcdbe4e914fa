#pragma once

#include <cstdint>

class PreloadManagerOperation;
namespace Vorta
{
class Component;
}

// The user's authorization of the camera (1) and the microphone (2): the modes granted so far
// and the one request that may be waiting for the user's answer. Main thread only.
class UserAuthorizationManager
{
public:
    ~UserAuthorizationManager();

    // An operation the caller owns one reference of: pending until the answer comes, or done at
    // once when another request is pending (logged) or every asked mode is granted already.
    PreloadManagerOperation* RequestUserAuthorization(int mode);
    // True when every bit of mode is granted.
    bool HasUserAuthorization(int mode) const { return (m_Granted & mode) == mode; }
    // The user's answer: yes grants the requested modes. The request is over either way and its
    // operation done. Remembering the answer has no effect here.
    void ReplyToUserAuthorizationRequest(bool reply, bool remember);
    // The remember flag of the last answer, only recorded.
    bool GetLastReplyRemembered() const { return m_LastReplyRemembered; }
    int GetUserAuthorizationRequestMode() const { return m_Requested; }
    // The dialog's behaviour (a MonoBehaviour) while a request is pending, made on first use on
    // a hidden game object that the manager owns; null otherwise, when a leftover dialog object
    // is destroyed at once. The GUI dispatch asks on every dispatch.
    Vorta::Component* GetAuthorizationDialog();

    // Back to the start: nothing pending, only the modes granted from the start (tests).
    void Reset();
    // The modes the platform grants without asking: the camera (1) and the microphone (2) on this
    // platform, so requests for them are done at once. Takes effect at the next Reset; a test
    // leaves a mode out to see it refused.
    void SetModesGrantedFromStart(int modes) { m_GrantedFromStart = modes; }

private:
    static constexpr int kGrantedFromStart = 3;
    int m_GrantedFromStart = kGrantedFromStart;
    int m_Granted = kGrantedFromStart;
    int m_Requested = 0;
    PreloadManagerOperation* m_Pending = nullptr;
    // Instance ID of the dialog's game object, 0 for none.
    int m_Dialog = 0;
    bool m_LastReplyRemembered = false;
};

UserAuthorizationManager& GetUserAuthorizationManager();
