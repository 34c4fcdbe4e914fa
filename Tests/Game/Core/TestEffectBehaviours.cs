using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using K = EffectTestKit;

// The play scene's small effect behaviours in the player loop with a seeded Random, sampled per
// frame: radial bursts, blinkers, delayed destruction, spinners, pulses, random particle bursts,
// the camera's aspect and the child spawner.
public static class TestEffectBehaviours
{
    static Transform PiecePrefab()
    {
        GameObject holder = K.Made("PieceHolder");
        holder.SetActive(false);
        GameObject piece = K.Made("Piece");
        piece.transform.parent = holder.transform;
        piece.transform.localScale = new Vector3(3, 3, 3);
        return piece.transform;
    }

    // Each copy flies out along its own angle at speed units a second and grows from 0.2 by
    // elapsed / duration; at the end the copies and the burst are gone. A count of 0 fans out
    // nothing and still waits the duration; a negative count is refused with an error.
    public static void ARadialBurstFansOutFliesGrowsAndGoesAfterItsDuration()
    {
        var cases = new[] {
            new { count = 8, duration = 3.0F, errors = 0 },
            new { count = 3, duration = 1.0F, errors = 0 },
            new { count = 0, duration = 1.0F, errors = 0 },
            new { count = -2, duration = 0.5F, errors = 1 },
        };
        foreach (var c in cases)
            K.Run(() =>
            {
                string what = "count " + c.count;
                Transform prefab = PiecePrefab();
                GameObject host = K.Made("Burst");
                host.transform.position = new Vector3(10, 20, 30);
                host.SetActive(false);
                var burst = K.Add<RadialBurst>(host);
                burst.prefab = prefab;
                burst.count = c.count;
                burst.speed = 100;
                burst.duration = c.duration;
                host.SetActive(true);
                List<string> errors = K.Errors(() => BehaviourProbe.RunFrames(1));
                Assert.AreEqual(c.errors, errors.Count, what + ": errors " + string.Join(" | ", errors.ToArray()));
                int made = Math.Max(c.count, 0);
                Assert.AreEqual(made, burst.instances.Length, what + ": copies");
                Transform[] pieces = (Transform[])burst.instances.Clone();
                int lastFrame = (int)Math.Round(c.duration * K.Fps) - 1;
                for (int k = 0; k <= lastFrame; ++k)
                {
                    for (int i = 0; i < made; ++i)
                    {
                        float angle = 360.0F / c.count * i;
                        Vector3 along = new Vector3(Mathf.Cos(angle * Mathf.Deg2Rad), Mathf.Sin(angle * Mathf.Deg2Rad), 0);
                        string at = what + ", piece " + i + ", frame " + k;
                        K.Near(along * (100 * K.Dt * (k + 1)), pieces[i].localPosition, 0.01F, at + ": position");
                        float s = 0.2F + k * K.Dt / c.duration;
                        K.Near(new Vector3(s, s, 1), pieces[i].localScale, 0.0005F, at + ": scale");
                        K.Near(angle, pieces[i].eulerAngles.z, 0.01F, at + ": angle");
                    }
                    Assert.IsTrue(host != null, what + ": the burst lives at frame " + k);
                    BehaviourProbe.RunFrames(1);
                }
                BehaviourProbe.RunFrames(2);
                Assert.IsTrue(host == null, what + ": the burst is gone after its duration");
                foreach (Transform piece in pieces)
                    Assert.IsTrue(piece == null, what + ": and so are its copies");
            });
    }

