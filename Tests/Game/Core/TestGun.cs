using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using K = GunTestKit;

// The gun on the real player loop: the fire test's trigger, cap, switch, interval and charge,
// the double press to rapid mode and its end, the bet step's wrap, the turn's edges and the
// recoil's exact return.
public static class TestGun
{
    static int CoinsOf(int seat)
    {
        return FishGameManager.Instance.GetDataStore().Coins[seat].Value;
    }

    public static void TheFireTestChecksTriggerCapSwitchAndCoinsAndChargesAtMostTheCoins()
    {
        GameDataStore store = K.Begin("GunFireTest");
        try
        {
            Gun gun = K.SeatGun(0, 0, 10);
            var cases = new[] {
                new { coins = 3, bet = 10, inFlight = 0, enabled = true, held = true, shots = "0:3", after = 0, what = "3 coins at bet 10" },
                new { coins = 0, bet = 10, inFlight = 0, enabled = true, held = true, shots = "", after = 0, what = "no coins" },
                new { coins = 50, bet = 10, inFlight = 15, enabled = true, held = true, shots = "0:10", after = 40, what = "15 in flight" },
                new { coins = 50, bet = 10, inFlight = 16, enabled = true, held = true, shots = "", after = 50, what = "16 in flight" },
                new { coins = 50, bet = 10, inFlight = -1, enabled = true, held = true, shots = "0:10", after = 40,
                      what = "a count below 0" },
                new { coins = 50, bet = 10, inFlight = 0, enabled = false, held = true, shots = "", after = 50, what = "switched off" },
                new { coins = 50, bet = 10, inFlight = 0, enabled = true, held = false, shots = "", after = 50, what = "trigger up" },
                new { coins = 50, bet = 0, inFlight = 0, enabled = true, held = true, shots = "", after = 50, what = "a bet of 0" },
                new { coins = 50, bet = -5, inFlight = 0, enabled = true, held = true, shots = "", after = 50, what = "a negative bet" },
            };
            foreach (var c in cases)
            {
                store.Coins[0].SetNow(c.coins);
                store.Bet[0].SetNow(c.bet);
                gun.InFlight = c.inFlight;
                gun.Enabled = c.enabled;
                gun.Held = c.held;
                gun.LastShotTime = -100;
                K.Shots.Clear();
                List<string> lines = LogCapture.During(() => BehaviourProbe.RunFrames(1));
                Assert.AreEqual(c.shots, string.Join(" ", K.Shots.ToArray()), c.what + ": shots");
                Assert.AreEqual(c.after, CoinsOf(0), c.what + ": coins");
                bool refusedBet = c.bet < 1 && c.coins > 0;
                Assert.AreEqual(refusedBet ? 1 : 0, lines.FindAll(l => l.StartsWith("Error:") && l.Contains("not fired")).Count,
                                c.what + ": a cost below 1 is logged");
            }
            // The seat left with 0 coins by its last shot fires no more.
            store.Coins[0].SetNow(3);
            store.Bet[0].SetNow(10);
            gun.InFlight = 0;
            gun.Enabled = true;
            gun.Held = true;
            gun.LastShotTime = -100;
            K.Shots.Clear();
            BehaviourProbe.RunFrames(120);
            Assert.AreEqual("0:3", string.Join(" ", K.Shots.ToArray()), "one last shot of all the coins");
            Assert.AreEqual(0, CoinsOf(0), "no coins below 0");
        }
        finally
        {
            K.End();
        }
    }

    // The gaps between the told shots against the expected ones, to a frame (0.01 s): the engine
    // clock is single precision, so an interval may be served a frame late.
    static void AssertGaps(float[] expected, string what)
    {
        var gaps = new List<string>();
        for (int i = 1; i < K.ShotTimes.Count; ++i)
            gaps.Add((K.ShotTimes[i] - K.ShotTimes[i - 1]).ToString("0.000", System.Globalization.CultureInfo.InvariantCulture));
        string seen = string.Join(" ", gaps.ToArray());
        Assert.AreEqual(expected.Length, gaps.Count, what + ": shots " + seen);
        for (int i = 0; i < expected.Length; ++i)
            Assert.IsTrue(K.ShotTimes[i + 1] - K.ShotTimes[i] >= expected[i] - 0.001F && K.ShotTimes[i + 1] - K.ShotTimes[i] <= expected[i] + 0.0101F,
                          what + ": gap " + i + " of " + seen);
    }

