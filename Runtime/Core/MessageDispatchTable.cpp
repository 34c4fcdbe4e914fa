/*
 * Numbers the messages, collects handlers per class and turns them into a flat message-by-class
 * table that senders index directly. Create merges the listed descriptors by name and assigns IDs,
 * the register calls fill m_Registration, and Finalize adds inherited handlers and builds the
 * matrix, the handler rows and the per-message flags. Registration needs the IDs from Create, and
 * sending finds no rows until Finalize has run. SendMessageToObject reads a row, while Dispatch
 * and WillHandle look into the per-class records in m_Classes.
 */
#include "Runtime/Core/MessageDispatchTable.h"

#include "Runtime/Core/Component.h"
#include "Runtime/Core/LogAssert.h"
#include "Runtime/Core/Object.h"

#include <algorithm>
#include <cstring>

namespace
{
MessageDispatchTable* s_Table = nullptr;

// Class IDs may have gaps, so the whole range is scanned and the last hit kept. With classes 0, 4
// and 9 registered the result is 9; with none it is -1, which makes the callers' "+ 1" come out as
// 0.
int HighestRegisteredClassID()
{
    int highest = -1;
    for (int classID = 0; classID < kMaxClassIDCount; ++classID)
        if (Object::FindClassInfo(classID) != nullptr)
            highest = classID;
    return highest;
}

bool SameText(const char* a, const char* b)
{
    // strcmp must not be given null: two nulls count as the same text, a null and a text as
    // different.
    if (a == nullptr || b == nullptr)
        return a == b;
    return strcmp(a, b) == 0;
}
} // namespace

MessageDispatchTable* GetMessageDispatchTablePtr()
{
    return s_Table;
}

// Must not be called before Create or after Destroy, since it dereferences the pointer unchecked;
// GetMessageDispatchTablePtr is the one to test.
MessageDispatchTable& GetMessageDispatchTable()
{
    return *s_Table;
}

void MessageDispatchTable::Create()
{
    // A repeated Create drops the old table with its handlers, so classes have to register again
    // and Finalize has to follow.
    Destroy();
    s_Table = new (VORTA_MALLOC(kMemNewDelete, sizeof(MessageDispatchTable))) MessageDispatchTable();

    std::map<std::string, const MessageDescriptor*> kept;
    for (size_t i = 0; i < GetMessageDescriptorCount(); ++i)
    {
        const MessageDescriptor* message = GetMessageDescriptorAt(i);
        if ((message->options & kMessageDontRegister) != 0)
            continue;
        // emplace leaves an existing entry alone, so the first descriptor constructed under a name
        // supplies its parameter and options.
        auto [found, inserted] = kept.emplace(message->name, message);
        if (inserted)
            continue;
        const MessageDescriptor* first = found->second;
        // A conflict is reported but does not stop the build: the first definition stays, and the
        // later descriptor still receives the same ID below.
        if (first->parameterClass != message->parameterClass ||
            !SameText(first->scriptParameterType, message->scriptParameterType))
            VORTA_ERROR("There are conflicting definitions of the message: %s. The parameter of one message "
                        "has to be the same across all definitions of that message.",
                        message->name);
        if (first->options != message->options)
            VORTA_ERROR("There are conflicting options of the message: %s", message->name);
    }
    // std::map orders std::string keys byte-wise, which is the order of the IDs.
    for (const auto& [name, message] : kept)
    {
        // The ID is the index into m_Messages, which the lookups by ID rely on. Among the built-in
        // names ForceRecreateCollider sorts first, as F comes before O, R and S.
        int messageID = static_cast<int>(s_Table->m_Messages.size());
        s_Table->m_Messages.push_back(*message);
        s_Table->m_Messages.back().messageID = messageID;
        s_Table->m_NameToID.emplace(name, messageID);
    }
    s_Table->m_MessageCount = static_cast<int>(s_Table->m_Messages.size());
    // Senders and handlers use the static descriptors, not the table's copies, so the IDs are
    // written back to them. Duplicates of one name all get the one ID.
    for (size_t i = 0; i < GetMessageDescriptorCount(); ++i)
    {
        MessageDescriptor* message = GetMessageDescriptorAt(i);
        auto found = s_Table->m_NameToID.find(message->name);
        message->messageID = found != s_Table->m_NameToID.end() ? found->second : -1;
    }
}

