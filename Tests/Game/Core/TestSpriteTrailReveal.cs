using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using K = EffectTestKit;

// The sprite trail reveal in the player loop, sampled per frame: a frame event of its animation
// shows the first sprite at once and fades the others in one after another by the curve, each
// over an equal share of the event's value in seconds, mirrored on odd frames; then it goes.
public static class TestSpriteTrailReveal
{
    class Rig
    {
        public qirnSpriteAnimator animator;
        public SpriteTrailReveal reveal;
        public List<qirnQuadSprite> sprites = new List<qirnQuadSprite>();
        public GameObject shown;
    }

    // The animation (on its own object) raises one event of the given value on the given frame;
    // it starts once the reveal has.
    static Rig Make(int sprites, int eventFrame, float value, bool mirror)
    {
        var rig = new Rig();
        var values = new float[4];
        for (int i = 0; i < values.Length; ++i)
            values[i] = i == eventFrame ? value : float.NaN;
        rig.animator = K.Animated(K.Made("Trail"), K.Clip("trail", 4, 10, qirnClipWrapMode.PlayOnce, values));
        GameObject host = K.Made("Reveal");
        for (int i = 0; i < sprites; ++i)
        {
            GameObject s = K.Made("Sprite" + i);
            rig.sprites.Add(K.Sprite(s));
            s.transform.parent = host.transform;
            s.transform.localScale = new Vector3(2, 3, 1);
        }
        rig.shown = K.Made("Shown");
        rig.shown.transform.parent = host.transform;
        host.SetActive(false);
        rig.reveal = K.Add<SpriteTrailReveal>(host);
        rig.reveal.animator = rig.animator;
        rig.reveal.sprites = new List<qirnBaseSprite>(rig.sprites.ConvertAll(s => (qirnBaseSprite)s));
        rig.reveal.objects = new List<GameObject> { rig.shown };
        rig.reveal.revealCurve = AnimationCurve.MakeLinear(0, 0, 1, 1);
        rig.reveal.mirror = mirror;
        host.SetActive(true);
        BehaviourProbe.RunFrames(1);
        rig.animator.PlayClip(rig.animator.StartClip);
        return rig;
    }

    static bool Drawn(qirnQuadSprite sprite)
    {
        return ((Renderer)sprite.GetComponent(typeof(Renderer))).enabled;
    }

    public static void AFrameEventRevealsTheSpritesOneAfterAnotherAndThenTheRevealGoes()
    {
        var cases = new[] {
            new { sprites = 3, eventFrame = 1, value = 0.4F, mirror = true, mirrored = true },
            new { sprites = 3, eventFrame = 2, value = 0.4F, mirror = true, mirrored = false },
            new { sprites = 4, eventFrame = 1, value = 0.3F, mirror = false, mirrored = false },
            new { sprites = 1, eventFrame = 1, value = 0.4F, mirror = true, mirrored = true },
        };
        foreach (var c in cases)
            K.Run(() =>
            {
                string what = c.sprites + " sprites, event on frame " + c.eventFrame + ", mirror " + c.mirror;
                Rig rig = Make(c.sprites, c.eventFrame, c.value, c.mirror);
                foreach (qirnQuadSprite s in rig.sprites)
                    Assert.IsFalse(Drawn(s), what + ": hidden until the event");
                Assert.IsFalse(rig.shown.activeSelf, what + ": the objects wait too");
                GameObject host = rig.reveal.gameObject;
                int waited = 0;
                List<string> errors = K.Errors(() =>
                {
                    while (host != null && !rig.shown.activeSelf && waited++ < 50)
                        BehaviourProbe.RunFrames(1);
                });
                Assert.AreEqual(0, errors.Count, what + ": no errors " + string.Join(" | ", errors.ToArray()));
                // The clip runs at 10 frames a second: its frame e shows 5 e frames after the play.
                int eventAt = 5 * c.eventFrame + 1;
                if (c.sprites == 1)
                {
                    Assert.IsTrue(waited == eventAt && host == null, what + ": a lone sprite has nothing to fade: gone at the event, frame " + waited);
                    return;
                }
                Assert.AreEqual(eventAt, waited, what + ": the event's frame");
                foreach (qirnQuadSprite s in rig.sprites)
                {
                    Assert.IsTrue(Drawn(s), what + ": every sprite drawn from the event on");
                    K.Near(new Vector3(c.mirrored ? -2 : 2, 3, 1), s.transform.localScale, 0, what + ": mirrored " + c.mirrored);
                }
                K.Near(1, rig.sprites[0].color.a, 0, what + ": the first at once");
                // A share of whole frames; the summed frame times may fall just short of it
                // and take one frame more, which then shows the curve's end.
                int share = (int)Math.Round(c.value / (c.sprites - 1) * K.Fps);
                for (int i = 1; i < c.sprites; ++i)
                    for (int k = 0; k <= share; ++k)
                    {
                        string at = what + ": sprite " + i + ", frame " + k;
                        float alpha = rig.sprites[i].color.a;
                        if (k == share)
                        {
                            if (Math.Abs(alpha - 1) < 0.002F)
                                BehaviourProbe.RunFrames(1);
                            else
                                K.Near((float)(share - 1) / share, alpha, 0.002F, at + ": kept after its share");
                            break;
                        }
                        K.Near((float)k / share, alpha, 0.002F, at);
                        for (int later = i + 1; later < c.sprites; ++later)
                            Assert.AreEqual(0.0F, rig.sprites[later].color.a, at + ": sprite " + later + " waits");
                        Assert.IsTrue(host != null, at + ": still there");
                        BehaviourProbe.RunFrames(1);
                    }
                BehaviourProbe.RunFrames(1);
                Assert.IsTrue(host == null, what + ": gone after the last share");
                Assert.IsTrue(rig.animator.onFrameEvent == null, what + ": the animation is left");
            });
    }

    // An empty row hides nothing and does not listen, so the event changes nothing.
    public static void AnEmptyRowNeverListens()
    {
        K.Run(() =>
        {
            Rig rig = Make(0, 1, 0.4F, true);
            Assert.IsTrue(rig.shown.activeSelf, "nothing hidden");
            Assert.IsTrue(rig.animator.onFrameEvent == null, "nothing listening");
            BehaviourProbe.RunFrames(20);
            Assert.IsTrue(rig.reveal != null, "the reveal stays");
        });
    }

    // Destroyed before its event, a reveal has left its animation.
    public static void ADestroyedRevealLeavesItsAnimation()
    {
        K.Run(() =>
        {
            Rig rig = Make(3, 1, 0.4F, true);
            Assert.IsTrue(rig.animator.onFrameEvent != null, "listening");
            VortaEngine.Object.DestroyImmediateNoFlag(rig.reveal.gameObject);
            Assert.IsTrue(rig.animator.onFrameEvent == null, "left");
            BehaviourProbe.RunFrames(20);
        });
    }
}
