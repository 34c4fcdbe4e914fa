using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using K = BonusTestKit;

// The hunter bonus in real player-loop frames, every kill decided by recorded draws: the key
// fish's raised odds while its seat holds no hunter, the won hunter stored and spawned, the catch
// through a physics trigger paying prey odds times the multiplier once, the banners per field,
// the hunter's return after a scene change and a restart, the operator's clear, a refused credit
// kept, and the handlers a destroyed reward leaves.
public static class TestHunterFishReward
{
    const int KeyKind = 5, PreyA = 6, PreyB = 7, Other = 8;

    sealed class Scene
    {
        public FishGameManager manager;
        public Player[] players;
        public HunterFishReward reward;
        public GameObject banner, effect;
    }

    // A hunter template: a trigger capsule along z (the hunter swims at its own depth) on a
    // kinematic body, a swimmer that stands still, the mouth and the seat label child.
    static Fish HunterTemplate(bool withMouth, bool withLabel)
    {
        GameObject made = K.Template("Hunter");
        var capsule = (CapsuleCollider)made.AddComponentOfType(typeof(CapsuleCollider));
        capsule.radius = 0.5F;
        capsule.height = 100;
        capsule.direction = 2;
        capsule.isTrigger = true;
        var body = (Rigidbody)made.AddComponentOfType(typeof(Rigidbody));
        body.isKinematic = true;
        body.useGravity = false;
        var swimmer = (Swimmer)made.AddComponentOfType(typeof(Swimmer));
        swimmer.speed = 0;
        var fish = (Fish)made.AddComponentOfType(typeof(Fish));
        fish.kind = "hunter";
        fish.KindIndex = 200;
        if (withMouth)
            made.AddComponentOfType(typeof(HunterFishMouth));
        if (withLabel)
        {
            var label = new GameObject(GameDesignData.Hunter.labelChildName);
            label.transform.parent = made.transform;
            label.AddComponentOfType(typeof(qirnLabelMesh));
        }
        return fish;
    }

    // The reward's scene: seats, a generator to parent hunters to, the prey given (odds, or an
    // odds range when the pair's second value is above 0).
    static Scene Build(string caseName, int layout, int seats, int[][] prey, bool mouth = true, bool label = true)
    {
        var scene = new Scene();
        scene.manager = K.Begin(caseName, layout);
        K.QuietGenerator(scene.manager);
        scene.players = K.Seat(scene.manager, seats);
        GameObject holder = K.Made(new GameObject("HunterReward"));
        holder.SetActive(false);
        scene.reward = (HunterFishReward)holder.AddComponentOfType(typeof(HunterFishReward));
        scene.reward.keyFish = K.FishTemplate(KeyKind, 40);
        var listed = new List<Fish>();
        for (int i = 0; i < prey.Length; ++i)
        {
            Fish p = K.FishTemplate(PreyA + i, prey[i][0]);
            if (prey[i].Length > 1)
            {
                var range = (FishRandomOdds)p.gameObject.AddComponentOfType(typeof(FishRandomOdds));
                range.min = prey[i][0];
                range.max = prey[i][1];
            }
            listed.Add(p);
        }
        scene.reward.prey = listed.ToArray();
        scene.reward.hunterPrefab = HunterTemplate(mouth, label);
        scene.banner = K.Template("Banner");
        new GameObject(GameDesignData.Hunter.labelChildName).transform.parent = scene.banner.transform;
        scene.reward.seatBanner = scene.banner;
        scene.effect = K.Template("CatchEffect");
        scene.reward.catchEffect = scene.effect;
        holder.SetActive(true);
        BehaviourProbe.RunFrames(1);
        return scene;
    }

    static void Run(Action body)
    {
        try
        {
            body();
        }
        finally
        {
            K.End();
        }
    }

    static readonly int[][] TenAndThirty = { new[] { 10 }, new[] { 30 } };

