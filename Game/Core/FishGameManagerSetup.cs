using System;
using VortaEngine;

// The manager's seats, fields and the class-wide events through which the game's parts talk to
// each other; its start-up, the one-time set-up and the cabinet's joining. The cabinet's keys
// and coins, the keyboard and the notices are in FishGameManagerInput.cs, the play cycle in
// FishGameManagerCycle.cs.
public partial class FishGameManager
{
    // ---- Scene references and state (the data model's order) ----

    /// Instantiated by the play cycle at each scene change: the announcement. (The board notice
    /// of the cabinet is NoticePrefab; the two differ in case only.)
    public GameObject noticePrefab;
    /// The fish generator.
    public FishGenerator Generator;
    /// Runs the scene change and holds its change time: the scene background's sweep.
    public SceneBackground SceneChanger;
    /// The formation player the play cycle uses; none plays no formation.
    public FormationPicker Formations;
    /// The children of its first element carry the seats' spawners.
    public GameObject[] SeatRoots;
    /// Players by seat index, built by SetupOnce.
    public Player[] Players;
    /// The cabinet I/O component on the manager's own object.
    public CabinetIO Cabinet;
    /// The accounts panel.
    public GameObject AccountsPanelPrefab;
    /// The cabinet's board notice, with text meshes.
    public GameObject NoticePrefab;
    /// Ascending bet levels; a gun's level index is looked up here.
    public int[] BetSteps = (int[])GameDesignData.Guns.betSteps.Clone();
    /// The open accounts panel.
    public GameObject AccountsPanel;
    /// The play level's operator menu, inactive until operator key 15 opens it.
    public OperatorMenuRoot operatorMenu;
    /// The open board notice.
    public GameObject Notice;
    /// Cabinet position to seat index; -1 where no seat sits.
    public int[] PositionToSeat;
    /// One per play field, all true.
    public bool[] FieldActive;
    /// Seconds left of the ambient countdown.
    public int AmbientCountdown;
    /// Mode value handed to the cabinet I/O.
    public int BoardMode = 2;
    /// The number of live fish.
    public int FishCount;
    /// Play time of one scene, seconds.
    public float SceneDuration = 240;
    /// Play fields side by side, 1 or 2.
    public int FieldCount = 1;
    /// Cleared when the cabinet's handlers are joined.
    public bool NotJoined = true;
    /// Engine time scale set by Awake.
    public float TimeScale = 1.0F;
    /// Start runs StartupRoutine when set: play without the front end.
    public bool RunStartupRoutine;
    /// Seat driven by the keyboard's emulation of the cabinet keys.
    public int KeyboardSeat;
    /// Seat keys from the cabinet and the keyboard are ignored while set.
    public bool PlayerKeysLocked = true;
    /// Operator-panel keys are ignored while set.
    public bool OperatorKeysLocked = true;
    /// Down flag that P sends as key 4 to every seat.
    public bool AllFireToggle = true;

    // Members the play cycle's coroutines and the seats use besides.
    /// Instantiated from the seat spawners.
    public Player playerPrefab;
    /// Shown once per screen when the game ends.
    public GameObject seatGameOverPrefab;
    /// Instantiated once when the game ends.
    public GameObject gameOverPrefab;
    /// The kill-flash overlay.
    public GameObject flashPrefab;
    /// The scene's background; also the scene changer.
    public SceneBackground background;
    /// A board of the seat notices; the game-over sequence destroys its object.
    public Component noticeBoard;
    /// The seat-board texts, indexed by the field count less one: each a localized list whose text
    /// is a format with one number, the seat's screen.
    [System.NonSerialized] public string[][] seatNoticeTexts = {
        GameDesignData.Manager.seatNoticeTextsOneScreen, GameDesignData.Manager.seatNoticeTextsTwoScreens
    };
    /// The seat the highlight refers to; -1 means any.
    public int focusedSeat = -1;
    public bool seatHighlight;
    /// Set once by GameOver.
    public bool gameOverStarted;
    /// Set at the end of the game-over sequence.
    public bool gameEnded;
    /// Per seat, whether it is active.
    public bool[] seatActive;
    /// The first seat board shown; the others are its children.
    public GameObject seatBoards;

    // ---- Class-wide state ----