// The static descriptors keep their IDs afterwards; SendMessageToObject is stopped by the null
// table pointer instead.
void MessageDispatchTable::Destroy()
{
    if (s_Table == nullptr)
        return;
    s_Table->~MessageDispatchTable();
    VORTA_FREE(kMemNewDelete, s_Table);
    s_Table = nullptr;
}

// Grows the list to cover the highest registered class as well as the requested one: for class 12
// with 40 as the highest it gets 41 records. The reference is valid only until the next growth, so
// callers use it at once.
MessageDispatchTable::ClassHandlers& MessageDispatchTable::RegistrationRecord(int classID)
{
    size_t needed = static_cast<size_t>(std::max(classID, HighestRegisteredClassID())) + 1;
    if (m_Registration.size() < needed)
        m_Registration.resize(needed);
    return m_Registration[static_cast<size_t>(classID)];
}

// A second registration for the same class and message replaces the first. An expected parameter
// class of 0 switches off the type check in Finalize.
void MessageDispatchTable::RegisterClassHandler(int classID, const MessageDescriptor& message,
                                                MessageCallback callback, int expectedParameterClass)
{
    VORTA_FAIL_COND(classID < 0 || classID >= kMaxClassIDCount, "Message handler for invalid class ID %d",
                    classID);
    VORTA_FAIL_COND(message.messageID < 0, "The message %s has no message ID and cannot be handled",
                    message.name);
    ClassHandlers& record = RegistrationRecord(classID);
    size_t slot = static_cast<size_t>(message.messageID);
    // Both vectors grow together so that one slot is valid in both; ID 5 needs 6 entries, and the
    // new ones mean "no callback".
    if (record.callbacks.size() < slot + 1)
    {
        record.callbacks.resize(slot + 1, nullptr);
        record.parameterClasses.resize(slot + 1, 0);
    }
    record.callbacks[slot] = callback;
    record.parameterClasses[slot] = expectedParameterClass;
}

void MessageDispatchTable::RegisterGenericHandler(int classID, MessageCallback handler,
                                                  MessageWillHandleQuery query)
{
    VORTA_FAIL_COND(classID < 0 || classID >= kMaxClassIDCount, "Message handler for invalid class ID %d",
                    classID);
    ClassHandlers& record = RegistrationRecord(classID);
    record.genericHandler = handler;
    record.willHandleQuery = query;
}

