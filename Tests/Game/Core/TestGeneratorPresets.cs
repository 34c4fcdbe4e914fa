using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using M = TestFishGameManager;

// Generator presets: the stored applier scales a preset's intervals to the play fields (in
// either start order with the generator) and leaves the generator alone for an index outside
// its presets; the tuning's preset goes in unscaled; the tuning's start pushes its values and
// its per-frame writes run only behind the developer setting.
public static class TestGeneratorPresets
{
    const int Fps = 60;

    static void Run(Action body)
    {
        try
        {
            body();
        }
        finally
        {
            Time.timeScale = 1.0F;
            M.End();
        }
    }

    static FishGeneratorPreset NewPreset(string name, float min, float max)
    {
        var preset = (FishGeneratorPreset)M.Made(new GameObject(name)).AddComponentOfType(typeof(FishGeneratorPreset));
        preset.fishEntries = new[] { new FishGenerator.FishGenerateData() };
        preset.specialEntries = new[] { new FishGenerator.FishGenerateData(), new FishGenerator.FishGenerateData() };
        preset.trainEntries = new FishGenerator.GroupGenerateData[0];
        foreach (FishGenerator.IntervalRange range in new[] { preset.fishInterval, preset.specialInterval, preset.trainInterval, preset.schoolInterval })
        {
            range.min = min;
            range.max = max;
        }
        return preset;
    }

    static string Intervals(FishGenerator g)
    {
        var parts = new List<string>();
        foreach (FishGenerator.IntervalRange r in new[] { g.fishInterval, g.specialInterval, g.trainInterval, g.schoolInterval })
            parts.Add(r.min.ToString("0.###") + "-" + r.max.ToString("0.###"));
        return string.Join(" ", parts.ToArray());
    }

    // A generator with the applier beside it, added before or after the generator; its own
    // intervals are 0.6-1.2 for one field.
    static FishGenerator NewGeneratorWithApplier(FishGeneratorPreset[] presets, bool applierFirst, out StoredPresetApplier applier)
    {
        GameObject holder = M.Made(new GameObject("Generator"));
        holder.SetActive(false);
        applier = null;
        if (applierFirst)
            applier = (StoredPresetApplier)holder.AddComponentOfType(typeof(StoredPresetApplier));
        var generator = (FishGenerator)holder.AddComponentOfType(typeof(FishGenerator));
        if (!applierFirst)
            applier = (StoredPresetApplier)holder.AddComponentOfType(typeof(StoredPresetApplier));
        foreach (FishGenerator.IntervalRange range in new[] { generator.fishInterval, generator.specialInterval, generator.trainInterval, generator.schoolInterval })
        {
            range.min = 0.6F;
            range.max = 1.2F;
        }
        applier.presets = presets;
        holder.SetActive(true);
        return generator;
    }

    public static void TheStoredPresetIsScaledToThePlayFieldsAndTheTuningsIsNot()
    {
        foreach (bool applierFirst in new[] { true, false })
        {
            Run(() => {
                string what = applierFirst ? "applier first" : "generator first";
                FishGameManager manager = M.NewManager("PresetScaled", 9, false);
                Assert.AreEqual(2, manager.FieldCount, "two fields");
                manager.GetDataStore().PresetIndex.SetNow(1);
                FishGeneratorPreset[] presets = { NewPreset("P0", 10, 20), NewPreset("P1", 2, 4) };
                StoredPresetApplier applier;
                FishGenerator generator = NewGeneratorWithApplier(presets, applierFirst, out applier);
                manager.Generator = generator;
                LogCapture.During(() => BehaviourProbe.RunFrames(1));
                Assert.AreEqual("1-2 1-2 1-2 1-2", Intervals(generator), what + ": 2-4 over two fields");
                Assert.IsTrue(generator.fishEntries == presets[1].fishEntries && generator.specialEntries == presets[1].specialEntries &&
                              generator.trainEntries == presets[1].trainEntries, what + ": the preset's three lists");
                Assert.AreEqual(2.0F, presets[1].fishInterval.min, what + ": the preset keeps its own values");

                var tuning = (GameTuning)M.Made(new GameObject("Tuning")).AddComponentOfType(typeof(GameTuning));
                tuning.manager = manager;
                tuning.preset = presets[1];
                tuning.ApplyPreset();
                Assert.AreEqual("2-4 2-4 2-4 2-4", Intervals(generator), what + ": the tuning applies it as it is");
            });
        }
    }

