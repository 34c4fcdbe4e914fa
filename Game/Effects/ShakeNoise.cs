using VortaEngine;

namespace Ovx
{
    // The one noise the camera shake samples, and how game time turns into a three-axis offset:
    // each axis reads the hybrid sum along x at a fixed y of its own.
    public static class ShakeNoise
    {
        const float kH = 1.27f;
        const float kLacunarity = 2.04f;
        const float kOctaves = 8.36f;
        const float kOffset = 0.58f;
        // Game seconds to noise coordinates at speed 1.
        const float kTimeScale = 0.01f;
        static readonly float[] kAxisRows = { 15.73f, 63.94f, 0.2f };

        static MultifractalNoise s_Shared;

        /// Made on first use with tables of its own, and kept for the rest of the run.
        public static MultifractalNoise Shared
        {
            get
            {
                if (s_Shared == null)
                    s_Shared = new MultifractalNoise(kH, kLacunarity, kOctaves);
                return s_Shared;
            }
        }

        static Vector3 At(float t)
        {
            MultifractalNoise noise = Shared;
            return new Vector3(noise.HybridMultifractal(t, kAxisRows[0], kOffset),
                               noise.HybridMultifractal(t, kAxisRows[1], kOffset),
                               noise.HybridMultifractal(t, kAxisRows[2], kOffset));
        }

        /// How far the offset moved over the last second of game time.
        public static Vector3 Delta(float speed)
        {
            Vector3 now = At(Time.time * kTimeScale * speed);
            Vector3 before = At((Time.time - 1) * kTimeScale * speed);
            return now - before;
        }

        /// The three-axis offset at the current game time.
        public static Vector3 Offset(float speed)
        {
            return At(Time.time * kTimeScale * speed);
        }

        /// One axis of the offset at the current game time.
        public static float Single(float speed)
        {
            return Shared.HybridMultifractal(Time.time * kTimeScale * speed, kAxisRows[0], kOffset);
        }
    }
}