    static List<Fish> Hunters()
    {
        var found = new List<Fish>();
        foreach (Fish fish in VortaEngine.Object.FindObjectsOfTypeGeneric<Fish>())
            if (fish.name.StartsWith("Hunter") && fish.Alive && fish.gameObject.activeInHierarchy)
                found.Add(fish);
        return found;
    }

    static List<GameObject> Named(string name)
    {
        var found = new List<GameObject>();
        foreach (VortaEngine.Object o in VortaEngine.Object.FindObjectsOfType(typeof(GameObject)))
            if (((GameObject)o).name == name && ((GameObject)o).activeInHierarchy)
                found.Add((GameObject)o);
        return found;
    }

    public static void ThePreysAverageIsTheMiddleOfARangeAndZeroWithoutPrey()
    {
        var cases = new[] {
            new { what = "odds 10 and 30", prey = TenAndThirty, average = 20, errors = 0 },
            new { what = "a range of 10 to 21 and odds 15", prey = new[] { new[] { 10, 21 }, new[] { 15 } }, average = 15, errors = 0 },
            new { what = "a range of 10 to 21 alone", prey = new[] { new[] { 10, 21 } }, average = 15, errors = 0 },
            new { what = "no prey", prey = new int[0][], average = 0, errors = 1 },
        };
        foreach (var c in cases)
            Run(() => {
                List<string> errors = null;
                Scene scene = null;
                errors = PersistenceTestKit.Errors(() => scene = Build("HunterAverage", 7, 1, c.prey));
                Assert.AreEqual(c.average, scene.reward.averagePreyOdds, c.what + ": the average");
                Assert.AreEqual(c.errors, errors.FindAll(l => l.Contains("prey")).Count, c.what + ": error lines");
            });
    }

    // Seat 0 holds no hunter, so the key fish of odds 40 is decided at 40 + 20; the kill pays
    // 40 x 7, stores 7 and spawns the hunter, after which the key fish is decided at 40 again.
    public static void TheKeyFishIsDecidedAtItsOddsPlusThePreysAverageUntilTheSeatHoldsAHunter()
    {
        Run(() => {
            Scene scene = Build("HunterKeyFish", 7, 2, TenAndThirty);
            Bullet bullet = K.NewBullet(scene.players[0], 7);
            Fish key = K.NewFish(KeyKind, 40, new Vector3(0, 100, 0));
            // The first shot's draw lies between the chances at 60 and at 40: the fish lives, as
            // only the raised odds decide.
            K.SeedNext(K.SeedDrawing(K.Chance(60), K.Chance(40)));
            float draw;
            Assert.IsFalse(K.Shoot(bullet, key, 60, "no hunter", out draw), "a draw of " + draw + " misses at 60");
            K.Kill(bullet, key, 60, "no hunter");
            Assert.AreEqual(280, K.Coins(0), "the kill pays 40 x 7");
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual((int?)7, K.Stored(GameDesignData.Hunter.multiplierKeyPrefix + "0"), "7 is stored for seat 0");
            Assert.AreEqual((int?)0, K.Stored(GameDesignData.Hunter.multiplierKeyPrefix + "1"), "seat 1 holds none");
            List<Fish> hunters = Hunters();
            Assert.AreEqual(1, hunters.Count, "one hunter swims");
            Fish hunter = hunters[0];
            Assert.IsTrue(hunter.transform.parent == scene.manager.Generator.transform, "under the generator");
            Assert.AreEqual(-3.1F, hunter.transform.localPosition.z, "at local depth -3.1");
            Assert.AreEqual(scene.players[0].transform.position.x, hunter.transform.position.x, "at the seat");
            Assert.AreEqual(1, hunter.GetSwimmer().State, "swimming");
            var mouth = (HunterFishMouth)hunter.GetComponent(typeof(HunterFishMouth));
            Assert.IsTrue(mouth.player == scene.players[0] && mouth.owner == scene.reward, "the mouth knows its seat and reward");
            var label = (qirnLabelMesh)hunter.transform.Find(GameDesignData.Hunter.labelChildName).GetComponent(typeof(qirnLabelMesh));
            Assert.AreEqual("1", label.text, "the label shows seat number 1");

            // The seat holds a hunter now: the next key fish is decided at its own odds and its
            // kill wins nothing more.
            Fish second = K.NewFish(KeyKind, 40, new Vector3(0, 200, 0));
            K.Kill(bullet, second, 40, "a hunter held");
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(1, Hunters().Count, "still one hunter");
            Assert.AreEqual((int?)7, K.Stored(GameDesignData.Hunter.multiplierKeyPrefix + "0"), "still 7");
            // Seat 1 holds none: its odds are raised.
            Fish kind = scene.reward.keyFish;
            Assert.AreEqual(60, HitProcessor.ApplyKillOddsModifiers(scene.players[1], bullet, kind, kind), "seat 1 at 60");
            Assert.AreEqual(40, HitProcessor.ApplyKillOddsModifiers(scene.players[0], bullet, kind, kind), "seat 0 at 40");
        });
    }

