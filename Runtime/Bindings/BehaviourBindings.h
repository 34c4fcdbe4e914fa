#pragma once

// Internal calls of the script behaviour classes (Behaviour, MonoBehaviour, Coroutine,
// AsyncOperation) and of Application; registered with the other binding files.
void RegisterBehaviourBindings();
void RegisterAsyncOperationBindings();
void RegisterApplicationBindings();
// Application's level loading: LoadLevelAsync and the loaded-level queries.
void RegisterApplicationLevelBindings();
