using System.Collections.Generic;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// Effect groups in a registry on the test clock: taken while idle, switched on and off together,
// and switching themselves off the frame after their last effect finishes.
public static class TestEffectGroup
{
    // A group object under the registry with effects of the given lives (effect seconds) as its
    // children, inactive as a template is.
    static EffectGroup Group(List<GameObject> made, Transform registry, string name, params float[] lives)
    {
        GameObject root = new GameObject(name);
        made.Add(root);
        root.SetActive(false);
        root.transform.parent = registry;
        for (int i = 0; i < lives.Length; ++i)
        {
            float life = lives[i];
            EffectComponent effect = LayeredEffectKit.Effect(made, name + "Effect" + i, e => e.LifeTime = life,
                                                             LayeredEffectKit.Layer("Sparks", LayeredEffectKit.LayerMaterial("Spark"), null));
            effect.transform.parent = root.transform;
            effect.gameObject.SetActive(false);
        }
        // A child without an effect is not a member.
        new GameObject("Decoration").transform.parent = root.transform;
        return (EffectGroup)root.AddComponentOfType(typeof(EffectGroup));
    }

    static EffectRegistry Registry(List<GameObject> made, out EffectGroup first, out EffectGroup second)
    {
        GameObject root = new GameObject("Effects");
        made.Add(root);
        root.SetActive(false);
        first = Group(made, root.transform, "Pair", 0.1f, 0.3f);
        second = Group(made, root.transform, "Pair", 0.1f);
        EffectRegistry registry = (EffectRegistry)root.AddComponentOfType(typeof(EffectRegistry));
        root.SetActive(true);
        return registry;
    }

    static EffectComponent Member(EffectGroup group, int index)
    {
        return (EffectComponent)group.GroupEffects[index];
    }

    public static void GroupsAreTakenWhileIdleAndSwitchOffTheFrameAfterTheirLastEffectEnds()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            EffectGroup first, second;
            EffectRegistry registry = Registry(made, out first, out second);
            Assert.AreEqual(2, first.GroupEffects.Count, "the group holds the effects of its children");
            Assert.IsTrue(Member(first, 0).Initialized && Member(first, 1).Initialized, "initialised when registered");
            Assert.AreEqual(0, registry.Effects.Count, "a group is no effect of the registry");
            Assert.AreEqual(2, registry.Groups["Pair"].Count, "both groups under their name, in child order");
            Assert.IsTrue(registry.GetFreeGroup("Pair") == first, "the first idle group");

            LayeredEffectKit.FrameAt(0);
            first.Activate();
            Assert.IsTrue(first.gameObject.activeSelf && Member(first, 0).gameObject.activeSelf && Member(first, 1).gameObject.activeSelf,
                          "the group and its effects are on");
            Assert.IsTrue(registry.GetFreeGroup("Pair") == second, "the second group while the first plays");
            second.Activate();
            Assert.IsTrue(registry.GetFreeGroup("Pair") == null, "none while both play");

            int frame = 1;
            for (; frame < 40 && Member(first, 1).gameObject.activeSelf; ++frame)
            {
                LayeredEffectKit.FrameAt(frame / 32.0);
                if (!Member(first, 0).gameObject.activeSelf)
                    Assert.IsTrue(first.gameObject.activeSelf, "the group plays on while one effect does, frame " + frame);
            }
            Assert.IsFalse(Member(first, 1).gameObject.activeSelf, "the longer effect finished");
            Assert.IsTrue(first.gameObject.activeSelf, "the group is still on the frame its last effect finished");
            LayeredEffectKit.FrameAt(frame / 32.0);
            Assert.IsFalse(first.gameObject.activeSelf, "and off the frame after");
            Assert.IsFalse(second.gameObject.activeSelf, "the shorter group went off before");
            Assert.IsTrue(registry.GetFreeGroup("Pair") == first, "the first group is free again");
        });
    }

    public static void ActivateIfInactiveLeavesAPlayingGroupAloneAndDeactivateEndsIt()
    {
        LayeredEffectKit.OnTestClock(made =>
        {
            EffectGroup first, second;
            Registry(made, out first, out second);
            LayeredEffectKit.FrameAt(0);
            first.ActivateIfInactive();
            Assert.IsTrue(first.gameObject.activeSelf && Member(first, 1).gameObject.activeSelf, "an idle group is switched on");
            // The effects stamp their clock on their first frame and step from the second.
            LayeredEffectKit.FrameAt(1 / 32.0);
            LayeredEffectKit.FrameAt(2 / 32.0);
            float elapsed = Member(first, 1).ElapsedTime;
            Assert.IsTrue(elapsed > 0, "its effects run");
            first.ActivateIfInactive();
            Assert.AreEqual(elapsed, Member(first, 1).ElapsedTime, "a playing group is not restarted");
            first.Activate();
            Assert.AreEqual(0f, Member(first, 1).ElapsedTime, "Activate restarts its effects");

            first.Deactivate();
            Assert.IsFalse(Member(first, 0).gameObject.activeSelf || Member(first, 1).gameObject.activeSelf, "Deactivate switches the effects off");
            LayeredEffectKit.FrameAt(3 / 32.0);
            Assert.IsFalse(first.gameObject.activeSelf, "and the group follows on the next frame");
        });
    }
}
