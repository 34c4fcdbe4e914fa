using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using K = EffectTestKit;

// The eat clip of a growing fish in the player loop, sampled per frame: each eat plays the clip on
// the eater's body (again from its start only when asked), and a completed clip takes the living
// body back to its default clip.
public static class TestFishClipTrigger
{
    class Rig
    {
        public Fish owner;
        public qirnSpriteAnimator body;
        public GrowingFish part;
        public FishClipTrigger trigger;
        public Fish preyTemplate;
    }

    // An owner fish whose body swims (four frames at 10 a second) and eats (four frames at 10 a
    // second, once), with a growing part and the trigger on a child.
    static Rig Make(bool restart)
    {
        var rig = new Rig();
        TestFishGenerator.Manager(1);
        GrowingFish.EdibleSet = null;
        GrowingFish.CurrentOdds = GrowingFish.StartOdds;
        rig.preyTemplate = TestFishGenerator.Template("Prey", 3);
        GameObject ownerObject = K.Made("Grower");
        ownerObject.SetActive(false);
        K.Add<Swimmer>(ownerObject).speed = 0;
        rig.owner = K.Add<Fish>(ownerObject);
        GameObject bodyObject = K.Made("GrowerBody");
        rig.body = K.Animated(bodyObject, K.Clip("swim", 4, 10, qirnClipWrapMode.Repeat),
                              K.Clip("eat", 4, 10, qirnClipWrapMode.PlayOnce));
        bodyObject.transform.parent = ownerObject.transform;
        rig.owner.bodyAnimator = rig.body;
        GameObject partObject = K.Made("Mouth");
        partObject.transform.parent = ownerObject.transform;
        rig.part = K.Add<GrowingFish>(partObject);
        rig.part.ediblePrefabs = new List<Fish> { rig.preyTemplate };
        rig.trigger = K.Add<FishClipTrigger>(partObject);
        rig.trigger.clipName = "eat";
        rig.trigger.restart = restart;
        ownerObject.SetActive(true);
        BehaviourProbe.RunFrames(1);
        return rig;
    }

    // A live prey the part touches.
    static void Feed(Rig rig)
    {
        var prey = (Fish)VortaEngine.Object.Instantiate(rig.preyTemplate);
        var touch = (Collider)prey.gameObject.AddComponentOfType(typeof(SphereCollider));
        rig.part.OnTouch(touch);
        Assert.IsFalse(prey.Alive, "the prey was eaten");
    }

    static string Shown(qirnSpriteAnimator body)
    {
        return (body.IsPlaying(body.CurrentClip) ? "" : "stopped ") + body.CurrentClip.name + "@" + body.CurrentFrame;
    }

    // Sampled every 5 frames (one clip frame): an eat, a second eat one clip frame later (a replay
    // from the start only when asked), then the clip's end, which starts the swim clip from time 0
    // in the frame it ends (so its first frame is seen twice).
    public static void EachEatPlaysTheEatClipAndItsEndBringsBackTheDefault()
    {
        var cases = new[] {
            new { restart = false, shown = "eat@0 eat@1 eat@2 eat@3 swim@0 swim@0 swim@1" },
            new { restart = true, shown = "eat@0 eat@1 eat@0 eat@1 eat@2 eat@3 swim@0" },
        };
        foreach (var c in cases)
            K.Run(() =>
            {
                Rig rig = Make(c.restart);
                Assert.IsTrue(rig.trigger.fish == rig.owner, "the part's fish");
                Assert.IsTrue(rig.trigger.savedClip == rig.body.StartClip, "the default clip is saved");
                Assert.AreEqual("swim", rig.body.CurrentClip.name, "and played at start");
                Feed(rig);
                // The clip advances from the next frame on: sample in the middle of its frames.
                BehaviourProbe.RunFrames(1);
                var shown = new List<string>();
                for (int step = 0; step < 7; ++step)
                {
                    shown.Add(Shown(rig.body));
                    if (step == 1)
                        Feed(rig);
                    BehaviourProbe.RunFrames(5);
                }
                Assert.AreEqual(c.shown, string.Join(" ", shown.ToArray()), "restart " + c.restart);
            });
    }

    // A dead fish's finished clip leaves the body as it is; a destroyed trigger hears no eats and
    // no completions.
    public static void ADeadFishStaysAndADestroyedTriggerLeavesTheEvents()
    {
        K.Run(() =>
        {
            Rig rig = Make(false);
            Feed(rig);
            rig.owner.Alive = false;
            BehaviourProbe.RunFrames(30);
            Assert.AreEqual("stopped eat@3", Shown(rig.body), "a dead fish keeps its last frame");
            rig.owner.Alive = true;
            rig.body.PlayClip(rig.body.StartClip);
            VortaEngine.Object.DestroyImmediateNoFlag(rig.trigger);
            Feed(rig);
            Assert.AreEqual("swim@0", Shown(rig.body), "no eat clip from a destroyed trigger");
            Assert.IsTrue(rig.body.onClipFinished == null, "and the body's completions are left");
        });
    }

    public static void ATriggerWithoutAFishSaysSo()
    {
        K.Run(() =>
        {
            List<string> errors = K.Errors(() =>
            {
                K.Add<FishClipTrigger>(K.Made("Loose"));
                BehaviourProbe.RunFrames(1);
            });
            Assert.AreEqual(1, errors.Count, "one error");
            Assert.Contains("fish", errors[0], "naming what is missing");
        });
    }
}
