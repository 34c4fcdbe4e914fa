using System;
using VortaEngine;

// Every value the game keeps between runs: the operator's settings, the accounts' counters and
// four per-seat arrays (coins, current bet, second counter, cost of bullets in flight), each a
// scrambled persistent value under its key. It sits on the game manager's object, which calls
// Init on first use. A first run writes the defaults once; a stored setting outside its range
// is put back to its default. The accounts counters are 64-bit (unscrambled) values: a cabinet's
// totals pass 2^31 in its life. A database of the 32-bit counters has them copied over once, in
// one transaction, by the first Init that finds them.
public class GameDataStore : MonoBehaviour
{
    // The defaults, as the component is authored.
    public DifficultyLevel defaultDifficulty = kDefaultDifficulty;
    public int defaultExtraSetting1 = kDefaultExtraSetting1;
    public int defaultExtraSetting2 = kDefaultExtraSetting2;
    public int defaultBetStep = kDefaultBetStep;
    public int defaultMaxBet = kDefaultMaxBet;
    public int defaultMinBet = kDefaultMinBet;
    public GameMode defaultMode = kDefaultMode;
    public CabinetLayout defaultLayout = kDefaultLayout;
    public bool defaultBulletsCrossScreens = kDefaultBulletsCrossScreens;
    public int defaultCoinRatio = kDefaultCoinRatio;
    public ArenaType defaultArena = kDefaultArena;
    public global::Language defaultLanguage = kDefaultLanguage;
    public bool defaultDisplayFlag = kDefaultDisplayFlag;
    public int defaultTicketRateUnits = kDefaultTicketRateUnits;
    public int defaultTicketRateTickets = kDefaultTicketRateTickets;

    // Their authored values, which the static getters answer while no store is in the scene.
    const DifficultyLevel kDefaultDifficulty = DifficultyLevel.Level1;
    const int kDefaultExtraSetting1 = 1;
    const int kDefaultExtraSetting2 = 10;
    const int kDefaultBetStep = 10;
    const int kDefaultMaxBet = 1000;
    const int kDefaultMinBet = 10;
    const GameMode kDefaultMode = GameMode.Mode0;
    const CabinetLayout kDefaultLayout = CabinetLayout.Layout7;
    const bool kDefaultBulletsCrossScreens = false;
    const int kDefaultCoinRatio = 10;
    const ArenaType kDefaultArena = ArenaType.Arena0;
    const global::Language kDefaultLanguage = global::Language.English;
    const bool kDefaultDisplayFlag = true;
    const int kDefaultTicketRateUnits = 1;
    const int kDefaultTicketRateTickets = 1;

    public ScrambledPersistentValue<DifficultyLevel, int> Difficulty;
    public ScrambledPersistentValue<int, int> ExtraSetting1;
    public ScrambledPersistentValue<int, int> ExtraSetting2;
    public ScrambledPersistentValue<int, int> BetStep;
    public ScrambledPersistentValue<int, int> MaxBet;
    public ScrambledPersistentValue<int, int> MinBet;
    public ScrambledPersistentValue<GameMode, int> Mode;
    public ScrambledPersistentValue<CabinetLayout, int> Layout;
    public ScrambledPersistentValue<bool, bool> BulletsCrossScreens;
    public ScrambledPersistentValue<int, int> CoinRatio;
    public ScrambledPersistentValue<ArenaType, int> Arena;
    public ScrambledPersistentValue<bool, bool> UntouchedSinceReset;
    public ScrambledPersistentValue<bool, bool> SettingsChangedSinceReset;
    public ScrambledPersistentValue<int, int> AccountsValue;
    public ScrambledPersistentValue<global::Language, int> Language;
    /// The accounts counters, in units unless named otherwise.
    public ScrambledPersistentValue<long, long> TotalIn;
    public ScrambledPersistentValue<long, long> ExtraIn;
    /// The unit balance: units in less units out.
    public ScrambledPersistentValue<long, long> NetIn;
    public ScrambledPersistentValue<long, long> KeyInTotal;
    public ScrambledPersistentValue<long, long> KeyOutTotal;
    /// Coins, as the board counted them.
    public ScrambledPersistentValue<long, long> CoinInTotal;
    public ScrambledPersistentValue<long, long> AccountsValue2;
    public ScrambledPersistentValue<long, long> AccountsValue3;
    /// Coins the hopper paid, tickets the dispenser paid, and tickets paid since the unit
    /// balance last dropped by the ticket rate's units.
    public ScrambledPersistentValue<long, long> CoinsPaidOut;
    public ScrambledPersistentValue<long, long> TicketsPaidOut;
    public ScrambledPersistentValue<long, long> TicketRemainder;
    /// The ticket rate: TicketRateTickets tickets are worth TicketRateUnits units; both at least 1.
    public ScrambledPersistentValue<int, int> TicketRateUnits;
    public ScrambledPersistentValue<int, int> TicketRateTickets;
    /// The two values of the second settings page.
    public ScrambledPersistentValue<int, int> SetupValue1;
    public ScrambledPersistentValue<int, int> SetupValue2;
    public ScrambledPersistentValue<bool, bool> CountersWidened;
    public ScrambledPersistentValue<int, int> BalanceProfile;
    public ScrambledPersistentValue<float, float> Volume1;
    public ScrambledPersistentValue<float, float> Volume2;
    public ScrambledPersistentValue<bool, bool> DisplayFlag;
    public ScrambledPersistentValue<bool, bool> Initialised;
    /// The generator preset in force, an index into the preset applier's presets.
    public ScrambledPersistentValue<int, int> PresetIndex;
    /// Per seat, GameConstants.SeatCapacity values each.
    public ScrambledPersistentValue<int, int>[] Coins;
    public ScrambledPersistentValue<int, int>[] Bet;
    public ScrambledPersistentValue<int, int>[] SecondCounter;
    public ScrambledPersistentValue<int, int>[] InFlightCost;

