using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using M = TestFishGameManager;

// The bullet explosion: the tier list by the bullet's type, the first tier whose threshold
// reaches the multiplier, the parts' settings and seat colours, the effect's place and turn, and
// a multiplier above every threshold showing nothing, told once, while the bullet still ends.
public static class TestBulletEffectSpawner
{
    // An effect prefab: a root with a sphere collider and two particle parts off its centre.
    static GameObject EffectPrefab(string name)
    {
        GameObject root = M.Made(new GameObject(name));
        root.SetActive(false);
        root.AddComponent("SphereCollider");
        foreach (float x in new[] { 2.0F, -3.0F })
        {
            GameObject part = new GameObject("Part");
            part.transform.parent = root.transform;
            part.transform.localPosition = new Vector3(x, 1, 0);
            Assert.IsNotNull(part.AddComponent("ParticleSystem") as ParticleSystem, "a particle part");
        }
        return root;
    }

    static BulletEffectTier Tier(GameObject prefab, int threshold, float a)
    {
        var tier = new BulletEffectTier();
        tier.effectPrefab = prefab;
        tier.multiplierThreshold = threshold;
        tier.partValueA = a;
        tier.partValueB = a + 0.5F;
        tier.partSize = a * 2;
        tier.positionScale = 2;
        tier.radius = a * 10;
        return tier;
    }

    static Bullet NewBullet(Player owner, int multiplier, int levelFactor)
    {
        GameObject holder = M.Made(new GameObject("Bullet"));
        holder.SetActive(false);
        var bullet = (Bullet)holder.AddComponentOfType(typeof(Bullet));
        bullet.owner = owner;
        bullet.multiplier = multiplier;
        bullet.levelFactor = levelFactor;
        holder.transform.position = new Vector3(120, -40, 700);
        holder.transform.rotation = Quaternion.EulerDegrees(0, 0, 30);
        return bullet;
    }

    static List<Transform> Effects(BulletEffectSpawner spawner)
    {
        var shown = new List<Transform>();
        for (int i = 0; i < spawner.transform.childCount; ++i)
            shown.Add(spawner.transform.GetChild(i));
        return shown;
    }

    public static void TheBulletsTypeAndMultiplierPickTheTierAndItsPartsAndPlace()
    {
        var cases = new[] {
            new { multiplier = 1, levelFactor = 1, effect = "Small", a = 1.0F, coloured = true },
            new { multiplier = 10, levelFactor = 1, effect = "Middle", a = 2.0F, coloured = true },
            new { multiplier = 11, levelFactor = 1, effect = "Large", a = 3.0F, coloured = true },
            new { multiplier = 11, levelFactor = 2, effect = "Special", a = 4.0F, coloured = false },
        };
        foreach (var c in cases)
        {
            string what = "multiplier " + c.multiplier + ", level factor " + c.levelFactor;
            M.Run(() => {
                M.NewManager("BulletEffect", 7, false);
                var spawner = (BulletEffectSpawner)M.Made(new GameObject("Effects")).AddComponentOfType(typeof(BulletEffectSpawner));
                spawner.ordinaryTiers = new List<BulletEffectTier> { Tier(EffectPrefab("Small"), 1, 1), Tier(EffectPrefab("Middle"), 10, 2),
                                                                      Tier(EffectPrefab("Large"), 100, 3) };
                spawner.specialTiers = new List<BulletEffectTier> { Tier(EffectPrefab("Special"), 1000, 4) };
                spawner.seatColours = new[] { Color.red, Color.green, Color.blue };
                GameObject seat = M.Made(new GameObject("Seat"));
                var owner = (Player)seat.AddComponentOfType(typeof(Player));
                owner.gunPrefabs = new Gun[0];
                LogCapture.During(() => BehaviourProbe.RunFrames(1));
                owner.seatIndex = 4;
                Bullet bullet = NewBullet(owner, c.multiplier, c.levelFactor);
                bullet.Explode();
                List<Transform> shown = Effects(spawner);
                Assert.AreEqual(1, shown.Count, what + ": one effect under the spawner");
                Transform effect = shown[0];
                Assert.AreEqual(c.effect + "(Clone)", effect.name, what + ": the tier's effect");
                SpriteTestKit.AreNear(new Vector3(120, -40, GameDesignData.BulletEffects.effectDepth), effect.position, 1e-3F, what + ": at the bullet, effect depth");
                SpriteTestKit.AreNear(30, effect.eulerAngles.z, 1e-3F, what + ": turned as the bullet");
                Assert.AreEqual(c.a * 10, ((SphereCollider)effect.GetComponent(typeof(SphereCollider))).radius, what + ": the radius");
                int k = 0;
                foreach (Component found in effect.GetComponentsInChildren(typeof(ParticleSystem), true))
                {
                    var part = (ParticleSystem)found;
                    string at = what + ", part " + k;
                    Assert.AreEqual(c.a, part.startSpeed, at + ": value A");
                    Assert.AreEqual(c.a + 0.5F, part.startLifetime, at + ": value B");
                    Assert.AreEqual(c.a * 2, part.startSize, at + ": size");
                    SpriteTestKit.AreNear(new Vector3(k == 0 ? 4 : -6, 2, 0), part.transform.localPosition, 1e-4F, at + ": position scaled");
                    // Seat 4 of a three-colour table: colour 1.
                    Color expected = c.coloured ? Color.green : Color.white;
                    Assert.IsTrue(part.startColor == expected, at + ": colour " + expected + ", got " + part.startColor);
                    ++k;
                }
                Assert.AreEqual(2, k, what + ": both parts");
                Assert.IsTrue(bullet.exploded, what + ": the bullet ended");
            });
        }
    }

    public static void AMultiplierAboveEveryThresholdShowsNothingAndIsToldOnce()
    {
        M.Run(() => {
            M.NewManager("BulletEffectDefault", 7, false);
            var spawner = (BulletEffectSpawner)M.Made(new GameObject("Effects")).AddComponentOfType(typeof(BulletEffectSpawner));
            spawner.ordinaryTiers = new List<BulletEffectTier> { Tier(EffectPrefab("Small"), 10, 1) };
            spawner.specialTiers = new List<BulletEffectTier>();
            BehaviourProbe.RunFrames(1);
            var bullets = new[] { NewBullet(null, 50, 1), NewBullet(null, 1, 2), NewBullet(null, 99, 1) };
            List<string> log = LogCapture.During(() => {
                foreach (Bullet bullet in bullets)
                    bullet.Explode();
            });
            Assert.AreEqual(0, Effects(spawner).Count, "no effect");
            Assert.AreEqual(1, log.FindAll(l => l.StartsWith("Warning") && l.Contains("no explosion effect")).Count, "told once: " + string.Join(" | ", log.ToArray()));
            Assert.AreEqual(0, log.FindAll(l => l.Contains("Exception")).Count, "nothing thrown");
            foreach (Bullet bullet in bullets)
                Assert.IsTrue(bullet.exploded, "every bullet ended");
        });
    }
}
