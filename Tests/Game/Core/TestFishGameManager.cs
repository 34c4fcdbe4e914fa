using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;

// The game manager on the driven clock: the layouts' fields, area and seat counts, the one-time
// set-up, the cabinet's keys and coin-ins through the inert driver's handlers (an unmapped
// position credits no seat), the accounts panel, the keyboard's P and its developer back door,
// the events and handlers a destroyed manager leaves, and a missing cabinet told once.
public static class TestFishGameManager
{
    const int Fps = 100;
    static readonly List<GameObject> s_Made = new List<GameObject>();

    internal static GameObject Made(GameObject made)
    {
        s_Made.Add(made);
        return made;
    }

    // A manager (with its store, and the inert driver when asked) woken on the stored layout.
    internal static FishGameManager NewManager(string caseName, int layout, bool withCabinet)
    {
        Kit.Begin(caseName);
        BehaviourProbe.ResetFrames();
        Time.captureFramerate = Fps;
        GameObject holder = Made(new GameObject("Manager"));
        holder.SetActive(false);
        holder.AddComponentOfType(typeof(GameDataStore));
        if (withCabinet)
            holder.AddComponentOfType(typeof(DaskUsbHid_DazuRido));
        var manager = (FishGameManager)holder.AddComponentOfType(typeof(FishGameManager));
        manager.GetDataStore().Layout.SetNow((CabinetLayout)layout);
        holder.SetActive(true);
        return manager;
    }

    // Sets the manager up without seat spawners, then seats a bare player at each (seat,
    // position) pair.
    internal static Player[] SetUpWithSeats(FishGameManager manager, params int[] seatAndPosition)
    {
        manager.SeatRoots = new[] { Made(new GameObject("Seats")) };
        BehaviourProbe.RunFrames(1);
        manager.SetupOnce();
        var players = new List<Player>();
        for (int i = 0; i + 1 < seatAndPosition.Length; i += 2)
        {
            GameObject seat = Made(new GameObject("Seat" + seatAndPosition[i]));
            var player = (Player)seat.AddComponentOfType(typeof(Player));
            player.seatIndex = seatAndPosition[i];
            player.cabinetSeat = seatAndPosition[i + 1];
            manager.Players[player.seatIndex] = player;
            manager.PositionToSeat[player.cabinetSeat] = player.seatIndex;
            players.Add(player);
        }
        return players.ToArray();
    }

    static readonly int s_PlayerCount = GameConstants.PlayerCount;

    internal static void End()
    {
        foreach (GameObject made in s_Made)
            if (made != null)
                VortaEngine.Object.DestroyImmediateNoFlag(made);
        s_Made.Clear();
        FishGameManager.Frozen = false;
        GameConstants.PlayerCount = s_PlayerCount;
        GameDesignData.devSettings = false;
        Time.captureFramerate = 0;
        Kit.End();
    }

    // Runs a case and always ends it (the objects it made, the clock, the store).
    internal static void Run(Action body)
    {
        try
        {
            body();
        }
        finally
        {
            End();
        }
    }

    // Records every seat key as "seat:key:down".
    sealed class KeyRecorder : IDisposable
    {
        public readonly List<string> keys = new List<string>();
        readonly FishGameManager.SeatKeyHandler handler;

        public KeyRecorder()
        {
            handler = (seat, key, down) => keys.Add(seat + ":" + key + ":" + (down ? "down" : "up"));
            FishGameManager.SeatKey += handler;
        }

        public string Take()
        {
            string all = string.Join(",", keys.ToArray());
            keys.Clear();
            return all;
        }

        public void Dispose()
        {
            FishGameManager.SeatKey -= handler;
        }
    }

