using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;

// The facade with and without a game manager: neutral answers before the scene is set up, the
// local player's bet and coins, the aim in the screen plane, and one volume switched alone.
public static class TestGameFacade
{
    public static void BeforeTheSceneIsSetUpEveryOperationIsNeutral()
    {
        SessionTestKit.Begin("BeforeTheSceneIsSetUpEveryOperationIsNeutral");
        try
        {
            BehaviourProbe.ResetFrames();
            var cases = new[] {
                new { name = "AddCoins", act = (Action)(() => GameFacade.AddCoins(100)) },
                new { name = "AimAt", act = (Action)(() => GameFacade.AimAt(new Vector3(1, 2, 3))) },
                new { name = "SetVolumes", act = (Action)(() => GameFacade.SetVolumes(true)) },
                new { name = "SetVolumeOnOff", act = (Action)(() => GameFacade.SetVolumeOnOff(true, true)) },
                new { name = "StartGame", act = (Action)(() => GameFacade.StartGame(-1)) },
                new { name = "RestartFishGeneration", act = (Action)(() => GameFacade.RestartFishGeneration()) },
            };
            foreach (var c in cases)
            {
                List<string> log = LogCapture.During(c.act);
                Assert.AreEqual(0, log.Count, c.name + " does nothing: " + string.Join(" / ", log));
            }
            Assert.IsTrue(GameFacade.GetLocalPlayer() == null, "no local player");
            Assert.AreEqual(0, GameFacade.GetBet(), "bet");
            Assert.AreEqual(0, GameFacade.GetCoins(), "coins");
        }
        finally
        {
            SessionTestKit.End();
        }
    }

    static Player Seated(string caseName)
    {
        SessionTestKit.Begin(caseName);
        BehaviourProbe.ResetFrames();
        Player player = SessionTestKit.SeatedGame().Players[0];
        player.gun = (Gun)new GameObject("Gun").AddComponentOfType(typeof(Gun));
        player.gun.turret = new GameObject("Turret").transform;
        player.gun.turret.position = new Vector3(100, -300, 5);
        return player;
    }

    public static void TheLocalPlayerIsTheFirstSeatWithItsBetAndCoins()
    {
        Player player = Seated("FacadeSeat");
        try
        {
            Assert.IsTrue(GameFacade.GetLocalPlayer() == player, "seat 0");
            GameDataStore store = FishGameManager.Instance.GetDataStore();
            store.Bet[0].SetNow(35);
            Assert.AreEqual(35, GameFacade.GetBet(), "its bet");
            int before = GameFacade.GetCoins();
            GameFacade.AddCoins(250);
            Assert.AreEqual(before + 250, GameFacade.GetCoins(), "coins added");
            GameFacade.AddCoins(-(before + 251));
            Assert.AreEqual(before + 250, GameFacade.GetCoins(), "a change below 0 is refused");
        }
        finally
        {
            SessionTestKit.End();
        }
    }

    // The target's z never matters; the gun's up axis points at the target in the screen plane.
    public static void AimingTurnsTheGunsUpAxisAtTheTargetInTheScreenPlane()
    {
        Player player = Seated("FacadeAim");
        try
        {
            var cases = new[] {
                new { target = new Vector3(100, 0, 77), up = new Vector3(0, 1, 0) },
                new { target = new Vector3(200, -300, -4), up = new Vector3(1, 0, 0) },
                new { target = new Vector3(0, -200, 0), up = new Vector3(-0.70710677F, 0.70710677F, 0) },
            };
            Transform turret = player.gun.turret;
            foreach (var c in cases)
            {
                GameFacade.AimAt(c.target);
                Assert.IsTrue((turret.worldAxisY - c.up).magnitude < 1e-5F, "aim at " + c.target + ": up " + turret.worldAxisY);
                Assert.IsTrue((turret.worldAxisZ - new Vector3(0, 0, 1)).magnitude < 1e-5F, "forward stays the screen's z");
                Assert.AreEqual(5F, turret.position.z, "the gun stays where it is");
            }
        }
        finally
        {
            SessionTestKit.End();
        }
    }

