using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using K = BonusTestKit;
using Kit = PersistenceTestKit;

// The collection bonus in real player-loop frames, every kill decided by recorded draws: the pot
// and the delayed payout, the odds of collected, uncollected and paused items, the item list's
// faults, two completions in one delay, a stop in the delay paid at the next start exactly once,
// the operator's clear, a refused credit kept, the handlers a destroyed bonus leaves, and the
// display's restored icons, single blink and set flash.
public static class TestFishCollectionBonus
{
    const int FirstItem = 10, NotAnItem = 30, ItemOdds = 20;
    const string kShader = "Shader \"Game/CollectionTest\" { Properties { _MainTex (\"t\", 2D) = \"white\" {} } SubShader { Pass { } } }";

    sealed class Scene
    {
        public FishGameManager manager;
        public Player[] players;
        public FishCollectionBonus bonus;
        public CollectionSetDisplay display;
        public readonly List<string> paid = new List<string>();
        public readonly List<string> events = new List<string>();
    }

    static Material s_Material;

    // The bonus of `count` items (kinds 10, 11, ...; the kinds given instead when there are),
    // with a display when asked, woken before the seats are set up, as in the play scene.
    static Scene Build(string caseName, int seats, int count, bool display = false, int[] kinds = null, bool restart = false,
                       int layout = 7)
    {
        var scene = new Scene();
        scene.manager = restart ? K.Restart(layout) : K.Begin(caseName, layout);
        K.QuietGenerator(scene.manager);
        GameObject holder = K.Made(new GameObject("Collection"));
        holder.SetActive(false);
        scene.bonus = (FishCollectionBonus)holder.AddComponentOfType(typeof(FishCollectionBonus));
        if (kinds == null)
        {
            kinds = new int[count];
            for (int i = 0; i < count; ++i)
                kinds[i] = FirstItem + i;
        }
        scene.bonus.items = Array.ConvertAll(kinds, k => K.FishTemplate(k, ItemOdds));
        if (display)
            scene.display = Display(holder, count);
        scene.bonus.BonusPaid += (player, amount) => scene.paid.Add(player.seatIndex + ":" + amount);
        scene.bonus.ItemCollected += (player, item, i) => scene.events.Add("collected " + player.seatIndex + ":" + i);
        scene.bonus.SetCompleted += (player, item, i) => scene.events.Add("completed " + player.seatIndex + ":" + i +
                                                                          (item == null ? " no fish" : ""));
        holder.SetActive(true);
        scene.players = K.Seat(scene.manager, seats, GameDesignData.Collection.mountChildName);
        BehaviourProbe.RunFrames(1);
        return scene;
    }

