#pragma once

// Registers the animation module's internal calls with the scripting host; call once before
// the runtime starts.
void RegisterAnimationModule();

void RegisterAnimationCurveBindings();
