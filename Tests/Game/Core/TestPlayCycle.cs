using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;
using M = TestFishGameManager;

// The manager's play cycle on the driven clock: the states and events of a scene and its change,
// a freeze that holds the scene, the drain that waits for every seat's last bullet (a destroyed
// player and a count below 0 count as drained), a missing formation finished at once, and the
// game over that runs once; the delayed seat highlight and the seat boards over the screens.
public static class TestPlayCycle
{
    const int Fps = 100;

    // A seat whose player and gun never wake: the cycle only reads and writes their fields.
    static Player Seat(FishGameManager manager, int seat)
    {
        GameObject holder = M.Made(new GameObject("Seat" + seat));
        holder.SetActive(false);
        var player = (Player)holder.AddComponentOfType(typeof(Player));
        player.seatIndex = seat;
        var gunHolder = M.Made(new GameObject("Gun" + seat));
        gunHolder.SetActive(false);
        player.gun = (Gun)gunHolder.AddComponentOfType(typeof(Gun));
        manager.Players[seat] = player;
        return player;
    }

    // A manager set up with seats 0 and 1, a short scene and a quick scene changer.
    static FishGameManager Playing(string caseName, float sceneDuration, out Player[] seats)
    {
        FishGameManager manager = M.NewManager(caseName, 7, true);
        manager.SceneDuration = sceneDuration;
        var changer = (SceneBackground)M.Made(new GameObject("Changer")).AddComponentOfType(typeof(SceneBackground));
        changer.duration = 0.2F;
        changer.changeOnEvent = false;
        manager.SceneChanger = changer;
        manager.SeatRoots = new[] { M.Made(new GameObject("Seats")) };
        BehaviourProbe.RunFrames(1);
        manager.SetupOnce();
        seats = new[] { Seat(manager, 0), Seat(manager, 1) };
        return manager;
    }

    static void Run(Action body)
    {
        try
        {
            body();
        }
        finally
        {
            M.End();
        }
    }

    // Records the events with the state each was raised in, and the states frame by frame.
    sealed class CycleRecorder : IDisposable
    {
        public readonly List<string> events = new List<string>();
        readonly FishGameManager.NoArgumentHandler started, began, shown, finished;

        public CycleRecorder()
        {
            started = () => events.Add("started@" + FishGameManager.GameState);
            began = () => events.Add("began@" + FishGameManager.GameState);
            shown = () => events.Add("shown@" + FishGameManager.GameState);
            finished = () => events.Add("finished@" + FishGameManager.GameState);
            FishGameManager.PlayStarted += started;
            FishGameManager.SceneChangeBegan += began;
            FishGameManager.SceneChangeShown += shown;
            FishGameManager.SceneChangeFinished += finished;
        }

        public void Dispose()
        {
            FishGameManager.PlayStarted -= started;
            FishGameManager.SceneChangeBegan -= began;
            FishGameManager.SceneChangeShown -= shown;
            FishGameManager.SceneChangeFinished -= finished;
        }
    }

    // Frames until the state is reached; the frames it took, or -1.
    static int FramesUntilState(int state, int limit)
    {
        for (int f = 0; f < limit; ++f)
        {
            if (FishGameManager.GameState == state)
                return f;
            BehaviourProbe.RunFrames(1);
        }
        return FishGameManager.GameState == state ? limit : -1;
    }

    // Without a picker, or with one that has no prefabs (it answers none without drawing), the
    // change skips the formation phase.
    public static void AScenePlaysThenChangesWithoutAFormationAndPlaysAgain()
    {
        foreach (bool withPicker in new[] { false, true })
        {
            string what = withPicker ? "a picker without prefabs: " : "no picker: ";
            Run(() => {
                using (var recorder = new CycleRecorder())
                {
                    Player[] seats;
                    FishGameManager manager = Playing("CycleStates" + (withPicker ? "EmptyPicker" : ""), 0.5F, out seats);
                    if (withPicker)
                    {
                        var picker = (FormationPicker)M.Made(new GameObject("Picker")).AddComponentOfType(typeof(FormationPicker));
                        picker.formationPrefabs = new GameObject[0];
                        manager.Formations = picker;
                    }
                    Assert.AreEqual(1, FishGameManager.GameState, what + "playing after the set-up");
                    int toAnnounced = FramesUntilState(5, 2 * Fps);
                    Assert.IsTrue(toAnnounced >= Fps / 2 - 1 && toAnnounced <= Fps / 2 + 2, what + "the scene lasts its 0.5 s, took " + toAnnounced + " frames");
                    foreach (Player p in seats)
                        Assert.IsFalse(p.gun.Enabled || p.betRepeatAllowed, what + "the announcement locks every seat");
                    BehaviourProbe.RunFrames(2);
                    Assert.AreEqual(2, FishGameManager.GameState, what + "no bullet in flight: the change runs at once");
                    // The change's 0.2 s and 0.3 s more; with no formation the next scene plays at once.
                    int changing = FramesUntilState(1, 2 * Fps);
                    Assert.IsTrue(changing >= Fps / 2 - 2 && changing <= Fps / 2 + 2, what + "the change lasts 0.5 s, took " + changing + " frames");
                    foreach (Player p in seats)
                        Assert.IsTrue(p.gun.Enabled && p.betRepeatAllowed, what + "the seats are open again");
                    FramesUntilState(5, 2 * Fps);
                    FramesUntilState(1, 2 * Fps);
                    Assert.AreEqual("started@1,began@5,shown@3,finished@3,began@5,shown@3,finished@3",
                                    string.Join(",", recorder.events.ToArray()), what + "the start is told once, each change's three steps in order");
                    Assert.IsTrue((manager.Formations != null) == withPicker, what + "the picker as set");
                }
            });
        }
    }