// Meant to run once per Create: it empties m_Registration at the end, so another run would build
// the table without the earlier handlers.
void MessageDispatchTable::Finalize()
{
    size_t classCount = static_cast<size_t>(HighestRegisteredClassID() + 1);
    // Keeps at least one class column even when no class is registered.
    if (classCount == 0)
        classCount = 1;
    if (m_Registration.size() < classCount)
        m_Registration.resize(classCount);
    // A handler registered for an ID above the highest known class has already made the list
    // longer, and that length becomes the row width.
    classCount = m_Registration.size();

    // Inherited handlers are written into copies while the originals are read, so the result does
    // not depend on the order in which class IDs are visited.
    std::vector<ClassHandlers> records = m_Registration;
    for (size_t classID = 0; classID < classCount; ++classID)
    {
        if (Object::FindClassInfo(static_cast<int>(classID)) == nullptr)
            continue;
        ClassHandlers& record = records[classID];
        // Walks from the nearest base upwards and stops at ID 0, so handlers registered for class
        // 0 are not inherited.
        for (int base = Object::BaseClassIDOf(static_cast<int>(classID)); base != 0;
             base = Object::BaseClassIDOf(base))
        {
            const ClassHandlers& inherited = m_Registration[static_cast<size_t>(base)];
            if (record.callbacks.size() < inherited.callbacks.size())
            {
                record.callbacks.resize(inherited.callbacks.size(), nullptr);
                record.parameterClasses.resize(inherited.callbacks.size(), 0);
            }
            for (size_t m = 0; m < inherited.callbacks.size(); ++m)
            {
                // Only empty slots are filled, so the nearest class wins: if both parent and
                // grandparent handle message 3, the parent's callback is taken and the
                // grandparent's ignored.
                if (record.callbacks[m] == nullptr && inherited.callbacks[m] != nullptr)
                {
                    record.callbacks[m] = inherited.callbacks[m];
                    record.parameterClasses[m] = inherited.parameterClasses[m];
                }
            }
            // Handler and query are taken as a pair from the same base, so the query answers for
            // the handler that will run.
            if (record.genericHandler == nullptr && inherited.genericHandler != nullptr)
            {
                record.genericHandler = inherited.genericHandler;
                record.willHandleQuery = inherited.willHandleQuery;
            }
        }
    }

    m_Classes = std::move(records);
    m_ClassCount = static_cast<int>(classCount);
    m_MessageCount = static_cast<int>(m_Messages.size());
    // The loop below only ever sets bits to true, so the matrix has to start out clear.
    m_Matrix.Resize(0);
    m_Matrix.Resize(static_cast<size_t>(m_MessageCount) * classCount, false);
    // Same layout as the matrix, message * classCount + class: with 10 classes, message 2 and
    // class 7 share index 27.
    m_Handlers.assign(static_cast<size_t>(m_MessageCount) * classCount, nullptr);
    m_HandledMessages.assign(static_cast<size_t>(m_MessageCount), 0);
    for (size_t classID = 0; classID < classCount; ++classID)
    {
        const ClassHandlers& record = m_Classes[classID];
        for (int m = 0; m < m_MessageCount; ++m)
        {
            const MessageDescriptor& message = m_Messages[static_cast<size_t>(m)];
            bool handles = false;
            size_t slot = static_cast<size_t>(m);
            if (slot < record.callbacks.size() && record.callbacks[slot] != nullptr)
            {
                handles = true;
                int expected = record.parameterClasses[slot];
                // A mismatched callback leaves the entry empty; the class's generic handler does
                // not step in for it.
                if (expected != 0 && expected != message.parameterClass)
                {
                    VORTA_ERROR("The message: %s in the class with classID: %d uses a parameter type that is "
                                "different from the message's parameter type: %d != %d.",
                                message.name, static_cast<int>(classID), expected, message.parameterClass);
                    handles = false;
                }
            }
            else if (record.genericHandler != nullptr && (message.options & kMessageSendToScripts) != 0)
            {
                handles = true;
            }
            if (!handles)
                continue;
            // Bit, message flag and handler entry are written together, so the three quick lookups
            // agree once the loop ends.
            m_Matrix.Set(slot * classCount + classID, true);
            m_HandledMessages[slot] = 1;
            m_Handlers[slot * classCount + classID] =
                slot < record.callbacks.size() && record.callbacks[slot] != nullptr ? record.callbacks[slot]
                                                                                     : record.genericHandler;
        }
    }
    m_Registration.clear();
    m_Registration.shrink_to_fit();
    m_Finalized = true;
}

// Works on one class alone: a derived class has its own entry and keeps hearing the message. The
// change reaches senders that read the row; Dispatch and WillHandle read m_Classes and are not
// affected.
void MessageDispatchTable::SetClassHandlerEnabled(int messageID, int classID, bool enabled)
{
    if (!m_Finalized || classID < 0 || classID >= m_ClassCount || messageID < 0 || messageID >= m_MessageCount)
        return;
    const size_t slot = static_cast<size_t>(messageID);
    const size_t bit = slot * static_cast<size_t>(m_ClassCount) + static_cast<size_t>(classID);
    const ClassHandlers& record = m_Classes[static_cast<size_t>(classID)];
    // Finalize has merged the bases into this record, so an inherited callback counts too. A class
    // served by its generic handler has null here and cannot be muted.
    const MessageCallback own = slot < record.callbacks.size() ? record.callbacks[slot] : nullptr;
    // A handler Finalize refused (a parameter type mismatch) has no bit and stays off.
    if (own == nullptr || !m_Matrix.Test(bit))
        return;
    // The matrix bit stays: the class still handles the message, it is only not told for now.
    m_Handlers[bit] = enabled ? own : nullptr;
}