    // The odds balancer's profile of each arena, which a reset stores.
    static readonly int[] kBalanceProfileByArena = { 21, 22, 23 };

    /// Creates every value not yet created (reading each stored value once), writes the
    /// defaults on a first run and puts settings outside their range back to their defaults.
    public void Init()
    {
        Create(ref Initialised, GameDesignData.DataStore.Keys.initialised);
        Create(ref Difficulty, GameDesignData.DataStore.Keys.difficulty);
        Create(ref ExtraSetting1, GameDesignData.DataStore.Keys.extraSetting1);
        Create(ref ExtraSetting2, GameDesignData.DataStore.Keys.extraSetting2);
        Create(ref BetStep, GameDesignData.DataStore.Keys.betStep);
        Create(ref MaxBet, GameDesignData.DataStore.Keys.maxBet);
        Create(ref MinBet, GameDesignData.DataStore.Keys.minBet);
        Create(ref Mode, GameDesignData.DataStore.Keys.mode);
        Create(ref Layout, GameDesignData.DataStore.Keys.layout);
        Create(ref BulletsCrossScreens, GameDesignData.DataStore.Keys.bulletsCrossScreens);
        Create(ref CoinRatio, GameDesignData.DataStore.Keys.coinRatio);
        Create(ref Arena, GameDesignData.DataStore.Keys.arena);
        Create(ref SettingsChangedSinceReset, GameDesignData.DataStore.Keys.settingsChangedSinceReset);
        Create(ref UntouchedSinceReset, GameDesignData.DataStore.Keys.untouchedSinceReset);
        Create(ref AccountsValue, GameDesignData.DataStore.Keys.accountsValue);
        Create(ref Language, GameDesignData.DataStore.Keys.language);
        Create(ref TotalIn, GameDesignData.DataStore.Keys.totalInWide);
        Create(ref ExtraIn, GameDesignData.DataStore.Keys.extraInWide);
        Create(ref NetIn, GameDesignData.DataStore.Keys.netInWide);
        Create(ref KeyInTotal, GameDesignData.DataStore.Keys.keyInTotalWide);
        Create(ref KeyOutTotal, GameDesignData.DataStore.Keys.keyOutTotalWide);
        Create(ref CoinInTotal, GameDesignData.DataStore.Keys.coinInTotalWide);
        Create(ref AccountsValue2, GameDesignData.DataStore.Keys.accountsValue2Wide);
        Create(ref AccountsValue3, GameDesignData.DataStore.Keys.accountsValue3Wide);
        Create(ref CoinsPaidOut, GameDesignData.DataStore.Keys.coinsPaidOut);
        Create(ref TicketsPaidOut, GameDesignData.DataStore.Keys.ticketsPaidOut);
        Create(ref TicketRemainder, GameDesignData.DataStore.Keys.ticketRemainder);
        Create(ref TicketRateUnits, GameDesignData.DataStore.Keys.ticketRateUnits);
        Create(ref TicketRateTickets, GameDesignData.DataStore.Keys.ticketRateTickets);
        Create(ref SetupValue1, GameDesignData.DataStore.Keys.setupValue1);
        Create(ref SetupValue2, GameDesignData.DataStore.Keys.setupValue2);
        Create(ref CountersWidened, GameDesignData.DataStore.Keys.countersWidened);
        Create(ref BalanceProfile, GameDesignData.DataStore.Keys.balanceProfile);
        Create(ref Volume1, GameDesignData.DataStore.Keys.volume1);
        Create(ref Volume2, GameDesignData.DataStore.Keys.volume2);
        Create(ref DisplayFlag, GameDesignData.DataStore.Keys.displayFlag);
        Create(ref PresetIndex, GameDesignData.Presets.presetKey);
        CreateSeats(ref Coins, GameDesignData.DataStore.Keys.coins);
        CreateSeats(ref Bet, GameDesignData.DataStore.Keys.bet);
        CreateSeats(ref SecondCounter, GameDesignData.DataStore.Keys.secondCounter);
        CreateSeats(ref InFlightCost, GameDesignData.DataStore.Keys.inFlightCost);
        bool firstRun = !Initialised.Value;
        if (firstRun)
        {
            ResetToDefaults();
            Initialised.SetNow(true);
        }
        if (!CountersWidened.Value)
            WidenCounters(!firstRun);
        ResetOutOfRange();
    }