    public static void AHeldTriggerFiresAtTheIntervalAndAFailingHandlerCannotChargeTwice()
    {
        GameDataStore store = K.Begin("GunInterval");
        try
        {
            Gun gun = K.SeatGun(1, 100000, 10);
            gun.PressTrigger();
            BehaviourProbe.RunFrames(160);
            gun.ReleaseTrigger();
            AssertGaps(new[] { 0.5F, 0.5F, 0.5F }, "every 0.5 s");

            // A handler that throws after the charge: the interval has already started.
            FishGameManager.GunFiredHandler failing = (p, g, cost) => { throw new InvalidOperationException("handler fault"); };
            FishGameManager.GunFired += failing;
            try
            {
                store.Coins[1].SetNow(1000);
                gun.LastShotTime = -100;
                gun.PressTrigger();
                LogCapture.During(() => BehaviourProbe.RunFrames(20));
                gun.ReleaseTrigger();
                Assert.AreEqual(990, CoinsOf(1), "charged once within the interval");
                Assert.AreEqual(0.5F, gun.CurrentInterval, "the interval is in force");
            }
            finally
            {
                FishGameManager.GunFired -= failing;
            }
        }
        finally
        {
            K.End();
        }
    }

    public static void TwoQuickPressesSwitchRapidModeOnUntilReleaseOrItsEnd()
    {
        K.Begin("GunRapid");
        try
        {
            Gun gun = K.SeatGun(0, 0, 10);
            // allowed, frames between the presses (0.01 s each), rapid afterwards
            var cases = new[] {
                new { allowed = true, gap = 29, rapid = true },
                new { allowed = true, gap = 30, rapid = false },
                new { allowed = true, gap = 60, rapid = false },
                new { allowed = false, gap = 10, rapid = false },
            };
            foreach (var c in cases)
            {
                gun.DoubleTapEnabled = c.allowed;
                BehaviourProbe.RunFrames(50);
                gun.PressTrigger();
                BehaviourProbe.RunFrames(c.gap);
                gun.PressTrigger();
                string what = (c.allowed ? "allowed" : "not allowed") + ", " + c.gap + " frames apart";
                Assert.AreEqual(c.rapid, gun.Rapid, what);
                K.Near(c.rapid ? 1 / 1.5F : 1, gun.IntervalFactor, 1e-6F, what + ": interval factor");
                gun.ReleaseTrigger();
                Assert.IsFalse(gun.Rapid, what + ": released");
            }
            // After a double press and a release, one more press is a first press again.
            gun.DoubleTapEnabled = true;
            gun.PressTrigger();
            BehaviourProbe.RunFrames(10);
            gun.PressTrigger();
            gun.ReleaseTrigger();
            BehaviourProbe.RunFrames(10);
            gun.PressTrigger();
            Assert.IsFalse(gun.Rapid, "the release cleared the count");
            gun.ReleaseTrigger();
        }
        finally
        {
            K.End();
        }
    }

    public static void HeldAfterADoublePressItFiresRapidlyForOnePointFiveSeconds()
    {
        K.Begin("GunRapidHeld");
        try
        {
            Gun gun = K.SeatGun(0, 100000, 10);
            gun.DoubleTapEnabled = true;
            gun.PressTrigger();
            BehaviourProbe.RunFrames(9);
            gun.PressTrigger();
            BehaviourProbe.RunFrames(250);
            // The first gap was set before the double press; the rapid gaps (0.333 s, served in
            // 0.34 s) follow until 1.5 s after it, then the normal ones.
            AssertGaps(new[] { 0.5F, 0.34F, 0.34F, 0.34F, 0.34F, 0.5F }, "gaps");
            Assert.IsFalse(gun.Rapid, "rapid mode over while still held");
            Assert.AreEqual(1.0F, gun.IntervalFactor, "the factor is back to 1");
            gun.ReleaseTrigger();
        }
        finally
        {
            K.End();
        }
    }

    public static void BetUpStepsAndWrapsToTheInitialBet()
    {
        GameDataStore store = K.Begin("GunBetUp");
        try
        {
            Gun gun = K.SeatGun(0, 0, 10);
            var cases = new[] {
                new { step = 10, max = 100, min = 10, bet = 90, after = 100 },
                new { step = 10, max = 100, min = 10, bet = 100, after = 10 },
                new { step = 10, max = 100, min = 10, bet = 95, after = 10 },
                new { step = 10, max = 100, min = 200, bet = 100, after = 100 },
                new { step = 1000, max = 1000, min = 10, bet = int.MaxValue - 5, after = 10 },
            };
            foreach (var c in cases)
            {
                store.BetStep.SetNow(c.step);
                store.MaxBet.SetNow(c.max);
                store.MinBet.SetNow(c.min);
                store.Bet[0].SetNow(c.bet);
                gun.BetUp();
                Assert.AreEqual(c.after, store.Bet[0].Value,
                                "step " + c.step + ", max " + c.max + ", min " + c.min + ", bet " + c.bet);
            }
        }
        finally
        {
            K.End();
        }
    }

