using System;
using System.Collections.Generic;
using System.IO;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// The camera shake on an object of its own, started as a shake event starts it and run on frames
// of 1/50 s: the default bounce against an independent model, and the continuous push.
public static class TestCameraShake
{
    static readonly Vector3 kStart = new Vector3(1.5f, 2, -10);

    static void OnFrames(Action<List<GameObject>> test)
    {
        foreach (string script in new[] { "Ovx.CameraShake", "Ovx.EffectEventComponent" })
            Assert.IsTrue(ServicesProbe.MakeScript(script), script + " is a script");
        int oldRate = Time.captureFramerate;
        Time.captureFramerate = 50;
        try
        {
            LayeredEffectKit.OnTestClock(test);
        }
        finally
        {
            Time.captureFramerate = oldRate;
        }
    }

    static CameraShake Shake(List<GameObject> made, out EffectEventComponent settings)
    {
        GameObject camera = new GameObject("ShakenCamera");
        made.Add(camera);
        camera.transform.localPosition = kStart;
        CameraShake shake = (CameraShake)camera.AddComponentOfType(typeof(CameraShake));
        Assert.IsFalse(shake.enabled, "the shake is disabled when it is made");
        shake.CreateSprings();
        GameObject owner = new GameObject("ShakeEvent");
        made.Add(owner);
        settings = (EffectEventComponent)owner.AddComponentOfType(typeof(EffectEventComponent));
        return shake;
    }

    // What the shake event does when it fires.
    static void Start(CameraShake shake, EffectEventComponent settings)
    {
        shake.Setup(settings);
        shake.PositionSpring.AddForce(settings.ShakePositionImpulse);
        shake.RotationSpring.AddForce(settings.ShakeRotationImpulse);
        shake.enabled = true;
        shake.Active = true;
    }

    static string[] Cases()
    {
        string folder = Path.GetDirectoryName(typeof(TestCameraShake).Assembly.Location);
        return File.ReadAllLines(Path.Combine(Path.Combine(Path.Combine(folder, ".."), "EffectsReference"), "SpringCases.txt"));
    }

    // The default shake bounces the camera up and back around its start, height by height as the
    // closed form of the spring's recurrence gives, settles at the step the float32 model gives,
    // and the component switches itself off the frame after.
    public static void TheDefaultShakeBouncesAndSettlesAsTheModelGives()
    {
        string[] lines = Cases();
        string[] head = lines[0].Split(' ');
        Assert.AreEqual("settles", head[0], "the first line of the cases");
        int settles = int.Parse(head[1]);
        OnFrames(made =>
        {
            EffectEventComponent settings;
            CameraShake shake = Shake(made, out settings);
            Transform camera = shake.transform;
            Start(shake, settings);
            Assert.IsTrue(shake.GetCurrent() == settings, "the shake adopts the event's settings");
            LayeredEffectKit.AreNear(new Vector3(0.3f, 0.3f, 0.3f), shake.PositionSpring.Stiffness, 1e-7f, "position stiffness");
            LayeredEffectKit.AreNear(new Vector3(0.9f, 0.9f, 0.9f), shake.PositionSpring.Damping, 1e-7f, "position damping");
            for (int step = 1; step < settles; ++step)
            {
                BehaviourProbe.RunFrames(1);
                string[] row = lines[step].Split(' ');
                Assert.AreEqual(step, int.Parse(row[0]), "case line " + step);
                float height = (float)double.Parse(row[1], System.Globalization.CultureInfo.InvariantCulture);
                Vector3 at = camera.localPosition;
                Assert.IsTrue(Math.Abs(at.y - kStart.y - height) <= 1e-4, "step " + step + ": " + (at.y - kStart.y).ToString("R") + " over the start against " + height.ToString("R"));
                Assert.IsTrue(at.x == kStart.x && at.z == kStart.z, "step " + step + " moves only the height");
                Assert.IsTrue(shake.enabled && !shake.PositionSpring.IsAtRest(), "still shaking at step " + step);
                Assert.IsTrue(shake.RotationSpring.IsAtRest(), "the rotation spring had no impulse and rests from its first step");
            }
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(shake.PositionSpring.IsAtRest() && camera.localPosition == kStart, "at rest on its start at step " + settles);
            Assert.IsTrue(shake.enabled, "still enabled in the frame it settles");
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(!shake.enabled && shake.IsSettled(), "it switches itself off the frame after");
            Assert.IsTrue(shake.GetCurrent() == settings && shake.Active, "keeping its shake");
        });
    }

    // One frame's push of a continuous shake from the springs at rest: the sideways noise force
    // and the vertical kick, both scaled by the fade, which is the budget left when below 1.
    static Vector3 Push(CameraShake shake, EffectEventComponent settings, int seed, float remaining)
    {
        Start(shake, settings);
        shake.PositionSpring.StopMotion();
        shake.RotationSpring.StopMotion();
        shake.PositionSpring.State = shake.PositionSpring.Rest;
        shake.Remaining = remaining;
        VortaEngine.Random.seed = seed;
        shake.ApplyShake();
        return shake.PositionSpring.Velocity;
    }

    public static void AContinuousShakeIsHalvedWithHalfABudgetLeft()
    {
        OnFrames(made =>
        {
            EffectEventComponent settings;
            CameraShake shake = Shake(made, out settings);
            settings.ShakeContinuous = true;
            BehaviourProbe.RunFrames(30);
            float perFrame = 0.0166f * (60 * Time.deltaTime);
            int seed = 1;
            Vector3 full = Vector3.zero;
            // A seed whose first draw kicks, so that the kick is shown halved as well.
            for (; seed < 100; ++seed)
            {
                full = Push(shake, settings, seed, 2);
                if (full.y != 0)
                    break;
            }
            Assert.IsTrue(full.y != 0 && (full.x != 0 || full.z != 0), "a push with noise and a kick: " + full.ToString("F6"));
            Assert.IsTrue(full.y < 0, "the kick from the rest height pushes down");
            Assert.IsTrue(full.y >= -settings.ShakeStrength * 0.35f, "the kick is at most 0.35 of the strength");
            Vector3 half = Push(shake, settings, seed, 0.5f + perFrame);
            LayeredEffectKit.AreNear(0.5f, shake.Remaining, 1e-6f, "half the budget left after the frame");
            LayeredEffectKit.AreNear(full * 0.5f, half, 1e-5f, "noise force and kick are halved");
            LayeredEffectKit.AreNear(-2 * half.x * settings.ShakeRollFactor, shake.RotationSpring.Velocity.z, 1e-6f, "the roll follows the sideways force");

            Vector3 none = Push(shake, settings, seed, 0);
            LayeredEffectKit.AreNear(Vector3.zero, none, 0, "no budget, no push");
        });
    }
}
