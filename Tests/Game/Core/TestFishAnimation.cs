using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using K = EffectTestKit;

// The fish animation behaviours in the player loop with a seeded Random, sampled per frame: the
// idle clip's alternation and its restores, frame alphas, wanderers and path turns.
public static class TestFishAnimation
{
    // A started fish whose shown body plays a four-frame swim clip, with an idle behaviour for
    // the clip "idle"; the body's idle clip has the given frames (none: no such clip) at 8
    // frames a second; a negative interval keeps the default.
    static FishIdleClip IdleFish(int idleFrames, float interval, out qirnSpriteAnimator body)
    {
        TestFishGenerator.Manager(1);
        GameObject fishObject = K.Made("IdleFish");
        fishObject.SetActive(false);
        var swimmer = K.Add<Swimmer>(fishObject);
        swimmer.speed = 0;
        var fish = K.Add<Fish>(fishObject);
        GameObject bodyObject = K.Made("Body");
        var clips = new List<qirnSpriteAnimationClip> { K.Clip("swim", 4, 10, qirnClipWrapMode.Repeat) };
        if (idleFrames > 0)
            clips.Add(K.Clip("idle", idleFrames, 8, qirnClipWrapMode.PlayOnce));
        // Made awake, so that the sprite has its renderer, then put under the sleeping fish.
        body = K.Animated(bodyObject, clips.ToArray());
        body.startClipId = 0;
        body.PlayClip(body.StartClip);
        bodyObject.transform.parent = fishObject.transform;
        fish.bodyAnimator = body;
        var idle = K.Add<FishIdleClip>(fishObject);
        idle.clipName = "idle";
        if (interval >= 0)
            idle.interval = interval;
        fishObject.SetActive(true);
        return idle;
    }

    static string Playing(qirnSpriteAnimator body)
    {
        return body.CurrentClip != null ? body.CurrentClip.name : "none";
    }

    // 15 s of the swim clip (strictly more), one run of the idle clip (12 frames at 8 a second:
    // 1.5 s), then the swim clip again from its start.
    public static void AFishAlternatesItsDefaultClipWithOneRunOfItsIdleClip()
    {
        K.Run(() =>
        {
            qirnSpriteAnimator body;
            FishIdleClip idle = IdleFish(12, -1, out body);
            Assert.AreEqual(15.0F, idle.interval, "15 s by default");
            var samples = new List<bool>();
            int restartedAt = -1;
            for (int f = 0; f < 2 * (15 + 1.5) * K.Fps + 10; ++f)
            {
                BehaviourProbe.RunFrames(1);
                bool special = Playing(body) == "idle";
                if (samples.Count > 0 && samples[samples.Count - 1] && !special && restartedAt < 0)
                {
                    restartedAt = f;
                    Assert.IsTrue(body.TimeInClip < 0.001F, "the swim clip starts over: " + body.TimeInClip);
                }
                if (samples.Count > 0 && !samples[samples.Count - 1] && special)
                    Assert.IsTrue(body.TimeInClip < 0.001F, "the idle clip starts from its beginning");
                Assert.AreEqual(special, idle.specialPlaying, "the flag follows the clip at frame " + f);
                Assert.AreEqual(special ? "idle" : "swim", Playing(body), "one of the two clips at frame " + f);
                samples.Add(special);
            }
            string[] runs = K.Runs(samples, "idle", "swim").Split(new[] { ", " }, StringSplitOptions.None);
            Assert.IsTrue(runs.Length >= 4, "two cycles: " + string.Join(", ", runs));
            foreach (int i in new[] { 0, 2 })
            {
                int swim = int.Parse(runs[i].Split(' ')[0]), special = int.Parse(runs[i + 1].Split(' ')[0]);
                Assert.IsTrue(Math.Abs(swim - (i == 0 ? 751 : 750)) <= 1, "15 s of swim clip, strictly: " + runs[i]);
                Assert.IsTrue(Math.Abs(special - 76) <= 1, "one 1.5 s run of the idle clip: " + runs[i + 1]);
            }
            Assert.AreEqual(0, body.StartClipId, "the default clip id is back");
        });
    }

