#pragma once

// The store channel's account service, simulated on this host: it has no screens and no
// server. Its user view answers a login at once, fails it, or never answers, as the host's
// setting says. Main thread only; the delegate is called on the main thread.
class AccountServiceDelegate
{
public:
    virtual ~AccountServiceDelegate() = default;
    // A login (quick: a quick login with a remembered account) succeeded.
    virtual void LoginCallBack(bool quick) = 0;
    // The user logged out, from the service's own screen or through UserLogOut.
    virtual void LogOutCallBack() = 0;
};

class AccountService
{
public:
    enum LoginBehaviour
    {
        kLoginSucceeds = 0,
        kLoginFails = 1,
        kLoginNeverAnswers = 2,
    };

    // The one service object.
    static AccountService& Instance();

    // The delegate is not owned and must outlive the service's use of it; null removes it.
    void SetDelegate(AccountServiceDelegate* delegate) { m_Delegate = delegate; }
    AccountServiceDelegate* GetDelegate() const { return m_Delegate; }
    void SetOnlySupportPhone(bool only) { m_OnlyPhone = only; }
    void ChangeLogOption(int option) { m_LogOption = option; }

    // Shows the login: with the default behaviour the user is logged in and the delegate told.
    void ShowUserView();
    // Logs the user out; the delegate hears of it when a user was logged in.
    void UserLogOut();
    // The account settings screen: nothing to show here.
    void SetUpUser();
    // The user logs out on the service's own screen.
    void LogOutFromServiceScreen();

    void SetLoginBehaviour(LoginBehaviour behaviour) { m_Behaviour = behaviour; }
    LoginBehaviour GetLoginBehaviour() const { return m_Behaviour; }
    bool IsLoggedIn() const { return m_LoggedIn; }
    // "succeed", "fail" or "never"; false for anything else, leaving the behaviour as it was.
    bool SetLoginBehaviourByName(const char* name);
    // Back to the start: no delegate, logged out, logins succeed.
    void Reset();

private:
    AccountServiceDelegate* m_Delegate = nullptr;
    LoginBehaviour m_Behaviour = kLoginSucceeds;
    bool m_LoggedIn = false;
    bool m_OnlyPhone = false;
    int m_LogOption = 0;
};
