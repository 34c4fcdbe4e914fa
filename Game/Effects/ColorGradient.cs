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
            if (Keys == null || Keys.Count == 0)
                return Color.black;
            if (Keys.Count == 1)
                return Keys[0].Color;
            int i = 1;
            while (i < Keys.Count && Keys[i].Time < t)
                i++;
            if (i == Keys.Count)
                return Keys[Keys.Count - 1].Color;
            ColorKey before = Keys[i - 1];
            ColorKey after = Keys[i];
            float span = after.Time - before.Time;
            // Two keys at one time are a step: the later key holds from that time on.
            if (span == 0)
                return t < before.Time ? before.Color : after.Color;
            float f = Mathf.ClampToUnit((t - before.Time) / span);
            return before.Color + (after.Color - before.Color) * f;
        }
    }
}
