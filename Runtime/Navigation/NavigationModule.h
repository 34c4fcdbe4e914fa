#pragma once

// Registers the navigation classes (layers, the mesh asset, the level's settings); the
// settings' class initialiser creates the navigation manager.
void RegisterNavigationModule();
// The module's classes in place of any stand-ins, in their registration order.
void RegisterNavigationClasses();
