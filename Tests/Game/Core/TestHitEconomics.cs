using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using VortaEngine;
using VortaEngineTests;

// The return per stake of whole hits, resolved through the hit processor's entry on real fish,
// against the kill model's exact moments (Reference/kill_model.py, its hit cases): a seeded run
// of N hits, N from the model's variance, lies within 4 standard errors of the model's mean,
// which is 1 less the effective cut. A fish killed is replaced by a fresh one at its place.
public static class TestHitEconomics
{
    sealed class Case
    {
        public string name;
        public int kind;
        public float cut;
        public double mean, variance;
        public int samples;
        public int main;
        public List<int> extras = new List<int>();
    }

    static List<Case> Cases()
    {
        var cases = new List<Case>();
        foreach (string line in File.ReadAllLines(TestKillDecision.ReferenceFile("HitCases.txt")))
        {
            string[] f = line.Split(' ');
            var c = new Case {
                name = f[1], kind = int.Parse(f[2], CultureInfo.InvariantCulture),
                cut = float.Parse(f[3], NumberStyles.Float, CultureInfo.InvariantCulture),
                mean = double.Parse(f[5], CultureInfo.InvariantCulture),
                variance = double.Parse(f[6], CultureInfo.InvariantCulture),
                samples = int.Parse(f[7], CultureInfo.InvariantCulture),
                main = int.Parse(f[8], CultureInfo.InvariantCulture),
            };
            for (int i = 9; i < f.Length; ++i)
                c.extras.Add(int.Parse(f[i], CultureInfo.InvariantCulture));
            cases.Add(c);
        }
        Assert.IsTrue(cases.Count > 0, "the model wrote its hit cases");
        return cases;
    }

    // One fish at stake: where it swims, what it is, and the fish now standing there.
    sealed class Slot
    {
        public string kind;
        public int odds;
        public float x;
        public int kindIndex = -1;
        public Fish[] parts;
        public Fish fish;
    }

    static void Refill(Slot slot, FishGenerator generator)
    {
        if (slot.fish != null && slot.fish.Alive)
            return;
        if (slot.fish != null)
        {
            if (generator != null && slot.kindIndex >= 0)
                generator.liveByKind[slot.kindIndex].Remove(slot.fish.instanceIdentifier);
            VortaEngine.Object.DestroyImmediate(slot.fish.gameObject, false);
        }
        slot.fish = TestHitProcessor.MakeFish(slot.kind, slot.odds, slot.x, 0);
        slot.fish.partFish = slot.parts;
        if (generator != null && slot.kindIndex >= 0)
            TestHitProcessor.Listed(generator, slot.kindIndex, slot.fish);
    }

    // The hit fish first, then the fish at stake with it: a net's neighbours under the bullet, a
    // bomb's victims within its blast, a group fish's linked fish in the generator's map (kind
    // index 7), a chain fish's group fish (the generator's kind index 2) and that one's linked fish.
    static List<Slot> Slots(Case c, Fish linked)
    {
        string net = TestHitProcessor.Kind(0);
        var slots = new List<Slot> { new Slot { kind = TestHitProcessor.Kind(c.kind), odds = c.main, x = 0 } };
        if (c.kind == 2)
            slots[0].parts = new[] { linked };
        for (int i = 0; i < c.extras.Count; ++i)
        {
            var slot = new Slot { kind = net, odds = c.extras[i] };
            // Net neighbours overlap the bullet's cast; bomb victims lie within the blast, the
            // linked fish anywhere.
            slot.x = c.kind == 0 ? 0.04F * (i + 1) : c.kind == 1 ? 0.3F * (i + 1) : 3F * (i + 1);
            if (c.kind == 2 || c.kind == 4)
                slot.kindIndex = 7;
            if (c.kind == 4 && i == 0)
            {
                slot.kind = TestHitProcessor.Kind(2);
                slot.kindIndex = 2;
                slot.parts = new[] { linked };
            }
            slots.Add(slot);
        }
        return slots;
    }

    static void RunCase(Case c, int seed, FishGenerator generator)
    {
        TestHitProcessor.Run(c.cut, r =>
        {
            // The prefab whose kind the group fish link.
            Fish linked = TestHitProcessor.MakeFish(TestHitProcessor.Kind(0), 1, 50, 50);
            linked.KindIndex = 7;
            List<Slot> slots = Slots(c, linked);
            VortaEngine.Random.seed = seed;
            for (int n = 0; n < c.samples; ++n)
            {
                foreach (Slot slot in slots)
                    Refill(slot, generator);
                Fish hit = slots[0].fish;
                if (c.kind == 1)
                    hit.bombRadius = 1.5F;
                HitProcessor.OnBulletHitFish(MakeBulletOnce(hit), hit);
                if (c.kind == 3 && !hit.Alive)
                {
                    foreach (GameObject timer in TestHitProcessor.FindTimers())
                        VortaEngine.Object.DestroyImmediate(timer, false);
                    FishGameManager.Frozen = false;
                }
            }
            double mean = (double)r.paid / c.samples;
            double error = Math.Sqrt(c.variance / c.samples);
            Assert.IsTrue(Math.Abs(mean - c.mean) <= 4 * error,
                          c.name + ": mean return " + mean + " against " + c.mean + " (standard error " + error + ", " + c.samples + " hits)");
        });
    }

