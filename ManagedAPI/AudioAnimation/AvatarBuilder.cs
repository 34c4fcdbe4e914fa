using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Makes avatars from a game object's transform hierarchy. Every call makes a new avatar and
    // returns it, also when building failed (then it is not valid and the reason is logged).
    public class AvatarBuilder
    {
        public AvatarBuilder()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Avatar BuildHumanAvatar(GameObject go, HumanDescription description);

        // A skeleton without a human, whose root motion comes from the named transform.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Avatar BuildGenericAvatar(GameObject go, string rootMotionTransformName);
    }
}
