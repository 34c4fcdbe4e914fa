using System;

namespace VortaEngine
{
    // Two numbers attached to a declaration; the engine reads none of them.
    public sealed class FloatPairAttribute : Attribute
    {
        public float first;
        public float second;

        public FloatPairAttribute(float first, float second)
        {
            this.first = first;
            this.second = second;
        }
    }
}
