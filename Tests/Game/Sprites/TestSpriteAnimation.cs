using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Text;
using VortaEngine;
using VortaEngineTests;

public static class TestSpriteAnimation
{
    const string kShader = "Shader \"Game/AnimationTest\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }";
    const int kHiddenId = 7;

    // A quad sprite over eight sprites (frame i of a clip shows sprite i), its animator and what
    // the animator reported.
    sealed class Rig
    {
        public qirnSpriteAtlas atlas;
        public qirnQuadSprite sprite;
        public qirnSpriteAnimator animator;
        public qirnSpriteAnimationClipLibrary library;
        public Material material;
        public StringBuilder raised = new StringBuilder();
        public List<qirnSpriteAnimationClip> finished = new List<qirnSpriteAnimationClip>();

        public Rig()
        {
            SpriteTestKit.RegisterScripts();
            material = new Material(kShader);
            var definitions = new qirnSpriteDef[8];
            for (int i = 0; i < definitions.Length; ++i)
                definitions[i] = SpriteTestKit.Quad("f" + i, 0, 0, 1, 1);
            atlas = SpriteTestKit.AtlasOf("Frames", material, definitions);
            GameObject holder = new GameObject("Animated");
            sprite = qirnBaseSprite.AddComponent<qirnQuadSprite>(holder, atlas, 0);
            library = holder.AddComponentGeneric<qirnSpriteAnimationClipLibrary>();
            animator = holder.AddComponentGeneric<qirnSpriteAnimator>();
            animator.library = library;
            animator.onFrameEvent += (a, clip, frame) => raised.Append(raised.Length > 0 ? "." : "").Append(frame);
            animator.onClipFinished += (a, clip) => finished.Add(clip);
        }

        public qirnSpriteAnimationClip Clip(string name, qirnClipWrapMode mode, int frames, float fps, int eventMask)
        {
            qirnSpriteAnimationClip clip = new qirnSpriteAnimationClip();
            clip.name = name;
            clip.wrapMode = mode;
            clip.fps = fps;
            clip.frames = new qirnSpriteAnimationFrame[frames];
            for (int i = 0; i < frames; ++i)
            {
                clip.frames[i] = new qirnSpriteAnimationFrame();
                clip.frames[i].atlas = atlas;
                clip.frames[i].spriteId = i;
                clip.frames[i].raisesEvent = (eventMask & (1 << i)) != 0;
            }
            return clip;
        }

        public void Reset()
        {
            animator.state = 0;
            animator.lastFrame = -1;
            animator.clipTime = 0;
            animator.clipRate = -1;
            animator.currentClip = null;
            qirnSpriteAnimator.AllPaused = false;
            sprite.spriteId = kHiddenId;
            raised.Length = 0;
            finished.Clear();
        }

        public string Raised()
        {
            string text = raised.Length == 0 ? "-" : raised.ToString();
            raised.Length = 0;
            return text;
        }

        public void Destroy()
        {
            qirnSpriteAnimator.AllPaused = false;
            SpriteTestKit.Destroy(sprite.gameObject, atlas.gameObject, material);
        }
    }

    static void WithRig(Action<Rig> test)
    {
        Rig rig = new Rig();
        try
        {
            test(rig);
        }
        finally
        {
            rig.Destroy();
        }
    }

    static int Int(string text)
    {
        return int.Parse(text, CultureInfo.InvariantCulture);
    }