    // Copies the 32-bit counters into the 64-bit ones (when the database had them) and marks the
    // copy done, in one transaction: a stop before it leaves the old keys to copy again, a stop
    // after it never copies twice. The old keys keep their values.
    void WidenCounters(bool copy)
    {
        if (copy)
        {
            var wide = new[] { TotalIn, ExtraIn, NetIn, KeyInTotal, KeyOutTotal, CoinInTotal, AccountsValue2, AccountsValue3 };
            string[] narrowKeys = {
                GameDesignData.DataStore.Keys.totalIn, GameDesignData.DataStore.Keys.extraIn, GameDesignData.DataStore.Keys.netIn,
                GameDesignData.DataStore.Keys.keyInTotal, GameDesignData.DataStore.Keys.keyOutTotal,
                GameDesignData.DataStore.Keys.coinInTotal, GameDesignData.DataStore.Keys.accountsValue2,
                GameDesignData.DataStore.Keys.accountsValue3
            };
            var narrow = new ScrambledPersistentValue<int, int>[narrowKeys.Length];
            for (int i = 0; i < narrow.Length; ++i)
            {
                narrow[i] = new ScrambledPersistentValue<int, int>(narrowKeys[i]);
                wide[i].SetDeferred(narrow[i].Value);
            }
            ScrambledPersistentValue<int, int>.Release(narrow);
        }
        CountersWidened.SetDeferred(true);
        PersistentDataCoroWriter.EnsureInstance();
        PersistentDataCoroWriter.Instance.FlushAll();
    }

    // The values go with the scene's store; the next scene's store makes its own. Pending
    // changes are written as they go.
    void OnDestroy()
    {
        ScrambledPersistentValue<bool, bool>.Release(
            new[] { Initialised, UntouchedSinceReset, SettingsChangedSinceReset, BulletsCrossScreens, DisplayFlag });
        ScrambledPersistentValue<int, int>.Release(
            new[] { ExtraSetting1, ExtraSetting2, BetStep, MaxBet, MinBet, CoinRatio, AccountsValue, BalanceProfile, PresetIndex,
                    TicketRateUnits, TicketRateTickets, SetupValue1, SetupValue2 });
        ScrambledPersistentValue<long, long>.Release(
            new[] { TotalIn, ExtraIn, NetIn, KeyInTotal, KeyOutTotal, CoinInTotal, AccountsValue2, AccountsValue3, CoinsPaidOut,
                    TicketsPaidOut, TicketRemainder });
        ScrambledPersistentValue<bool, bool>.Release(new[] { CountersWidened });
        ScrambledPersistentValue<float, float>.Release(new[] { Volume1, Volume2 });
        ScrambledPersistentValue<DifficultyLevel, int>.Release(new[] { Difficulty });
        ScrambledPersistentValue<GameMode, int>.Release(new[] { Mode });
        ScrambledPersistentValue<CabinetLayout, int>.Release(new[] { Layout });
        ScrambledPersistentValue<ArenaType, int>.Release(new[] { Arena });
        ScrambledPersistentValue<global::Language, int>.Release(new[] { Language });
        foreach (ScrambledPersistentValue<int, int>[] seats in new[] { Coins, Bet, SecondCounter, InFlightCost })
            ScrambledPersistentValue<int, int>.Release(seats);
    }