    public static void AFreezeHoldsTheSceneAndASceneOfZeroEndsAtOnce()
    {
        Run(() => {
            Player[] seats;
            Playing("CycleFrozen", 0.2F, out seats);
            FishGameManager.Frozen = true;
            BehaviourProbe.RunFrames(Fps);
            Assert.AreEqual(1, FishGameManager.GameState, "a second past the scene's time the freeze still holds it");
            FishGameManager.Frozen = false;
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual(5, FishGameManager.GameState, "the freeze over, the change is announced in the next frame");
        });
        Run(() => {
            using (var recorder = new CycleRecorder())
            {
                Player[] seats;
                Playing("CycleZero", 0, out seats);
                Assert.AreEqual("started@1,began@5", string.Join(",", recorder.events.ToArray()),
                                "a scene of 0 s ends in the frame it started");
            }
        });
    }

    public static void TheChangeWaitsForEverySeatsLastBullet()
    {
        Run(() => {
            Player[] seats;
            FishGameManager manager = Playing("CycleDrain", 0.1F, out seats);
            Player third = Seat(manager, 2);
            Player gone = Seat(manager, 3);
            seats[0].gun.InFlight = 2;
            seats[1].gun.InFlight = -1;   // a count gone wrong counts as drained
            third.gun.InFlight = 1;
            VortaEngine.Object.DestroyImmediateNoFlag(gone.gameObject);   // a destroyed player counts as drained
            FramesUntilState(5, Fps);
            BehaviourProbe.RunFrames(20);
            Assert.AreEqual(5, FishGameManager.GameState, "bullets still fly: the change waits");
            seats[0].gun.InFlight = 0;
            BehaviourProbe.RunFrames(2);
            Assert.AreEqual(5, FishGameManager.GameState, "one seat still has a bullet");
            third.gun.InFlight = 0;
            BehaviourProbe.RunFrames(2);
            Assert.AreEqual(2, FishGameManager.GameState, "the last bullet gone, the change runs");
            seats[0].gun.InFlight = 3;
            Assert.AreEqual(2, FishGameManager.GameState, "a drained seat stays drained");
        });
    }

    public static void GameOverRunsOnceAndStopsTheCycle()
    {
        Run(() => {
            Player[] seats;
            FishGameManager manager = Playing("CycleGameOver", 0.3F, out seats);
            GameObject perScreen = M.Made(new GameObject("SeatGameOver"));
            GameObject over = M.Made(new GameObject("GameOver"));
            manager.seatGameOverPrefab = perScreen;
            manager.gameOverPrefab = over;
            int overs = 0;
            FishGameManager.NoArgumentHandler began = () => ++overs;
            FishGameManager.SceneChangeBegan += began;
            try
            {
                seats[1].gun.InFlight = 1;
                manager.GameOver();
                manager.GameOver();
                BehaviourProbe.RunFrames(1);
                Assert.IsFalse(seats[0].gun.Enabled || seats[1].gun.Enabled, "every gun stops at once");
                Assert.AreEqual(1, CountNamed(perScreen.name + "(Clone)"), "one board per screen, once");
                BehaviourProbe.RunFrames(3 * Fps + 10);
                Assert.IsFalse(manager.gameEnded, "the end waits for the last bullet");
                seats[1].gun.InFlight = 0;
                BehaviourProbe.RunFrames(2);
                Assert.IsTrue(manager.gameEnded, "then the game ends");
                Assert.AreEqual(4, FishGameManager.GameState, "game over");
                Assert.AreEqual(1, CountNamed(over.name + "(Clone)"), "the game-over prefab is shown once");
                Assert.AreEqual(0, CountNamed(perScreen.name + "(Clone)"), "the screens' boards are gone");
                int oversAtEnd = overs;
                BehaviourProbe.RunFrames(Fps);
                Assert.AreEqual(oversAtEnd, overs, "the cycle is stopped: no change is announced any more");
                Assert.AreEqual(4, FishGameManager.GameState, "and the state stays 4");
            }
            finally
            {
                FishGameManager.SceneChangeBegan -= began;
                foreach (GameObject left in new[] { GameObject.Find(over.name + "(Clone)") })
                    if (left != null)
                        VortaEngine.Object.DestroyImmediateNoFlag(left);
            }
        });
    }

