using System.Collections;
using VortaEngine;

// The manager's timed flow, as coroutines: the delayed start-up, the endless play cycle (a scene
// of ordinary fish, an announcement, the scene change, a formation, and again), the one-shot
// game-over sequence, the delayed seat highlight and the per-screen seat boards.
public partial class FishGameManager
{
    /// 1 ordinary play, 5 the change announced, 2 the change running, 3 the formation, 4 game over.
    public const int StatePlaying = 1, StateAnnounced = 5, StateChanging = 2, StateFormation = 3, StateGameOver = 4;

    /// The seat the highlight refers to; -1 means any.
    public static int FocusedSeat
    {
        get
        {
            FishGameManager manager = Instance;
            return manager != null ? manager.focusedSeat : -1;
        }
    }

    /// Waits a frame, then sets the game up: play without the front end.
    public IEnumerator StartupRoutine()
    {
        yield return null;
        SetupOnce();
    }

    // Set by the running formation's end.
    bool formationRunning;

    void OnFormationFinished()
    {
        formationRunning = false;
    }

    /// The endless play cycle.
    public IEnumerator PlayCycle()
    {
        if (PlayStarted != null)
            PlayStarted();
        while (true)
        {
            GameState = StatePlaying;
            RestartMusic();
            if (Generator != null)
                Generator.RestartGeneration();
            float start = Time.time;
            while (Frozen || Time.time - start < SceneDuration)
                yield return null;

            Announce();
            if (SceneChangeBegan != null)
                SceneChangeBegan();
            LockSeats(false);
            yield return StartCoroutineFromEnumerator(DrainBullets());

            GameState = StateChanging;
            if (Generator != null)
                Generator.StopGeneration();
            StopMusic();
            SceneBackground changer = SceneChanger != null ? SceneChanger : background;
            float changeTime = 0;
            if (changer != null)
            {
                changer.StartTransition();
                changeTime = changer.duration;
            }
            yield return new WaitForSeconds(changeTime + 0.3F);

            GameState = StateFormation;
            RestartMusic();
            if (SceneChangeShown != null)
                SceneChangeShown();
            LockSeats(true);
            // A missing formation (no picker, or none started) counts as finished at once.
            Formation formation = Formations != null ? Formations.PlayNext() : null;
            formationRunning = formation != null;
            if (formation != null)
                formation.Finished += OnFormationFinished;
            while (formationRunning)
                yield return new WaitForSeconds(0.1F);
            if (SceneChangeFinished != null)
                SceneChangeFinished();
        }
    }

    // The sound player's music: its enable message restarts it, its disable message stops it.
    void RestartMusic()
    {
        if (Sound != null)
            Sound.SendMessageWithOptions("OnEnable", SendMessageOptions.ReceiverOptional);
    }

    void StopMusic()
    {
        if (Sound != null)
            Sound.SendMessageWithOptions("OnDisable", SendMessageOptions.ReceiverOptional);
    }

    // The announcement: title and body in the prefab's first two labels, the named child's label
    // its own text.
    void Announce()
    {
        GameObject shown = noticePrefab != null ? VortaEngine.Object.Instantiate(noticePrefab) as GameObject : null;
        if (shown != null)
        {
            shown.transform.parent = transform;
            Component[] labels = shown.GetComponentsInChildrenOfType(typeof(qirnLabelMesh), true);
            string[] texts = { LocalizedText(GameDesignData.Manager.announcementTitles), LocalizedText(GameDesignData.Manager.announcementBodies) };
            for (int i = 0; i < labels.Length && i < texts.Length; ++i)
                SetLabel((qirnLabelMesh)labels[i], texts[i]);
        }
        GameState = StateAnnounced;
        if (shown != null)
        {
            Transform child = shown.transform.Find(GameDesignData.Manager.announcementLabelChild);
            qirnLabelMesh label = child != null ? child.GetComponent(typeof(qirnLabelMesh)) as qirnLabelMesh : null;
            if (label != null)
                SetLabel(label, LocalizedText(GameDesignData.Manager.announcementLabelTexts));
        }
    }

    static void SetLabel(qirnLabelMesh label, string text)
    {
        label.text = text;
        label.DoCommit();
    }

    // Every seat's gun may fire and its bet repeat run, or neither.
    void LockSeats(bool open)
    {
        if (Players == null)
            return;
        foreach (Player player in Players)
        {
            if (player == null)
                continue;
            if (player.gun != null)
                player.gun.Enabled = open;
            player.betRepeatAllowed = open;
        }
    }

