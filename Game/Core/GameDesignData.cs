// Generated from Content/Design/GameDesign.json by Tools/GameDesign/generate_design_data.py:
// change the design file and run the script; a test compares this file with its output.

/// The design's values that the game's code reads: every number, table, key and text the game
/// leaves open, with its unit. No behaviour.
public static class GameDesignData
{
    /// switch: the keyboard back doors and the tuning writes act only when true; committed false
    public static bool devSettings = false;

    public static class Languages
    {
        /// language name: index = the Language value
        public static readonly string[] names = new string[] { "English", "German" };
    }

    public static class Project
    {
        /// folder name: the player's data folders are named by company and product
        public static readonly string companyName = "Vorta";

        /// folder name
        public static readonly string productName = "Vorta Fish";
    }

    public static class Time
    {
        /// s: given
        public static readonly float fixedDeltaTime = 0.02F;

        /// s: a bullet moves at most speed x this per frame: kept below the narrowest fish collider
        public static readonly float maximumDeltaTime = 0.05F;

        /// factor: given
        public static readonly float timeScale = 1.0F;
    }

    public static class Layers
    {
        /// layer: fish roots and their colliders
        public static readonly int fish = 8;

        /// layer: bullets: meet only fish and the hunter's layer, never bullets
        public static readonly int bullet = 9;

        /// layer: what the UI camera draws and casts at; layer 2 is never hit
        public static readonly int ui = 10;

        /// layer: the hunters' guns: meet fish and bullets
        public static readonly int hunter = 11;

        /// layer name
        public static readonly string fishName = "Fish";

        /// layer name
        public static readonly string bulletName = "Bullet";

        /// layer name
        public static readonly string uiName = "UI";

        /// layer name
        public static readonly string hunterName = "Hunter";
    }

    public static class Screen
    {
        /// world units: given: one screen's play field
        public static readonly int fieldWidth = 1366;

        /// world units: given
        public static readonly int fieldHeight = 768;

        /// world units: the main camera's orthographic size: half the field's height
        public static readonly float cameraHalfHeight = 384.0F;

        /// pixels: given: the window per screen
        public static readonly int resolutionWidth = 854;

        /// pixels: given
        public static readonly int resolutionHeight = 480;
    }

    public static class KillDecision
    {
        /// text
        public static readonly string lowMainOddsWarning = "kill decision: the main odds are 1 or less, so nothing is killed";

        /// text
        public static readonly string lowExtraOddsWarning = "kill decision: an extra entry has odds of 1 or less; they are summed all the same";

        /// text
        public static readonly string noStakeWarning = "kill decision: the summed odds are 0 or less, so nothing is killed";

        /// text
        public static readonly string badChanceWarning = "kill decision: the kill chance is not a number, so nothing is killed";
    }

    public static class ConfigFile
    {
        /// file name: looked up in the current directory
        public static readonly string fileName = "vorta_odds.cfg";

        /// XPath: every element it selects is read, in document order
        public static readonly string nodePath = "/Configuration/Odds";

        /// deployment setting name: the AES key's text
        public static readonly string keySetting = "configFileKey";

        /// deployment setting name: the AES vector's text
        public static readonly string vectorSetting = "configFileVector";

        /// bytes: larger files are refused unread
        public static readonly int maxFileBytes = 65536;

        public sealed class IntegerAttributesRow
        {
            public readonly string name;
            public readonly int min;
            public readonly int max;
            public IntegerAttributesRow(string name, int min, int max)
            {
                this.name = name;
                this.min = min;
                this.max = max;
            }
        }

        /// attribute name; inclusive range: in reading order: the manager's two values, the cut factor, the coin limit, the balancer's thresholds 21, 22 and 23, the input mode
        public static readonly IntegerAttributesRow[] integerAttributes = new IntegerAttributesRow[]
        {
            new IntegerAttributesRow("VersionMajor", 0, 9999),
            new IntegerAttributesRow("VersionMinor", 0, 9999),
            new IntegerAttributesRow("CutFactor", 1, 10),
            new IntegerAttributesRow("MaxCoins", 1, 2147483647),
            new IntegerAttributesRow("PayoutThreshold", 0, 100000000),
            new IntegerAttributesRow("CollectThreshold", 0, 100000000),
            new IntegerAttributesRow("ArenaThreshold", 0, 100000000),
            new IntegerAttributesRow("InputMode", 0, 255),
        };