    /// Set while a freeze runs: the play period does not end while it is set.
    public static bool Frozen;
    /// Set when the application quits.
    public static bool Quitting;
    /// While set, the idle clip cyclers ignore their reset.
    public static bool SuppressIdleReset;
    /// Two settings the configuration file may replace, shown as the version text.
    public static int VersionMajor = 211;
    public static int VersionMinor = 200;
    /// Depth of the board notices.
    public static float NoticeDepth = -49.5F;

    // ---- Events (class-wide; each raised only when it has subscribers) ----

    public delegate void NoArgumentHandler();
    public delegate void PlayerTotalHandler(Player player, int total);
    public delegate void PlayerValueHandler(Player player, int value);
    public delegate void PlayerHandler(Player player);
    public delegate void SwimmerHandler(Swimmer swimmer);
    public delegate void LanguageHandler(Language language);

    public static NoArgumentHandler GenerationStopped;
    public static NoArgumentHandler SetupDone;
    public static NoArgumentHandler SceneChangeBegan;
    public static NoArgumentHandler SceneChangeShown;
    public static NoArgumentHandler SceneChangeFinished;
    public static NoArgumentHandler PlayStarted;
    public static PlayerTotalHandler BombWin;
    public static PlayerTotalHandler GroupWin;
    public static PlayerTotalHandler ChainWin;
    public static NoArgumentHandler FreezeBegan;
    public static NoArgumentHandler FreezeEnded;
    public static SwimmerHandler SchoolLeaderSpawned;
    public static PlayerValueHandler SecondValueChanged;
    public static PlayerHandler LockedKill;
    public static NoArgumentHandler AccountsCleared;
    public static LanguageHandler LanguageChanged;

    // ---- Manager state not in the data model ----

    // The handlers this manager joined, kept to leave them again when it is destroyed.
    SeatKeyHandler seatKeyHandler;
    FirstCoinChangeHandler firstCoinChange;
    CabinetKeyHandler cabinetKeyHandler;
    CoinInHandlerType coinInHandler;
    SwitchNoticeHandler stateAHandler;
    SwitchNoticeHandler stateBHandler;
    BoardReportHandlerType boardReportHandler;
    NoticeHandlerType boardNoticeHandler;
    // The frame of the last search for the cabinet component, so that a missing one is looked
    // for once a frame rather than on every use of Instance.
    int cabinetSearchFrame = -1;
    bool cabinetWarned;

    // ---- The cabinet ----

    // Joins the cabinet's handlers once its component is found on the manager's object.
    void FindCabinet()
    {
        if (Cabinet != null || !NotJoined || cabinetSearchFrame == Time.frameCount)
            return;
        cabinetSearchFrame = Time.frameCount;
        Cabinet = gameObject.GetComponentByTypeName(GameDesignData.Manager.cabinetTypeName) as CabinetIO;
        if (Cabinet == null)
            return;
        cabinetKeyHandler = OnCabinetKey;
        coinInHandler = OnCoinIn;
        stateAHandler = OnStateA;
        stateBHandler = OnStateB;
        boardReportHandler = OnBoardReport;
        boardNoticeHandler = OnBoardNotice;
        ChangeCabinetHandlers(true);
        NotJoined = false;
        Cabinet.Begin();
    }

    void LeaveCabinet()
    {
        // The driver sits on the manager's object and may be destroyed with it already.
        if (Cabinet == null || NotJoined || (Cabinet is VortaEngine.Object && (VortaEngine.Object)Cabinet == null))
            return;
        ChangeCabinetHandlers(false);
        NotJoined = true;
    }

    // Joins (or leaves) the cabinet's handler properties in the order the driver is told of
    // them: each read, combined with the manager's handler and written back.
    void ChangeCabinetHandlers(bool join)
    {
        Cabinet.KeyHandler = Changed(join, Cabinet.KeyHandler, cabinetKeyHandler);
        Cabinet.CoinInHandler = Changed(join, Cabinet.CoinInHandler, coinInHandler);
        Cabinet.StateAHandler = Changed(join, Cabinet.StateAHandler, stateAHandler);
        Cabinet.StateBHandler = Changed(join, Cabinet.StateBHandler, stateBHandler);
        Cabinet.BoardReportHandler = Changed(join, Cabinet.BoardReportHandler, boardReportHandler);
        Cabinet.NoticeHandler = Changed(join, Cabinet.NoticeHandler, boardNoticeHandler);
    }