    // On for the interval, off for the interval; a second start changes nothing; a stop while
    // off leaves the renderer on for good; a blinker without a renderer stops by itself.
    public static void ABlinkerAlternatesItsRendererAndAStopLeavesItOn()
    {
        K.Run(() =>
        {
            GameObject host = K.Made("Blinking");
            var drawn = (Renderer)host.AddComponent("MeshRenderer");
            var blinker = K.Add<Blinker>(host);
            // A little under five frames, so that five frames always take it.
            blinker.interval = 0.095F;
            blinker.startBlinking = true;
            var samples = new List<bool>();
            for (int f = 0; f < 30; ++f)
            {
                BehaviourProbe.RunFrames(1);
                if (f == 12)
                    blinker.StartBlink();
                samples.Add(drawn.enabled);
            }
            Assert.AreEqual("5 on, 5 off, 5 on, 5 off, 5 on, 5 off", K.Runs(samples, "on", "off"),
                            "a steady blink, the second start ignored");
            Assert.IsTrue(blinker.targetRenderer == drawn, "the object's own renderer was taken");
            BehaviourProbe.RunFrames(7);
            Assert.IsFalse(drawn.enabled, "off before the stop");
            blinker.StopBlink();
            Assert.IsTrue(drawn.enabled && !blinker.running, "on at the stop");
            BehaviourProbe.RunFrames(20);
            Assert.IsTrue(drawn.enabled, "and it stays on");
            blinker.StartBlink();
            Assert.IsTrue(blinker.running, "a stopped blinker starts again");

            var bare = K.Add<Blinker>(K.Made("Bare"));
            bare.StartBlink();
            BehaviourProbe.RunFrames(1);
            Assert.IsFalse(bare.running, "nothing to blink: it ends");
        });
    }

    public static void DestroyAfterRemovesItsObjectAfterTheDelay()
    {
        foreach (float delay in new[] { 1.0F, 0.5F, 0.0F })
            K.Run(() =>
            {
                GameObject host = K.Made("Timed");
                K.Add<DestroyAfter>(host).delay = delay;
                int frames = (int)Math.Round(delay * K.Fps);
                if (frames > 1)
                {
                    BehaviourProbe.RunFrames(frames - 1);
                    Assert.IsTrue(host != null, "delay " + delay + ": still there a frame before");
                }
                BehaviourProbe.RunFrames(3);
                Assert.IsTrue(host == null, "delay " + delay + ": gone");
            });
    }

    public static void ASpinnerTurnsAboutItsOwnZAxisAtItsSpeed()
    {
        foreach (float speed in new[] { 180.0F, -90.0F })
            K.Run(() =>
            {
                GameObject host = K.Made("Spinning");
                host.transform.eulerAngles = new Vector3(0, 0, 10);
                K.Add<Spinner>(host).speed = speed;
                BehaviourProbe.RunFrames(1);
                for (int k = 1; k <= 40; ++k)
                {
                    float expected = Mathf.Repeat(10 + speed * K.Dt * k, 360);
                    float actual = host.transform.eulerAngles.z;
                    float gap = Mathf.Abs(Mathf.DeltaAngle(expected, actual));
                    Assert.IsTrue(gap < 0.01F, "speed " + speed + ", frame " + k + ": " + expected + " against " + actual);
                    BehaviourProbe.RunFrames(1);
                }
            });
    }

    // From the small scale to the large one over the period with the quadratic in-out ease, then
    // back.
    public static void APulseSwingsItsScaleBetweenTheTwoFactors()
    {
        TweenTestKit.RegisterScripts();
        K.Run(() =>
        {
            GameObject host = K.Made("Pulsing");
            var pulse = K.Add<PulseScale>(host);
            pulse.period = 0.5F;
            BehaviourProbe.RunFrames(1);
            float lowest = float.MaxValue, highest = float.MinValue;
            int risingFrames = 0;
            float previous = host.transform.localScale.x;
            for (int f = 0; f < 100; ++f)
            {
                BehaviourProbe.RunFrames(1);
                Vector3 s = host.transform.localScale;
                Assert.IsTrue(s.x == s.y && s.y == s.z, "uniform at frame " + f);
                lowest = Math.Min(lowest, s.x);
                highest = Math.Max(highest, s.x);
                if (f < 24)
                {
                    Assert.IsTrue(s.x >= previous, "growing through the first swing, frame " + f);
                    ++risingFrames;
                }
                previous = s.x;
            }
            K.Near(0.95F, lowest, 0.002F, "the small factor");
            K.Near(1.05F, highest, 0.002F, "the large factor");
            Assert.AreEqual(24, risingFrames, "the first swing rises");
        });
        TweenDriver.tweens.Clear();
    }