    public static void TheSeatHighlightFollowsTheFocusedSeatASecondLater()
    {
        var cases = new[] {
            new { focused = -1, seat = 2, on = true, expected = true },
            new { focused = -1, seat = 2, on = false, expected = false },
            new { focused = 2, seat = 2, on = true, expected = true },
            new { focused = 1, seat = 2, on = true, expected = false },
            new { focused = 2, seat = 2, on = false, expected = false },
        };
        foreach (var c in cases)
        {
            Run(() => {
                Player[] seats;
                FishGameManager manager = Playing("CycleHighlight", 100, out seats);
                manager.focusedSeat = c.focused;
                manager.seatHighlight = !c.expected;
                manager.Notice = M.Made(new GameObject("SeatNotice"));
                manager.StartSeatHighlight(c.seat, c.on);
                BehaviourProbe.RunFrames(Fps - 5);
                string what = "focused " + c.focused + ", seat " + c.seat + (c.on ? " on" : " off");
                Assert.AreEqual(!c.expected, manager.seatHighlight, what + ": nothing within the second");
                BehaviourProbe.RunFrames(10);
                Assert.AreEqual(c.expected, manager.seatHighlight, what);
                Assert.IsTrue(manager.Notice == null, what + ": the notice is closed");
            });
        }
    }

    static int BoardCount(FishGameManager manager)
    {
        if (manager.seatBoards == null)
            return 0;
        int boards = 1;
        Transform first = manager.seatBoards.transform;
        for (int i = 0; i < first.childCount; ++i)
            if (first.GetChild(i).name == manager.NoticePrefab.name + "(Clone)")
                ++boards;
        return boards;
    }

    public static void SeatBoardsStandOverTheScreensOfSeatsNotTaken()
    {
        foreach (int layout in new[] { 7, 8 })
        {
            Run(() => {
                FishGameManager manager = M.NewManager("CycleBoards" + layout, layout, true);
                GameObject board = M.Made(new GameObject("Board"));
                new GameObject("Text").transform.parent = board.transform;
                manager.NoticePrefab = board;
                manager.SceneDuration = 100;
                manager.SeatRoots = new[] { M.Made(new GameObject("Seats")) };
                BehaviourProbe.RunFrames(1);
                manager.SetupOnce();
                int screens = manager.FieldCount;
                string what = "layout " + layout;
                // Layout 7 shares its seats' boards: only seat 0 counts.
                manager.StartSeatBoards(1, false);
                BehaviourProbe.RunFrames(Fps + 5);
                // The other layouts show a board over each screen whose seat is not taken, none at first.
                Assert.AreEqual(layout == 7 ? 0 : 2, BoardCount(manager), what + ": seat 1 leaving");
                manager.StartSeatBoards(0, false);
                BehaviourProbe.RunFrames(Fps + 5);
                Assert.AreEqual(screens, BoardCount(manager), what + ": seat 0 leaving shows a board a screen");
                Transform first = manager.seatBoards.transform;
                Rect w = manager.FishArea;
                Assert.IsTrue(Math.Abs(first.localPosition.x - (w.x + 0.5F * GameConstants.ScreenRect.width)) < 0.01F,
                              what + ": over the first screen's middle, at " + first.localPosition);
                manager.StartSeatBoards(0, true);
                BehaviourProbe.RunFrames(Fps + 5);
                Assert.AreEqual(layout == 7 ? 0 : 1, BoardCount(manager), what + ": seat 0 taken again");
            });
        }
    }

    static int CountNamed(string name)
    {
        int n = 0;
        foreach (VortaEngine.Object o in VortaEngine.Object.FindObjectsOfType(typeof(GameObject)))
            if (o.name == name)
                ++n;
        return n;
    }
}
