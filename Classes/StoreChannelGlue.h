#pragma once

#include "Platform/Services/AccountService.h"

// The game's glue around the store channel's account service: the service's delegate, which
// turns a login into "start" for "Module_MainStart" and a logout into "GameQuit" for
// "SDKCallBackGameObject", through the queue of messages to scripts. Scripts reach it through
// the plug-in functions _InitSDK, _UserLogin, _LoginOut and _UserSetting, which the player
// exports under those names. Main thread only.
class StoreChannelGlue final : public AccountServiceDelegate
{
public:
    // Made on first use, kept for the life of the process.
    static StoreChannelGlue& Instance();

    void InitSDK();
    // Registers the glue with the service first, so a login before InitSDK still reaches it.
    void UserLogin();
    // Logs out of the service and queues "GameQuit" once.
    void LoginOut();
    void UserSetting();

    void LoginCallBack(bool quick) override;
    // A logout the service reports (its own screen, or the one LoginOut asked for) queues
    // "GameQuit" once and does not log out of the service again.
    void LogOutCallBack() override;

private:
    void Register();
    void QueueGameQuit();

    // Set while LoginOut logs out of the service, whose logout report then needs no answer.
    bool m_InLoginOut = false;
};

extern "C"
{
void _InitSDK();
void _UserLogin();
void _LoginOut();
void _UserSetting();
}
