#pragma once

#include "Runtime/Core/Mutex.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

// A value handed to a script method by name: none, an integer, a float, a text or an array of
// such values. Copies are deep.
struct MessageArgument
{
    enum Kind : int32_t
    {
        kNone = 1,
        kInteger = 2,
        kFloat = 3,
        kText = 4,
        kArray = 5,
    };

    Kind kind = kNone;
    int32_t integerValue = 0;
    float floatValue = 0.0F;
    // UTF-8; an absent text is the empty text.
    std::string text;
    std::vector<MessageArgument> array;
};

// A message for the script methods of the named game object.
struct QueuedMessage
{
    std::string objectName;
    std::string methodName;
    MessageArgument argument;
};

// Messages from native code to scripts. Any thread appends; the main thread takes them for
// delivery. The lock is held only while the list is copied or handed over, never while
// scripts run, so a producer never waits for a delivery pass.
class SendMessageQueue
{
public:
    void Append(const QueuedMessage* messages, size_t count);
    // Hands over every queued message in arrival order and leaves the queue empty.
    void TakeAll(std::vector<QueuedMessage>& out);
    size_t GetCount();

private:
    Mutex m_Mutex;
    std::vector<QueuedMessage> m_Messages;
    // The size of m_Messages, stored under the lock; read without it to skip taking nothing.
    std::atomic<size_t> m_Count{0};
};

// The process's queue, made on first use and never destroyed.
SendMessageQueue& GetSendMessageQueue();

// The entry for native code: the text argument goes to the method of the named game object on
// the main thread in the next delivery pass. Any of the three may be null, which counts as the
// empty text.
void QueueSendMessage(const char* objectName, const char* methodName, const char* argument);