    /// Waits until no seat's gun has a bullet in flight; a destroyed player, a seat without a gun
    /// and a count below 0 count as drained, and a drained seat stays drained.
    public IEnumerator DrainBullets()
    {
        Player[] waiting = Players != null ? (Player[])Players.Clone() : new Player[0];
        while (true)
        {
            int drained = 0;
            for (int i = 0; i < waiting.Length; ++i)
            {
                Player player = waiting[i];
                if (player == null || player.gun == null || player.gun.InFlight <= 0)
                    waiting[i] = null;
                if (waiting[i] == null)
                    ++drained;
            }
            if (drained == waiting.Length)
                yield break;
            yield return null;
        }
    }

    /// Waits a second, then ends the game.
    public IEnumerator DelayedGameOver()
    {
        yield return new WaitForSeconds(1);
        GameOver();
    }

    /// Ends the game once: a second call does nothing.
    public void GameOver()
    {
        if (gameOverStarted)
            return;
        gameOverStarted = true;
        StartCoroutineFromEnumerator(GameOverSequence());
    }

    public IEnumerator GameOverSequence()
    {
        if (Players != null)
            foreach (Player player in Players)
                if (player != null && player.gun != null)
                    player.gun.Enabled = false;
        var perScreen = new GameObject[FieldCount];
        for (int i = 0; i < FieldCount; ++i)
        {
            if (seatGameOverPrefab == null)
                continue;
            perScreen[i] = VortaEngine.Object.Instantiate(seatGameOverPrefab) as GameObject;
            if (perScreen[i] != null)
                perScreen[i].transform.position = new Vector3(FishArea.x + FishArea.width * 0.5F * i, FishArea.y + FishArea.height, NoticeDepth);
        }
        yield return new WaitForSeconds(3);
        yield return StartCoroutineFromEnumerator(DrainBullets());
        StopCoroutine(nameof(PlayCycle));
        if (Generator != null)
            Generator.StopGeneration();
        if (gameOverPrefab != null)
            VortaEngine.Object.Instantiate(gameOverPrefab);
        foreach (GameObject shown in perScreen)
            if (shown != null)
                VortaEngine.Object.DestroyZeroDelay(shown);
        if (noticeBoard != null)
        {
            VortaEngine.Object.DestroyZeroDelay(noticeBoard.gameObject);
            noticeBoard = null;
        }
        gameEnded = true;
        GameState = StateGameOver;
    }

    public void StartSeatHighlight(int seat, bool on)
    {
        StartCoroutineFromEnumerator(SetSeatHighlight(seat, on));
    }

    public IEnumerator SetSeatHighlight(int seat, bool on)
    {
        yield return new WaitForSeconds(1);
        CloseNotice();
        int focused = FocusedSeat;
        seatHighlight = focused == -1 ? on : on && focused == seat;
    }

    public void StartSeatBoards(int seat, bool active)
    {
        StartCoroutineFromEnumerator(UpdateSeatBoards(seat, active));
    }

    /// A board over each screen for the seats not taken.
    public IEnumerator UpdateSeatBoards(int seat, bool active)
    {
        yield return new WaitForSeconds(1);
        string format = SeatBoardFormat();
        if (IsListedLayout())
        {
            if (seat != 0)
                yield break;
            if (active)
            {
                DestroySeatBoards();
            }
            else if (seatBoards == null)
            {
                for (int i = 0; i < FieldCount; ++i)
                    AddSeatBoard(i, string.Format(format, 1));
            }
            yield break;
        }
        DestroySeatBoards();
        if (seatActive == null || seatActive.Length != GameConstants.SeatCapacity)
            seatActive = new bool[GameConstants.SeatCapacity];
        if (seat >= 0 && seat < seatActive.Length)
            seatActive[seat] = active;
        // The boards stand over the screens, one per screen: a seat past them has no board.
        for (int i = 0; i < FieldCount; ++i)
            if (!seatActive[i])
                AddSeatBoard(i, string.Format(format, i + 1));
    }

    string SeatBoardFormat()
    {
        int index = System.Math.Max(0, System.Math.Min(FieldCount - 1, seatNoticeTexts.Length - 1));
        return LocalizedText(seatNoticeTexts[index]);
    }

    void AddSeatBoard(int screen, string text)
    {
        var position = new Vector3(FishArea.x + (0.5F + screen) * GameConstants.ScreenRect.width, GameDesignData.Manager.seatBoardHeight, 0.03F);
        GameObject board = ShowNotice(position, text);
        if (board == null)
            return;
        if (seatBoards == null)
            seatBoards = board;
        else
            board.transform.parent = seatBoards.transform;
    }

    void DestroySeatBoards()
    {
        if (seatBoards != null)
            VortaEngine.Object.DestroyZeroDelay(seatBoards);
        seatBoards = null;
    }
}