    // The hit processor's events come out of the facade as its own while the facade is in the
    // scene: a hit on a fish as a fish hit and a resolution, a hit whose adjusted odds are 0 as a
    // resolution only; once the facade is gone, neither.
    public static void HitsComeOutAsTheFacadesEventsAndAZeroOddsHitIsNoFishHit()
    {
        var heard = new List<string>();
        GameFacade.FishHitHandler onHit = (player, bullet, fish) => heard.Add("hit " + fish.odds);
        GameFacade.HitResolvedHandler onResolved = (killed, player, bullet, fish) => heard.Add("resolved " + fish.odds + " " + killed);
        HitProcessor.OddsModifier nothing = (player, bullet, evaluated, reference) => new HitProcessor.OperatorOddFix(0, 0);
        GameFacade.FishHit += onHit;
        GameFacade.HitResolved += onResolved;
        // A cut this negative makes every fish at stake die.
        TestHitProcessor.Run(-1000F, r =>
        {
            var facade = new GameObject("Facade");
            facade.AddComponentOfType(typeof(GameFacade));
            BehaviourProbe.RunFrames(1);
            try
            {
                Fish fish = TestHitProcessor.MakeFish(TestHitProcessor.Kind(0), 2, 0, 0);
                HitProcessor.OnBulletHitFish(TestHitProcessor.MakeBullet(fish, 1), fish);
                Assert.AreEqual("hit 2,resolved 2 True", string.Join(",", heard.ToArray()), "a hit");
                heard.Clear();
                HitProcessor.AddOddsModifiers(nothing, nothing);
                try
                {
                    Fish free = TestHitProcessor.MakeFish(TestHitProcessor.Kind(0), 3, 5, 0);
                    HitProcessor.OnBulletHitFish(TestHitProcessor.MakeBullet(free, 1), free);
                }
                finally
                {
                    HitProcessor.RemoveOddsModifiers(nothing, nothing);
                }
                Assert.AreEqual(1, heard.Count, "a zero-odds hit: " + string.Join(",", heard.ToArray()));
                Assert.IsTrue(heard[0].StartsWith("resolved 3"), "resolved, and no fish hit: " + heard[0]);
                heard.Clear();
                VortaEngine.Object.DestroyImmediate(facade, false);
                Fish after = TestHitProcessor.MakeFish(TestHitProcessor.Kind(0), 4, -5, 0);
                HitProcessor.OnBulletHitFish(TestHitProcessor.MakeBullet(after, 1), after);
                Assert.AreEqual(0, heard.Count, "the facade left the hit events: " + string.Join(",", heard.ToArray()));
            }
            finally
            {
                if (facade != null)
                    VortaEngine.Object.DestroyImmediate(facade, false);
                GameFacade.FishHit -= onHit;
                GameFacade.HitResolved -= onResolved;
            }
        });
    }

    public static void OneVolumeSwitchesAloneAndBothTogether()
    {
        Seated("FacadeVolumes");
        try
        {
            GameObject holder = new GameObject("Sound");
            holder.SetActive(false);
            var sound = (GameSoundPlayer)holder.AddComponentOfType(typeof(GameSoundPlayer));
            FishGameManager.Instance.Sound = sound;
            GameDataStore store = FishGameManager.Instance.GetDataStore();
            sound.SetVolumes(0.5F);
            var cases = new[] {
                new { act = (Action)(() => GameFacade.SetVolumeOnOff(true, false)), sound = 1F, music = 0.5F, what = "effects on" },
                new { act = (Action)(() => GameFacade.SetVolumeOnOff(false, true)), sound = 1F, music = 0F, what = "music off" },
                new { act = (Action)(() => GameFacade.SetVolumes(true)), sound = 1F, music = 1F, what = "both on" },
                new { act = (Action)(() => GameFacade.SetVolumes(false)), sound = 0F, music = 0F, what = "both off" },
            };
            foreach (var c in cases)
            {
                c.act();
                Assert.AreEqual(c.sound + " " + c.music, store.Volume1.Value + " " + store.Volume2.Value, c.what);
            }
        }
        finally
        {
            SessionTestKit.End();
        }
    }
}
