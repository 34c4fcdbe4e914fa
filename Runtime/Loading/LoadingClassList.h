#pragma once

// Supplies the code of the core classes that live in this library (the build, player and
// quality settings) to the core class list. Called at start-up before RegisterAllCoreClasses;
// without it those classes are the registry's stand-ins.
void ProvideLoadingCoreClasses();
