using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;
using M = TestFishGameManager;

// A cabinet driver that records each payout item it is asked for, as "A:seat" (hopper) or
// "B:seat" (dispenser), and answers only when the test reports the item paid.
public class PayoutRecorder : LampRecorder
{
    public readonly List<string> issued = new List<string>();
    /// Reports each item paid from inside the call that issues it, as a cabinet may.
    public bool answerAtOnce;

    public override void StartPayoutA(int count, int player)
    {
        issued.Add("A:" + player + (count == 1 ? "" : "x" + count));
        if (answerAtOnce)
            PaidA(player);
    }

    public override void StartPayoutB(int count, int player)
    {
        issued.Add("B:" + player + (count == 1 ? "" : "x" + count));
        if (answerAtOnce)
            PaidB(player);
    }

    public void PaidA(int seat) { if (PayoutADoneHandler != null) PayoutADoneHandler(seat); }
    public void PaidB(int seat) { if (PayoutBDoneHandler != null) PayoutBDoneHandler(seat); }

    public string Issued()
    {
        string all = string.Join(" ", issued.ToArray());
        issued.Clear();
        return all;
    }
}

// The seat's cabinet money on the driven clock (100 frames a second) through a recording driver
// that answers late or never: the coin-in and payout keys' taps and holds, coin-out whose counters
// follow the debit, coin and ticket payouts item by item with the reserved unit, the time-outs,
// reports for another seat or after a time-out, a seat destroyed mid-payout and the second-value
// payout's retry. Money operations are on disk before the next frame.
public static class TestPlayerPayout
{
    const int Fps = 100;

    class Scene
    {
        public FishGameManager manager;
        public GameDataStore store;
        public Player player;
        public PayoutRecorder cabinet;
        public GameObject[] displays;
    }

    // One seat (index 1, cabinet seat 5) with four display prefabs, coin ratio 100.
    static void Run(string caseName, Action<Scene> body)
    {
        M.Run(() => {
            var scene = new Scene();
            scene.manager = M.NewManager("Payout" + caseName, 7, false);
            scene.store = scene.manager.GetDataStore();
            scene.cabinet = (PayoutRecorder)M.Made(new GameObject("Cabinet")).AddComponentOfType(typeof(PayoutRecorder));
            scene.manager.Cabinet = scene.cabinet;
            scene.player = M.SetUpWithSeats(scene.manager, 1, 5)[0];
            scene.displays = new GameObject[4];
            string[] names = { "CoinPayout", "TicketPayout", "CoinFault", "TicketFault" };
            for (int i = 0; i < 4; ++i)
                scene.displays[i] = M.Made(new GameObject(names[i]));
            scene.player.payOutPrefabs = scene.displays;
            scene.store.CoinRatio.SetNow(100);
            body(scene);
        });
    }

    // The names of the displays under the seat, in child order.
    static string Shown(Player player)
    {
        var names = new List<string>();
        Transform t = player.transform;
        for (int i = 0; i < t.childCount; ++i)
            names.Add(t.GetChild(i).gameObject.name.Replace("(Clone)", ""));
        return string.Join(" ", names.ToArray());
    }

    static void Key(Player player, int key, bool down)
    {
        player.OnInputKey(key, down);
    }