    static CollectionSetDisplay Display(GameObject holder, int count)
    {
        SpriteTestKit.RegisterScripts();
        if (s_Material == null)
            s_Material = new Material(kShader);
        var defs = new qirnSpriteDef[count];
        var names = new string[count];
        var positions = new Vector3[count];
        for (int i = 0; i < count; ++i)
        {
            names[i] = "icon" + i;
            defs[i] = SpriteTestKit.Quad(names[i], 0, 0, 1, 1);
            positions[i] = new Vector3(0.1F * i, 0, 0);
        }
        qirnSpriteAtlas atlas = SpriteTestKit.AtlasOf("Icons", s_Material, defs);
        K.Made(atlas.gameObject);
        var display = (CollectionSetDisplay)holder.AddComponentOfType(typeof(CollectionSetDisplay));
        // The sprite wakes on an active object, then rests with the templates.
        GameObject icon = K.Made(new GameObject("Icon"));
        display.iconPrefab = qirnBaseSprite.AddComponent<qirnQuadSprite>(icon, atlas, 0);
        icon.transform.parent = K.Template("Icons").transform.parent;
        display.iconNames = names;
        display.iconPositions = positions;
        display.anchorPrefab = K.Template("Anchor");
        // The message: a sprite and a label; the banner: the seat and amount labels.
        GameObject message = K.Made(new GameObject("Message"));
        qirnBaseSprite.AddComponent<qirnQuadSprite>(message, atlas, 0);
        message.transform.parent = K.Template("Messages").transform.parent;
        var text = new GameObject("Text");
        text.transform.parent = message.transform;
        text.AddComponentOfType(typeof(qirnLabelMesh));
        display.messagePrefab = message;
        GameObject banner = K.Template("Banner");
        foreach (string child in new[] { GameDesignData.Collection.seatLabelChildName, GameDesignData.Collection.amountLabelChildName })
        {
            var label = new GameObject(child);
            label.transform.parent = banner.transform;
            label.AddComponentOfType(typeof(qirnLabelMesh));
        }
        display.bannerPrefab = banner;
        return display;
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

    static Fish Item(int index, float y)
    {
        return K.NewFish(FirstItem + index, ItemOdds, new Vector3(0, y, 0));
    }

    // Kills a fish of item `index` for the seat's bullet, decided at the odds the item has then.
    static void Collect(Scene scene, int seat, int multiplier, int index, bool uncollected, string what)
    {
        K.Kill(K.NewBullet(scene.players[seat], multiplier), Item(index, 20 * index), uncollected ? ItemOdds + 10 : ItemOdds, what);
    }

    static int? Stored(string prefix, int seat)
    {
        return K.Stored(prefix + seat);
    }

    public static void FourItemsAtTwoMakeEightyAndTheFifthAtThreePaysOneHundredTenAfterFourSeconds()
    {
        Run(() => {
            Scene scene = Build("CollectionPot", 1, 5);
            for (int i = 0; i < 4; ++i)
                Collect(scene, 0, 2, i, true, "item " + i);
            // Each kill paid 20 x 2.
            Assert.AreEqual(4 * 40, K.Coins(0), "the kills' own payments");
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual((int?)80, Stored(GameDesignData.Collection.potKeyPrefix, 0), "the pot holds 4 x 2 x 10");
            Assert.AreEqual((int?)15, Stored(GameDesignData.Collection.maskKeyPrefix, 0), "items 0-3 collected");
            Collect(scene, 0, 3, 4, true, "item 4");
            int afterKill = K.Coins(0);
            Assert.AreEqual(160 + 60, afterKill, "the fifth kill pays 20 x 3");
            Assert.AreEqual("collected 0:0,collected 0:1,collected 0:2,collected 0:3,collected 0:4,completed 0:-1 no fish",
                            string.Join(",", scene.events.ToArray()), "the events");
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual((int?)0, Stored(GameDesignData.Collection.potKeyPrefix, 0), "the pot is cleared");
            Assert.AreEqual((int?)0, Stored(GameDesignData.Collection.maskKeyPrefix, 0), "the set is cleared");
            Assert.AreEqual((int?)110, Stored(GameDesignData.Payout.pendingKeyPrefix, 0), "110 is pending, in the same commit");
            K.RunSeconds(3.9F);
            Assert.AreEqual(afterKill, K.Coins(0), "nothing paid before 4 s");
            Assert.AreEqual(0, scene.paid.Count, "no bonus event yet");
            K.RunSeconds(0.2F);
            Assert.AreEqual(afterKill + 110, K.Coins(0), "80 + 3 x 10 paid after 4 s");
            Assert.AreEqual("0:110", string.Join(",", scene.paid.ToArray()), "one bonus event");
            Assert.AreEqual((int?)0, Stored(GameDesignData.Payout.pendingKeyPrefix, 0), "nothing pending");
        });
    }

    public static void OnlyUncollectedItemsWhileCollectingAreHarder()
    {
        Run(() => {
            Scene scene = Build("CollectionOdds", 2, 5);
            Collect(scene, 0, 1, 0, true, "item 0 for seat 0");
            Fish item0 = scene.bonus.items[0], item1 = scene.bonus.items[1];
            Fish other = K.FishTemplate(NotAnItem, ItemOdds);
            Func<int, Fish, int> odds = (seat, fish) => HitProcessor.ApplyKillOddsModifiers(scene.players[seat], null, fish, fish);
            var cases = new[] {
                new { what = "an item the seat collected", seat = 0, fish = item0, odds = ItemOdds },
                new { what = "an item the seat has not", seat = 0, fish = item1, odds = ItemOdds + 10 },
                new { what = "another seat's uncollected item", seat = 1, fish = item0, odds = ItemOdds + 10 },
                new { what = "no item", seat = 0, fish = other, odds = ItemOdds },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.odds, odds(c.seat, c.fish), c.what);
            // A second kill of the collected kind adds nothing to the pot.
            Collect(scene, 0, 5, 0, false, "item 0 again");
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual((int?)10, Stored(GameDesignData.Collection.potKeyPrefix, 0), "the pot of the first kill only");
            // During the pause after a completion items are at their own odds and not collected.
            scene.bonus.collectingEnabled = false;
            Assert.AreEqual(ItemOdds, odds(0, item1), "paused: normal odds");
            Collect(scene, 0, 5, 1, false, "item 1 while paused");
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual((int?)1, Stored(GameDesignData.Collection.maskKeyPrefix, 0), "not collected while paused");
            Assert.AreEqual((int?)10, Stored(GameDesignData.Collection.potKeyPrefix, 0), "nothing added while paused");
        });
    }

    // A completion pauses collecting for every seat for one second.
    public static void ACompletionPausesCollectingForOneSecond()
    {
        Run(() => {
            Scene scene = Build("CollectionPause", 2, 2);
            Collect(scene, 0, 1, 0, true, "seat 0 item 0");
            Collect(scene, 0, 1, 1, true, "seat 0 item 1 completes");
            Assert.IsFalse(scene.bonus.collectingEnabled, "paused");
            Collect(scene, 1, 1, 0, false, "seat 1 in the pause");
            K.RunSeconds(1.05F);
            Assert.IsTrue(scene.bonus.collectingEnabled, "collecting again after 1 s");
            Assert.AreEqual((int?)0, Stored(GameDesignData.Collection.maskKeyPrefix, 1), "seat 1 collected nothing in the pause");
            Collect(scene, 1, 1, 0, true, "seat 1 after the pause");
        });
    }

    public static void ABadItemListTurnsTheFeatureOffWithOneError()
    {
        var many = new int[33];
        for (int i = 0; i < many.Length; ++i)
            many[i] = 40 + i;
        var cases = new[] {
            new { what = "a kind listed twice", kinds = new[] { 10, 11, 10 } },
            new { what = "33 items", kinds = many },
        };
        foreach (var c in cases)
            Run(() => {
                int before = HitProcessor.KillOddsModifiers != null ? HitProcessor.KillOddsModifiers.Count : 0;
                Scene scene = null;
                List<string> errors = Kit.Errors(() => scene = Build("CollectionBad", 1, c.kinds.Length, false, c.kinds));
                Assert.AreEqual(1, errors.FindAll(l => l.Contains("collection")).Count, c.what + ": one error: " + string.Join(" | ", errors.ToArray()));
                Assert.AreEqual(before, HitProcessor.KillOddsModifiers != null ? HitProcessor.KillOddsModifiers.Count : 0,
                                c.what + ": no modifier registered");
                Fish first = scene.bonus.items[0];
                Assert.AreEqual(ItemOdds, HitProcessor.ApplyKillOddsModifiers(scene.players[0], null, first, first), c.what + ": normal odds");
                K.Kill(K.NewBullet(scene.players[0], 1), K.NewFish(c.kinds[0], ItemOdds, Vector3.zero), ItemOdds, c.what);
                BehaviourProbe.RunFrames(1);
                string tables = Kit.Tables();
                Assert.IsFalse(tables.Contains(GameDesignData.Collection.maskKeyPrefix) || tables.Contains(GameDesignData.Collection.potKeyPrefix),
                               c.what + ": nothing stored: " + tables);
            });
    }

    // Seat 0 completes a set, and again 1.5 s later with a net of five items: both amounts are
    // pending together and each is paid once.
    public static void TwoCompletionsWithinTheDelayBothPayOnce()
    {
        Run(() => {
            Scene scene = Build("CollectionTwice", 1, 5);
            for (int i = 0; i < 5; ++i)
                Collect(scene, 0, 1, i, true, "first set item " + i);
            int coins = K.Coins(0);
            K.RunSeconds(1.5F);
            // Five item fish under one net: every kill of the net is collected.
            KillCertain(() => {
                var net = new List<Fish>();
                for (int i = 0; i < 5; ++i)
                    net.Add(K.NewFish(FirstItem + i, ItemOdds, new Vector3(0.05F * i, 300, 0)));
                Bullet bullet = K.NewBullet(scene.players[0], 2);
                bullet.transform.position = net[0].transform.position;
                HitProcessor.OnBulletHitFish(bullet, net[0]);
                foreach (Fish f in net)
                    Assert.IsFalse(f.Alive, "the net takes every item fish");
            });
            int netPaid = K.Coins(0) - coins;
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual((int?)(50 + 100), Stored(GameDesignData.Payout.pendingKeyPrefix, 0), "both sets pending");
            K.RunSeconds(2.6F);
            Assert.AreEqual("0:50", string.Join(",", scene.paid.ToArray()), "the first at 4 s");
            Assert.AreEqual((int?)100, Stored(GameDesignData.Payout.pendingKeyPrefix, 0), "the second still pending");
            K.RunSeconds(1.6F);
            Assert.AreEqual("0:50,0:100", string.Join(",", scene.paid.ToArray()), "the second at its own 4 s");
            Assert.AreEqual(coins + netPaid + 150, K.Coins(0), "each paid once");
            Assert.AreEqual((int?)0, Stored(GameDesignData.Payout.pendingKeyPrefix, 0), "nothing pending");
        });
    }

    // Runs the body with every chance at 1.
    static void KillCertain(Action body)
    {
        float cut = KillDecision.Cut;
        KillDecision.Cut = -1000F;
        try
        {
            body();
        }
        finally
        {
            KillDecision.Cut = cut;
        }
    }

    // The program stops 2 s into the delay: the set is gone from the mask, its amount pending;
    // the next start pays it when play starts, once, and the items collected since are back.
    public static void AStopInTheDelayIsPaidAtTheNextStartExactlyOnce()
    {
        Run(() => {
            Scene scene = Build("CollectionStop", 1, 3);
            for (int i = 0; i < 3; ++i)
                Collect(scene, 0, 2, i, true, "item " + i);
            K.RunSeconds(1.2F);
            Collect(scene, 0, 1, 0, true, "a new set's item 0");
            Collect(scene, 0, 1, 2, true, "a new set's item 2");
            K.RunSeconds(0.8F);
            int coins = K.Coins(0);
            Assert.AreEqual(0, scene.paid.Count, "not paid before the stop");

            scene = Build("CollectionStop", 1, 3, false, null, true);
            Assert.AreEqual(coins + 60, K.Coins(0), "the pending 60 is paid when play starts");
            Assert.AreEqual("0:60", string.Join(",", scene.paid.ToArray()), "with the bonus event");
            K.RunSeconds(5);
            Assert.AreEqual(coins + 60, K.Coins(0), "and only then");
            Assert.AreEqual((int?)0, Stored(GameDesignData.Payout.pendingKeyPrefix, 0), "nothing pending");
            Assert.AreEqual("0 2", string.Join(" ", FishCollectionBonus.SortedIndexes(scene.bonus.collected[0]).ConvertAll(i => i.ToString()).ToArray()),
                            "items 0 and 2 restored");
            Assert.AreEqual(ItemOdds + 10, HitProcessor.ApplyKillOddsModifiers(scene.players[0], null, scene.bonus.items[1], scene.bonus.items[1]),
                            "item 1 still to collect");
        });
    }

    public static void TheOperatorsClearEmptiesSetsAndPotsAndKeepsWonAmounts()
    {
        Run(() => {
            Scene scene = Build("CollectionClear", 2, 3);
            for (int i = 0; i < 3; ++i)
                Collect(scene, 0, 1, i, true, "seat 0 item " + i);
            K.RunSeconds(1.1F);
            Collect(scene, 1, 1, 0, true, "seat 1 item 0");
            FishGameManager.AccountsCleared();
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual((int?)0, Stored(GameDesignData.Collection.maskKeyPrefix, 1), "seat 1's set is empty");
            Assert.AreEqual((int?)0, Stored(GameDesignData.Collection.potKeyPrefix, 1), "seat 1's pot is empty");
            Assert.AreEqual((int?)30, Stored(GameDesignData.Payout.pendingKeyPrefix, 0), "seat 0's won set stays");
            K.RunSeconds(3);
            Assert.AreEqual("0:30", string.Join(",", scene.paid.ToArray()), "and is paid");
        });
    }

    // A seat whose coins cannot take the bonus keeps it pending; the next start pays it.
    public static void ARefusedBonusStaysPendingUntilItIsAccepted()
    {
        Run(() => {
            Scene scene = Build("CollectionRefused", 1, 2);
            Collect(scene, 0, 1, 0, true, "item 0");
            Collect(scene, 0, 1, 1, true, "item 1");
            scene.manager.GetDataStore().Coins[0].SetNow(int.MaxValue - 5);
            List<string> errors = Kit.Errors(() => K.RunSeconds(4.1F));
            Assert.AreEqual(0, scene.paid.Count, "not paid");
            Assert.IsTrue(errors.Exists(l => l.Contains("stays pending")), "logged: " + string.Join(" | ", errors.ToArray()));
            Assert.AreEqual((int?)20, Stored(GameDesignData.Payout.pendingKeyPrefix, 0), "still pending");
            scene.manager.GetDataStore().Coins[0].SetNow(100);
            scene = Build("CollectionRefused", 1, 2, false, null, true);
            Assert.AreEqual(120, K.Coins(0), "paid at the next start");
            Assert.AreEqual((int?)0, Stored(GameDesignData.Payout.pendingKeyPrefix, 0), "nothing pending");
        });
    }

    // A payout for a seat whose player carries another index pays nothing and keeps the amount.
    public static void APayoutToAMismatchedSeatIsLoggedAndKept()
    {
        Run(() => {
            Scene scene = Build("CollectionMismatch", 1, 1);
            Collect(scene, 0, 1, 0, true, "the one item");
            int coins = K.Coins(0);
            scene.players[0].seatIndex = 3;
            List<string> errors = Kit.Errors(() => K.RunSeconds(4.1F));
            Assert.AreEqual(coins, K.Coins(0), "nothing paid");
            Assert.AreEqual(1, errors.FindAll(l => l.Contains("seat 0") && l.Contains("seat 3")).Count, "one error");
            Assert.AreEqual((int?)10, Stored(GameDesignData.Payout.pendingKeyPrefix, 0), "kept pending");
            scene.players[0].seatIndex = 0;
        });
    }

    // Five bonuses woken and destroyed, as five reloads would, then a live one: an uncollected
    // item is raised once and a collection adds one share to the pot.
    public static void ADestroyedBonusLeavesItsModifierAndEvents()
    {
        Run(() => {
            Scene scene = Build("CollectionReload", 1, 3);
            for (int i = 0; i < 5; ++i)
            {
                VortaEngine.Object.DestroyImmediateNoFlag(scene.bonus.gameObject);
                GameObject holder = K.Made(new GameObject("Collection" + i));
                holder.SetActive(false);
                scene.bonus = (FishCollectionBonus)holder.AddComponentOfType(typeof(FishCollectionBonus));
                scene.bonus.items = new[] { K.FishTemplate(FirstItem, ItemOdds), K.FishTemplate(FirstItem + 1, ItemOdds),
                                            K.FishTemplate(FirstItem + 2, ItemOdds) };
                holder.SetActive(true);
                FishGameManager.SetupDone();
            }
            Fish item = scene.bonus.items[0];
            Assert.AreEqual(ItemOdds + 10, HitProcessor.ApplyKillOddsModifiers(scene.players[0], null, item, item), "raised once");
            Collect(scene, 0, 1, 0, true, "one bonus");
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual((int?)10, Stored(GameDesignData.Collection.potKeyPrefix, 0), "one share in the pot");
        });
    }

    static List<qirnQuadSprite> Icons(Transform under)
    {
        var found = new List<qirnQuadSprite>();
        for (int i = 0; under != null && i < under.childCount; ++i)
        {
            var sprite = (qirnQuadSprite)under.GetChild(i).GetComponent(typeof(qirnQuadSprite));
            if (sprite != null)
                found.Add(sprite);
        }
        return found;
    }

    // After a restart, seat 0's items 0 and 2 are on its anchor at once and opaque; the next item
    // blinks six times over 5 s and ends opaque.
    public static void RestoredIconsShowAtOnceAndANewOneBlinksForFiveSeconds()
    {
        Run(() => {
            Scene scene = Build("CollectionIcons", 1, 5, true);
            Collect(scene, 0, 1, 0, true, "item 0");
            Collect(scene, 0, 1, 2, true, "item 2");
            scene = Build("CollectionIcons", 1, 5, true, null, true);
            Transform anchor = scene.display.anchors[0];
            Assert.IsNotNull(anchor, "seat 0 has an anchor");
            Assert.IsTrue(anchor.parent == scene.players[0].transform.Find(GameDesignData.Collection.mountChildName), "on the mount");
            SpriteTestKit.AreNear(scene.display.anchorPosition, anchor.localPosition, 1e-6F, "at the anchor position");
            List<qirnQuadSprite> icons = Icons(anchor);
            Assert.AreEqual(2, icons.Count, "two icons at once");
            Assert.AreEqual("icon0 icon2", icons[0].CurrentSprite.name + " " + icons[1].CurrentSprite.name, "items 0 and 2");
            SpriteTestKit.AreNear(new Vector3(0.2F, 0, 0), icons[1].transform.localPosition, 1e-6F, "at item 2's place");
            BehaviourProbe.RunFrames(3);
            Assert.AreEqual(1F, icons[0].color.a, "not flashing");

            Collect(scene, 0, 1, 1, true, "item 1");
            qirnQuadSprite fresh = Icons(anchor).Find(s => s.CurrentSprite.name == "icon1");
            // The blink set |cos(remaining / 5 x 6 pi)| when it started and takes a frame's time
            // off after each setting: after frame k the alpha is that of 5 - k frames.
            float remaining = 5 - 1.0F / K.Fps;
            for (int frame = 0; frame < 30; ++frame)
            {
                BehaviourProbe.RunFrames(1);
                float expected = Mathf.Abs(Mathf.Cos(remaining / 5 * Mathf.PI * 6));
                SpriteTestKit.AreNear(expected, fresh.color.a, 1e-4F, "frame " + frame);
                remaining -= 1.0F / K.Fps;
            }
            K.RunSeconds(5);
            Assert.AreEqual(1F, fresh.color.a, "opaque at the end");
            Assert.AreEqual(3, Icons(anchor).Count, "three icons");
        });
    }

    // The fifth icon of a five-item set moves the whole row under the flash object, which goes
    // after the payout delay (4 s), not the single blink's 5 s.
    public static void TheFifthIconFlashesTheSetForTheDelayAndClearsIt()
    {
        Run(() => {
            Scene scene = Build("CollectionFlash", 1, 5, true);
            for (int i = 0; i < 4; ++i)
                Collect(scene, 0, 1, i, true, "item " + i);
            Transform anchor = scene.display.anchors[0];
            Assert.AreEqual(4, Icons(anchor).Count, "four icons");
            Collect(scene, 0, 1, 4, true, "item 4");
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(0, anchor.childCount, "the row left the anchor");
            GameObject flash = GameObject.Find(GameDesignData.Collection.flashObjectName);
            Assert.IsNotNull(flash, "under the flash object");
            Assert.AreEqual(5, Icons(flash.transform).Count, "all five icons");
            K.RunSeconds(3.8F);
            Assert.IsNotNull(GameObject.Find(GameDesignData.Collection.flashObjectName), "still flashing at 3.8 s");
            K.RunSeconds(0.4F);
            Assert.IsNull(GameObject.Find(GameDesignData.Collection.flashObjectName), "gone after 4 s");
        });
    }

    static GameObject Shown(string name)
    {
        foreach (VortaEngine.Object o in VortaEngine.Object.FindObjectsOfType(typeof(GameObject)))
            if (((GameObject)o).name == name && ((GameObject)o).activeInHierarchy)
                return (GameObject)o;
        return null;
    }

    static List<GameObject> AllShown(string name)
    {
        var found = new List<GameObject>();
        foreach (VortaEngine.Object o in VortaEngine.Object.FindObjectsOfType(typeof(GameObject)))
            if (((GameObject)o).name == name && ((GameObject)o).activeInHierarchy)
                found.Add((GameObject)o);
        return found;
    }

    static string Text(GameObject holder, string child)
    {
        return ((qirnLabelMesh)holder.transform.Find(child).GetComponent(typeof(qirnLabelMesh))).text;
    }

    // A paid bonus of 20 on two fields: the seat's message slides in linearly over 0.2 s under its
    // player, holds 5 s and fades over 0.2 s; a banner at each field's centre names seat 1 and 20.
    public static void APaidBonusShowsTheSeatsMessageAndABannerOnEachField()
    {
        Run(() => {
            Scene scene = Build("CollectionMessage", 1, 1, true, null, false, 8);
            Collect(scene, 0, 2, 0, true, "the one item");
            K.RunSeconds(3.99F);
            Assert.IsNull(Shown("Message(Clone)"), "no message before the payout");
            var ys = new List<float>();
            GameObject message = null;
            for (int frame = 0; frame < 40 && ys.Count < 25; ++frame)
            {
                BehaviourProbe.RunFrames(1);
                message = message ?? Shown("Message(Clone)");
                if (message != null)
                    ys.Add(message.transform.localPosition.y);
            }
            Assert.AreEqual("0:20", string.Join(",", scene.paid.ToArray()), "paid 2 x 10");
            Assert.IsTrue(message.transform.parent == scene.players[0].transform, "under the seat's player");
            Assert.AreEqual("20", Text(message, "Text"), "the amount");
            // From -0.5 to 0.5 in 0.2 s: 0.05 a frame at 100 frames a second, then at the end.
            for (int i = 0; i + 1 < ys.Count && ys[i + 1] < 0.5F; ++i)
                SpriteTestKit.AreNear(0.05F, ys[i + 1] - ys[i], 1e-3F, "slide step " + i);
            SpriteTestKit.AreNear(new Vector3(0.385F, 0.5F, -0.19F), message.transform.localPosition, 1e-6F, "at the end");
            List<GameObject> banners = AllShown("Banner(Clone)");
            Assert.AreEqual(2, banners.Count, "a banner per field");
            var xs = banners.ConvertAll(b => b.transform.position.x);
            xs.Sort();
            Assert.AreEqual("-683 683", xs[0] + " " + xs[1], "at the fields' centres");
            Assert.AreEqual("1 20", Text(banners[0], GameDesignData.Collection.seatLabelChildName) + " " +
                            Text(banners[0], GameDesignData.Collection.amountLabelChildName), "seat number and amount");
            var sprite = (qirnQuadSprite)message.GetComponent(typeof(qirnQuadSprite));
            K.RunSeconds(4.9F);
            Assert.AreEqual(1F, sprite.color.a, "opaque while held");
            K.RunSeconds(0.2F);
            Assert.IsTrue(sprite.color.a < 1F, "fading after 5 s: " + sprite.color.a);
            K.RunSeconds(0.3F);
            Assert.IsNull(Shown("Message(Clone)"), "gone after the fade");
            K.RunSeconds(1.0F);
            Assert.AreEqual(0, AllShown("Banner(Clone)").Count, "the banners are gone after 6.3 s");
        });
    }
}