    static void Create<T, S>(ref ScrambledPersistentValue<T, S> value, string key)
    {
        if (value == null)
            value = new ScrambledPersistentValue<T, S>(key);
    }

    static void CreateSeats(ref ScrambledPersistentValue<int, int>[] values, string key)
    {
        if (values != null)
            return;
        values = new ScrambledPersistentValue<int, int>[GameConstants.SeatCapacity];
        for (int k = 0; k < values.Length; ++k)
            values[k] = new ScrambledPersistentValue<int, int>(key + k);
    }

    public void ResetToDefaults()
    {
        Difficulty.SetNow(defaultDifficulty);
        ExtraSetting1.SetNow(defaultExtraSetting1);
        ExtraSetting2.SetNow(defaultExtraSetting2);
        BetStep.SetNow(defaultBetStep);
        MaxBet.SetNow(defaultMaxBet);
        MinBet.SetNow(defaultMinBet);
        Mode.SetNow(defaultMode);
        CoinRatio.SetNow(defaultCoinRatio);
        Arena.SetNow(defaultArena);
        BalanceProfile.SetNow(BalanceProfileOf(defaultArena));
        Volume1.SetNow(1.0F);
        Volume2.SetNow(1.0F);
        DisplayFlag.SetNow(defaultDisplayFlag);
        Layout.SetNow(defaultLayout);
        BulletsCrossScreens.SetNow(defaultBulletsCrossScreens);
        Language.SetNow(defaultLanguage);
        TicketRateUnits.SetNow(defaultTicketRateUnits);
        TicketRateTickets.SetNow(defaultTicketRateTickets);
        for (int k = 0; k < Bet.Length; ++k)
            Bet[k].SetNow(defaultMinBet);
    }

    static int BalanceProfileOf(ArenaType arena)
    {
        int index = (int)arena;
        return index >= 0 && index < kBalanceProfileByArena.Length ? kBalanceProfileByArena[index] : kBalanceProfileByArena[0];
    }

    // A setting no part of the game can handle (an enumeration outside its values, a ratio, a
    // ticket rate, step or bet below 1, where a negative bet would make a shot add coins) goes back to its
    // default, with a warning.
    void ResetOutOfRange()
    {
        ResetEnum(Difficulty, 4, defaultDifficulty);
        ResetEnum(Mode, 3, defaultMode);
        ResetEnum(Layout, 31, defaultLayout);
        ResetEnum(Arena, 2, defaultArena);
        ResetEnum(Language, 1, defaultLanguage);
        ResetBelowOne(CoinRatio, "CoinRatio", defaultCoinRatio);
        ResetBelowOne(BetStep, "BetStep", defaultBetStep);
        ResetBelowOne(MinBet, "MinBet", defaultMinBet);
        ResetBelowOne(MaxBet, "MaxBet", defaultMaxBet);
        ResetBelowOne(TicketRateUnits, "TicketRateUnits", defaultTicketRateUnits);
        ResetBelowOne(TicketRateTickets, "TicketRateTickets", defaultTicketRateTickets);
        for (int k = 0; k < Bet.Length; ++k)
            ResetBelowOne(Bet[k], "Bet" + k, defaultMinBet);
    }

    static void ResetEnum<T>(ScrambledPersistentValue<T, int> value, int highest, T fallback)
    {
        int stored = Convert.ToInt32(value.Value);
        if (stored >= 0 && stored <= highest)
            return;
        Debug.LogWarningMessage("The stored " + typeof(T).Name + " " + stored + " is outside 0.." + highest + "; it is reset to " +
                                fallback + ".");
        value.SetNow(fallback);
    }

    static void ResetBelowOne(ScrambledPersistentValue<int, int> value, string name, int fallback)
    {
        if (value.Value >= 1)
            return;
        Debug.LogWarningMessage("The stored " + name + " " + value.Value + " is below 1; it is reset to " + fallback + ".");
        value.SetNow(fallback);
    }

    /// The smaller of MinBet and MaxBet.
    public int GetInitialBet()
    {
        return Math.Min(MinBet.Value, MaxBet.Value);
    }

