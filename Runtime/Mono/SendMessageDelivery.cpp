/*
 * Empties the queue of native messages batch by batch. For each message it finds the target object
 * by path, builds a managed argument and calls the named method on the object's scripts. Arguments
 * are created in the calling thread's current domain, so that thread must be able to run managed
 * code.
 */
#include "Runtime/Mono/SendMessageDelivery.h"

#include "Runtime/Core/GameObject.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/SendMessageQueue.h"
#include "Runtime/Core/Transform.h"
#include "Runtime/Mono/ScriptingAPI.h"
#include "Runtime/Mono/ScriptingManagedWrappers.h"

#include <vector>

namespace
{
// Arrays nested deeper than this become null.
constexpr int kMaxArgumentDepth = 10;

MonoObject* ConvertArgument(const MessageArgument& argument, int depth)
{
    // The outermost value has depth 0, so ten nested arrays are built and the elements of the
    // tenth become null. This also bounds the recursion.
    if (depth >= kMaxArgumentDepth)
        return nullptr;
    MonoDomain* domain = mono_domain_get();
    switch (argument.kind)
    {
    case MessageArgument::kInteger:
    {
        int32_t value = argument.integerValue;
        return mono_value_box(domain, mono_get_int32_class(), &value);
    }
    case MessageArgument::kFloat:
    {
        float value = argument.floatValue;
        return mono_value_box(domain, mono_get_single_class(), &value);
    }
    case MessageArgument::kText:
    {
        std::vector<uint16_t> units;
        if (!ConvertUTF8ToUTF16Array(argument.text, units))
            units.clear();
        // Only a pointer is passed on, so the zero marks the end; text that fails to convert thus
        // arrives as an empty string, not as null.
        units.push_back(0);
        return reinterpret_cast<MonoObject*>(NewScriptingStringFromUTF16(units.data()));
    }
    case MessageArgument::kArray:
    {
        MonoArray* array = mono_array_new(domain, mono_get_object_class(), argument.array.size());
        for (size_t i = 0; i < argument.array.size(); ++i)
            mono_array_setref(array, i, ConvertArgument(argument.array[i], depth + 1));
        return reinterpret_cast<MonoObject*>(array);
    }
    default:
        return nullptr;
    }
}

void Deliver(const QueuedMessage& message)
{
    Transform* target = message.objectName.empty() ? nullptr : Transform::FindActiveByPath(message.objectName.c_str());
    Vorta::GameObject* gameObject = target != nullptr ? target->GetGameObject() : nullptr;
    if (gameObject == nullptr)
    {
        PrintConsole("SendMessage: object %s not found!\n", message.objectName.c_str());
        return;
    }
    // Converted only once the target is known, so a message without a target creates no managed
    // objects.
    MonoObject* argument = ConvertArgument(message.argument, 0);
    if (!SendMessageToGameObject(*gameObject, message.methodName.c_str(), argument))
        PrintConsole("SendMessage: object %s does not have receiver for function %s!\n", message.objectName.c_str(),
                     message.methodName.c_str());
}
} // namespace

void ProcessSendMessageQueue(SendMessageQueue& queue)
{
    std::vector<QueuedMessage> batch;
    for (queue.TakeAll(batch); !batch.empty(); queue.TakeAll(batch))
    {
        // If A and B are in the batch and A's receiver queues C, the order is A, B, C.
        for (const QueuedMessage& message : batch)
            Deliver(message);
    }
}

void ProcessTheSendMessageQueue()
{
    ProcessSendMessageQueue(GetSendMessageQueue());
}