    public static void AStoredIndexOutsideThePresetsLeavesTheGeneratorAlone()
    {
        var cases = new[] {
            new { index = 2, presets = 2, what = "an index past the end" },
            new { index = -1, presets = 2, what = "a negative index" },
            new { index = 0, presets = -1, what = "no presets" },
        };
        foreach (var c in cases)
        {
            Run(() => {
                FishGameManager manager = M.NewManager("PresetOutside", 7, false);
                manager.GetDataStore().PresetIndex.SetNow(c.index);
                FishGeneratorPreset[] presets = null;
                if (c.presets > 0)
                {
                    presets = new FishGeneratorPreset[c.presets];
                    for (int i = 0; i < c.presets; ++i)
                        presets[i] = NewPreset("P" + i, 2, 4);
                }
                StoredPresetApplier applier;
                FishGenerator generator = NewGeneratorWithApplier(presets, false, out applier);
                generator.fishEntries = new FishGenerator.FishGenerateData[3];
                List<string> log = LogCapture.During(() => BehaviourProbe.RunFrames(1));
                Assert.AreEqual("0.6-1.2 0.6-1.2 0.6-1.2 0.6-1.2", Intervals(generator), c.what + ": its own intervals");
                Assert.AreEqual(3, generator.fishEntries.Length, c.what + ": its own list");
                Assert.IsTrue(log.Exists(l => l.Contains("preset " + c.index)), c.what + ": told: " + string.Join(" | ", log.ToArray()));
            });
        }
    }

    public static void TheTuningPushesItsValuesAtStartAndKeepsThemOnlyBehindTheDeveloperSetting()
    {
        Run(() => {
            FishGameManager manager = M.NewManager("Tuning", 7, false);
            Time.captureFramerate = Fps;
            var generator = (FishGenerator)M.Made(new GameObject("Generator")).AddComponentOfType(typeof(FishGenerator));
            manager.Generator = generator;
            var changer = (SceneBackground)M.Made(new GameObject("Changer")).AddComponentOfType(typeof(SceneBackground));
            manager.SceneChanger = changer;
            var probe = (TunedProbe)M.Made(new GameObject("Tuned")).AddComponentOfType(typeof(TunedProbe));
            LogCapture.During(() => BehaviourProbe.RunFrames(1));

            var tuning = (GameTuning)M.Made(new GameObject("Tuning")).AddComponentOfType(typeof(GameTuning));
            tuning.sceneComponent = probe;
            tuning.timeScale = 0.75F;
            tuning.generatorEnabled = false;
            tuning.changeOnEvent = false;
            tuning.backgroundIndex = 2;
            LogCapture.During(() => BehaviourProbe.RunFrames(1));
            Assert.AreEqual(300.0F, manager.SceneDuration, "the scene duration");
            Assert.AreEqual(0.75F, manager.TimeScale, "the manager's time scale");
            Assert.AreEqual(0.75F, Time.timeScale, "the engine's time scale");
            Assert.IsFalse(generator.generating, "the generator's switch");
            Assert.IsTrue(!changer.changeOnEvent && changer.index == 2, "the scene changer's flag and index");
            Assert.AreEqual(0.0033F, probe.chance, "the first float of the tuned component");
            Assert.AreEqual(2.0F, probe.other, "and no other");

            // In play another time-scale change (a pause, the host's message) stands.
            Time.timeScale = 0.0F;
            manager.SceneDuration = 30;
            LogCapture.During(() => BehaviourProbe.RunFrames(2));
            Assert.AreEqual(0.0F, Time.timeScale, "a pause stands in play");
            Assert.AreEqual(30.0F, manager.SceneDuration, "and so does another duration");

            // Behind the developer setting the tuning keeps its values every frame.
            Time.timeScale = 1.0F;
            GameDesignData.devSettings = true;
            tuning.componentValue = 0.25F;
            LogCapture.During(() => BehaviourProbe.RunFrames(1));
            Assert.AreEqual(0.75F, Time.timeScale, "the developer's time scale is kept");
            Assert.AreEqual(300.0F, manager.SceneDuration, "and the duration");
            Assert.AreEqual(0.25F, probe.chance, "an edit reaches the component at once");
        });
    }
}

// The component the tuning drives is found in the scene by type; this stands for it.
public sealed class TunedProbe : MonoBehaviour
{
    public int notAFloat = 7;
    public float chance = 0.5F;
    public float other = 2.0F;
}
