using System;
using VortaEngine;

namespace Ovx
{
    // One colour of a gradient at a position; keys order by their time.
    [Serializable]
    public class ColorKey : IComparable<ColorKey>
    {
        public float Time;
        public Color Color;

        public ColorKey()
        {
        }

        public ColorKey(float time, Color color)
        {
            Time = time;
            Color = color;
        }

        public int CompareTo(ColorKey other)
        {
            return Time.CompareTo(other.Time);
        }
    }
}