// Looks at neither the matrix nor the message's options before falling back to the generic
// handler, so a caller that cares asks HasMessageCallback first.
void MessageDispatchTable::Dispatch(Object* receiver, int classID, int messageID, MessageData& data) const
{
    if (classID < 0 || classID >= m_ClassCount || messageID < 0)
        return;
    const ClassHandlers& record = m_Classes[static_cast<size_t>(classID)];
    size_t slot = static_cast<size_t>(messageID);
    if (slot < record.callbacks.size() && record.callbacks[slot] != nullptr)
        record.callbacks[slot](receiver, messageID, data);
    else if (record.genericHandler != nullptr)
        record.genericHandler(receiver, messageID, data);
}

// Unlike HasMessageCallback, which answers for the class, this lets the single object decide when
// a generic handler is involved.
bool MessageDispatchTable::WillHandle(Object* receiver, int classID, int messageID) const
{
    if (classID < 0 || classID >= m_ClassCount || messageID < 0 || messageID >= m_MessageCount)
        return false;
    const ClassHandlers& record = m_Classes[static_cast<size_t>(classID)];
    size_t slot = static_cast<size_t>(messageID);
    if (slot < record.callbacks.size() && record.callbacks[slot] != nullptr)
        return true;
    if (record.genericHandler != nullptr &&
        (m_Messages[slot].options & kMessageSendToScripts) != 0)
    {
        // The query takes its data by non-const reference, so it needs a real object, here one
        // without a parameter.
        MessageData empty;
        // A generic handler registered without a query counts as not reacting.
        return record.willHandleQuery != nullptr && record.willHandleQuery(receiver, messageID, empty);
    }
    return false;
}

const char* MessageDispatchTable::GetMessageName(int messageID) const
{
    if (messageID < 0 || messageID >= static_cast<int>(m_Messages.size()))
        return "";
    return m_Messages[static_cast<size_t>(messageID)].name;
}

// 0 also stands for a message without a parameter; GetDescriptor tells that apart from an unknown
// ID.
int MessageDispatchTable::GetParameterClass(int messageID) const
{
    if (messageID < 0 || messageID >= static_cast<int>(m_Messages.size()))
        return 0;
    return m_Messages[static_cast<size_t>(messageID)].parameterClass;
}

// The pointer leads into m_Messages, which is filled only in Create, so it holds until the table
// is destroyed or created anew.
const MessageDescriptor* MessageDispatchTable::GetDescriptor(int messageID) const
{
    if (messageID < 0 || messageID >= static_cast<int>(m_Messages.size()))
        return nullptr;
    return &m_Messages[static_cast<size_t>(messageID)];
}

// The match is exact, including case; the -1 for an unknown name is turned down by the other
// lookups.
int MessageDispatchTable::MessageIDOfName(const std::string& name) const
{
    auto found = m_NameToID.find(name);
    return found != m_NameToID.end() ? found->second : -1;
}

void SendMessageToComponent(Vorta::Component& component, const MessageDescriptor& message, MessageData& data)
{
    SendMessageToObject(component, message, data);
}

void SendMessageToObject(Object& object, const MessageDescriptor& message, MessageData& data)
{
    MessageDispatchTable* table = GetMessageDispatchTablePtr();
    if (table == nullptr)
        return;
    // Null for an ID of -1 or before Finalize, in which case the message is dropped without a
    // report.
    const MessageCallback* handlers = table->GetHandlerRow(message.messageID);
    const int classID = object.GetCachedClassID();
    // The row has exactly GetClassCount entries. With 10 classes, index 12 in the row of message 2
    // would already land on class 2 of message 3.
    if (handlers != nullptr && classID >= 0 && classID < table->GetClassCount() && handlers[classID] != nullptr)
        handlers[classID](&object, message.messageID, data);
}
