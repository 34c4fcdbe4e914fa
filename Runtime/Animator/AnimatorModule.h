#pragma once

// The animator module: at start-up the shared CRC-32 table and the humanoid curve names are built
// and the generic binding cache is created; at shut-down the cache goes.
void RegisterAnimatorModule();
// Enrols the animator's classes with the object system (the avatar, class 90).
void EnrolAnimatorClasses();
void InitializeAnimatorRuntime();
void CleanupAnimatorRuntime();

// Files that name a state's path identifier "m_ID" load it into "m_PathID". The animator class
// registration calls this once.
void RegisterStateConstantRename();
