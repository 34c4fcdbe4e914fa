using VortaEngine;

namespace MonoTests
{
    // Receives the clip events of its game object's Animator.
    public class AnimatorEventReceiver : MonoBehaviour
    {
        void Hit(int which)
        {
            Events.Add("hit " + which);
        }
    }
}
