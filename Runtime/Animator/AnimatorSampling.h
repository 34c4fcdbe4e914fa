#pragma once

class AnimationClip;

namespace Vorta
{
class GameObject;
}

// The clip at `time` written onto the game object: through its Animator when it has one and the
// clip is an animator clip, else (and also after an animator clip without muscle data) by its
// legacy curves, at the time wrapped by `wrapMode`. Whether the Animator took the clip.
bool SampleAnimation(Vorta::GameObject& gameObject, AnimationClip& clip, float time, int wrapMode);
