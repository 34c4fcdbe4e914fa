using VortaEngine;
using VortaEngineTests;

// The volume bars: segments lit by rounded sixteenths, one bar per screen shown on a change and
// removed 3 s after it appeared, whatever changes came meanwhile.
public static class TestVolumeDisplay
{
    static GameObject SegmentPrefab()
    {
        GameObject segment = new GameObject("SegmentPrefab");
        segment.AddComponentOfType(typeof(SpriteRenderer));
        return segment;
    }

    static int Lit(VolumeBar bar)
    {
        int lit = 0;
        foreach (GameObject segment in bar.segments)
            if (((Renderer)segment.renderer).enabled)
                ++lit;
        return lit;
    }

    public static void SegmentsLightByRoundedSixteenths()
    {
        SessionTestKit.Begin("SegmentsLightByRoundedSixteenths");
        try
        {
            BehaviourProbe.ResetFrames();
            GameObject holder = new GameObject("Bar");
            holder.SetActive(false);
            var bar = (VolumeBar)holder.AddComponentOfType(typeof(VolumeBar));
            bar.segmentPrefab = SegmentPrefab();
            holder.SetActive(true);
            Assert.AreEqual(16, bar.segments.Length, "sixteen segments");
            Assert.AreEqual(0, Lit(bar), "none lit when built");
            var cases = new[] { new { f = 1F, lit = 16 }, new { f = 0F, lit = 0 }, new { f = 0.5F, lit = 8 },
                                new { f = 0.03F, lit = 0 }, new { f = 0.04F, lit = 1 } };
            foreach (var c in cases)
            {
                bar.SetFraction(c.f);
                Assert.AreEqual(c.lit, Lit(bar), "volume " + c.f);
            }
            Assert.AreEqual(new Vector3(-150.5F + 20 * 3, 0, -0.1F), bar.segments[3].transform.localPosition, "segment 3's place");
        }
        finally
        {
            SessionTestKit.End();
        }
    }

    public static void BarsGoThreeSecondsAfterTheyAppearedAndComeBackWithTheNextChange()
    {
        SessionTestKit.Begin("BarsGoThreeSecondsAfterTheyAppearedAndComeBackWithTheNextChange");
        try
        {
            BehaviourProbe.ResetFrames();
            GameObject manager = new GameObject("Manager");
            manager.AddComponentOfType(typeof(GameDataStore));
            var game = (FishGameManager)manager.AddComponentOfType(typeof(FishGameManager));
            game.FieldCount = 2;
            GameObject barPrefabHolder = new GameObject("BarPrefab");
            barPrefabHolder.SetActive(false);
            var barPrefab = (VolumeBar)barPrefabHolder.AddComponentOfType(typeof(VolumeBar));
            barPrefab.segmentPrefab = SegmentPrefab();
            // Built as an active prefab is: its copies take the built segments along.
            barPrefabHolder.SetActive(true);
            var display = (VolumeDisplay)new GameObject("Display").AddComponentOfType(typeof(VolumeDisplay));
            display.barPrefab = barPrefab;
            FishGameManager.VolumeChanged(0.5F);
            Assert.AreEqual(2, display.bars.Length, "one bar per screen");
            Assert.AreEqual(8, Lit(display.bars[0]), "showing the volume");
            for (int i = 0; i < 5; ++i)
            {
                BehaviourProbe.RunFrames(25);
                FishGameManager.VolumeChanged(0.25F);
            }
            Assert.IsTrue(display.bars != null, "still shown after 2.5 s of changes");
            Assert.AreEqual(4, Lit(display.bars[1]), "moved by the changes");
            BehaviourProbe.RunFrames(30);
            Assert.IsTrue(display.bars == null, "gone 3 s after appearing, the changes did not extend it");
            FishGameManager.VolumeChanged(1F);
            Assert.IsTrue(display.bars != null, "back at the next change");
        }
        finally
        {
            SessionTestKit.End();
        }
    }
}
