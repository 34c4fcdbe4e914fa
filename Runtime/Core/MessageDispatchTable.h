#pragma once

#include "Runtime/Core/DynamicBitSet.h"
#include "Runtime/Core/MessageDescriptor.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class Object;

using MessageCallback = void (*)(Object* receiver, int messageID, MessageData& data);
// Answers whether the object would react to the message.
using MessageWillHandleQuery = bool (*)(Object* receiver, int messageID, MessageData& data);

// The message x class matrix and the handlers behind it. Built at engine start: Create numbers
// the messages, the class initialisers register handlers, Finalize builds the matrix; from
// then on it is read-only and registrations are no longer seen.
class MessageDispatchTable
{
public:
    struct ClassHandlers
    {
        std::vector<MessageCallback> callbacks;
        std::vector<int> parameterClasses;
        MessageCallback genericHandler = nullptr;
        MessageWillHandleQuery willHandleQuery = nullptr;
    };

    static void Create();
    static void Destroy();

    void RegisterClassHandler(int classID, const MessageDescriptor& message, MessageCallback callback,
                              int expectedParameterClass);
    void RegisterGenericHandler(int classID, MessageCallback handler, MessageWillHandleQuery query);
    void Finalize();
    bool IsFinalized() const { return m_Finalized; }
    // Mutes (false) or restores (true) one class's handler of one message after Finalize: a
    // component that moves its own transform keeps itself from hearing of the move. Unknown IDs
    // and classes without a handler are ignored.
    void SetClassHandlerEnabled(int messageID, int classID, bool enabled);

    bool HasMessageCallback(int messageID, int classID) const
    {
        if (messageID < 0 || messageID >= m_MessageCount || classID < 0 || classID >= m_ClassCount)
            return false;
        return m_Matrix.Test(static_cast<size_t>(messageID) * static_cast<size_t>(m_ClassCount) +
                             static_cast<size_t>(classID));
    }
    // Calls the class's callback for the message, else its generic handler.
    void Dispatch(Object* receiver, int classID, int messageID, MessageData& data) const;
    // What Dispatch calls for each class that has the message's bit, one entry per class ID
    // (GetClassCount of them), null for the classes without it; null for an unknown message or
    // before Finalize. Senders to many receivers read it once and index it by class.
    const MessageCallback* GetHandlerRow(int messageID) const
    {
        if (messageID < 0 || messageID >= m_MessageCount || m_Handlers.empty())
            return nullptr;
        return m_Handlers.data() + static_cast<size_t>(messageID) * static_cast<size_t>(m_ClassCount);
    }
    // Some class has a callback or a generic handler for the message (a non-null entry in its
    // row); false for an unknown message or before Finalize. Senders of many messages that
    // usually reach nobody ask this before touching any receiver.
    bool IsHandledByAnyClass(int messageID) const
    {
        return messageID >= 0 && static_cast<size_t>(messageID) < m_HandledMessages.size() &&
               m_HandledMessages[static_cast<size_t>(messageID)] != 0;
    }
    // The class has a callback, or a generic handler that is asked (script messages only).
    bool WillHandle(Object* receiver, int classID, int messageID) const;

    const char* GetMessageName(int messageID) const;
    int GetParameterClass(int messageID) const;
    // The table's copy of the descriptor; null for an unknown ID.
    const MessageDescriptor* GetDescriptor(int messageID) const;
    int MessageIDOfName(const std::string& name) const;
    int GetMessageCount() const { return m_MessageCount; }
    int GetClassCount() const { return m_ClassCount; }

private:
    ClassHandlers& RegistrationRecord(int classID);

    DynamicBitSet m_Matrix;
    // The matrix again, message by message, holding the function each set bit dispatches to.
    std::vector<MessageCallback> m_Handlers;
    // Per message: 1 where its row has an entry.
    std::vector<uint8_t> m_HandledMessages;
    std::vector<ClassHandlers> m_Classes;
    std::vector<ClassHandlers> m_Registration;
    std::vector<MessageDescriptor> m_Messages;
    std::map<std::string, int> m_NameToID;
    int m_ClassCount = 0;
    int m_MessageCount = 0;
    bool m_Finalized = false;
};

// Null before Create and after Destroy.
MessageDispatchTable* GetMessageDispatchTablePtr();
MessageDispatchTable& GetMessageDispatchTable();

namespace Vorta
{
class Component;
}
// Delivers to one component, by the class in its header.
void SendMessageToComponent(Vorta::Component& component, const MessageDescriptor& message, MessageData& data);
// Delivers to any object (an asset told by the assets it uses), by the class in its header.
void SendMessageToObject(Object& object, const MessageDescriptor& message, MessageData& data);