    public static void CoinInAndPayoutKeysTapForTenUnitsAndHoldForOneSecond()
    {
        Run("Keys", s => {
            GameDataStore store = s.store;
            // key, frames held, coins before, coins after, key-in units, key-out units
            var cases = new[] {
                new { key = 6, held = 10, before = 0, after = 1000, keyIn = 10, keyOut = 0, what = "a tap of coin-in credits 10 units" },
                new { key = 6, held = 150, before = 0, after = 10000, keyIn = 100, keyOut = 0,
                      what = "a hold of coin-in credits 100 units once, the release nothing more" },
                new { key = 7, held = 10, before = 2550, after = 1550, keyIn = 0, keyOut = 10, what = "a tap of payout gives 10 units" },
                new { key = 7, held = 10, before = 950, after = 950, keyIn = 0, keyOut = 0, what = "a tap below 10 units pays nothing" },
                new { key = 7, held = 150, before = 2550, after = 50, keyIn = 0, keyOut = 25, what = "a hold gives every whole unit" },
            };
            foreach (var c in cases)
            {
                store.Coins[1].SetNow(c.before);
                long keyIn = store.KeyInTotal.Value, keyOut = store.KeyOutTotal.Value, netIn = store.NetIn.Value;
                Key(s.player, c.key, true);
                BehaviourProbe.RunFrames(c.held);
                Key(s.player, c.key, false);
                Assert.AreEqual(c.after, store.Coins[1].Value, c.what);
                Assert.AreEqual(keyIn + c.keyIn, store.KeyInTotal.Value, c.what + ": units in");
                Assert.AreEqual(keyOut + c.keyOut, store.KeyOutTotal.Value, c.what + ": units out");
                Assert.AreEqual(netIn + c.keyIn - c.keyOut, store.NetIn.Value, c.what + ": unit balance");
                // Committed with a full sync in the operation's frame: on disk before any frame ends.
                Assert.AreEqual(Kit.Scrambled(c.after), Kit.Stored(GameDesignData.DataStore.Keys.coins + "1"), c.what + ": coins on disk");
                Assert.AreEqual(store.NetIn.Value.ToString(), Kit.Stored(GameDesignData.DataStore.Keys.netInWide), c.what + ": balance on disk");
                BehaviourProbe.RunFrames(150);
                Assert.AreEqual(c.after, store.Coins[1].Value, c.what + ": nothing more after the release");
            }
        });
    }

    public static void AKeyInThatWouldReachTheLimitOrWrapIsRefused()
    {
        Run("KeyInCap", s => {
            // ratio, coins, hundred: each credit would reach 10,000,000 or wrap in 32 bits.
            var cases = new[] {
                new { ratio = 1000, coins = 9900000, hundred = true },
                new { ratio = 50000000, coins = 0, hundred = true },
                new { ratio = int.MaxValue, coins = 0, hundred = false },
            };
            foreach (var c in cases)
            {
                s.store.CoinRatio.SetNow(c.ratio);
                s.store.Coins[1].SetNow(c.coins);
                long keyIn = s.store.KeyInTotal.Value;
                Assert.IsFalse(s.player.InsertCoins(c.hundred), "ratio " + c.ratio + ": refused");
                Assert.AreEqual(c.coins, s.store.Coins[1].Value, "ratio " + c.ratio + ": coins unchanged");
                Assert.AreEqual(keyIn, s.store.KeyInTotal.Value, "ratio " + c.ratio + ": nothing counted");
            }
        });
    }

    public static void ACoinPayoutPaysOneReportedItemAtATimeAndKeepsTheRemainder()
    {
        Run("Coins", s => {
            s.store.Mode.SetNow(GameMode.Mode0);
            s.store.Coins[1].SetNow(250);
            long netIn = s.store.NetIn.Value;
            s.player.StartPayOut();
            Assert.AreEqual("A:5", s.cabinet.Issued(), "one coin asked of the hopper for the seat's cabinet number");
            Assert.AreEqual("CoinPayout", Shown(s.player), "the coin payout display beside the seat");
            Assert.AreEqual(Player.PayOutOffset, s.player.payOutDisplay.transform.localPosition, "at the payout offset");
            Assert.IsFalse(s.player.ChangeCoins(-200), "a shot cannot spend the reserved unit");
            Assert.IsTrue(s.player.ChangeCoins(-150) && s.player.ChangeCoins(150), "what is above the unit can be spent");
            s.player.StartPayOut();
            Assert.AreEqual("", s.cabinet.Issued(), "a second start while one item is out does nothing");
            BehaviourProbe.RunFrames(50);
            s.cabinet.PaidA(5);
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(150, s.store.Coins[1].Value, "the paid coin is debited");
            Assert.AreEqual("1", Kit.Stored(GameDesignData.DataStore.Keys.coinsPaidOut), "its count on disk");
            Assert.AreEqual("A:5", s.cabinet.Issued(), "the next coin follows");
            s.cabinet.PaidA(5);
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(50, s.store.Coins[1].Value, "2.5 units pay two coins; half a unit stays");
            Assert.AreEqual("", s.cabinet.Issued(), "no third coin");
            Assert.AreEqual("", Shown(s.player), "the display goes with the last coin");
            Assert.AreEqual(2L, s.store.CoinsPaidOut.Value, "coins paid out");
            Assert.AreEqual(netIn - 2, s.store.NetIn.Value, "one unit of balance per coin");
            Assert.AreEqual(0u, s.player.minimumCoins, "nothing reserved");
            Assert.IsFalse(s.player.payOutBusy, "not busy");
            Assert.IsTrue(s.cabinet.PayoutADoneHandler == null, "the seat left the report");
        });
    }

