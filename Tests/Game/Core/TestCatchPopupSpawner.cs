using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using M = TestFishGameManager;

// The catch popup on the driven clock: reward times multiplier under the catching seat at the
// label depth, larger for the listed kinds, rising and fading by its curves, back in the pool
// at the end; nothing for the excluded kind, a catch worth nothing or one without a bullet.
public static class TestCatchPopupSpawner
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
            LabelTestKit.DestroyLabels();
            M.End();
        }
    }

    sealed class Catch
    {
        public CatchPopupSpawner spawner;
        public Player player;
        public Fish prefab;
        public GameObject labelPrefab;
    }

    static Catch NewCatch(string caseName)
    {
        var c = new Catch();
        M.NewManager(caseName, 7, false);
        Time.captureFramerate = Fps;
        SpriteTestKit.RegisterScripts();
        qirnBitmapFont font = LabelTestKit.GridFont("PopupFont");
        M.Made(font.gameObject);
        c.labelPrefab = M.Made(new GameObject("PopupLabel"));
        var label = (qirnLabelMesh)c.labelPrefab.AddComponentOfType(typeof(qirnLabelMesh));
        label.font = font;
        label.maxCharacters = 8;
        c.labelPrefab.SetActive(false);
        GameObject kind = M.Made(new GameObject("BigKind"));
        kind.SetActive(false);
        c.prefab = (Fish)kind.AddComponentOfType(typeof(Fish));
        c.prefab.KindIndex = 7;
        c.spawner = (CatchPopupSpawner)M.Made(new GameObject("Popups")).AddComponentOfType(typeof(CatchPopupSpawner));
        c.spawner.labelPrefab = c.labelPrefab;
        var entry = new CatchPopupEntry();
        entry.fishPrefab = c.prefab;
        entry.scale = 1.5F;
        c.spawner.entries = new List<CatchPopupEntry> { entry };
        c.spawner.duration = 1.0F;
        c.spawner.heightCurve = AnimationCurve.MakeLinear(0, 0, 1, 60);
        c.spawner.alphaCurve = AnimationCurve.MakeLinear(0, 1, 1, 0);
        GameObject seat = M.Made(new GameObject("Seat"));
        seat.transform.position = new Vector3(-300, -350, 0);
        c.player = (Player)seat.AddComponentOfType(typeof(Player));
        c.player.gunPrefabs = new Gun[0];
        LogCapture.During(() => BehaviourProbe.RunFrames(1));
        return c;
    }

    static Fish Caught(int kind, string kindText, int reward)
    {
        GameObject holder = M.Made(new GameObject("Fish"));
        holder.SetActive(false);
        var fish = (Fish)holder.AddComponentOfType(typeof(Fish));
        fish.KindIndex = kind;
        fish.kind = kindText;
        fish.rewardMultiple = reward;
        holder.transform.position = new Vector3(200, 100, 850);
        return fish;
    }

    static Bullet Shot(int multiplier)
    {
        GameObject holder = M.Made(new GameObject("Bullet"));
        holder.SetActive(false);
        var bullet = (Bullet)holder.AddComponentOfType(typeof(Bullet));
        bullet.multiplier = multiplier;
        return bullet;
    }

    static List<qirnLabelMesh> Shown(Transform parent)
    {
        var shown = new List<qirnLabelMesh>();
        foreach (Component c in parent.GetComponentsInChildren(typeof(qirnLabelMesh), false))
            shown.Add((qirnLabelMesh)c);
        return shown;
    }

    public static void ACatchShowsItsRewardTimesTheMultiplierRisingAndFadingUnderTheSeat()
    {
        var cases = new[] { new { kind = 7, scale = 1.5F, what = "a listed kind" }, new { kind = 3, scale = 1.0F, what = "another kind" } };
        foreach (var k in cases)
        {
            Run(() => {
                Catch c = NewCatch("CatchPopup");
                FishGameManager.FishDied(c.player, Shot(20), Caught(k.kind, "net", 5));
                List<qirnLabelMesh> shown = Shown(c.player.transform);
                Assert.AreEqual(1, shown.Count, k.what + ": one popup under the seat");
                qirnLabelMesh label = shown[0];
                Assert.AreEqual("100", label.text + "", k.what + ": 5 x 20");
                SpriteTestKit.AreNear(new Vector3(k.scale, k.scale, 1), label.transform.localScale, 1e-5F, k.what + ": its scale");
                SpriteTestKit.AreNear(new Vector3(200, 100, GameConstants.Depth210), label.transform.position, 1e-3F, k.what + ": at the fish, label depth");
                BehaviourProbe.RunFrames(30);
                float u = label.transform.position.y - 100;
                Assert.IsTrue(u > 25 && u < 35, k.what + ": half way up, " + u);
                SpriteTestKit.AreNear(1 - u / 60, label.color.a, 0.02F, k.what + ": half faded");
                BehaviourProbe.RunFrames(31);
                Assert.IsFalse(label.gameObject.activeSelf, k.what + ": gone after its second");
                GameObject again = Pool_GameObj.Spawn(c.labelPrefab);
                Assert.IsTrue(again == label.gameObject, k.what + ": back in the pool");
                Pool_GameObj.Recycle(c.labelPrefab, again);
            });
        }
    }

    public static void TheExcludedKindACatchWorthNothingAndOneWithoutABulletShowNothing()
    {
        Run(() => {
            Catch c = NewCatch("CatchPopupNone");
            var cases = new[] {
                new { fish = Caught(3, GameDesignData.CatchPopups.excludedKind, 5), bullet = Shot(20), what = "the excluded kind" },
                new { fish = Caught(3, "net", 0), bullet = Shot(20), what = "a reward of 0" },
                new { fish = Caught(3, "net", 5), bullet = Shot(0), what = "a multiplier of 0" },
                new { fish = Caught(3, "net", 5), bullet = (Bullet)null, what = "no bullet" },
            };
            foreach (var k in cases)
            {
                FishGameManager.FishDied(c.player, k.bullet, k.fish);
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual(0, Shown(c.player.transform).Count, k.what + ": no popup");
            }
        });
    }
}