    // Seeded random clips and steps against the reference model (Reference/animation_model.py).
    public static void WrapModesEventsAndPausesMatchTheReferenceModel()
    {
        string folder = Path.GetDirectoryName(typeof(TestSpriteAnimation).Assembly.Location);
        string path = Path.Combine(Path.Combine(folder, ".."), Path.Combine("SpriteAnimationReference", "AnimationCases.txt"));
        string[] lines = File.ReadAllLines(path);
        WithRig(rig =>
        {
            int cases = 0;
            for (int at = 0; at < lines.Length;)
            {
                string[] head = lines[at++].Split(' ');
                string[] steps = lines[at++].Split(' ');
                var expectations = new Dictionary<int, string[]>();
                while (at < lines.Length && lines[at].StartsWith("expect "))
                {
                    string[] fields = lines[at++].Split(' ');
                    string[] states = new string[fields.Length - 2];
                    Array.Copy(fields, 2, states, 0, states.Length);
                    expectations[Int(fields[1])] = states;
                }
                string what = "case " + head[1];
                rig.Reset();
                qirnSpriteAnimationClip clip = rig.Clip("clip" + head[1], (qirnClipWrapMode)Int(head[2]), Int(head[3]),
                                                        Int(head[4]), Int(head[6]));
                clip.loopStartFrame = Int(head[5]);
                rig.animator.PlayClipAtTime(clip, Int(head[7]) / 32.0f);
                string[] expected;
                if (!expectations.TryGetValue(-1, out expected))
                    Assert.IsTrue(expectations.TryGetValue(rig.sprite.spriteId, out expected),
                                  what + ": a random start within the frames, not " + rig.sprite.spriteId);
                for (int step = 0; step <= steps.Length - 1; ++step)
                {
                    if (step > 0)
                    {
                        string token = steps[step];
                        switch (token[0])
                        {
                        case 'u': rig.animator.UpdateAnimation(Int(token.Substring(1)) / 32.0f); break;
                        case 'p': rig.animator.Pause(); break;
                        case 'r': rig.animator.Resume(); break;
                        case 'a': qirnSpriteAnimator.AllPaused = token == "a1"; break;
                        case 's': rig.animator.SetFrame(Int(token.Substring(1))); break;
                        }
                    }
                    string state = rig.sprite.spriteId + ":" + rig.animator.lastFrame + ":" + (rig.animator.Playing ? 1 : 0) +
                                   ":" + rig.Raised() + ":" + rig.finished.Count;
                    Assert.AreEqual(expected[step], state, what + " after " + (step == 0 ? "the start" : steps[step]) +
                                    " (" + string.Join(" ", steps, 1, step) + ")");
                }
                ++cases;
            }
            Assert.IsTrue(cases > 0, "the reference table holds cases");
        });
    }

