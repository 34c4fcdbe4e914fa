// Fields an animation clip drives through the generic binding cache.
#pragma warning disable 0414, 0649

using System;
using VortaEngine;

namespace MonoTests
{
    public class AnimatedFields : MonoBehaviour
    {
        public float speed = 1.0f;
        public bool glowing;
        public int count = 3;
        // Held in an object of its own: its float lies outside the behaviour's managed instance.
        public Tuning tuning = new Tuning();
    }

    [Serializable]
    public class Tuning
    {
        public float gain = 0.5f;
    }
}