    public static void LayoutsGiveTheFieldsTheAreaAndTheSeatCount()
    {
        var cases = new[] {
            new { layout = 7, fields = 1, listed = true, atLeast17 = false },   // the store's default
            new { layout = 8, fields = 2, listed = false, atLeast17 = false },
            new { layout = 0, fields = 1, listed = true, atLeast17 = false },
            new { layout = 9, fields = 2, listed = true, atLeast17 = false },
            new { layout = 16, fields = 2, listed = false, atLeast17 = false },
            new { layout = 17, fields = 2, listed = false, atLeast17 = true },
            new { layout = 28, fields = 2, listed = true, atLeast17 = true },
            new { layout = 29, fields = 2, listed = false, atLeast17 = true },
            new { layout = 31, fields = 2, listed = false, atLeast17 = true },
        };
        foreach (var c in cases)
        {
            Run(() => {
                FishGameManager manager = NewManager("ManagerLayout" + c.layout, c.layout, false);
                string what = "layout " + c.layout;
                Assert.AreEqual(c.fields, manager.FieldCount, what + ": fields");
                Assert.AreEqual(c.fields == 2, FishGameManager.IsTwoFieldLayout(), what + ": two fields");
                Assert.AreEqual(c.listed, FishGameManager.IsListedLayout(), what + ": listed");
                Assert.AreEqual(c.atLeast17, FishGameManager.IsLayoutAtLeast17(), what + ": at least 17");
                Rect r = GameConstants.ScreenRect;
                Rect area = manager.FishArea;
                Assert.AreEqual(r.x - r.width * 0.5F * (c.fields - 1), area.x, what + ": area x");
                Assert.AreEqual(r.width * c.fields, area.width, what + ": area width");
                Assert.AreEqual(r.y, area.y, what + ": area y");
                Assert.AreEqual(r.height, area.height, what + ": area height");
                Assert.AreEqual(c.fields, manager.FieldActive.Length, what + ": one active flag a field");
                Assert.AreEqual(GameConstants.PlayerCountByLayout[c.layout], GameConstants.PlayerCount, what + ": seats");
                Assert.AreEqual(0, FishGameManager.GameState, what + ": state after waking");
            });
        }
    }

    public static void SetupOnceRunsOnceOpensTheKeysAndSetsTheCut()
    {
        Run(() => {
            FishGameManager manager = NewManager("ManagerSetup", 7, true);
            GameDataStore store = manager.GetDataStore();
            store.Difficulty.SetNow(DifficultyLevel.Level3);
            store.Arena.SetNow(ArenaType.Arena2);
            int setups = 0;
            FishGameManager.NoArgumentHandler counter = () => ++setups;
            FishGameManager.SetupDone += counter;
            float cutBefore = KillDecision.Cut;
            float factorBefore = KillDecision.HighOddsFactor;
            try
            {
                BehaviourProbe.RunFrames(1);
                Assert.IsTrue(manager.PlayerKeysLocked && manager.OperatorKeysLocked, "the keys are locked after Start");
                manager.SeatRoots = new[] { Made(new GameObject("Seats")) };
                manager.SetupOnce();
                Player[] players = manager.Players;
                Assert.AreEqual(1, FishGameManager.GameState, "playing");
                Assert.AreEqual(4, players.Length, "layout 7 seats four");
                Assert.IsFalse(manager.PlayerKeysLocked || manager.OperatorKeysLocked, "the keys are open");
                Assert.AreEqual(1, setups, "the set-up is told");
                Assert.AreEqual(KillDecision.CutTable[3] * KillDecision.CutFactor, KillDecision.Cut, "the cut of difficulty 3");
                Assert.AreEqual(KillDecision.HighOddsFactors[2], KillDecision.HighOddsFactor, "the factor of arena 2");
                Transform parent = manager.transform.Find(GameDesignData.Manager.playersParentName);
                Assert.IsTrue(parent != null, "the players' parent hangs under the manager");

                manager.SetupOnce();
                Assert.IsTrue(players == manager.Players, "a second set-up builds no players");
                Assert.AreEqual(1, setups, "and tells nothing");
                Assert.AreEqual(1, manager.transform.childCount, "nor makes a second parent");
            }
            finally
            {
                FishGameManager.SetupDone -= counter;
                KillDecision.Cut = cutBefore;
                KillDecision.HighOddsFactor = factorBefore;
            }
        });
    }

