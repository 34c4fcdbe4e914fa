#include "Runtime/Core/SendMessageQueue.h"

void SendMessageQueue::Append(const QueuedMessage* messages, size_t count)
{
    m_Mutex.Lock();
    m_Messages.insert(m_Messages.end(), messages, messages + count);
    m_Count.store(m_Messages.size(), std::memory_order_release);
    m_Mutex.Unlock();
}

void SendMessageQueue::TakeAll(std::vector<QueuedMessage>& out)
{
    out.clear();
    // A message appended meanwhile is taken by the next call, as if it had come just after.
    if (m_Count.load(std::memory_order_acquire) == 0)
        return;
    m_Mutex.Lock();
    out.swap(m_Messages);
    m_Count.store(0, std::memory_order_relaxed);
    m_Mutex.Unlock();
}

size_t SendMessageQueue::GetCount()
{
    m_Mutex.Lock();
    const size_t count = m_Messages.size();
    m_Mutex.Unlock();
    return count;
}

SendMessageQueue& GetSendMessageQueue()
{
    // Never destroyed: producer threads may still queue while the process ends.
    static SendMessageQueue* queue = new SendMessageQueue();
    return *queue;
}

void QueueSendMessage(const char* objectName, const char* methodName, const char* argument)
{
    QueuedMessage message;
    message.objectName = objectName != nullptr ? objectName : "";
    message.methodName = methodName != nullptr ? methodName : "";
    message.argument.kind = MessageArgument::kText;
    message.argument.integerValue = -1;
    message.argument.floatValue = -1.0F;
    message.argument.text = argument != nullptr ? argument : "";
    GetSendMessageQueue().Append(&message, 1);
}
