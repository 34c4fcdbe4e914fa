using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using M = TestFishGameManager;

// The sprite behaviours on the driven clock (60 frames a second): the idle cycler's special clip
// after the idle time and back, its reset and the manager's flag that suppresses it; the frame
// offsets; the two alpha pulses, and a pulse without a sprite removing itself.
public static class TestSpriteEffectBehaviours
{
    const int Fps = 60;
    const string kShader = "Shader \"Game/SpriteEffectTest\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }";

    static void Run(Action body)
    {
        try
        {
            body();
        }
        finally
        {
            FishGameManager.SuppressIdleReset = false;
            M.End();
        }
    }

    sealed class Rig
    {
        public qirnQuadSprite sprite;
        public qirnSpriteAnimator animator;
        public qirnSpriteAnimationClip swim, special;
    }

    // A sprite with an animator whose library holds a 4-frame swim clip (clip 0, the start clip)
    // and a 6-frame special clip at 12 frames a second; the frames in the mask raise events.
    static Rig NewRig(int eventMask)
    {
        M.NewManager("SpriteEffects", 7, false);
        Time.captureFramerate = Fps;
        SpriteTestKit.RegisterScripts();
        var definitions = new qirnSpriteDef[6];
        for (int i = 0; i < definitions.Length; ++i)
            definitions[i] = SpriteTestKit.Quad("f" + i, 0, 0, 1, 1);
        qirnSpriteAtlas atlas = SpriteTestKit.AtlasOf("EffectFrames", new Material(kShader), definitions);
        M.Made(atlas.gameObject);
        var rig = new Rig();
        GameObject holder = M.Made(new GameObject("Animated"));
        rig.sprite = qirnBaseSprite.AddComponent<qirnQuadSprite>(holder, atlas, 0);
        var library = holder.AddComponentGeneric<qirnSpriteAnimationClipLibrary>();
        rig.swim = Clip("swim", 4, 8, atlas, eventMask);
        rig.special = Clip("special", 6, 12, atlas, eventMask);
        library.clips = new[] { rig.swim, rig.special };
        rig.animator = holder.AddComponentGeneric<qirnSpriteAnimator>();
        rig.animator.library = library;
        return rig;
    }