    public static void TheStartupRoutineSetsUpAFrameLater()
    {
        Run(() => {
            FishGameManager manager = NewManager("ManagerStartup", 7, true);
            manager.RunStartupRoutine = true;
            manager.SeatRoots = new[] { Made(new GameObject("Seats")) };
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(0, FishGameManager.GameState, "not set up in the first frame");
            BehaviourProbe.RunFrames(2);
            Assert.AreEqual(1, FishGameManager.GameState, "set up a frame later");
            Assert.IsFalse(manager.PlayerKeysLocked, "keys open");
        });
    }

    static DaskUsbHid_DazuRido Driver(FishGameManager manager)
    {
        return (DaskUsbHid_DazuRido)manager.GetComponent(typeof(DaskUsbHid_DazuRido));
    }

    public static void CabinetKeysBecomeSeatKeysByTheTable()
    {
        Run(() => {
            FishGameManager manager = NewManager("ManagerCabinetKeys", 7, true);
            DaskUsbHid_DazuRido driver = Driver(manager);
            Assert.IsTrue(manager.Cabinet != null && !manager.NotJoined, "the driver on the manager's object is joined");
            using (var recorder = new KeyRecorder())
            {
                driver.KeyHandler(3, DaskCtrlIO_Key.Key4, true);
                driver.KeyHandler(FishGameManager.OperatorPosition, DaskCtrlIO_Key.Key0, true);
                Assert.AreEqual("", recorder.Take(), "before the set-up both key locks hold");
                SetUpWithSeats(manager, 0, 5, 2, 3);
                var cases = new[] {
                    new { position = 3, key = 0, down = true, expected = "2:0:down" },
                    new { position = 3, key = 4, down = true, expected = "2:5:down" },
                    new { position = 3, key = 5, down = false, expected = "2:4:up" },
                    new { position = 5, key = 6, down = true, expected = "0:7:down" },
                    new { position = 5, key = 7, down = true, expected = "0:6:down" },
                    new { position = 5, key = 9, down = true, expected = "0:8:down" },
                    new { position = 5, key = 8, down = true, expected = "" },     // cabinet key 8 raises nothing
                    new { position = 21, key = 6, down = true, expected = "0:15:down" },
                    new { position = 21, key = 0, down = false, expected = "0:9:up" },
                    new { position = 21, key = 7, down = true, expected = "" },    // past the operator keys
                    new { position = 4, key = 0, down = true, expected = "" },     // no seat sits there
                    new { position = 40, key = 0, down = true, expected = "" },    // outside the map
                };
                foreach (var c in cases)
                {
                    List<string> lines = LogCapture.During(() => driver.KeyHandler(c.position, (DaskCtrlIO_Key)c.key, c.down));
                    string what = "position " + c.position + ", key " + c.key;
                    Assert.AreEqual(c.expected, recorder.Take(), what);
                    bool unmapped = c.position == 4 || c.position == 40;
                    Assert.AreEqual(unmapped, string.Join("\n", lines.ToArray()).Contains("position " + c.position),
                                    what + ": an unmapped position is logged with its number");
                }
            }
        });
    }

    public static void ACoinInCreditsItsSeatAtOnceAndAnUnmappedOneNoSeat()
    {
        Run(() => {
            FishGameManager manager = NewManager("ManagerCoinIn", 7, true);
            GameDataStore store = manager.GetDataStore();
            store.CoinRatio.SetNow(10);
            Player[] players = SetUpWithSeats(manager, 1, 0, 3, 2);
            BehaviourProbe.RunFrames(1);
            long coinInBefore = store.CoinInTotal.Value, netInBefore = store.NetIn.Value;
            Driver(manager).CoinInHandler(3, 2);
            // Written at once: another process reads it before any frame ends.
            Assert.AreEqual(30, store.Coins[3].Value, "seat 3 got three coins at ratio 10");
            Assert.AreEqual(Kit.Scrambled(30), Kit.Stored(GameDesignData.DataStore.Keys.coins + "3"), "the seat's coins are on disk");
            Assert.AreEqual((coinInBefore + 3).ToString(), Kit.Stored(GameDesignData.DataStore.Keys.coinInTotalWide), "the coin-in total is on disk");
            Assert.AreEqual(netInBefore + 3, store.NetIn.Value, "the net-in total counts the coins");
            Assert.AreEqual(store.NetIn.Value + store.ExtraIn.Value, store.TotalIn.Value, "the overall total follows");

            int before1 = store.Coins[1].Value;
            List<string> lines = LogCapture.During(() => Driver(manager).CoinInHandler(2, 7));
            Assert.Contains("position 7", string.Join("\n", lines.ToArray()), "the unmapped position is logged");
            Assert.Contains("2 coins", string.Join("\n", lines.ToArray()), "with its count");
            Assert.AreEqual(30, store.Coins[3].Value, "no seat is credited");
            Assert.AreEqual(before1, store.Coins[1].Value, "not even seat 0's neighbour");
            Assert.AreEqual(0, store.Coins[0].Value, "nor seat 0");
            Assert.AreEqual(coinInBefore + 5, store.CoinInTotal.Value, "the totals still count the coins");
            Assert.AreEqual(players.Length, 2, "two seats");
        });
    }

