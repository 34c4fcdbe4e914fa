using System;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestPerlinNoise
    {
        // The 2002 improved noise as published, in double precision and three dimensions.
        private static readonly int[] s_Permutation =
        {
            151, 160, 137, 91, 90, 15, 131, 13, 201, 95, 96, 53, 194, 233, 7, 225, 140, 36, 103, 30, 69, 142, 8, 99, 37,
            240, 21, 10, 23, 190, 6, 148, 247, 120, 234, 75, 0, 26, 197, 62, 94, 252, 219, 203, 117, 35, 11, 32, 57, 177,
            33, 88, 237, 149, 56, 87, 174, 20, 125, 136, 171, 168, 68, 175, 74, 165, 71, 134, 139, 48, 27, 166, 77, 146,
            158, 231, 83, 111, 229, 122, 60, 211, 133, 230, 220, 105, 92, 41, 55, 46, 245, 40, 244, 102, 143, 54, 65, 25,
            63, 161, 1, 216, 80, 73, 209, 76, 132, 187, 208, 89, 18, 169, 200, 196, 135, 130, 116, 188, 159, 86, 164, 100,
            109, 198, 173, 186, 3, 64, 52, 217, 226, 250, 124, 123, 5, 202, 38, 147, 118, 126, 255, 82, 85, 212, 207, 206,
            59, 227, 47, 16, 58, 17, 182, 189, 28, 42, 223, 183, 170, 213, 119, 248, 152, 2, 44, 154, 163, 70, 221, 153,
            101, 155, 167, 43, 172, 9, 129, 22, 39, 253, 19, 98, 108, 110, 79, 113, 224, 232, 178, 185, 112, 104, 218, 246,
            97, 228, 251, 34, 242, 193, 238, 210, 144, 12, 191, 179, 162, 241, 81, 51, 145, 235, 249, 14, 239, 107, 49, 192,
            214, 31, 181, 199, 106, 157, 184, 84, 204, 176, 115, 121, 50, 45, 127, 4, 150, 254, 138, 236, 205, 93, 222, 114,
            67, 29, 24, 72, 243, 141, 128, 195, 78, 66, 215, 61, 156, 180,
        };

        private static int P(int i) { return s_Permutation[i & 255]; }
        private static double Fade(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
        private static double Lerp(double t, double a, double b) { return a + t * (b - a); }

        private static double Grad(int hash, double x, double y, double z)
        {
            int h = hash & 15;
            double u = h < 8 ? x : y;
            double v = h < 4 ? y : (h == 12 || h == 14 ? x : z);
            return ((h & 1) == 0 ? u : -u) + ((h & 2) == 0 ? v : -v);
        }

        private static double Noise(double x, double y, double z)
        {
            int X = (int)Math.Floor(x) & 255, Y = (int)Math.Floor(y) & 255, Z = (int)Math.Floor(z) & 255;
            x -= Math.Floor(x);
            y -= Math.Floor(y);
            z -= Math.Floor(z);
            double u = Fade(x), v = Fade(y), w = Fade(z);
            int A = P(X) + Y, AA = P(A) + Z, AB = P(A + 1) + Z, B = P(X + 1) + Y, BA = P(B) + Z, BB = P(B + 1) + Z;
            return Lerp(w, Lerp(v, Lerp(u, Grad(P(AA), x, y, z), Grad(P(BA), x - 1, y, z)),
                                Lerp(u, Grad(P(AB), x, y - 1, z), Grad(P(BB), x - 1, y - 1, z))),
                        Lerp(v, Lerp(u, Grad(P(AA + 1), x, y, z - 1), Grad(P(BA + 1), x - 1, y, z - 1)),
                             Lerp(u, Grad(P(AB + 1), x, y - 1, z - 1), Grad(P(BB + 1), x - 1, y - 1, z - 1))));
        }

        private static double Expected(float x, float y)
        {
            return (Noise(Math.Abs(x), Math.Abs(y), 0) + 0.69) / 1.483;
        }

        public static void LatticePointsGiveTheOffsetOfZeroNoise()
        {
            float zeroNoise = 0.69f / 1.483f;
            for (int x = -300; x <= 300; x += 7)
                for (int y = -20; y <= 20; y += 3)
                    Near.Equal(zeroNoise, Mathf.PerlinNoise(x, y), "lattice point " + x + ", " + y);
        }

        public static void BetweenLatticePointsItMatchesThePublishedNoise()
        {
            System.Random random = new System.Random(20261217);
            double worst = 0;
            for (int i = 0; i < 5000; i++)
            {
                float x = (float)(random.NextDouble() * 600 - 300), y = (float)(random.NextDouble() * 600 - 300);
                double want = Expected(x, y);
                float got = Mathf.PerlinNoise(x, y);
                // The engine evaluates in float: the fraction of a float is exact, and the fade,
                // gradients and three interpolations of values below 1 each lose a float step or
                // two (about 6e-8 each), so a few times 1e-7 (seen: 5.5e-7); 2e-6 allows that.
                worst = Math.Max(worst, Math.Abs(want - got));
                Assert.AreEqual(got, Mathf.PerlinNoise(-x, -y), "mirror symmetric at " + x + ", " + y);
            }
            if (!(worst < 2e-6))
                throw new AssertionException("largest difference from the published noise " + worst);
        }
    }
}