    public static void TicketsLowerTheBalanceByTheRatesUnitsEveryRatesTickets()
    {
        Run("Tickets", s => {
            s.store.Mode.SetNow(GameMode.Mode1);
            s.store.TicketRateUnits.SetNow(1);
            s.store.TicketRateTickets.SetNow(4);
            Assert.AreEqual(25L, s.player.PayOutUnitValue(), "one ticket is worth 25 coins at ratio 100");
            s.store.Coins[1].SetNow(25 * 9);
            long netIn = s.store.NetIn.Value;
            s.player.StartPayOut();
            Assert.AreEqual("TicketPayout", Shown(s.player), "the ticket display");
            var seen = new List<string>();
            for (int i = 0; i < 9; ++i)
            {
                Assert.AreEqual("B:5", s.cabinet.Issued(), "ticket " + (i + 1) + " asked of the dispenser");
                s.cabinet.PaidB(5);
                BehaviourProbe.RunFrames(1);
                seen.Add((netIn - s.store.NetIn.Value) + "/" + s.store.TicketRemainder.Value);
            }
            Assert.AreEqual("0/1 0/2 0/3 1/0 1/1 1/2 1/3 2/0 2/1", string.Join(" ", seen.ToArray()),
                            "balance drop and remainder after each ticket");
            Assert.AreEqual(9L, s.store.TicketsPaidOut.Value, "tickets paid out");
            Assert.AreEqual(0, s.store.Coins[1].Value, "nine tickets of 25 coins");
        });
    }

    public static void ARemainderOfSeveralGroupsIsBookedWhole()
    {
        Run("TicketGroups", s => {
            s.store.Mode.SetNow(GameMode.Mode1);
            s.store.TicketRateUnits.SetNow(1);
            s.store.TicketRateTickets.SetNow(2);
            s.store.TicketRemainder.SetNow(5);
            s.store.Coins[1].SetNow(50);
            long netIn = s.store.NetIn.Value;
            s.player.StartPayOut();
            s.cabinet.PaidB(5);
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(netIn - 3, s.store.NetIn.Value, "six tickets book three units");
            Assert.AreEqual(0L, s.store.TicketRemainder.Value, "and leave none");
        });
    }

    public static void ARateWorthLessThanACoinPaysNothing()
    {
        Run("SmallRate", s => {
            s.store.Mode.SetNow(GameMode.Mode1);
            s.store.CoinRatio.SetNow(1);
            s.store.TicketRateUnits.SetNow(1);
            s.store.TicketRateTickets.SetNow(3);
            s.store.Coins[1].SetNow(10);
            s.player.StartPayOut();
            BehaviourProbe.RunFrames(2);
            Assert.AreEqual("", s.cabinet.Issued(), "a unit of 0 coins would pay tickets for nothing");
            Assert.IsFalse(s.player.payOutBusy, "not busy");
        });
    }