    static qirnSpriteAnimationClip Clip(string name, int frames, float fps, qirnSpriteAtlas atlas, int eventMask)
    {
        var clip = new qirnSpriteAnimationClip();
        clip.name = name;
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

    public static void TheIdleCyclerPlaysItsSpecialClipAfterTheIdleTimeThenTheDefaultAgain()
    {
        Run(() => {
            Rig rig = NewRig(0);
            var cycler = (IdleClipCycler)rig.animator.gameObject.AddComponentOfType(typeof(IdleClipCycler));
            cycler.specialClipName = "special";
            cycler.idleTime = 2.0F;
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(rig.animator.CurrentClip == rig.swim && cycler.defaultClip == rig.swim, "the default clip plays");
            SpriteTestKit.AreNear(0.5F, cycler.specialClipLength, 1e-6F, "6 frames at 12 a second");
            BehaviourProbe.RunFrames(2 * Fps - 2);
            Assert.IsTrue(rig.animator.CurrentClip == rig.swim, "still the default before the idle time");
            BehaviourProbe.RunFrames(3);
            Assert.IsTrue(rig.animator.CurrentClip == rig.special && cycler.specialPlaying, "the special after the idle time");
            BehaviourProbe.RunFrames(Fps / 2 + 2);
            Assert.IsTrue(rig.animator.CurrentClip == rig.swim && !cycler.specialPlaying, "the default again after the special's length");

            // A reset restarts the default clip and the idle time, unless the manager suppresses it.
            BehaviourProbe.RunFrames(Fps);
            FishGameManager.SuppressIdleReset = true;
            cycler.ResetCycle();
            Assert.IsTrue(cycler.elapsed > 0.9F, "suppressed: the idle time runs on");
            FishGameManager.SuppressIdleReset = false;
            cycler.ResetCycle();
            Assert.AreEqual(0.0F, cycler.elapsed, "reset: the idle time restarts");
            BehaviourProbe.RunFrames(2 * Fps - 2);
            Assert.IsTrue(rig.animator.CurrentClip == rig.swim, "a full idle time again before the special");
        });
    }

    public static void TheFrameOffsetFollowerMovesItsTargetOnTheAnimatorsFrameEvents()
    {
        Run(() => {
            // Every frame of both clips raises an event.
            Rig rig = NewRig(0x3F);
            GameObject target = M.Made(new GameObject("Target"));
            var follower = (FrameOffsetFollower)rig.animator.gameObject.AddComponentOfType(typeof(FrameOffsetFollower));
            follower.target = target.transform;
            follower.offsets = new[] { new Vector3(1, 0, 0), new Vector3(2, 0, 0), new Vector3(3, 0, 0) };
            // The follower joins in its Start, after this recorder: the place is read once the
            // frame is over.
            int lastFrame = -1;
            rig.animator.onFrameEvent += (a, clip, frame) => lastFrame = frame;
            BehaviourProbe.RunFrames(1);
            rig.animator.PlayClip(rig.special);
            int events = 0;
            for (int k = 0; k < Fps / 2; ++k)
            {
                lastFrame = -1;
                BehaviourProbe.RunFrames(1);
                if (lastFrame < 0)
                    continue;
                ++events;
                Assert.AreEqual((float)(lastFrame % 3 + 1), target.transform.localPosition.x, "frame " + lastFrame + " puts offset " + lastFrame % 3);
            }
            Assert.IsTrue(events >= 5, "the special's frames raised events: " + events);
            var seen = new List<string>();
            rig.animator.onFrameEvent += (a, clip, frame) => seen.Add(frame + ":" + target.transform.localPosition.x);
            VortaEngine.Object.DestroyImmediateNoFlag(follower);
            seen.Clear();
            target.transform.localPosition = Vector3.zero;
            rig.animator.PlayClip(rig.special);
            BehaviourProbe.RunFrames(Fps / 4);
            Assert.IsTrue(seen.Count > 0 && seen.TrueForAll(s => s.EndsWith(":0")), "a destroyed follower left the event");
        });
    }

    public static void ThePulsesSetTheSpritesAlphaByTheClockAndKeepItsColour()
    {
        Run(() => {
            Rig rig = NewRig(0);
            rig.sprite.color = new Color(0.2F, 0.4F, 0.6F, 1);
            var curve = (CurveAlphaPulse)rig.sprite.gameObject.AddComponentOfType(typeof(CurveAlphaPulse));
            curve.alphaCurve = AnimationCurve.MakeLinear(0, 0, 2, 1);
            curve.period = 0.5F;
            BehaviourProbe.RunFrames(1);
            for (int k = 0; k < 4; ++k)
            {
                BehaviourProbe.RunFrames(Fps / 4);
                // Read over two periods: half the phase of time / period mod 2.
                float expected = (float)(Time.time / 0.5 % 2.0) / 2;
                SpriteTestKit.AreNear(expected, rig.sprite.color.a, 1e-3F, "curve pulse at " + Time.time);
                SpriteTestKit.AreNear(0.4F, rig.sprite.color.g, 1e-6F, "its colour kept");
            }
            VortaEngine.Object.DestroyImmediateNoFlag(curve);

            var blink = (CosineAlphaBlink)rig.sprite.gameObject.AddComponentOfType(typeof(CosineAlphaBlink));
            blink.period = 1.5F;
            BehaviourProbe.RunFrames(1);
            for (int k = 0; k < 4; ++k)
            {
                BehaviourProbe.RunFrames(Fps / 3);
                float expected = (float)(Math.Cos((1000000.0 + Time.time) / 1.5 * Math.PI) * 0.5 + 0.5);
                SpriteTestKit.AreNear(expected, rig.sprite.color.a, 1e-3F, "cosine blink at " + Time.time);
                SpriteTestKit.AreNear(0.6F, rig.sprite.color.b, 1e-6F, "its colour kept");
            }

            GameObject bare = M.Made(new GameObject("Bare"));
            var lone = (CurveAlphaPulse)bare.AddComponentOfType(typeof(CurveAlphaPulse));
            var loneBlink = (CosineAlphaBlink)bare.AddComponentOfType(typeof(CosineAlphaBlink));
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(lone == null && loneBlink == null, "without a sprite both pulses remove themselves");
        });
    }
}