    public static void OperatorKeyZeroOpensAndClosesTheAccountsPanelOnEveryField()
    {
        foreach (int layout in new[] { 7, 8 })
        {
            Run(() => {
                FishGameManager manager = NewManager("ManagerAccounts" + layout, layout, true);
                GameObject prefab = Made(new GameObject("AccountsPrefab"));
                manager.AccountsPanelPrefab = prefab;
                SetUpWithSeats(manager, 0, 0);
                DaskUsbHid_DazuRido driver = Driver(manager);
                driver.KeyHandler(FishGameManager.OperatorPosition, DaskCtrlIO_Key.Key0, true);
                GameObject panel = manager.AccountsPanel;
                Assert.IsTrue(panel != null, "layout " + layout + ": the first press opens the panel");
                Made(panel);
                Rect area = manager.FishArea;
                float depth = GameDesignData.Manager.accountsPanelDepth;
                Assert.IsTrue(panel.transform.position == new Vector3(area.x, area.y + area.height, depth),
                              "layout " + layout + ": at the area's top left, was " + panel.transform.position);
                Assert.AreEqual(manager.FieldCount - 1, panel.transform.childCount, "layout " + layout + ": a copy for each further field");
                if (manager.FieldCount == 2)
                    Assert.IsTrue(panel.transform.GetChild(0).position ==
                                  new Vector3(area.x + GameConstants.ScreenRect.width, area.y + area.height, depth),
                                  "the copy is one field width to the right");
                driver.KeyHandler(FishGameManager.OperatorPosition, DaskCtrlIO_Key.Key0, false);
                Assert.IsTrue(manager.AccountsPanel == panel, "the key's release changes nothing");
                driver.KeyHandler(FishGameManager.OperatorPosition, DaskCtrlIO_Key.Key0, true);
                Assert.IsTrue(manager.AccountsPanel == null, "layout " + layout + ": the second press closes it");
                BehaviourProbe.RunFrames(1);
                Assert.IsTrue(panel == null, "and destroys it");
            });
        }
    }

    public static void PTogglesEveryTriggerAndTheBackDoorNeedsTheDevFlag()
    {
        Run(() => {
            FishGameManager manager = NewManager("ManagerKeyboard", 7, true);
            SetUpWithSeats(manager, 0, 0, 1, 1, 2, 2, 3, 3);
            InputProbe.Install();
            try
            {
                using (var recorder = new KeyRecorder())
                {
                    Keys("+P . -P . +P . -P .");
                    Assert.AreEqual("0:4:down,1:4:down,2:4:down,3:4:down,0:4:up,1:4:up,2:4:up,3:4:up", recorder.Take(),
                                    "P sends key 4 down, then up, to every seat");
                    Keys("+J . -J . +O . -O +LeftShift +K . -K . -LeftShift .");
                    Assert.AreEqual("0:4:down,0:4:up,0:5:down,1:5:down,2:5:down,3:5:down,0:5:up,1:5:up,2:5:up,3:5:up", recorder.Take(),
                                    "J on the keyboard's seat; O moves to the next; Shift+K to every seat, down and up");
                    Assert.AreEqual(1, manager.KeyboardSeat, "O moved the keyboard's seat");
                }

                GameDataStore store = manager.GetDataStore();
                foreach (bool dev in new[] { false, true })
                {
                    GameDesignData.devSettings = dev;
                    int before = store.Coins[2].Value;
                    List<string> lines = LogCapture.During(() => Keys("+LeftControl +LeftShift +Equals . -Equals -LeftShift -LeftControl ."));
                    if (!dev)
                    {
                        Assert.AreEqual(before, store.Coins[2].Value, "without the dev flag the back door credits nothing");
                        Assert.Contains("developer settings", string.Join("\n", lines.ToArray()), "and says why");
                    }
                    else
                    {
                        Assert.IsTrue(store.Coins[2].Value > before, "with the dev flag every seat gets its key-ins");
                    }
                }
            }
            finally
            {
                InputProbe.Uninstall();
            }
        });
    }

