using System;
using VortaEngine;
using VortaEngineTests;

public static class TestTweenCurves
{
    static void WithDriver(Action<TweenDriver> test)
    {
        GameObject holder = new GameObject("Curves");
        try
        {
            test(TweenTestKit.LooseDriver(holder));
        }
        finally
        {
            TweenTestKit.Destroy(holder);
        }
    }

    static TweenDriver.EaseFn Curve(TweenDriver driver, TweenDriver.EaseCurve curve)
    {
        driver.curve = curve;
        driver.PickEase();
        Assert.IsNotNull(driver.ease, curve + " has a function");
        return driver.ease;
    }

    // Fixed and seeded parameters for every curve and several start and end pairs, against the
    // reference model (Reference/curve_model.py): exact where only arithmetic and square roots
    // enter, within one unit in the last place where a sine, cosine or power does.
    public static void CurvesMatchTheReferenceModel()
    {
        string[] lines = TweenTestKit.ReferenceLines("CurveCases.txt");
        Assert.IsTrue(lines.Length > 1000, "the reference table holds the cases");
        WithDriver(driver =>
        {
            foreach (string line in lines)
            {
                string[] f = line.Split(' ');
                float s = TweenTestKit.FromBits(f[1]), e = TweenTestKit.FromBits(f[2]), t = TweenTestKit.FromBits(f[3]);
                float expected = TweenTestKit.FromBits(f[4]);
                float got;
                if (f[0] == "AngleLerp")
                    got = TweenDriver.AngleLerp(s, e, t);
                else if (f[0] == "KickWave")
                    got = TweenDriver.KickWave(s, t);
                else
                    got = Curve(driver, (TweenDriver.EaseCurve)Enum.Parse(typeof(TweenDriver.EaseCurve), f[0]))(s, e, t);
                long allowed = f[5] == "exact" ? 0 : 1;
                Assert.IsTrue(TweenTestKit.UlpDistance(expected, got) <= allowed,
                              f[0] + "(" + s.ToString("R") + ", " + e.ToString("R") + ", " + t.ToString("R") + "): expected " +
                              expected.ToString("R") + ", got " + got.ToString("R"));
            }
        });
    }

    public static void NamedValuesOfTheCurves()
    {
        WithDriver(driver =>
        {
            var cases = new[] {
                // The default curve stops 1/1024 short of the end; its mirror starts 1/1024 in.
                new { curve = TweenDriver.EaseCurve.ExpoOut, s = 2f, e = 6f, t = 1f, value = 2 + 4 * 0.9990234375f },
                new { curve = TweenDriver.EaseCurve.ExpoIn, s = 2f, e = 6f, t = 0f, value = 2 + 4 / 1024f },
                new { curve = TweenDriver.EaseCurve.BounceOut, s = 1f, e = 3f, t = 1f, value = 3f },
                new { curve = TweenDriver.EaseCurve.BackIn, s = 0f, e = 1f, t = 0.5f, value = -0.0876975f },
                new { curve = TweenDriver.EaseCurve.BackOut, s = 0f, e = 1f, t = 0.5f, value = 1.0876975f },
                new { curve = TweenDriver.EaseCurve.ElasticIn, s = 3f, e = -2f, t = 0f, value = 3f },
                new { curve = TweenDriver.EaseCurve.ElasticIn, s = 3f, e = -2f, t = 1f, value = -2f },
                new { curve = TweenDriver.EaseCurve.ElasticOut, s = 3f, e = -2f, t = 1f, value = -2f },
                new { curve = TweenDriver.EaseCurve.ElasticInOut, s = 3f, e = -2f, t = 1f, value = -2f },
                new { curve = TweenDriver.EaseCurve.ElasticInOut, s = 3f, e = -2f, t = 0f, value = 3f },
                new { curve = TweenDriver.EaseCurve.SineInOut, s = 0f, e = 8f, t = 1f, value = 8f },
                // Only Linear and Spring clamp; a bounce past the end follows its last parabola.
                new { curve = TweenDriver.EaseCurve.Linear, s = 0f, e = 10f, t = 1.2f, value = 10f },
                new { curve = TweenDriver.EaseCurve.Linear, s = 0f, e = 10f, t = -0.5f, value = 0f },
                new { curve = TweenDriver.EaseCurve.Spring, s = 0f, e = 10f, t = 1.5f, value = 10f },
                new { curve = TweenDriver.EaseCurve.QuadIn, s = 0f, e = 10f, t = 1.2f, value = 14.4f },
                new { curve = TweenDriver.EaseCurve.BounceOut, s = 0f, e = 1f, t = 1.2f,
                      value = 7.5625f * (1.2f - 0.95454544f) * (1.2f - 0.95454544f) + 0.984375f },
            };
            foreach (var c in cases)
                TweenTestKit.AreNear(c.value, Curve(driver, c.curve)(c.s, c.e, c.t), 2e-6f,
                                     c.curve + "(" + c.s + ", " + c.e + ", " + c.t + ")");
            Assert.AreEqual(360f, TweenDriver.AngleLerp(350, 10, 0.5f), "350 to 10 degrees goes the short way");
            TweenTestKit.AreNear(0.5946036f, TweenDriver.KickWave(1, 0.075f), 1e-6f, "a quarter period of the kick");
            Assert.AreEqual(0f, TweenDriver.KickWave(3, 0), "the kick starts at rest");
            Assert.AreEqual(0f, TweenDriver.KickWave(3, 1), "and ends at rest");
        });
    }

    public static void KickAndValuesOutsideTheCurvesPickNoFunction()
    {
        WithDriver(driver =>
        {
            foreach (int value in new[] { 32, 33, -1, 1000 })
            {
                driver.curve = (TweenDriver.EaseCurve)value;
                driver.PickEase();
                Assert.IsNull(driver.ease, "curve " + value);
            }
        });
    }
}