    public static void WorkedExamples()
    {
        WithRig(rig =>
        {
            // Repeat, 4 frames at 10 fps, 0.35 s from frame 2: time 5.5, frame 1, events 3, 0, 1.
            qirnSpriteAnimationClip repeat = rig.Clip("repeat", qirnClipWrapMode.Repeat, 4, 10, 0xF);
            rig.Reset();
            rig.animator.PlayClipStartingAtFrame(repeat, 2);
            Assert.AreEqual("2", rig.Raised(), "starting on frame 2 raises its event");
            rig.animator.UpdateAnimation(0.35f);
            Assert.AreEqual(1, rig.sprite.spriteId, "frame 1");
            Assert.AreEqual("3.0.1", rig.Raised(), "events 3, 0 and 1 in order");

            // Playing by name every frame does not restart; a start time does.
            rig.library.clips = new[] { repeat };
            rig.animator.Play("repeat");
            double time = rig.animator.clipTime;
            rig.animator.Play("repeat");
            Assert.AreEqual(time, rig.animator.clipTime, "the same clip at time 0 keeps running");
            rig.animator.PlayAtTime("repeat", 0.5f);
            Assert.AreEqual(5.0, rig.animator.clipTime, "a start time restarts it");

            // Play once, 3 frames: past the end it stops on frame 2, raises 2, then completes.
            qirnSpriteAnimationClip once = rig.Clip("once", qirnClipWrapMode.PlayOnce, 3, 10, 0x4);
            rig.Reset();
            rig.animator.PlayClip(once);
            rig.animator.UpdateAnimation(0.31f);
            Assert.IsTrue(rig.sprite.spriteId == 2 && !rig.animator.Playing, "stopped on its last frame");
            Assert.AreEqual("2", rig.Raised(), "the last frame's event");
            Assert.IsTrue(rig.finished.Count == 1 && rig.finished[0] == once, "then the completion callback");
            Assert.AreEqual(2, rig.animator.CurrentFrame, "the current frame stays the last");
            rig.Reset();
            rig.animator.PlayClipAtTime(once, 5);
            Assert.IsTrue(rig.sprite.spriteId == 2 && !rig.animator.Playing && rig.finished.Count == 0,
                          "started past its end: the last frame, stopped, no completion");

            // Back and forth over 4 frames has a period of 6; from frame 2 on 5 frames.
            var sequences = new[] {
                new { mode = qirnClipWrapMode.BackAndForth, frames = 4, loop = 0, shown = "0,1,2,3,2,1,0,1,2" },
                new { mode = qirnClipWrapMode.RepeatFromFrame, frames = 5, loop = 2, shown = "0,1,2,3,4,2,3,4,2" },
            };
            foreach (var c in sequences)
            {
                qirnSpriteAnimationClip clip = rig.Clip(c.mode.ToString(), c.mode, c.frames, 10, 0);
                clip.loopStartFrame = c.loop;
                rig.Reset();
                rig.animator.PlayClip(clip);
                var shown = new List<string> { rig.sprite.spriteId.ToString() };
                for (int i = 0; i < 8; ++i)
                {
                    rig.animator.UpdateAnimation(0.1f);
                    shown.Add(rig.animator.CurrentFrame.ToString());
                }
                Assert.AreEqual(c.shown, string.Join(",", shown.ToArray()), c.mode + " frames");
            }

            // Pauses freeze time; the rate falls back to the clip's own.
            rig.Reset();
            rig.animator.PlayClip(repeat);
            rig.animator.Paused = true;
            rig.animator.UpdateAnimation(1);
            Assert.IsTrue(rig.animator.Playing && rig.animator.clipTime == 0, "paused: playing, time frozen");
            rig.animator.Resume();
            qirnSpriteAnimator.AllPaused = true;
            rig.animator.UpdateAnimation(1);
            Assert.AreEqual(0.0, rig.animator.clipTime, "all paused freezes every animator");
            qirnSpriteAnimator.AllPaused = false;
            rig.animator.ClipRate = 20;
            rig.animator.clipTime = 10;
            Assert.AreEqual(0.5f, rig.animator.TimeInClip, "time in clip at rate 20");
            rig.animator.ClipRate = 0;
            Assert.AreEqual(10.0f, rig.animator.ClipRate, "0 restores the clip's rate");
            rig.animator.ClipRate = -3;
            Assert.AreEqual(10.0f, rig.animator.ClipRate, "so does a negative rate");

            // Random still: one frame within the clip, not playing, no last frame.
            qirnSpriteAnimationClip still = rig.Clip("still", qirnClipWrapMode.RandomStill, 5, 10, 0);
            rig.Reset();
            rig.animator.PlayClip(still);
            Assert.IsTrue(rig.sprite.spriteId >= 0 && rig.sprite.spriteId < 5 && rig.animator.lastFrame == -1 &&
                          !rig.animator.Playing, "random still");
        });
    }

