#pragma once

class SendMessageQueue;

// The delivery pass of the messages native code queued for scripts; main thread, once per
// player-loop iteration. The queue is taken over whole and delivered with its lock released,
// and taken again until it is empty, so a message queued while one is delivered (on this
// thread or another) arrives in the same pass. Every message is dropped after its try:
//   "SendMessage: object %s not found!" when no active game object has that name or path;
//   "SendMessage: object %s does not have receiver for function %s!" when none of its scripts
//   has the method.
void ProcessSendMessageQueue(SendMessageQueue& queue);

// ProcessSendMessageQueue on the process's queue: the player loop's entry.
void ProcessTheSendMessageQueue();
