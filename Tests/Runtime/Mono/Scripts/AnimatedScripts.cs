// Fields an animation clip drives through the generic binding cache.
#pragma warning disable 0414, 0649

using VortaEngine;

namespace MonoTests
{
    public class AnimatedFields : MonoBehaviour
    {
        public float speed = 1.0f;
        public bool glowing;
        public int count = 3;
    }
}