    static T Changed<T>(bool join, T current, T handler) where T : class
    {
        var a = current as Delegate;
        var b = handler as Delegate;
        return (join ? Delegate.Combine(a, b) : Delegate.Remove(a, b)) as T;
    }

    // The cabinet when there is one; a missing one is told once and the caller skips its call.
    CabinetIO CabinetOrWarn(string what)
    {
        if (Cabinet != null)
            return Cabinet;
        if (!cabinetWarned)
        {
            cabinetWarned = true;
            Debug.LogWarningMessage(gameObject.name + " has no cabinet I/O component (" + GameDesignData.Manager.cabinetTypeName +
                                    "); " + what + " and every later cabinet call are skipped.");
        }
        return null;
    }

    /// The mode value handed to the cabinet I/O.
    public static int GetBoardMode()
    {
        FishGameManager manager = Instance;
        return manager != null ? manager.BoardMode : 2;
    }

    /// Stores a changed mode and has the cabinet refresh it.
    public static void SetBoardMode(int mode)
    {
        FishGameManager manager = Instance;
        if (manager == null || manager.BoardMode == mode)
            return;
        manager.BoardMode = mode;
        CabinetIO cabinet = manager.CabinetOrWarn("the board mode's refresh");
        if (cabinet != null)
            cabinet.Refresh();
    }

    // ---- Layout tests on the stored cabinet layout ----

    static int StoredLayout()
    {
        FishGameManager manager = Instance;
        GameDataStore store = manager != null ? manager.GetDataStore() : null;
        return store != null ? (int)store.Layout.Value : (int)GameDataStore.DefaultLayout;
    }

    public static bool IsLayoutAtLeast17()
    {
        return StoredLayout() >= 17;
    }

    public static bool IsTwoFieldLayout()
    {
        int layout = StoredLayout();
        return layout >= 8 && layout <= 31;
    }

    /// True for layouts 0-7, 9, 11, 13, 18, 20, 22, 24, 26 and 28.
    public static bool IsListedLayout()
    {
        int layout = StoredLayout();
        if (layout >= 0 && layout <= 7)
            return true;
        switch (layout)
        {
        case 9: case 11: case 13: case 18: case 20: case 22: case 24: case 26: case 28:
            return true;
        default:
            return false;
        }
    }

    // ---- Engine messages ----

    void Awake()
    {
        // The waking manager is the scene's: one of a scene loaded before may not be gone yet.
        instance = this;
        FindCabinet();
        seatKeyHandler = OnSeatKey;
        SeatKey += seatKeyHandler;
        GameState = 0;
        FieldCount = IsTwoFieldLayout() ? 2 : 1;
        Rect r = GameConstants.ScreenRect;
        FishArea = new Rect(r.x - r.width * 0.5F * (FieldCount - 1), r.y, r.width * FieldCount, r.height);
        NumberFishKinds();
        PositionToSeat = new int[GameDesignData.Manager.positionCount];
        for (int i = 0; i < PositionToSeat.Length; ++i)
            PositionToSeat[i] = -1;
        int layout = StoredLayout();
        int[] counts = GameConstants.PlayerCountByLayout;
        if (counts != null && layout >= 0 && layout < counts.Length)
            GameConstants.PlayerCount = counts[layout];
        Screen.SetResolutionDefaultRate(GameConstants.ResolutionWidth * FieldCount, GameConstants.ResolutionHeight, false);
        FieldActive = new bool[FieldCount];
        for (int i = 0; i < FieldActive.Length; ++i)
            FieldActive[i] = true;
        Time.timeScale = TimeScale;
    }

    void Start()
    {
        GameDataStore store = GetDataStore();
        if (store != null && store.UntouchedSinceReset.Value)
        {
            firstCoinChange = new FirstCoinChangeHandler(this);
            firstCoinChange.Join();
        }
        PlayerKeysLocked = true;
        OperatorKeysLocked = true;
        if (RunStartupRoutine)
            StartCoroutineByName(nameof(StartupRoutine));
    }

    // The class-wide events outlive the scene: a reloaded scene's manager joins them anew, so
    // this one leaves every event it joined.
    void OnDestroy()
    {
        SeatKey -= seatKeyHandler;
        if (firstCoinChange != null)
            firstCoinChange.Leave();
        LeaveCabinet();
        if (instance == this)
            instance = null;
    }