        public sealed class CutAttributesRow
        {
            public readonly string name;
            public readonly float min;
            public readonly float max;
            public CutAttributesRow(string name, float min, float max)
            {
                this.name = name;
                this.min = min;
                this.max = max;
            }
        }

        /// attribute name; inclusive range (fraction of a shot's value): the kill decision's five difficulty cuts, read after the integers
        public static readonly CutAttributesRow[] cutAttributes = new CutAttributesRow[]
        {
            new CutAttributesRow("Cut0", 0.0F, 0.5F),
            new CutAttributesRow("Cut1", 0.0F, 0.5F),
            new CutAttributesRow("Cut2", 0.0F, 0.5F),
            new CutAttributesRow("Cut3", 0.0F, 0.5F),
            new CutAttributesRow("Cut4", 0.0F, 0.5F),
        };
    }

    public static class Persistence
    {
        /// file name: the shared database, in the writable folder and in the initial-data subfolder
        public static readonly string databaseFileName = "vorta_fish.db";

        /// file name: taken when the database file name is empty
        public static readonly string fallbackDatabaseFileName = "vorta_fish_default.db";

        /// folder name: below the application data folder
        public static readonly string initialDataFolder = "InitialData";

        /// game object name
        public static readonly string registryObjectName = "PersistentValueRegistry";

        /// 32-bit mask: 0x5A5A5A5A; a database reads back only with the mask it was written with
        public static readonly int scrambleMask = 1515870810;

        /// game object name
        public static readonly string writerObjectName = "PersistentDataWriter";
    }

    public static class Pool
    {
        /// game object name
        public static readonly string rootObjectName = "PoolRoot";

        /// game object name
        public static readonly string managerObjectName = "PoolManager";

        /// instances: given
        public static readonly int capacity = 10;

        /// s: given
        public static readonly float trimInterval = 1.0F;

        public static class AutoRecycleDelays
        {
            /// s
            public static readonly float fishDeathEffect = 1.5F;

            /// s
            public static readonly float bulletExplosion = 0.6F;

            /// s
            public static readonly float coinSparkle = 1.0F;
        }

        /// type name: the pooled component looked up on an instance: a component class, or this interface for every pooled kind
        public static readonly string tagTypeName = "IPoolItem";

        /// log text
        public static readonly string autoRecycleMissingPrefabText = "PoolAutoRecycle has no prefab to return its object to; the object is left alone.";
    }

    public static class Cabinet
    {
        /// composite format: the driver's byte text: each byte in this format, one after another
        public static readonly string byteTextFormat = "{0:X2}";
    }

    public static class Manager
    {
        /// type name: the cabinet I/O component the game manager looks for on its own object
        public static readonly string cabinetTypeName = "DaskUsbHid_DazuRido";

        /// game object name: the players' parent under the game manager
        public static readonly string playersParentName = "Players";

        /// cabinet positions: seat panels 0-20 map to seats; 21 is the operator panel
        public static readonly int positionCount = 21;

        /// world units: z of the accounts panel, in front of the notices
        public static readonly float accountsPanelDepth = -60.0F;

        /// composite format per language: a cabinet board notice; {0} is its number
        public static readonly string[] boardNoticeTexts = new string[] { "Board notice {0}", "Platinenmeldung {0}" };

        /// text per language: the scene-change announcement's title
        public static readonly string[] announcementTitles = new string[] { "Scene change", "Szenenwechsel" };

        /// text per language: the announcement's body
        public static readonly string[] announcementBodies = new string[]
        {
            "A new sea is coming", "Ein neues Meer kommt",
        };

        /// game object name: the announcement's child whose label gets its own text
        public static readonly string announcementLabelChild = "Label";

        /// text per language
        public static readonly string[] announcementLabelTexts = new string[] { "Get ready", "Achtung" };

        /// composite format per language: the seat board of a one-screen table; {0} is the seat's number
        public static readonly string[] seatNoticeTextsOneScreen = new string[]
        {
            "Seat {0} is free", "Platz {0} ist frei",
        };

        /// composite format per language: the seat board of a two-screen table
        public static readonly string[] seatNoticeTextsTwoScreens = new string[]
        {
            "Seat {0} is free", "Platz {0} ist frei",
        };

        /// world units: y of the seat boards
        public static readonly float seatBoardHeight = -300.0F;
    }

    public static class Background
    {
        /// game object name: the object holding a background's pictures, one per screen
        public static readonly string objectName = "Background";
    }