    /// TotalIn = NetIn + ExtraIn, deferred.
    public void RecomputeTotalIn()
    {
        TotalIn.SetDeferred(NetIn.Value + ExtraIn.Value);
    }

    /// Sets the ticket rate, deferred. Tickets paid but not yet booked (`TicketRemainder`) are
    /// worth the old rate: they are restated as tickets of the new rate, rounded down, and the
    /// whole groups they make are booked off `NetIn` at once, so the balance stays right across
    /// the change. The caller commits.
    public void ChangeTicketRate(int units, int tickets)
    {
        int oldUnits = TicketRateUnits.Value, oldTickets = TicketRateTickets.Value;
        TicketRateUnits.SetDeferred(units);
        TicketRateTickets.SetDeferred(tickets);
        long remainder = TicketRemainder.Value;
        if ((units == oldUnits && tickets == oldTickets) || remainder <= 0 || oldUnits < 1 || oldTickets < 1 || units < 1 || tickets < 1)
            return;
        long booked = remainder / oldTickets * oldUnits;
        remainder %= oldTickets;
        // remainder × oldUnits × tickets needs up to 93 bits; decimal holds it exactly.
        decimal worth = (decimal)remainder * oldUnits * tickets;
        decimal divisor = (decimal)oldTickets * units;
        decimal restated = decimal.Floor(worth / divisor);
        if (restated * divisor > worth)
            restated -= 1;
        long newRemainder = (long)restated;
        booked += newRemainder / tickets * units;
        TicketRemainder.SetDeferred(newRemainder % tickets);
        NetIn.SetDeferred(NetIn.Value - booked);
        RecomputeTotalIn();
    }

    // The game manager's store, or null while the scene has none.
    static GameDataStore ManagersStore()
    {
        FishGameManager manager = FishGameManager.Instance;
        return manager != null ? manager.GetDataStore() : null;
    }

    public static DifficultyLevel DefaultDifficulty
    {
        get
        {
            GameDataStore store = ManagersStore();
            return store != null ? store.defaultDifficulty : kDefaultDifficulty;
        }
    }

    public static int DefaultExtraSetting1
    {
        get
        {
            GameDataStore store = ManagersStore();
            return store != null ? store.defaultExtraSetting1 : kDefaultExtraSetting1;
        }
    }

    public static int DefaultExtraSetting2
    {
        get
        {
            GameDataStore store = ManagersStore();
            return store != null ? store.defaultExtraSetting2 : kDefaultExtraSetting2;
        }
    }

    public static int DefaultBetStep
    {
        get
        {
            GameDataStore store = ManagersStore();
            return store != null ? store.defaultBetStep : kDefaultBetStep;
        }
    }

    public static int DefaultMaxBet
    {
        get
        {
            GameDataStore store = ManagersStore();
            return store != null ? store.defaultMaxBet : kDefaultMaxBet;
        }
    }

    public static int DefaultMinBet
    {
        get
        {
            GameDataStore store = ManagersStore();
            return store != null ? store.defaultMinBet : kDefaultMinBet;
        }
    }

    public static GameMode DefaultMode
    {
        get
        {
            GameDataStore store = ManagersStore();
            return store != null ? store.defaultMode : kDefaultMode;
        }
    }

    public static CabinetLayout DefaultLayout
    {
        get
        {
            GameDataStore store = ManagersStore();
            return store != null ? store.defaultLayout : kDefaultLayout;
        }
    }

    public static bool DefaultBulletsCrossScreens
    {
        get
        {
            GameDataStore store = ManagersStore();
            return store != null ? store.defaultBulletsCrossScreens : kDefaultBulletsCrossScreens;
        }
    }

    public static int DefaultCoinRatio
    {
        get
        {
            GameDataStore store = ManagersStore();
            return store != null ? store.defaultCoinRatio : kDefaultCoinRatio;
        }
    }

    public static ArenaType DefaultArena
    {
        get
        {
            GameDataStore store = ManagersStore();
            return store != null ? store.defaultArena : kDefaultArena;
        }
    }

    public static global::Language DefaultLanguage
    {
        get
        {
            GameDataStore store = ManagersStore();
            return store != null ? store.defaultLanguage : kDefaultLanguage;
        }
    }

    public static bool DefaultDisplayFlag
    {
        get
        {
            GameDataStore store = ManagersStore();
            return store != null ? store.defaultDisplayFlag : kDefaultDisplayFlag;
        }
    }
}
