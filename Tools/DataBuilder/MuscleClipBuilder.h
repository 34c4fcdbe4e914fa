#pragma once

#include <string>

class AnimationClip;

// Gives a generic clip its muscle clip from its float curves: a curve whose keys all hold one value
// becomes a constant, every other one streamed keys (one per Hermite segment, a held value after
// its last key, and a last block after the stop time); the clip's generic bindings name them in
// curve order, and the motion curves of the animator ("MotionT.x" ... "MotionQ.w" on class 95)
// fill the motion part of the humanoid curve index. False, logged with `where`, when the clip's
// block allocator has no room.
bool BuildGenericMuscleClip(AnimationClip& clip, const std::string& where);