    public static class DataStore
    {
        public static class Keys
        {
            /// key
            public static readonly string initialised = "Initialised";

            /// key
            public static readonly string difficulty = "Difficulty";

            /// key
            public static readonly string extraSetting1 = "ExtraSettingA";

            /// key
            public static readonly string extraSetting2 = "ExtraSettingB";

            /// key
            public static readonly string betStep = "BetStep";

            /// key
            public static readonly string maxBet = "MaxBet";

            /// key
            public static readonly string minBet = "MinBet";

            /// key
            public static readonly string mode = "GameMode";

            /// key
            public static readonly string layout = "CabinetLayout";

            /// key
            public static readonly string bulletsCrossScreens = "BulletsCrossScreens";

            /// key
            public static readonly string coinRatio = "CoinRatio";

            /// key
            public static readonly string arena = "ArenaType";

            /// key
            public static readonly string settingsChangedSinceReset = "SettingsChangedSinceReset";

            /// key
            public static readonly string untouchedSinceReset = "UntouchedSinceReset";

            /// key
            public static readonly string accountsValue = "AccountsValueA";

            /// key
            public static readonly string language = "Language";

            /// key
            public static readonly string totalIn = "TotalIn";

            /// key
            public static readonly string extraIn = "ExtraIn";

            /// key
            public static readonly string netIn = "NetIn";

            /// key
            public static readonly string keyInTotal = "KeyInTotal";

            /// key
            public static readonly string keyOutTotal = "KeyOutTotal";

            /// key
            public static readonly string coinInTotal = "CoinInTotal";

            /// key
            public static readonly string accountsValue2 = "AccountsValueB";

            /// key
            public static readonly string accountsValue3 = "AccountsValueC";

            /// key
            public static readonly string balanceProfile = "BalanceProfile";

            /// key
            public static readonly string volume1 = "VolumeA";

            /// key
            public static readonly string volume2 = "VolumeB";

            /// key
            public static readonly string displayFlag = "DisplayFlag";

            /// key: per-seat array: element k is stored under this key followed by k
            public static readonly string coins = "SeatCoins";

            /// key: per-seat array: element k is stored under this key followed by k
            public static readonly string bet = "SeatBet";

            /// key: per-seat array: element k is stored under this key followed by k
            public static readonly string secondCounter = "SeatSecondCounter";

            /// key: per-seat array: element k is stored under this key followed by k
            public static readonly string inFlightCost = "SeatInFlightCost";
        }

        /// seats: given
        public static readonly int seatCapacity = 20;

        /// seats: indexed by CabinetLayout; layouts 8-31 have two screens
        public static readonly int[] playerCountByLayout = new int[]
        {
            1, 2, 3, 4, 6, 8, 10, 4, 2, 4, 6, 8, 8, 10, 12, 6, 4, 6, 8, 10, 12, 14, 16, 18, 20, 6, 8, 10, 12, 16, 20,
            4,
        };
    }

    public static class CoinStacks
    {
        public sealed class StepsRow
        {
            public readonly int minMultiplier;
            public readonly int height;
            public StepsRow(int minMultiplier, int height)
            {
                this.minMultiplier = minMultiplier;
                this.height = height;
            }
        }

        public sealed class HeightLevelsRow
        {
            public readonly int minOdds;
            public readonly StepsRow[] steps;
            public HeightLevelsRow(int minOdds, StepsRow[] steps)
            {
                this.minOdds = minOdds;
                this.steps = steps;
            }
        }

        /// height levels (odds; multiplier; coins): searched from the last level down
        public static readonly HeightLevelsRow[] heightLevels = new HeightLevelsRow[]
        {
            new HeightLevelsRow(0, new StepsRow[] { new StepsRow(1, 6), new StepsRow(5, 10) }),
            new HeightLevelsRow(10, new StepsRow[] { new StepsRow(1, 12), new StepsRow(5, 18) }),
            new HeightLevelsRow(40, new StepsRow[] { new StepsRow(1, 20), new StepsRow(5, 30) }),
            new HeightLevelsRow(100, new StepsRow[] { new StepsRow(1, 30), new StepsRow(5, 40) }),
        };

        /// coins: the first i with value / T[i] > 0 gives a background of 5 - i units
        public static readonly int[] widthThresholds = new int[] { 10000, 1000, 100, 10 };

        /// sprite name: first, then second when alternate
        public static readonly string[] labelSprites = new string[] { "coinstack_label_a", "coinstack_label_b" };