    public static void BetStepsAndLevelsIndexAsTheTablesSay()
    {
        K.Begin("GunTables");
        try
        {
            // bet, step index over 100, 500, 1000
            int[,] steps = { { 1, 0 }, { 100, 0 }, { 101, 1 }, { 500, 1 }, { 1000, 2 }, { 1001, 3 }, { -5, 0 } };
            for (int i = 0; i < steps.GetLength(0); ++i)
                Assert.AreEqual(steps[i, 1], Gun.StepIndexOf(steps[i, 0]), "bet " + steps[i, 0]);
            // power, tier, level
            int[,] levels = { { 0, 0, 0 }, { 2, 0, 2 }, { 0, 1, 3 }, { 2, 1, 5 }, { 3, 0, 0 }, { -1, 0, 0 }, { 1, 2, 0 } };
            for (int i = 0; i < levels.GetLength(0); ++i)
                Assert.AreEqual(levels[i, 2], Gun.LevelOf(levels[i, 0], levels[i, 1]), "power " + levels[i, 0] + ", tier " + levels[i, 1]);
        }
        finally
        {
            K.End();
        }
    }

    static float Angle(Gun gun)
    {
        return gun.turret.localEulerAngles.z;
    }

    public static void TurningStopsAtHalfTheRangeEitherWay()
    {
        K.Begin("GunTurn");
        try
        {
            Gun gun = K.SeatGun(0, 0, 10);
            // range, direction, angle at the edge
            var cases = new[] {
                new { range = 180F, direction = true, edge = 90F },
                new { range = 180F, direction = false, edge = 270F },
                new { range = 60F, direction = true, edge = 30F },
                new { range = 60F, direction = false, edge = 330F },
            };
            foreach (var c in cases)
            {
                string what = "range " + c.range + (c.direction ? ", one way" : ", the other way");
                gun.turret.localRotation = Quaternion.identity;
                gun.turnRange = c.range;
                gun.StartTurning(c.direction);
                Assert.AreEqual(c.direction ? 1 : 2, gun.TurnState, what + ": turn state");
                gun.StartTurning(!c.direction);
                Assert.AreEqual(c.direction ? 1 : 2, gun.TurnState, what + ": a second start is ignored");
                BehaviourProbe.RunFrames(200);
                K.Near(c.edge, Angle(gun), 0.01F, what);
                gun.StopTurning();
                Assert.AreEqual(0, gun.TurnState, what + ": stopped");
                BehaviourProbe.RunFrames(5);
                K.Near(c.edge, Angle(gun), 0.01F, what + ": stays");
            }
            // 100 degrees a second from the rest direction: not yet at the edge after 0.85 s,
            // there after 0.95 s.
            gun.turret.localRotation = Quaternion.identity;
            gun.turnRange = 180;
            gun.StartTurning(true);
            BehaviourProbe.RunFrames(84);
            K.Near(85, Angle(gun), 1.01F, "after 0.85 s");
            BehaviourProbe.RunFrames(10);
            K.Near(90, Angle(gun), 0.01F, "after 0.95 s");
            gun.StopTurning();
            // Turning not allowed: the routine holds the gun still.
            gun.turret.localRotation = Quaternion.identity;
            gun.canTurn = false;
            gun.StartTurning(true);
            BehaviourProbe.RunFrames(20);
            K.Near(0, Angle(gun), 0.01F, "turning not allowed");
            gun.StopTurning();
        }
        finally
        {
            K.End();
        }
    }

    public static void TheRecoilReturnsTheBodyExactlyAndShotsDuringItStartNoOther()
    {
        K.Begin("GunRecoil");
        try
        {
            Gun gun = K.SeatGun(0, 100000, 10);
            gun.recoilCurve = AnimationCurve.MakeLinear(0, -8, 1, 0);
            gun.BaseInterval = 0.03F;
            Transform body = gun.body.transform;
            body.localRotation = Quaternion.AngleAxis(30, new Vector3(0, 0, 1));
            Vector3 rest = body.localPosition;
            gun.PressTrigger();
            BehaviourProbe.RunFrames(3);
            Assert.IsTrue(gun.Recoiling, "recoiling");
            Assert.IsTrue((body.localPosition - rest).sqrMagnitude > 1, "the body moved back");
            BehaviourProbe.RunFrames(25);
            gun.ReleaseTrigger();
            Assert.IsTrue(K.Shots.Count >= 5, "shots within the recoils: " + K.Shots.Count);
            BehaviourProbe.RunFrames(20);
            Assert.IsFalse(gun.Recoiling, "over");
            Assert.AreEqual(rest.x + " " + rest.y + " " + rest.z,
                            body.localPosition.x + " " + body.localPosition.y + " " + body.localPosition.z, "exactly at rest");
        }
        finally
        {
            K.End();
        }
    }
}