    // The hunter of multiplier 7 touches a fish of another kind, which it swims through, then a
    // prey of odds 25, which it catches for 175; a second prey at the same place lives on.
    public static void AHunterCatchesTheFirstPreyItTouchesOnceForPreyOddsTimesItsMultiplier()
    {
        Run(() => {
            Scene scene = Build("HunterCatch", 7, 1, new[] { new[] { 25 }, new[] { 30 } });
            Bullet bullet = K.NewBullet(scene.players[0], 7);
            K.Kill(bullet, K.NewFish(KeyKind, 40, new Vector3(0, 100, 0)), 40 + 27, "no hunter");
            int coins = K.Coins(0);
            BehaviourProbe.RunFrames(1);
            Fish hunter = Hunters()[0];
            Vector3 at = hunter.transform.position;
            var died = new List<string>();
            FishGameManager.FishDeathHandler watch = (p, b, f) => died.Add(f.KindIndex + "x" + b.multiplier + "=" + f.rewardMultiple);
            FishGameManager.FishDied += watch;
            try
            {
                Fish other = K.NewFish(Other, 50, at);
                BehaviourProbe.RunFrames(2);
                Assert.IsTrue(other.Alive && hunter.Alive, "another kind is swum through");
                Fish prey = K.NewFish(PreyA, 25, new Vector3(at.x + 0.2F, at.y, 0));
                Fish more = K.NewFish(PreyB, 30, new Vector3(at.x - 0.2F, at.y, 0));
                BehaviourProbe.RunFrames(2);
                Assert.AreEqual(1, died.Count, "one prey dies: " + string.Join(" ", died.ToArray()));
                Assert.AreEqual(PreyA + "x7=25", died[0], "the prey, by a bullet of multiplier 7, showing its odds");
                Assert.IsFalse(prey.Alive, "the caught prey is dead");
                Assert.AreEqual(coins + 175, K.Coins(0), "paid 25 x 7");
                Assert.AreEqual(0, Hunters().Count, "the hunter left");
                Assert.AreEqual((int?)0, K.Stored(GameDesignData.Hunter.multiplierKeyPrefix + "0"), "the seat is reset to 0");
                List<GameObject> effects = Named("CatchEffect(Clone)");
                Assert.AreEqual(1, effects.Count, "one catch effect");
                Assert.AreEqual(GameConstants.Depth300, effects[0].transform.position.z, "at depth 300");
                Assert.AreEqual(at.x + 0.2F, effects[0].transform.position.x, "where the prey was");
                Assert.IsTrue(more.Alive, "the second prey lives");
                // The key fish is raised again for the seat.
                Assert.AreEqual(67, HitProcessor.ApplyKillOddsModifiers(scene.players[0], bullet, scene.reward.keyFish,
                                                                       scene.reward.keyFish), "raised again");
            }
            finally
            {
                FishGameManager.FishDied -= watch;
            }
        });
    }