    public static void AnItemReportedFromInsideItsIssuingCallIsDebitedAndCounted()
    {
        Run("AtOnce", s => {
            s.cabinet.answerAtOnce = true;
            s.store.TicketRateUnits.SetNow(1);
            s.store.TicketRateTickets.SetNow(4);
            // mode, value before and after (coins or second value), items, counter of the items
            var cases = new[] {
                new { mode = GameMode.Mode0, before = 250, after = 50, items = "A:5 A:5", second = false },
                new { mode = GameMode.Mode1, before = 60, after = 10, items = "B:5 B:5", second = false },
                new { mode = GameMode.Mode2, before = 250, after = 50, items = "A:5 A:5", second = true },
                new { mode = GameMode.Mode3, before = 60, after = 10, items = "B:5 B:5", second = true },
            };
            foreach (var c in cases)
            {
                string what = "mode " + (int)c.mode;
                s.store.Mode.SetNow(c.mode);
                long coinsPaid = s.store.CoinsPaidOut.Value, ticketsPaid = s.store.TicketsPaidOut.Value;
                if (c.second)
                {
                    s.store.SecondCounter[1].SetNow(c.before);
                    StartSecondValuePayoutThroughAWin(s.player);
                }
                else
                {
                    s.store.Coins[1].SetNow(c.before);
                    s.player.StartPayOut();
                }
                BehaviourProbe.RunFrames(2);
                Assert.AreEqual(c.items, s.cabinet.Issued(), what + ": each item issued once");
                Assert.AreEqual(c.after, c.second ? s.store.SecondCounter[1].Value : s.store.Coins[1].Value, what + ": each debited");
                bool tickets = c.mode == GameMode.Mode1 || c.mode == GameMode.Mode3;
                Assert.AreEqual(tickets ? 2L : 0L, s.store.TicketsPaidOut.Value - ticketsPaid, what + ": tickets counted");
                Assert.AreEqual(tickets ? 0L : 2L, s.store.CoinsPaidOut.Value - coinsPaid, what + ": coins counted");
                Assert.IsFalse(s.player.payOutBusy, what + ": not busy");
            }
        });
    }

    public static void AnUnansweredCoinShowsTheFaultAndALateReportDebitsNothing()
    {
        Run("TimeOut", s => {
            s.store.Mode.SetNow(GameMode.Mode0);
            s.store.Coins[1].SetNow(300);
            s.player.StartPayOut();
            s.cabinet.Issued();
            BehaviourProbe.RunFrames(995);
            Assert.IsTrue(s.player.payOutBusy, "still waiting before 10 s");
            Assert.AreEqual("CoinPayout", Shown(s.player), "the payout display meanwhile");
            BehaviourProbe.RunFrames(10);
            Assert.IsFalse(s.player.payOutBusy, "given up after 10 s");
            Assert.AreEqual(0u, s.player.minimumCoins, "the unit is free again");
            Assert.AreEqual("CoinFault", Shown(s.player), "the fault display in its place");
            List<string> lines = LogCapture.During(() => { s.cabinet.PaidA(5); BehaviourProbe.RunFrames(1); });
            Assert.AreEqual(300, s.store.Coins[1].Value, "a report after the time-out debits nothing");
            Assert.AreEqual(1, lines.FindAll(l => l.Contains("after the payout had timed out")).Count, "and is told once");
            Assert.IsTrue(s.cabinet.PayoutADoneHandler == null, "then the wait leaves");
            BehaviourProbe.RunFrames(500);
            Assert.AreEqual("", Shown(s.player), "the fault shows 5 s");
            Assert.AreEqual("", s.cabinet.Issued(), "no retry");
        });
    }

    public static void AnotherSeatsReportIsToldAndDebitsNothing()
    {
        Run("OtherSeat", s => {
            s.store.Mode.SetNow(GameMode.Mode0);
            s.store.Coins[1].SetNow(300);
            s.player.StartPayOut();
            List<string> lines = LogCapture.During(() => { s.cabinet.PaidA(6); BehaviourProbe.RunFrames(1); });
            Assert.AreEqual(300, s.store.Coins[1].Value, "seat 5's coins stay");
            Assert.IsTrue(s.player.payOutBusy, "still waiting for its own item");
            Assert.AreEqual(1, lines.FindAll(l => l.Contains("seat 6, which waits for none")).Count, "told once");
        });
    }

    public static void ASeatDestroyedMidPayoutLeavesTheReport()
    {
        Run("Destroyed", s => {
            s.store.Mode.SetNow(GameMode.Mode0);
            s.store.Coins[1].SetNow(300);
            s.player.StartPayOut();
            Assert.IsTrue(s.cabinet.PayoutADoneHandler != null, "the wait is joined");
            VortaEngine.Object.DestroyImmediateNoFlag(s.player.gameObject);
            Assert.IsTrue(s.cabinet.PayoutADoneHandler == null, "the destroyed seat's wait is gone");
            s.cabinet.PaidA(5);
            Assert.AreEqual(300, s.store.Coins[1].Value, "nothing debited");
        });
    }

