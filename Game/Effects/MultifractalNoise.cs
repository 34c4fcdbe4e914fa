using System;
using VortaEngine;

namespace Ovx
{
    // Sums of gradient noise over octaves of rising frequency: the hybrid multifractal (the
    // camera shake's), the ridged multifractal and the fractional Brownian sum.
    public class MultifractalNoise
    {
        public GradientNoise Noise;
        /// The weight of each octave, IntOctaves + 1 entries; every one is Lacunarity to the -H.
        public float[] Exponents;
        public int IntOctaves;
        /// The number of octaves, fractional part included.
        public float Octaves;
        /// The frequency step from one octave to the next.
        public float Lacunarity;

        /// noise: the tables to sum; a new instance of its own when null.
        public MultifractalNoise(float H, float lacunarity, float octaves, GradientNoise noise = null)
        {
            Lacunarity = lacunarity;
            Octaves = octaves;
            IntOctaves = (int)octaves;
            Exponents = new float[IntOctaves + 1];
            // One weight for every octave: the octaves above the first are not weakened further.
            float weight = Mathf.Pow(lacunarity, -H);
            for (int i = 0; i < Exponents.Length; ++i)
                Exponents[i] = weight;
            Noise = noise ?? new GradientNoise();
        }

        public float HybridMultifractal(float x, float y, float offset)
        {
            float result = (Noise.Noise2(x, y) + offset) * Exponents[0];
            float weight = result;
            x *= Lacunarity;
            y *= Lacunarity;
            for (int i = 1; i < IntOctaves; ++i)
            {
                if (weight > 1)
                    weight = 1;
                float signal = (Noise.Noise2(x, y) + offset) * Exponents[i];
                result += weight * signal;
                weight *= signal;
                x *= Lacunarity;
                y *= Lacunarity;
            }
            // The fractional octave carries no offset.
            float remainder = Octaves - IntOctaves;
            result += remainder * Noise.Noise2(x, y) * Exponents[IntOctaves];
            return result;
        }

        /// gain: how strongly a high ridge of one octave lets the next one through (cut to [0, 1]).
        public float RidgedMultifractal(float x, float y, float offset, float gain)
        {
            float signal = offset - Math.Abs(Noise.Noise2(x, y));
            signal *= signal;
            float result = signal;
            for (int i = 1; i < IntOctaves; ++i)
            {
                x *= Lacunarity;
                y *= Lacunarity;
                float weight = Mathf.Clamp(signal * gain, 0, 1);
                signal = offset - Math.Abs(Noise.Noise2(x, y));
                signal *= signal;
                signal *= weight;
                result += signal * Exponents[i];
            }
            return result;
        }

        public float BrownianSum(float x, float y)
        {
            float value = 0;
            for (int i = 0; i < IntOctaves; ++i)
            {
                value += Noise.Noise2(x, y) * Exponents[i];
                x *= Lacunarity;
                y *= Lacunarity;
            }
            float remainder = Octaves - IntOctaves;
            value += remainder * Noise.Noise2(x, y) * Exponents[IntOctaves];
            return value;
        }
    }
}
