#pragma once

// The main thread is the one that ran the engine's one-time initialisation. Until it is
// recorded no thread counts as the main thread.
void RecordMainThread();
bool CurrentThreadIsMainThread();
