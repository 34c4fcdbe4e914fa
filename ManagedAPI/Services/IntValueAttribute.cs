using System;

namespace VortaEngine
{
    // An integer attached to a declaration, 3 unless given.
    public sealed class IntValueAttribute : Attribute
    {
        public int value;

        public IntValueAttribute()
        {
            value = 3;
        }

        public IntValueAttribute(int value)
        {
            this.value = value;
        }
    }
}