    public static void OneBannerShowsAtTheCentreOfEachFieldForFiveSeconds()
    {
        var cases = new[] { new { layout = 7, xs = new[] { 0F } }, new { layout = 8, xs = new[] { -683F, 683F } } };
        foreach (var c in cases)
            Run(() => {
                Scene scene = Build("HunterBanner" + c.layout, c.layout, 1, TenAndThirty);
                Bullet bullet = K.NewBullet(scene.players[0], 2);
                K.Kill(bullet, K.NewFish(KeyKind, 40, new Vector3(0, 100, 0)), 60, "no hunter");
                BehaviourProbe.RunFrames(1);
                List<GameObject> banners = Named("Banner(Clone)");
                Assert.AreEqual(c.xs.Length, banners.Count, "layout " + c.layout + ": a banner per field");
                var xs = banners.ConvertAll(b => b.transform.position.x);
                xs.Sort();
                for (int i = 0; i < c.xs.Length; ++i)
                    Assert.AreEqual(c.xs[i], xs[i], "layout " + c.layout + ": banner " + i + " at the field's centre");
                Assert.AreEqual(GameConstants.Depth90, banners[0].transform.position.z, "at depth 90");
                var label = banners[0].transform.Find(GameDesignData.Hunter.labelChildName);
                Assert.IsNotNull(label, "the banner keeps its label child");
                K.RunSeconds(5.1F);
                Assert.AreEqual(c.xs.Length, Named("Banner(Clone)").Count, "still shown after 5 s");
                K.RunSeconds(1.3F);
                Assert.AreEqual(0, Named("Banner(Clone)").Count, "gone after 6.3 s");
            });
    }

    // A scene change (no formation, so no clear of the fish) brings the hunter back once; a
    // clear of the fish brings it back too; a restart spawns it when play starts.
    public static void AWonHunterComesBackAfterASceneChangeAndARestartOnlyOnce()
    {
        Run(() => {
            Scene scene = Build("HunterReturn", 7, 1, TenAndThirty);
            scene.manager.SceneDuration = 0.5F;
            Bullet bullet = K.NewBullet(scene.players[0], 3);
            K.Kill(bullet, K.NewFish(KeyKind, 40, new Vector3(0, 100, 0)), 60, "no hunter");
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(1, Hunters().Count, "won");
            int finished = 0;
            FishGameManager.NoArgumentHandler count = () => ++finished;
            FishGameManager.SceneChangeFinished += count;
            try
            {
                K.RunSeconds(1.5F);
                Assert.IsTrue(finished >= 1, "a scene change finished");
                Assert.AreEqual(1, Hunters().Count, "the seat has one hunter, not two");
                scene.manager.Generator.ClearAllFish();
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual(0, Hunters().Count, "cleared");
                K.RunSeconds(1.0F);
                Assert.AreEqual(1, Hunters().Count, "back after the next change");
            }
            finally
            {
                FishGameManager.SceneChangeFinished -= count;
            }

            scene = null;
            FishGameManager manager = K.Restart(7);
            K.QuietGenerator(manager);
            GameObject holder = K.Made(new GameObject("HunterReward"));
            holder.SetActive(false);
            var reward = (HunterFishReward)holder.AddComponentOfType(typeof(HunterFishReward));
            reward.keyFish = K.FishTemplate(KeyKind, 40);
            reward.prey = new[] { K.FishTemplate(PreyA, 10) };
            reward.hunterPrefab = HunterTemplate(true, true);
            holder.SetActive(true);
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(0, Hunters().Count, "none before play starts");
            K.Seat(manager, 1);
            BehaviourProbe.RunFrames(1);
            List<Fish> hunters = Hunters();
            Assert.AreEqual(1, hunters.Count, "the restart's play start spawns it");
            Assert.AreEqual(3, reward.storedMultipliers[0].Value, "with the stored multiplier");
            Assert.AreEqual("1", ((qirnLabelMesh)hunters[0].transform.Find(GameDesignData.Hunter.labelChildName)
                                  .GetComponent(typeof(qirnLabelMesh))).text, "labelled");
        });
    }

