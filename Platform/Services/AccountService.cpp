/*
 * Plays the part of a login service: ShowUserView answers at once according to the chosen
 * behaviour, and the delegate, when set, hears of each login and logout before the call returns.
 */
#include "Platform/Services/AccountService.h"

#include "Runtime/Core/Log.h"

#include <cstring>

AccountService& AccountService::Instance()
{
    static AccountService service;
    return service;
}

void AccountService::ShowUserView()
{
    switch (m_Behaviour)
    {
    case kLoginSucceeds:
    {
        // Read before the flag is set: the first login reports false, a repeated one while logged
        // in reports true.
        const bool quick = m_LoggedIn;
        m_LoggedIn = true;
        if (m_Delegate != nullptr)
            m_Delegate->LoginCallBack(quick);
        break;
    }
    case kLoginFails:
        PrintConsole("Account service: login failed\n");
        break;
    case kLoginNeverAnswers:
        break;
    }
}

void AccountService::UserLogOut()
{
    if (!m_LoggedIn)
        return;
    // Cleared before the callback, so a delegate that calls UserLogOut again gets an early return.
    m_LoggedIn = false;
    if (m_Delegate != nullptr)
        m_Delegate->LogOutCallBack();
}

void AccountService::SetUpUser()
{
}

void AccountService::LogOutFromServiceScreen()
{
    UserLogOut();
}

bool AccountService::SetLoginBehaviourByName(const char* name)
{
    if (name == nullptr)
        return false;
    if (strcmp(name, "succeed") == 0)
        m_Behaviour = kLoginSucceeds;
    else if (strcmp(name, "fail") == 0)
        m_Behaviour = kLoginFails;
    else if (strcmp(name, "never") == 0)
        m_Behaviour = kLoginNeverAnswers;
    else
        return false;
    return true;
}

void AccountService::Reset()
{
    // Dropped without a LogOutCallBack, even when a user was logged in.
    m_Delegate = nullptr;
    m_Behaviour = kLoginSucceeds;
    m_LoggedIn = false;
    m_OnlyPhone = false;
    m_LogOption = 0;
}
