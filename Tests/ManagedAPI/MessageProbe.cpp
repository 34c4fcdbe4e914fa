// Internal calls through which the managed tests queue messages from native threads and run the
// delivery pass.

#include "Platform/Services/AccountService.h"
#include "Runtime/Core/SendMessageQueue.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/SendMessageDelivery.h"

#include <string>
#include <thread>
#include <vector>

namespace
{
// Each argument is queued from a thread of its own, one thread after the other.
void MessageProbe_QueueFromThreads(MonoString* objectName, MonoString* methodName, MonoArray* arguments)
{
    const std::string object = ScriptingStringToUTF8(objectName);
    const std::string method = ScriptingStringToUTF8(methodName);
    std::vector<std::string> texts;
    for (uintptr_t i = 0; i < mono_array_length(arguments); ++i)
        texts.push_back(ScriptingStringToUTF8(mono_array_get(arguments, MonoString*, i)));
    for (const std::string& text : texts)
        std::thread([&] { QueueSendMessage(object.c_str(), method.c_str(), text.c_str()); }).join();
}

// A null argument text stands for what native code may hand over.
void MessageProbe_Queue(MonoString* objectName, MonoString* methodName, MonoString* argument)
{
    const std::string object = ScriptingStringToUTF8(objectName);
    const std::string method = ScriptingStringToUTF8(methodName);
    const std::string text = argument != nullptr ? ScriptingStringToUTF8(argument) : std::string();
    QueueSendMessage(object.c_str(), method.c_str(), argument != nullptr ? text.c_str() : nullptr);
}

// An argument of each kind, nested arrays included.
void MessageProbe_QueueTyped(MonoString* objectName, MonoString* methodName, int kind)
{
    QueuedMessage message;
    message.objectName = ScriptingStringToUTF8(objectName);
    message.methodName = ScriptingStringToUTF8(methodName);
    message.argument.kind = static_cast<MessageArgument::Kind>(kind);
    message.argument.integerValue = 42;
    message.argument.floatValue = 0.5F;
    message.argument.text = kind == MessageArgument::kText ? "\xff\xfe" : "";
    if (kind == MessageArgument::kArray)
    {
        MessageArgument element;
        element.kind = MessageArgument::kInteger;
        element.integerValue = 7;
        message.argument.array.push_back(element);
        // Eleven levels of arrays: the innermost ones become null.
        MessageArgument nested;
        nested.kind = MessageArgument::kArray;
        nested.array.push_back(element);
        for (int level = 0; level < 10; ++level)
        {
            MessageArgument outer;
            outer.kind = MessageArgument::kArray;
            outer.array.push_back(nested);
            nested = outer;
        }
        message.argument.array.push_back(nested);
    }
    GetSendMessageQueue().Append(&message, 1);
}

int MessageProbe_QueuedCount()
{
    return static_cast<int>(GetSendMessageQueue().GetCount());
}

void MessageProbe_Deliver()
{
    ProcessSendMessageQueue(GetSendMessageQueue());
}

// The simulated account service: "succeed", "fail" or "never"; also drops the glue's
// registration and any login.
MonoBoolean MessageProbe_ResetAccountService(MonoString* behaviour)
{
    AccountService::Instance().Reset();
    return AccountService::Instance().SetLoginBehaviourByName(ScriptingStringToUTF8(behaviour).c_str()) ? 1 : 0;
}

void MessageProbe_LogOutFromServiceScreen()
{
    AccountService::Instance().LogOutFromServiceScreen();
}

void Add(const char* name, const void* function)
{
    mono_add_internal_call(name, function);
}
} // namespace

void RegisterMessageProbeInternalCalls()
{
    Add("VortaEngineTests.MessageProbe::QueueFromThreads", reinterpret_cast<const void*>(&MessageProbe_QueueFromThreads));
    Add("VortaEngineTests.MessageProbe::Queue", reinterpret_cast<const void*>(&MessageProbe_Queue));
    Add("VortaEngineTests.MessageProbe::QueueTyped", reinterpret_cast<const void*>(&MessageProbe_QueueTyped));
    Add("VortaEngineTests.MessageProbe::QueuedCount", reinterpret_cast<const void*>(&MessageProbe_QueuedCount));
    Add("VortaEngineTests.MessageProbe::ResetAccountService", reinterpret_cast<const void*>(&MessageProbe_ResetAccountService));
    Add("VortaEngineTests.MessageProbe::LogOutFromServiceScreen", reinterpret_cast<const void*>(&MessageProbe_LogOutFromServiceScreen));
    Add("VortaEngineTests.MessageProbe::Deliver", reinterpret_cast<const void*>(&MessageProbe_Deliver));
}