        /// stacks: given
        public static readonly int maximumShown = 3;

        /// s: given
        public static readonly float slideTime = 0.5F;

        /// world units: given
        public static readonly float spacing = 31.8336F;

        /// s: given
        public static readonly float fadeTime = 1.0F;

        /// s: given; per coin while rising
        public static readonly float stepTime = 0.02F;

        /// s: given
        public static readonly float holdTime = 0.5F;

        /// world units: given; added to the spacing between two stack slots
        public static readonly float slotGap = 3.84e-05F;

        /// world units: given; each newer stack lies this much nearer the camera
        public static readonly float depthStep = 0.1F;
    }

    public static class CoinDrop
    {
        /// world units: the row's horizontal step; the default 0.1 misfits a 1366-unit field
        public static readonly float spacingX = 30.0F;

        /// world units: the row's vertical step
        public static readonly float spacingY = 3.0F;

        /// world units/s: the default 5.0 misfits a 1366-unit field
        public static readonly float coinSpeed = 900.0F;

        /// s: given
        public static readonly float launchInterval = 0.05F;

        /// coins: given: more coins fly as big coins of five
        public static readonly int bigCoinAbove = 9;

        /// big coins: given
        public static readonly int bigCoinMost = 11;

        /// coins: given
        public static readonly int coinsPerBigCoin = 5;

        /// world units: given; the row starts this much farther from the seat than the fish
        public static readonly float rowPush = 38.4F;

        /// s: given; added to every flight, so a coin passes the seat by this much of its speed
        public static readonly float flightOvershoot = 0.1F;
    }

    public static class Fish
    {
        /// odds: given: a kill of odds up to the first plays coin sound 0, up to the second sound 1, above it sound 2
        public static readonly int[] coinSoundOddsSteps = new int[] { 10, 24 };
    }

    public static class Generation
    {
        /// kind string: the generator keeps the live fish of this kind string in a map of their own
        public static readonly string listedKind = "bomb";
    }

    public static class Messages
    {
        /// text: between the width and the height of CS_RequestUserID's resolution
        public static readonly string resolutionSeparator = "x";

        /// message kinds: in registration order; fields in frame order (type: string, int32 or uint8)
        public const ushort CS_RequestUserID = 1;
        public const ushort SC_AllocUserID = 2;
        public const ushort CS_GamePlayerLogin = 3;
        public const ushort CS_GamePlayerLogout = 4;
        public const ushort CS_RequestRank = 5;
        public const ushort SC_ResponRank = 6;
        public const ushort CS_CommitScore = 7;
        public const ushort SC_RewardDaily = 8;
        public const ushort CS_RequestChangeName = 9;
        public const ushort SC_RequestChangeNameResp = 10;
    }

    public static class Hits
    {
        /// kind string: in dispatch order: net, bomb, group, single and chain hits; kind 0 is the ordinary fish
        public static readonly string[] kindStrings = new string[] { "net", "bomb", "group", "single", "chain" };

        /// fraction of a shot's value: the house cut per difficulty 0-4; each in [0, 0.5)
        public static readonly float[] cutTable = new float[] { 0.02F, 0.04F, 0.06F, 0.08F, 0.1F };

        /// game object name: the object a freeze kill creates for the timer that ends the freeze
        public static readonly string freezeTimerName = "FreezeTimer";

        /// kind string: the scene odds rule doubles the odds of a hit by a bullet of level factor 2 whose reference fish has this kind
        public static readonly string oddsRuleFishText = "bomb";
    }

    public static class Guns
    {
        /// coins: the bet a gun's power 0, 1 and 2 reaches; the last covers the highest bet a setting or button gives (1000)
        public static readonly int[] betSteps = new int[] { 100, 500, 1000 };
    }

    public static class OddsBalancer
    {
        /// credits (times the coin ratio): by profile 0-24: 1-10 payout, 11-20 collection; 21-23 are replaced by the authored thresholds, 24 by a custom payout
        public static readonly int[] thresholds = new int[]
        {
            0, 2000, 4000, 6000, 8000, 10000, 12000, 14000, 16000, 18000, 20000, 2000, 4000, 6000, 8000, 10000, 12000,
            14000, 16000, 18000, 20000, 15000, 20000, 25000, 0,
        };

        /// key
        public static readonly string storedBetsKey = "BalancerBets";

        /// key
        public static readonly string storedWinsKey = "BalancerWins";
    }
}