    // Plays a key script: "+Name" presses a key, "-Name" releases it, "." runs a frame.
    static void Keys(string script)
    {
        foreach (string step in script.Split(' '))
        {
            if (step == ".")
                BehaviourProbe.RunFrames(1);
            else
                InputProbe.SetKey((int)(KeyCode)Enum.Parse(typeof(KeyCode), step.Substring(1)), step[0] == '+');
        }
    }

    static int CountOf(Delegate handlers)
    {
        return handlers == null ? 0 : handlers.GetInvocationList().Length;
    }

    public static void ADestroyedManagerLeavesEveryEventItJoined()
    {
        Run(() => {
            int seatKeysBefore = CountOf(FishGameManager.SeatKey);
            int coinsBefore = CountOf(FishGameManager.CoinsChanged);
            FishGameManager manager = NewManager("ManagerDestroyed", 7, true);
            manager.GetDataStore().UntouchedSinceReset.SetNow(true);
            DaskUsbHid_DazuRido driver = Driver(manager);
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(seatKeysBefore + 1, CountOf(FishGameManager.SeatKey), "the manager's seat-key handler");
            Assert.AreEqual(coinsBefore + 1, CountOf(FishGameManager.CoinsChanged), "the first coin change's handler");
            Delegate[] joined = { driver.KeyHandler, driver.CoinInHandler, driver.StateAHandler, driver.StateBHandler,
                                  driver.BoardReportHandler, driver.NoticeHandler };
            foreach (Delegate d in joined)
                Assert.AreEqual(1, CountOf(d), "every cabinet handler joined once");
            VortaEngine.Object.DestroyImmediateNoFlag(manager);
            Assert.AreEqual(seatKeysBefore, CountOf(FishGameManager.SeatKey), "the seat-key handler left");
            Assert.AreEqual(coinsBefore, CountOf(FishGameManager.CoinsChanged), "the coin handler left");
            Delegate[] left = { driver.KeyHandler, driver.CoinInHandler, driver.StateAHandler, driver.StateBHandler,
                                driver.BoardReportHandler, driver.NoticeHandler };
            foreach (Delegate d in left)
                Assert.AreEqual(0, CountOf(d), "every cabinet handler left");
        });
    }

    public static void AMissingCabinetIsSkippedWithOneWarning()
    {
        Run(() => {
            FishGameManager manager = NewManager("ManagerNoCabinet", 7, false);
            Assert.IsTrue(manager.Cabinet == null && manager.NotJoined, "no cabinet, nothing joined");
            List<string> lines = LogCapture.During(() => {
                FishGameManager.SetBoardMode(3);
                manager.OnStateA(0, true);
                manager.OnStateB(0, true);
                FishGameManager.SetBoardMode(5);
            });
            int warnings = 0;
            foreach (string line in lines)
                if (line.Contains("no cabinet I/O"))
                    ++warnings;
            Assert.AreEqual(1, warnings, "one warning for every skipped call: " + string.Join("\n", lines.ToArray()));
            Assert.AreEqual(5, FishGameManager.GetBoardMode(), "the mode is kept all the same");
        });
    }
}