    static Bullet s_Bullet;

    // One bullet serves every hit of a case: a resolution reads it and leaves it as it was.
    static Bullet MakeBulletOnce(Fish at)
    {
        if (s_Bullet == null)
            s_Bullet = TestHitProcessor.MakeBullet(at, 1);
        s_Bullet.transform.position = at.transform.position;
        return s_Bullet;
    }

    // Reseed, record the draws, reseed and resolve a net hit: the fish that die are those the
    // recorded draws give with the model's chances, in entry order, 0.5 s apart (each fish's own
    // pooled death effect, with no death time of its own, shows its extra delay).
    public static void ScriptedDrawsGiveTheModelsKillSetsAndDeathDelays()
    {
        int seed = 300;
        foreach (TestKillDecision.Case c in TestKillDecision.Cases())
        {
            if (!c.name.StartsWith("net") || c.factor != 1.0F || !c.drawn)
                continue;
            float p = BitConverter.ToSingle(BitConverter.GetBytes(c.pBits), 0);
            float q = BitConverter.ToSingle(BitConverter.GetBytes(c.qBits), 0);
            TestHitProcessor.Run(c.cut, r =>
            {
                PoolDesign.poolTagTypeName = "IPoolItem";
                for (int round = 0; round < 12; ++round)
                {
                    var fish = new List<Fish>();
                    var effects = new Dictionary<GameObject, int>();
                    int[] odds = new int[c.extras.Count + 1];
                    odds[0] = c.main.Odds;
                    for (int i = 0; i < c.extras.Count; ++i)
                        odds[i + 1] = c.extras[i].Odds;
                    for (int i = 0; i < odds.Length; ++i)
                    {
                        Fish f = TestHitProcessor.MakeFish(TestHitProcessor.Kind(0), odds[i], 0.03F * i, 0);
                        f.deathTime = 0;
                        GameObject effect = new GameObject("effect " + i);
                        TestHitProcessor.s_Made.Add(effect);
                        effect.SetActive(false);
                        f.deathEffectPrefab = effect;
                        effects[effect] = i;
                        fish.Add(f);
                    }
                    Bullet bullet = TestHitProcessor.MakeBullet(fish[0], 1);
                    VortaEngine.Random.seed = ++seed;
                    var draws = new float[odds.Length];
                    for (int i = 0; i < draws.Length; ++i)
                        draws[i] = VortaEngine.Random.value;
                    VortaEngine.Random.seed = seed;
                    r.died.Clear();
                    HitProcessor.OnBulletHitFish(bullet, fish[0]);
                    var expected = new List<int>();
                    if (draws[0] < p)
                    {
                        expected.Add(0);
                        for (int i = 1; i < odds.Length; ++i)
                            if (draws[i] < q)
                                expected.Add(i);
                    }
                    string what = c.name + ", seed " + seed;
                    Assert.AreEqual(expected.Count, r.died.Count, what + ": fish killed");
                    for (int k = 0; k < expected.Count; ++k)
                        Assert.IsTrue(r.died[k] == fish[expected[k]], what + ": kill " + k + " is fish " + expected[k]);
                    int shown = 0;
                    foreach (PoolAutoRecycle recycle in (PoolAutoRecycle[])VortaEngine.Object.FindObjectsOfTypeGeneric<PoolAutoRecycle>())
                    {
                        if (!recycle.gameObject.activeSelf || recycle.prefab == null || !effects.ContainsKey(recycle.prefab))
                            continue;
                        int k = expected.IndexOf(effects[recycle.prefab]);
                        Assert.IsTrue(k >= 0, what + ": an effect of a killed fish");
                        Assert.AreEqual(0.5F * k, recycle.delay, what + ": fish " + effects[recycle.prefab] + "'s death delay");
                        VortaEngine.Object.DestroyImmediate(recycle.gameObject, false);
                        ++shown;
                    }
                    Assert.AreEqual(expected.Count, shown, what + ": one death effect a kill");
                    foreach (Fish f in fish)
                        if (f != null)
                            VortaEngine.Object.DestroyImmediate(f.gameObject, false);
                }
            });
        }
    }

    public static void WholeHitsReturnOneLessTheCutPerStake()
    {
        int seed = 7000;
        foreach (Case c in Cases())
        {
            ++seed;
            s_Bullet = null;
            if (c.kind == 2 || c.kind == 4)
                TestHitProcessor.WithGenerator(generator => RunCase(c, seed, generator));
            else
                RunCase(c, seed, null);
        }
    }
}