    // Disabled during the idle clip, the body plays its default clip at once; while the game
    // quits, nothing is restored.
    public static void DisablingDuringTheIdleClipRestoresTheDefaultUnlessQuitting()
    {
        foreach (bool quitting in new[] { false, true })
            K.Run(() =>
            {
                qirnSpriteAnimator body;
                FishIdleClip idle = IdleFish(12, 0.5F, out body);
                BehaviourProbe.RunFrames(30);
                Assert.AreEqual("idle", Playing(body), "quitting " + quitting + ": in the idle clip");
                FishGameManager.Quitting = quitting;
                try
                {
                    idle.enabled = false;
                }
                finally
                {
                    FishGameManager.Quitting = false;
                }
                Assert.AreEqual(quitting ? "idle" : "swim", Playing(body), "quitting " + quitting + ": after the disable");
            });
    }

    // Without a fish it does nothing; without the clip it warns once and the body keeps its clip.
    public static void WithoutAFishOrTheClipTheIdleClipStaysInactive()
    {
        K.Run(() =>
        {
            var loose = K.Add<FishIdleClip>(K.Made("NoFish"));
            qirnSpriteAnimator body = null;
            FishIdleClip idle = null;
            List<string> errors = K.Errors(() =>
            {
                idle = IdleFish(0, 0.2F, out body);
                BehaviourProbe.RunFrames(100);
            });
            Assert.AreEqual(1, errors.Count, "one warning: " + string.Join(" | ", errors.ToArray()));
            Assert.Contains("\"idle\"", errors[0], "naming the clip");
            Assert.IsTrue(loose.fish == null && !loose.specialPlaying, "nothing to animate");
            Assert.IsFalse(idle.specialPlaying, "never special");
            Assert.AreEqual("swim", Playing(body), "the body keeps its clip");
        });
    }

    // Every frame that raises an event sets the sprite's alpha to its value and keeps its colour.
    public static void FrameEventValuesSetTheSpritesAlpha()
    {
        K.Run(() =>
        {
            GameObject host = K.Made("Fading");
            qirnSpriteAnimationClip clip = K.Clip("fade", 4, 10, qirnClipWrapMode.Repeat, 1.0F, 0.25F, float.NaN, 0.0F);
            var sprite = qirnBaseSprite.AddComponent<qirnAnimatedSprite>(host, clip.frames[0].atlas, 0);
            host.SetActive(false);
            var library = host.AddComponentGeneric<qirnSpriteAnimationClipLibrary>();
            library.clips = new[] { clip };
            // The sprite made its animator when it woke.
            sprite.library = library;
            sprite.Animator.library = library;
            sprite.Animator.playOnStart = true;
            sprite.color = new Color(0.2F, 0.4F, 0.6F, 0.7F);
            K.Add<AnimationEventAlpha>(host);
            host.SetActive(true);
            float[] expected = { 1.0F, 0.25F, 0.25F, 0.0F };
            // The clip's first frame shows in the frame the sprite starts, before the alpha
            // listens: its value is first seen on the next pass through the clip.
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(0.7F, sprite.color.a, "the first frame's value comes before the listener");
            int start = 1;
            for (; start < 10 && sprite.Animator.CurrentFrame == 0; ++start)
                BehaviourProbe.RunFrames(1);
            Assert.AreEqual(1, sprite.Animator.CurrentFrame, "the clip goes on to its second frame");
            K.Near(0.25F, sprite.color.a, 0.0001F, "whose value is the alpha at once");
            for (int f = start; f < start + 60; ++f)
            {
                BehaviourProbe.RunFrames(1);
                int shown = sprite.Animator.CurrentFrame;
                Color c = sprite.color;
                string what = "frame " + f + " showing " + shown;
                K.Near(expected[shown], c.a, 0.0001F, what + ": alpha");
                Assert.IsTrue(c.r == 0.2F && c.g == 0.4F && c.b == 0.6F, what + ": colour kept");
            }
            // Destroyed, it has left the sprite's events: the alpha stays where it is.
            VortaEngine.Object.DestroyImmediateNoFlag(host.GetComponent(typeof(AnimationEventAlpha)));
            sprite.color = new Color(0.2F, 0.4F, 0.6F, 0.7F);
            BehaviourProbe.RunFrames(20);
            Assert.AreEqual(0.7F, sprite.color.a, "no alpha from a destroyed listener");
        });
    }

    static Wanderer MakeWanderer(Vector3 at, float speed)
    {
        GameObject host = K.Made("Wanderer");
        host.SetActive(false);
        host.transform.position = at;
        var wanderer = K.Add<Wanderer>(host);
        wanderer.speed = speed;
        host.SetActive(true);
        return wanderer;
    }

