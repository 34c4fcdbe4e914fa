using System;

namespace Ovx
{
    // Two-dimensional gradient noise in its reference form (with the one- and three-dimensional
    // forms over the same tables): smooth values about in [-1, 1], 0 at every integer lattice
    // point. The tables are drawn once, in the constructor, and never change.
    public class GradientNoise
    {
        const int B = 256;
        const int BM = 255;
        // Added before the integer split, so that coordinates down to -4096 split like positive ones.
        const int N = 4096;
        const int kTableSize = B + B + 2;

        public int[] Permutation = new int[kTableSize];
        public float[,] Gradients3 = new float[kTableSize, 3];
        public float[,] Gradients2 = new float[kTableSize, 2];
        public float[] Gradients1 = new float[kTableSize];

        /// A different table each run: the source is seeded from the clock.
        public GradientNoise() : this(new System.Random())
        {
        }

        /// Draws the tables from the given source; the source is only used here and not kept.
        public GradientNoise(System.Random source)
        {
            for (int i = 0; i < B; ++i)
            {
                Permutation[i] = i;
                Gradients1[i] = Draw(source);
                DrawDirection(source, Gradients2, i, 2);
                DrawDirection(source, Gradients3, i, 3);
            }
            for (int i = B - 1; i > 0; --i)
            {
                int j = source.Next(B);
                int swap = Permutation[i];
                Permutation[i] = Permutation[j];
                Permutation[j] = swap;
            }
            for (int i = 0; i < B + 2; ++i)
            {
                Permutation[B + i] = Permutation[i];
                Gradients1[B + i] = Gradients1[i];
                for (int k = 0; k < 2; ++k)
                    Gradients2[B + i, k] = Gradients2[i, k];
                for (int k = 0; k < 3; ++k)
                    Gradients3[B + i, k] = Gradients3[i, k];
            }
        }

        // A value in [-1, 1) in steps of 1/256.
        static float Draw(System.Random source)
        {
            return (float)(source.Next(B + B) - B) / B;
        }

        // A unit gradient of the given number of components. A zero vector has no direction to
        // normalise to, so it is drawn again rather than left to divide by a zero length.
        static void DrawDirection(System.Random source, float[,] table, int entry, int components)
        {
            float squared;
            do
            {
                squared = 0;
                for (int k = 0; k < components; ++k)
                {
                    table[entry, k] = Draw(source);
                    squared += table[entry, k] * table[entry, k];
                }
            }
            while (squared == 0);
            float length = (float)Math.Sqrt(squared);
            for (int k = 0; k < components; ++k)
                table[entry, k] = table[entry, k] / length;
        }

        // The lattice cell of one coordinate: its two corners and the offsets from them.
        public static void Setup(float v, out int b0, out int b1, out float r0, out float r1)
        {
            float t = v + N;
            int whole = (int)t;
            b0 = whole & BM;
            b1 = (b0 + 1) & BM;
            r0 = t - whole;
            r1 = r0 - 1;
        }

        static float SCurve(float t)
        {
            return t * t * (3 - 2 * t);
        }

        static float Lerp(float t, float a, float b)
        {
            return a + t * (b - a);
        }

        // The table entries of the four corners of a cell in the x-y plane.
        void Corners(int bx0, int bx1, int by0, int by1, out int b00, out int b10, out int b01, out int b11)
        {
            int i = Permutation[bx0];
            int j = Permutation[bx1];
            b00 = Permutation[i + by0];
            b10 = Permutation[j + by0];
            b01 = Permutation[i + by1];
            b11 = Permutation[j + by1];
        }

        public float Noise1(float x)
        {
            int bx0, bx1;
            float rx0, rx1;
            Setup(x, out bx0, out bx1, out rx0, out rx1);
            float u = rx0 * Gradients1[Permutation[bx0]];
            float v = rx1 * Gradients1[Permutation[bx1]];
            return Lerp(SCurve(rx0), u, v);
        }

        float At2(int q, float rx, float ry)
        {
            return rx * Gradients2[q, 0] + ry * Gradients2[q, 1];
        }

        public float Noise2(float x, float y)
        {
            int bx0, bx1, by0, by1;
            float rx0, rx1, ry0, ry1;
            Setup(x, out bx0, out bx1, out rx0, out rx1);
            Setup(y, out by0, out by1, out ry0, out ry1);
            int b00, b10, b01, b11;
            Corners(bx0, bx1, by0, by1, out b00, out b10, out b01, out b11);
            float sx = SCurve(rx0);
            float sy = SCurve(ry0);
            float a = Lerp(sx, At2(b00, rx0, ry0), At2(b10, rx1, ry0));
            float b = Lerp(sx, At2(b01, rx0, ry1), At2(b11, rx1, ry1));
            return Lerp(sy, a, b);
        }

        float At3(int q, float rx, float ry, float rz)
        {
            return rx * Gradients3[q, 0] + ry * Gradients3[q, 1] + rz * Gradients3[q, 2];
        }

        public float Noise3(float x, float y, float z)
        {
            int bx0, bx1, by0, by1, bz0, bz1;
            float rx0, rx1, ry0, ry1, rz0, rz1;
            Setup(x, out bx0, out bx1, out rx0, out rx1);
            Setup(y, out by0, out by1, out ry0, out ry1);
            Setup(z, out bz0, out bz1, out rz0, out rz1);
            int b00, b10, b01, b11;
            Corners(bx0, bx1, by0, by1, out b00, out b10, out b01, out b11);
            float t = SCurve(rx0);
            float sy = SCurve(ry0);
            float sz = SCurve(rz0);
            float a = Lerp(t, At3(b00 + bz0, rx0, ry0, rz0), At3(b10 + bz0, rx1, ry0, rz0));
            float b = Lerp(t, At3(b01 + bz0, rx0, ry1, rz0), At3(b11 + bz0, rx1, ry1, rz0));
            float c = Lerp(sy, a, b);
            a = Lerp(t, At3(b00 + bz1, rx0, ry0, rz1), At3(b10 + bz1, rx1, ry0, rz1));
            b = Lerp(t, At3(b01 + bz1, rx0, ry1, rz1), At3(b11 + bz1, rx1, ry1, rz1));
            float d = Lerp(sy, a, b);
            return Lerp(sz, c, d);
        }
    }
}
