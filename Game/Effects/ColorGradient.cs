using System;
using System.Collections.Generic;
using VortaEngine;

namespace Ovx
{
    // Colour keys kept sorted by time, blended linearly between neighbours.
    [Serializable]
    public class ColorGradient
    {
        public List<ColorKey> Keys = new List<ColorKey> { new ColorKey(0, Color.white) };

        public ColorKey AddKey(float time, Color color)
        {
            ColorKey key = new ColorKey(time, color);
            Keys.Add(key);
            Keys.Sort();
            return key;
        }

        public Color Evaluate(float t)
        {
            // Evaluated per node and frame: each key is fetched from the list once.
            List<ColorKey> keys = Keys;
            if (keys == null || keys.Count == 0)
                return Color.black;
            int count = keys.Count;
            if (count == 1)
                return keys[0].Color;
            int i = 1;
            ColorKey after = keys[1];
            while (after.Time < t)
            {
                if (++i == count)
                    return after.Color;
                after = keys[i];
            }
            ColorKey before = keys[i - 1];
            float span = after.Time - before.Time;
            // Two keys at one time are a step: the later key holds from that time on.
            if (span == 0)
                return t < before.Time ? before.Color : after.Color;
            float f = Mathf.ClampToUnit((t - before.Time) / span);
            return before.Color + (after.Color - before.Color) * f;
        }
    }
}