    public static void MissingClipsAndClipsWithoutAPeriodStop()
    {
        WithRig(rig =>
        {
            qirnSpriteAnimationClip repeat = rig.Clip("repeat", qirnClipWrapMode.Repeat, 4, 10, 0);
            rig.library.clips = new[] { repeat, rig.Clip("", qirnClipWrapMode.Repeat, 2, 10, 0) };
            rig.Reset();
            rig.animator.PlayClip(repeat);
            List<string> errors = SpriteTestKit.Errors(() => rig.animator.PlayStartingAtFrame("absent", 2));
            Assert.IsTrue(errors.Count == 2 && errors[0].Contains("absent"), "the missing clip is named, then a null clip: " +
                          string.Join("|", errors.ToArray()));
            Assert.IsTrue(!rig.animator.Playing && rig.finished.Count == 1 && rig.finished[0] == repeat,
                          "a null clip stops and completes the old clip");
            Assert.AreEqual(1, SpriteTestKit.Errors(() => rig.animator.PlayAtTime("absent", 1)).Count,
                            "a missing clip by time is reported");

            var lookups = new[] { new { id = -1, found = false }, new { id = 0, found = true }, new { id = 1, found = false },
                                  new { id = 2, found = false } };
            foreach (var c in lookups)
                Assert.AreEqual(c.found, rig.library.ClipAt(c.id) != null, "clip id " + c.id);

            var periodless = new[] {
                new { mode = qirnClipWrapMode.Repeat, frames = 0, loop = 0, shown = kHiddenId },
                new { mode = qirnClipWrapMode.BackAndForth, frames = 1, loop = 0, shown = 0 },
                new { mode = qirnClipWrapMode.RepeatFromFrame, frames = 3, loop = 3, shown = 0 },
                new { mode = qirnClipWrapMode.RepeatFromFrame, frames = 3, loop = 7, shown = 0 },
            };
            foreach (var c in periodless)
            {
                string what = c.mode + " over " + c.frames + " frames from " + c.loop;
                qirnSpriteAnimationClip clip = rig.Clip("periodless", c.mode, c.frames, 10, 0);
                clip.loopStartFrame = c.loop;
                rig.Reset();
                errors = SpriteTestKit.Errors(() => rig.animator.PlayClip(clip));
                Assert.IsTrue(errors.Count == 1 && errors[0].Contains("periodless"), what + ": an error naming the clip");
                Assert.IsTrue(!rig.animator.Playing && rig.sprite.spriteId == c.shown, what + ": stopped on frame 0");
                rig.animator.UpdateAnimation(1);
                Assert.AreEqual(0, rig.animator.CurrentFrame, what + ": stays on frame 0");
                rig.animator.SetFrame(-4);
                Assert.AreEqual(c.frames == 0 ? kHiddenId : (c.frames - 4 % c.frames) % c.frames, rig.sprite.spriteId,
                                what + ": a negative frame counts back from the end");
            }
        });
    }

    public static void ClipsAndFramesCopyDeeply()
    {
        qirnSpriteAnimationFrame frame = new qirnSpriteAnimationFrame();
        frame.spriteId = 3;
        frame.raisesEvent = true;
        frame.eventText = "splash";
        frame.eventNumber = 2;
        frame.eventValue = 0.5f;
        qirnSpriteAnimationClip source = new qirnSpriteAnimationClip();
        source.name = "swim";
        source.fps = 12;
        source.frames = new[] { frame, null, frame, frame, frame };
        qirnSpriteAnimationClip copy = new qirnSpriteAnimationClip(source);
        Assert.IsTrue(copy.frames.Length == 5 && copy.frames[0] != frame && copy.frames[1] == null, "new frames, nulls kept");
        Assert.IsTrue(copy.frames[0].eventText == "splash" && copy.frames[0].eventValue == 0.5f, "with their events");
        source.wrapMode = qirnClipWrapMode.StillFrame;
        List<string> errors = SpriteTestKit.Errors(() => copy.CopyFrom(source));
        Assert.IsTrue(copy.frames.Length == 1 && errors.Count == 1 && errors[0].Contains("swim"),
                      "a still-frame copy keeps one frame and says so");
        copy.frames[0].ClearEvent();
        Assert.IsTrue(!copy.frames[0].raisesEvent && copy.frames[0].eventText == "" && frame.raisesEvent, "events clear apart");
        copy.Clear();
        Assert.IsTrue(copy.IsEmpty && copy.fps == 30, "cleared");
    }
}
