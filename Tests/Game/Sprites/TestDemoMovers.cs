using System;
using VortaEngine;
using VortaEngineTests;

// The demo movers in the real player loop: positions and turns against their closed forms over
// the frame times the loop gave.
public static class TestDemoMovers
{
    const int kFrames = 12;

    public static void MoversFollowTheirClosedFormsOverDrivenFrames()
    {
        foreach (string script in new[] { "qirnOscillator", "qirnSpinner", "qirnOrbiter" })
            Assert.IsTrue(ServicesProbe.MakeScript(script), script + " is a script");
        GameObject swinging = new GameObject("Oscillator"), spinning = new GameObject("Spinner");
        GameObject circling = new GameObject("Orbiter"), pivot = new GameObject("Pivot");
        try
        {
            swinging.transform.position = new Vector3(1, 2, 3);
            qirnOscillator oscillator = swinging.AddComponentGeneric<qirnOscillator>();
            oscillator.moveX = oscillator.moveY = true;
            oscillator.useCosX = true;
            oscillator.amplitude = new Vector3(2, 3, 4);
            oscillator.speed = 1.5f;
            oscillator.phase = 0.25f;

            qirnSpinner spinner = spinning.AddComponentGeneric<qirnSpinner>();
            spinner.spinX = true;
            spinner.speedX = 30;
            spinner.speedY = 1000;

            pivot.transform.position = new Vector3(5, 1, 0);
            circling.transform.position = new Vector3(7, 4, 0);
            qirnOrbiter orbiter = circling.AddComponentGeneric<qirnOrbiter>();
            orbiter.pivot = pivot.transform;
            orbiter.speed = 20;

            // The first frame starts them; every update adds that frame's time.
            BehaviourProbe.RunFrames(1);
            double elapsed = Time.deltaTime;
            for (int frame = 0; frame < kFrames; ++frame)
            {
                // The oscillator places by the phase before it advances.
                double phaseUsed = 0.25 + 1.5 * elapsed;
                BehaviourProbe.RunFrames(1);
                elapsed += Time.deltaTime;
                string what = "frame " + frame;
                Vector3 p = swinging.transform.position;
                SpriteTestKit.AreNear(new Vector3((float)(1 + 2 * Math.Cos(phaseUsed)), (float)(2 + 3 * Math.Sin(phaseUsed)), 3),
                                      p, 1e-3f, what + ": oscillator (x by cosine, y by sine, z held)");

                double spun = 30 * elapsed * Math.PI / 180;
                Vector3 up = spinning.transform.TransformDirection(new Vector3(0, 1, 0));
                // About -x: y turns towards -z.
                SpriteTestKit.AreNear(new Vector3(0, (float)Math.Cos(spun), (float)-Math.Sin(spun)), up, 1e-3f,
                                      what + ": spinner about -x only");

                double circled = 20 * elapsed * Math.PI / 180;
                // About world up, (2, 3, 0) from the pivot: x turns towards -z.
                SpriteTestKit.AreNear(new Vector3((float)(5 + 2 * Math.Cos(circled)), 4, (float)(-2 * Math.Sin(circled))),
                                      circling.transform.position, 1e-3f, what + ": orbiter");
            }
            Assert.IsTrue(elapsed > 0, "frames took time");
        }
        finally
        {
            SpriteTestKit.Destroy(swinging, spinning, circling, pivot);
        }
    }
}