    // Never before the system's duration and 3 s more since the last one; each burst plays the
    // system at a random place in the fish area at depth 910, aimed in the field's plane.
    public static void ARandomParticleBurstWaitsTheSystemsDurationAndThreeSeconds()
    {
        K.Run(() =>
        {
            FishGameManager manager = TestFishGenerator.Manager(1);
            GameObject effect = K.Made("Sparks");
            var system = (ParticleSystem)effect.AddComponent("ParticleSystem");
            GameObject host = K.Made("Bursts");
            host.SetActive(false);
            var bursts = K.Add<RandomParticleBurst>(host);
            bursts.particleSystem = system;
            host.SetActive(true);
            BehaviourProbe.RunFrames(1);
            float gap = system.duration + 3;
            K.Near(gap, bursts.interval, 0.0001F, "the interval");
            var burstFrames = new List<int>();
            Vector3 at = effect.transform.position;
            for (int f = 0; f < (int)(gap * K.Fps) * 3 + 10; ++f)
            {
                BehaviourProbe.RunFrames(1);
                Vector3 now = effect.transform.position;
                if (now != at)
                {
                    burstFrames.Add(f);
                    Assert.IsTrue(manager.FishArea.ContainsPoint(new Vector2(now.x, now.y)) && now.z == 910,
                                  "in the area at depth 910: " + now);
                    Assert.IsTrue(Mathf.Abs(effect.transform.worldAxisZ.z) < 0.0001F, "aimed in the plane");
                    Assert.IsTrue(system.isPlaying, "playing");
                    at = now;
                }
            }
            Assert.AreEqual(3, burstFrames.Count, "bursts in three intervals");
            for (int i = 1; i < burstFrames.Count; ++i)
                Assert.IsTrue(burstFrames[i] - burstFrames[i - 1] >= gap * K.Fps,
                              "burst " + i + " came " + (burstFrames[i] - burstFrames[i - 1]) + " frames after the last");
        });
    }

    public static void TheCameraTakesTheScreensAspectTimesTheFieldsWhenAsked()
    {
        var cases = new[] {
            new { fields = 1, scale = true, aspect = 1366.0F / 768 },
            new { fields = 2, scale = true, aspect = 2 * 1366.0F / 768 },
            new { fields = 2, scale = false, aspect = 1366.0F / 768 },
        };
        foreach (var c in cases)
            K.Run(() =>
            {
                TestFishGenerator.Manager(c.fields);
                GameObject host = K.Made("Eye");
                host.SetActive(false);
                var view = (Camera)host.AddComponentOfType(typeof(Camera));
                K.Add<CameraAspect>(host).scaleByFieldCount = c.scale;
                host.SetActive(true);
                BehaviourProbe.RunFrames(1);
                K.Near(c.aspect, view.aspect, 0.0001F, c.fields + " fields, scaled " + c.scale);
            });
    }

    public static void TheChildSpawnerPutsACopyAtItsParentsOriginAndNeedsBoth()
    {
        K.Run(() =>
        {
            GameObject parent = K.Made("Parent");
            parent.transform.position = new Vector3(5, 6, 7);
            parent.transform.eulerAngles = new Vector3(0, 0, 30);
            var spawner = K.Add<ChildSpawner>(K.Made("Spawner"));
            Transform prefab = PiecePrefab();
            prefab.localPosition = new Vector3(1, 2, 3);
            prefab.localEulerAngles = new Vector3(0, 0, 45);
            spawner.prefab = prefab;
            spawner.SpawnUnder(parent.transform);
            Assert.AreEqual(1, parent.transform.childCount, "one child");
            Transform child = parent.transform.GetChild(0);
            K.Near(Vector3.zero, child.localPosition, 0.0001F, "at the origin");
            K.Near(30, child.eulerAngles.z, 0.001F, "turned as its parent");
            spawner.prefab = null;
            Assert.AreEqual(1, K.Errors(() => spawner.SpawnUnder(parent.transform)).Count, "no prefab: an error");
            Assert.AreEqual(1, parent.transform.childCount, "and nothing made");
        });
    }

    public static void TheSelfDestroyerRemovesOnlyItself()
    {
        K.Run(() =>
        {
            GameObject host = K.Made("Holder");
            var self = K.Add<SelfDestroyer>(host);
            self.DestroySelf();
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(self == null && host != null, "the component goes, its object stays");
        });
    }
}