    public static void CoinOutCountsOnlyWhatTheSeatAccepted()
    {
        Run("CoinOut", s => {
            s.store.Mode.SetNow(GameMode.Mode0);
            s.store.Coins[1].SetNow(1050);
            s.player.StartPayOut();
            long keyOut = s.store.KeyOutTotal.Value;
            Assert.IsFalse(s.player.PayOut(false), "10 units out would spend the reserved unit");
            Assert.AreEqual(1050, s.store.Coins[1].Value, "coins unchanged");
            Assert.AreEqual(keyOut, s.store.KeyOutTotal.Value, "units out unchanged");
        });
    }

    public static void ASecondValuePayoutRetriesAfterATimeOutWithOneFaultShown()
    {
        Run("Second", s => {
            s.store.Mode.SetNow(GameMode.Mode2);
            var told = new List<int>();
            FishGameManager.PlayerValueHandler listener = (p, v) => told.Add(v);
            FishGameManager.SecondValueChanged += listener;
            try
            {
                s.store.SecondCounter[1].SetNow(250);
                StartSecondValuePayoutThroughAWin(s.player);
                Assert.AreEqual("A:5", s.cabinet.Issued(), "modes 2 pays the second value from the hopper");
                Assert.AreEqual("", Shown(s.player), "no display at the start");
                for (int round = 0; round < 2; ++round)
                {
                    BehaviourProbe.RunFrames(1005);
                    Assert.AreEqual("CoinFault", Shown(s.player), "one fault display after time-out " + (round + 1));
                    Assert.AreEqual("", s.cabinet.Issued(), "no retry before 30 s");
                    BehaviourProbe.RunFrames(3000);
                    Assert.AreEqual("A:5", s.cabinet.Issued(), "retried after 30 s");
                }
                s.cabinet.PaidA(5);
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual(150, s.store.SecondCounter[1].Value, "one unit paid");
                Assert.AreEqual("", Shown(s.player), "the fault goes with a completed item");
                Assert.AreEqual("A:5", s.cabinet.Issued(), "the next unit");
                s.cabinet.PaidA(5);
                BehaviourProbe.RunFrames(1);
                Assert.AreEqual(50, s.store.SecondCounter[1].Value, "half a unit stays");
                Assert.AreEqual("", s.cabinet.Issued(), "nothing more");
                Assert.AreEqual("250 150 50", string.Join(" ", told.ConvertAll(v => v.ToString()).ToArray()),
                                "told at the win and after each item");
                Assert.AreEqual(Kit.Scrambled(50), Kit.Stored(GameDesignData.DataStore.Keys.secondCounter + "1"), "on disk");
            }
            finally
            {
                FishGameManager.SecondValueChanged -= listener;
            }
        });
    }

    public static void AnItemPaidAfterTheSecondValueFellIsCountedAndTheValueKept()
    {
        Run("SecondFell", s => {
            s.store.Mode.SetNow(GameMode.Mode2);
            s.store.SecondCounter[1].SetNow(250);
            long netIn = s.store.NetIn.Value;
            StartSecondValuePayoutThroughAWin(s.player);
            Assert.AreEqual("A:5", s.cabinet.Issued(), "one coin out");
            s.store.SecondCounter[1].SetNow(50);
            List<string> lines = LogCapture.During(() => { s.cabinet.PaidA(5); BehaviourProbe.RunFrames(1); });
            Assert.AreEqual(1, lines.FindAll(l => l.Contains("fell to 50 meanwhile")).Count, "told");
            Assert.AreEqual(50, s.store.SecondCounter[1].Value, "the value left as it is");
            Assert.AreEqual("1", Kit.Stored(GameDesignData.DataStore.Keys.coinsPaidOut), "the coin that left counted on disk");
            Assert.AreEqual((netIn - 1).ToString(), Kit.Stored(GameDesignData.DataStore.Keys.netInWide), "with its unit");
            Assert.IsFalse(s.player.payOutBusy, "the payout ends");
            Assert.AreEqual("", s.cabinet.Issued(), "nothing more");
        });
    }

    // A win in mode 2 changes the second value by 0 here, which starts its payout as a win does.
    static void StartSecondValuePayoutThroughAWin(Player player)
    {
        Assert.IsTrue(player.ChangeSecondValue(0), "a change of 0 is accepted");
    }
}
