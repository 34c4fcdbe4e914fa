/*
 * Carries script calls to the account service and brings its answers back as queued script
 * messages. The exported functions at the end forward to one shared object, which has to be the
 * service's delegate before a login or logout can be reported to it. Results reach scripts through
 * the queue, not as return values.
 */
#include "Classes/StoreChannelGlue.h"

#include "Runtime/Core/Log.h"
#include "Runtime/Core/SendMessageQueue.h"

StoreChannelGlue& StoreChannelGlue::Instance()
{
    static StoreChannelGlue glue;
    return glue;
}

void StoreChannelGlue::Register()
{
    AccountService& service = AccountService::Instance();
    service.SetDelegate(this);
    service.SetOnlySupportPhone(true);
}

void StoreChannelGlue::InitSDK()
{
    Register();
    PrintConsole("Store channel: the SDK is started\n");
}

void StoreChannelGlue::UserLogin()
{
    // Registering also sets the phone-only option, so a login that comes before InitSDK gets both.
    if (AccountService::Instance().GetDelegate() != this)
        Register();
    AccountService::Instance().ChangeLogOption(1);
    AccountService::Instance().ShowUserView();
}

void StoreChannelGlue::LoginOut()
{
    // Covers a report that arrives before UserLogOut returns; LogOutCallBack then stays quiet and
    // the line after the reset queues the single message.
    m_InLoginOut = true;
    AccountService::Instance().UserLogOut();
    m_InLoginOut = false;
    QueueGameQuit();
}

void StoreChannelGlue::UserSetting()
{
    AccountService::Instance().SetUpUser();
}

void StoreChannelGlue::LoginCallBack(bool /*quick*/)
{
    QueueSendMessage("Module_MainStart", "start", "");
}

void StoreChannelGlue::LogOutCallBack()
{
    // During LoginOut the logout is already being handled there.
    if (!m_InLoginOut)
        QueueGameQuit();
}

void StoreChannelGlue::QueueGameQuit()
{
    QueueSendMessage("SDKCallBackGameObject", "GameQuit", "");
}

// Exported from the player: scripts import them from "__Internal".
extern "C"
{
__attribute__((visibility("default"), used)) void _InitSDK()
{
    StoreChannelGlue::Instance().InitSDK();
}

__attribute__((visibility("default"), used)) void _UserLogin()
{
    StoreChannelGlue::Instance().UserLogin();
}

__attribute__((visibility("default"), used)) void _LoginOut()
{
    StoreChannelGlue::Instance().LoginOut();
}

__attribute__((visibility("default"), used)) void _UserSetting()
{
    StoreChannelGlue::Instance().UserSetting();
}
}