    public static void TheOperatorsClearDropsEveryHunterAndTheirStoredMultipliers()
    {
        Run(() => {
            Scene scene = Build("HunterClear", 7, 2, TenAndThirty);
            for (int s = 0; s < 2; ++s)
                K.Kill(K.NewBullet(scene.players[s], 4 + s), K.NewFish(KeyKind, 40, new Vector3(0, 100 + 50 * s, 0)), 60, "seat " + s);
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(2, Hunters().Count, "two hunters");
            FishGameManager.AccountsCleared();
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(0, Hunters().Count, "none left to catch for nothing");
            for (int s = 0; s < 2; ++s)
                Assert.AreEqual((int?)0, K.Stored(GameDesignData.Hunter.multiplierKeyPrefix + s), "seat " + s + " cleared");
            Assert.AreEqual(60, HitProcessor.ApplyKillOddsModifiers(scene.players[0], null, scene.reward.keyFish, scene.reward.keyFish),
                            "the key fish is raised again");
        });
    }

    // Coins one short of the stored range refuse the catch's credit: the multiplier stays, and
    // the hunter comes back with the next scene change.
    public static void ARefusedCatchKeepsTheHunterWon()
    {
        Run(() => {
            Scene scene = Build("HunterRefused", 7, 1, TenAndThirty);
            scene.manager.SceneDuration = 0.5F;
            K.Kill(K.NewBullet(scene.players[0], 7), K.NewFish(KeyKind, 40, new Vector3(0, 100, 0)), 60, "no hunter");
            BehaviourProbe.RunFrames(1);
            scene.manager.GetDataStore().Coins[0].SetNow(int.MaxValue - 100);
            Fish hunter = Hunters()[0];
            Fish prey = K.NewFish(PreyA, 30, hunter.transform.position);
            List<string> errors = PersistenceTestKit.Errors(() => BehaviourProbe.RunFrames(2));
            Assert.IsFalse(prey.Alive, "the prey was caught");
            Assert.AreEqual(int.MaxValue - 100, K.Coins(0), "nothing credited");
            Assert.IsTrue(errors.Exists(l => l.Contains("210")), "the refused catch is logged: " + string.Join(" | ", errors.ToArray()));
            Assert.AreEqual((int?)7, K.Stored(GameDesignData.Hunter.multiplierKeyPrefix + "0"), "the multiplier stays");
            K.RunSeconds(1.5F);
            Assert.AreEqual(1, Hunters().Count, "back after the scene change");
        });
    }

    public static void MissingPartsOfTheHunterAreLoggedAndAZeroSpawnWarned()
    {
        Run(() => {
            Scene scene = Build("HunterMissing", 7, 1, TenAndThirty, false, true);
            List<string> lines = LogCapture.During(() => scene.reward.SpawnHunter(0, 0));
            Assert.AreEqual(1, lines.FindAll(l => l.StartsWith("Warning:") && l.Contains("multiplier 0")).Count, "a warning for 0");
            Assert.AreEqual(0, Hunters().Count, "nothing spawned for 0");
            lines = PersistenceTestKit.Errors(() => scene.reward.SpawnHunter(0, 2));
            Assert.AreEqual(1, lines.FindAll(l => l.Contains("HunterFishMouth")).Count, "no mouth: an error");
        });
        Run(() => {
            Scene scene = Build("HunterNoLabel", 7, 1, TenAndThirty, true, false);
            List<string> lines = PersistenceTestKit.Errors(() => scene.reward.SpawnHunter(0, 2));
            Assert.AreEqual(1, lines.FindAll(l => l.Contains(GameDesignData.Hunter.labelChildName)).Count, "no label: an error");
            BehaviourProbe.RunFrames(1);
            var mouth = (HunterFishMouth)Hunters()[0].GetComponent(typeof(HunterFishMouth));
            Assert.IsTrue(mouth.owner == scene.reward, "the unlabelled hunter still catches");
        });
    }