    // Far outside the inner rectangle it turns towards the centre, at most every 0.2 s; inside,
    // it keeps its line.
    public static void AWandererTurnsBackTowardsTheCentreOnlyOutsideItsMargin()
    {
        K.Run(() =>
        {
            TestFishGenerator.Manager(1);
            Wanderer outside = MakeWanderer(new Vector3(5000, 3000, 0), 10);
            Wanderer inside = MakeWanderer(new Vector3(10, -20, 0), 10);
            Rect r = outside.inner;
            Assert.AreEqual("-682 -383 1364 766", r.x + " " + r.y + " " + r.width + " " + r.height, "the area less the margin");
            foreach (Wanderer w in new[] { outside, inside })
            {
                K.Near(1, w.direction.magnitude, 0.0001F, "a unit direction");
                Assert.AreEqual(0.0F, w.direction.z, "in the field's plane");
            }
            Vector3 line = inside.direction, start = inside.transform.position;
            Vector3 heading = outside.direction;
            var turns = new List<int>();
            for (int f = 1; f <= 100; ++f)
            {
                BehaviourProbe.RunFrames(1);
                if (outside.direction != heading)
                {
                    turns.Add(f);
                    heading = outside.direction;
                    Vector3 home = (-outside.transform.position).normalized;
                    home.z = 0;
                    Assert.IsTrue(Vector3.Dot(heading, home.normalized) > 0.999F, "towards the centre at frame " + f);
                    K.Near(1, heading.magnitude, 0.0001F, "still a unit vector");
                }
                Assert.IsTrue(inside.direction == line, "inside: the same line at frame " + f);
                K.Near(start + line * (10 * K.Dt * f), inside.transform.position, 0.001F, "inside: along its line");
            }
            Assert.IsTrue(turns.Count >= 8, "outside it turns at every check: " + turns.Count);
            for (int i = 1; i < turns.Count; ++i)
                Assert.IsTrue(turns[i] - turns[i - 1] >= 10, "at most every 0.2 s: frames " + turns[i - 1] + " and " + turns[i]);
        });
    }

    // The turn comes once the fish has swum the distance: distance / speed seconds after its
    // start; a fish that does not move never turns; the design data gives the defaults.
    public static void APathTurnTurnsItsFishOnceAfterTheDistance()
    {
        var cases = new[] {
            new { speed = 100.0F, distance = 120.0F, angle = 90.0F, frame = 60 },
            new { speed = 240.0F, distance = 120.0F, angle = -45.0F, frame = 25 },
            new { speed = 50.0F, distance = 0.0F, angle = 30.0F, frame = 0 },
            new { speed = 0.0F, distance = 120.0F, angle = 90.0F, frame = -1 },
        };
        foreach (var c in cases)
            K.Run(() =>
            {
                string what = "speed " + c.speed + ", distance " + c.distance;
                GameObject host = K.Made("Turning");
                host.SetActive(false);
                var swimmer = K.Add<Swimmer>(host);
                swimmer.speed = c.speed;
                var turn = K.Add<PathTurn>(host);
                Assert.AreEqual(GameDesignData.PathTurn.distance + " " + GameDesignData.PathTurn.angle,
                                turn.distance + " " + turn.angle, "the design data's defaults");
                turn.distance = c.distance;
                turn.angle = c.angle;
                var heard = new List<string>();
                int frame = 0;
                swimmer.RotateStarted += angle => heard.Add(frame + ":" + angle);
                host.SetActive(true);
                for (frame = 0; frame < 200; ++frame)
                    BehaviourProbe.RunFrames(1);
                Assert.AreEqual(c.frame < 0 ? 0 : 1, heard.Count, what + ": turns " + string.Join(" ", heard.ToArray()));
                if (c.frame >= 0)
                {
                    string[] parts = heard[0].Split(':');
                    Assert.IsTrue(Math.Abs(int.Parse(parts[0]) - c.frame) <= 1, what + ": turned at frame " + parts[0]);
                    Assert.AreEqual(c.angle.ToString(), parts[1], what + ": by the angle");
                }
            });
    }

    public static void APathTurnWithoutASwimmerSaysSo()
    {
        K.Run(() =>
        {
            List<string> errors = K.Errors(() =>
            {
                K.Add<PathTurn>(K.Made("Stray"));
                BehaviourProbe.RunFrames(2);
            });
            Assert.AreEqual(1, errors.Count, "one error");
            Assert.Contains("swimmer", errors[0], "naming what is missing");
        });
    }
}
