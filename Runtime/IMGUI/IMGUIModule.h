#pragma once

// Fills the engine's waiting GUI steps: the manager created and destroyed with the engine, the
// player loop's input step and repaint, and the scripts' GUI calls.
void RegisterIMGUIModule();