    // The catch's bullet carries the hunter's multiplier, so a prey that is a collection item is
    // collected by the seat and feeds its pot as a kill of that multiplier would.
    public static void ACatchOfACollectionItemFeedsTheSeatsPot()
    {
        Run(() => {
            FishGameManager manager = K.Begin("HunterFeedsPot", 7);
            K.QuietGenerator(manager);
            GameObject collectionHolder = K.Made(new GameObject("Collection"));
            collectionHolder.SetActive(false);
            var collection = (FishCollectionBonus)collectionHolder.AddComponentOfType(typeof(FishCollectionBonus));
            collection.items = new[] { K.FishTemplate(PreyA, 25), K.FishTemplate(Other, 50) };
            collectionHolder.SetActive(true);
            Player[] players = K.Seat(manager, 1);
            GameObject holder = K.Made(new GameObject("HunterReward"));
            holder.SetActive(false);
            var reward = (HunterFishReward)holder.AddComponentOfType(typeof(HunterFishReward));
            reward.keyFish = K.FishTemplate(KeyKind, 40);
            reward.prey = new[] { K.FishTemplate(PreyA, 25) };
            reward.hunterPrefab = HunterTemplate(true, true);
            holder.SetActive(true);
            BehaviourProbe.RunFrames(1);
            K.Kill(K.NewBullet(players[0], 6), K.NewFish(KeyKind, 40, new Vector3(0, 100, 0)), 40 + 25, "no hunter");
            BehaviourProbe.RunFrames(1);
            int coins = K.Coins(0);
            K.NewFish(PreyA, 25, Hunters()[0].transform.position);
            BehaviourProbe.RunFrames(2);
            Assert.AreEqual(coins + 150, K.Coins(0), "the catch pays 25 x 6");
            Assert.AreEqual((int?)60, K.Stored(GameDesignData.Collection.potKeyPrefix + "0"), "the pot gains 6 x 10");
            Assert.AreEqual((int?)1, K.Stored(GameDesignData.Collection.maskKeyPrefix + "0"), "the prey's item is collected");
        });
    }

    // Five rewards woken and destroyed, as five reloads would, then a live one: its key fish is
    // raised once, and a key-fish kill spawns one hunter.
    public static void ADestroyedRewardLeavesItsModifierAndEvents()
    {
        Run(() => {
            Scene scene = Build("HunterReload", 7, 1, TenAndThirty);
            VortaEngine.Object.DestroyImmediateNoFlag(scene.reward.gameObject);
            for (int i = 0; i < 5; ++i)
            {
                GameObject holder = K.Made(new GameObject("Reward" + i));
                holder.SetActive(false);
                var r = (HunterFishReward)holder.AddComponentOfType(typeof(HunterFishReward));
                r.keyFish = K.FishTemplate(KeyKind, 40);
                r.prey = new[] { K.FishTemplate(PreyA, 20) };
                r.hunterPrefab = HunterTemplate(true, true);
                holder.SetActive(true);
                BehaviourProbe.RunFrames(1);
                if (i < 4)
                    VortaEngine.Object.DestroyImmediateNoFlag(holder);
            }
            Fish key = K.NewFish(KeyKind, 40, new Vector3(0, 100, 0));
            Assert.AreEqual(60, HitProcessor.ApplyKillOddsModifiers(scene.players[0], null, key, key), "raised once");
            K.Kill(K.NewBullet(scene.players[0], 2), key, 60, "one reward");
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(1, Hunters().Count, "one hunter");
        });
    }
}