    void OnApplicationQuit()
    {
        Quitting = true;
    }

    // ---- The one-time set-up ----

    /// Builds the seats' players, opens the keys, sets the cut and starts the play cycle; runs
    /// once per scene (while GameState is 0).
    public void SetupOnce()
    {
        if (GameState != 0)
            return;
        GameState = 1;
        if (SeatRoots == null || SeatRoots.Length == 0 || SeatRoots[0] == null)
        {
            Debug.LogErrorMessage(gameObject.name + " has no first seat root; the game is set up without seats.");
            Players = new Player[0];
        }
        else
        {
            BuildPlayers(SeatRoots[0].transform);
        }
        PlayerKeysLocked = false;
        OperatorKeysLocked = false;
        GameDataStore store = GetDataStore();
        if (store != null)
        {
            int difficulty = (int)store.Difficulty.Value;
            if (difficulty >= 0 && difficulty < KillDecision.CutTable.Length)
                KillDecision.Cut = KillDecision.CutTable[difficulty];
            int arena = (int)store.Arena.Value;
            if (arena >= 0 && arena < KillDecision.HighOddsFactors.Length)
                KillDecision.HighOddsFactor = KillDecision.HighOddsFactors[arena];
        }
        StartCoroutineByName(nameof(PlayCycle));
        Pool_GameObj.EnsureManager();
        if (SetupDone != null)
            SetupDone();
    }

    void BuildPlayers(Transform root)
    {
        var parent = new GameObject(GameDesignData.Manager.playersParentName);
        parent.transform.parent = transform;
        parent.transform.localPosition = Vector3.zero;
        Players = new Player[GameConstants.PlayerCount];
        for (int i = 0; i < root.childCount; ++i)
        {
            Transform child = root.GetChild(i);
            var spawner = child.GetComponent(typeof(SeatSpawner)) as SeatSpawner;
            Player player = spawner != null ? spawner.Spawn() : null;
            if (player == null)
            {
                Debug.LogErrorMessage("The seat " + child.name + " gives no player; it is left out.");
                continue;
            }
            player.transform.parent = parent.transform;
            if (player.seatIndex < 0 || player.seatIndex >= Players.Length)
            {
                Debug.LogErrorMessage("The seat " + child.name + " has the seat index " + player.seatIndex + ", outside the layout's " +
                                      Players.Length + " seats; it is left out.");
                continue;
            }
            Players[player.seatIndex] = player;
            if (player.cabinetSeat >= 0 && player.cabinetSeat < PositionToSeat.Length)
                PositionToSeat[player.cabinetSeat] = player.seatIndex;
            else
                Debug.LogErrorMessage("The seat " + child.name + " has the cabinet position " + player.cabinetSeat + ", outside 0.." +
                                      (PositionToSeat.Length - 1) + "; the cabinet reaches it by no position.");
        }
    }

    // The catalogue's kinds are numbered by their place in the generator's list. Behaviours
    // that read kind indexes while they wake call it too: the order of Awake is not given.
    internal void NumberFishKinds()
    {
        if (Generator == null)
            return;
        Fish[] prefabs = Generator.GetFishPrefabs();
        if (prefabs == null)
            return;
        for (int i = 0; i < prefabs.Length; ++i)
        {
            if (prefabs[i] == null)
                continue;
            if (i > 255)
            {
                Debug.LogErrorMessage("The fish " + prefabs[i].name + " lies past the catalogue's 256 kinds (index " + i + "); it keeps no kind index.");
                continue;
            }
            prefabs[i].KindIndex = i;
        }
    }

    // ---- The ambient countdown ----

    /// Restarts the ambient countdown at 5 to 9 seconds, counted down once a second.
    public static void StartAmbientTimer()
    {
        FishGameManager manager = Instance;
        if (manager == null)
            return;
        manager.AmbientCountdown = VortaEngine.Random.Range(5, 10);
        manager.CancelInvoke(nameof(AmbientTick));
        manager.InvokeRepeating(nameof(AmbientTick), 0, 1);
    }

    void AmbientTick()
    {
        --AmbientCountdown;
        if (AmbientCountdown <= 0)
            CancelInvoke(nameof(AmbientTick));
    }
}
