#pragma once

// Adds the internal calls of every binding file to the scripting host's registrations.
void RegisterBindingsModule();
