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
        public static readonly float maximumDeltaTime = 0.04F;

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

        /// layer: the operator menu, drawn by its own camera over the whole screen
        public static readonly int operatorMenu = 12;

        /// layer name
        public static readonly string fishName = "Fish";

        /// layer name
        public static readonly string bulletName = "Bullet";

        /// layer name
        public static readonly string uiName = "UI";

        /// layer name
        public static readonly string hunterName = "Hunter";

        /// layer mask: what the UI camera draws: the UI layer alone
        public static readonly int uiCullingMask = 1024;

        /// layer mask: what the main camera draws: every layer but the UI layer, which the UI camera draws over it, and the operator menu's
        public static readonly long mainCullingMask = 4294962175L;

        /// layer mask: what the operator menu's camera draws: the operator layer alone
        public static readonly int operatorMenuCullingMask = 4096;

        /// layer mask: the layers a ray through the UI camera may hit: all but layer 2, the fish and the bullets
        public static readonly int uiRayMask = -773;
    }

    public static class Screen
    {
        /// world units: given: one screen's play field
        public static readonly int fieldWidth = 1366;

        /// world units: given
        public static readonly int fieldHeight = 768;

        /// design pixels per world unit: the main camera's screen camera: one native pixel a world unit, so that the projection it sets spans the field
        public static readonly float nativePixelsPerUnit = 1.0F;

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
        public static readonly string lowMainOddsWarning = "kill decision: a hit at odds of 1 or less wins nothing";

        /// text
        public static readonly string lowExtraOddsWarning = "kill decision: a neighbour at odds of 1 or less counts in the catch's odds like any other";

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

        /// game object name: the watcher of the board-mirrored values
        public static readonly string boardWatcherObjectName = "BoardMirroredValueWatcher";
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

        public sealed class BoardFrameTemplatesRow
        {
            public readonly string name;
            public readonly int address;
            public readonly int command;
            public BoardFrameTemplatesRow(string name, int address, int command)
            {
                this.name = name;
                this.address = address;
                this.command = command;
            }
        }

        /// frame address byte and command: the long frames the board protocol sends, in the order unit value A and B, byte A, B and C, triple
        public static readonly BoardFrameTemplatesRow[] boardFrameTemplates = new BoardFrameTemplatesRow[]
        {
            new BoardFrameTemplatesRow("unitValueA", 1, 49),
            new BoardFrameTemplatesRow("unitValueB", 1, 65),
            new BoardFrameTemplatesRow("byteA", 1, 18),
            new BoardFrameTemplatesRow("byteB", 1, 82),
            new BoardFrameTemplatesRow("byteC", 1, 98),
            new BoardFrameTemplatesRow("triple", 1, 34),
        };

        /// milliseconds: how long the HID link's thread waits in one read; a queued frame waits at most this long to be written
        public static readonly int hidReadTimeoutMs = 50;

        /// bytes: the board's output report: a report-ID byte and 64 data bytes
        public static readonly int hidOutputReportBytes = 65;

        /// device path: the serial link's port when the scene gives none
        public static readonly string serialPortName = "/dev/ttyUSB0";

        /// game object name: each line of the pointer grid view
        public static readonly string pointerGridLineName = "PointerGridLine";

        /// composite format: the pointer marker's label: {0} the column, {1} the row, in sensor units
        public static readonly string pointerMarkerFormat = "{0},{1}";
    }

    public static class CabinetPanels
    {
        /// service text: log line once the panel joined its board
        public static readonly string boardReadyLine = "Board test panel ready";

        /// service text: composite format: {0} the key's name, {1} the unit
        public static readonly string tripleLine = "Key {0} at unit {1}";

        /// service text: composite format: {0} the key's name
        public static readonly string flagLine = "Flag key {0}";

        /// service text: composite format: {0} the unit, {1} the value
        public static readonly string countLine = "Count at unit {0}: {1}";

        /// service text: composite format: {0} the unit, {1} the value
        public static readonly string valueLine = "Value at unit {0}: {1}";

        /// service text
        public static readonly string portLabel = "Port";

        /// service text
        public static readonly string baudLabel = "Baud";

        /// service text
        public static readonly string connectButton = "Connect";

        /// service text: a button without an action
        public static readonly string disconnectButton = "Disconnect";

        /// service text
        public static readonly string noSerialLine = "No serial link on this object";

        /// service text
        public static readonly string openedLine = "Board link opened";

        /// service text: the port name before the port number
        public static readonly string serialPortPrefix = "/dev/ttyS";

        /// service text
        public static readonly string seatLabel = "Seat";

        /// service text
        public static readonly string sendUnitValueAButton = "Send unit value A";

        /// service text
        public static readonly string sendUnitValueBButton = "Send unit value B";

        /// service text
        public static readonly string switchToggle = "Switch";

        /// service text
        public static readonly string sendByteBButton = "Send byte B";

        /// service text
        public static readonly string sendByteCButton = "Send byte C";

        /// service text
        public static readonly string sendByteAButton = "Send byte A";

        /// service text
        public static readonly string tripleStartButton = "Start D/E";

        /// service text
        public static readonly string tripleStopButton = "Stop D/E";

        /// service text
        public static readonly string byteCommandButton = "Send byte command";

        /// service text
        public static readonly string rawSendButton = "Send raw bytes";

        /// service text
        public static readonly string rawLogPrefix = "Raw bytes:";

        /// service text: composite format of one byte after the prefix
        public static readonly string rawByteFormat = " {0:X2}";

        /// service text
        public static readonly string clearButton = "Clear";

        /// service text
        public static readonly string autoStartButton = "Start auto test";

        /// service text
        public static readonly string autoStopButton = "Stop auto test";

        /// service text: engine log line of each auto-test frame
        public static readonly string autoTestLine = "Auto test sent bytes 0 to 4";

        /// service text
        public static readonly string driverReadyLine = "Driver test panel ready";

        /// service text: composite format: {0} the key's label or name, {1} the seat
        public static readonly string keyLine = "{0} at seat {1}";

        /// service text: composite format: {0} the notice
        public static readonly string noticeLine = "Notice {0} reported";

        /// service text: composite format: the three numbers
        public static readonly string reportLine = "Report {0} / {1} / {2}";

        /// service text
        public static readonly string coinLine = "Coins in: {0}";

        /// service text
        public static readonly string payoutLine = "Payout done: {0}";

        /// service text: composite format: the code, both bytes and the data as text
        public static readonly string rawLine = "Raw {0:X8} {1:X2} {2:X2} {3}";

        /// service text: the data text of a raw message without data
        public static readonly string rawNoData = "(no data)";

        /// service text
        public static readonly string indexLabel = "Index";

        /// service text
        public static readonly string commandAButton = "Command 1";

        /// service text
        public static readonly string commandBButton = "Command 2";

        /// service text
        public static readonly string commandCButton = "Command 3";

        /// service text
        public static readonly string outputOnButton = "Output {0}: on";

        /// service text
        public static readonly string outputOffButton = "Output {0}: off";

        /// service text
        public static readonly string secondLabel = "Number";

        /// service text
        public static readonly string sendCountButton = "Send count";

        /// service text
        public static readonly string sendFrameButton = "Send frame";

        /// service text
        public static readonly string rawFramesToggle = "Show raw frames";

        /// service text
        public static readonly string miniCaption = "Values";

        /// service text
        public static readonly string miniButtonA = "Button 1";

        /// service text
        public static readonly string miniButtonB = "Button 2";

        /// service text
        public static readonly string miniReadyLine = "Mini panel ready";

        /// service text
        public static readonly string miniWaitingLine = "Waiting for board reports";

        /// service text
        public static readonly string driverNoticeLine = "Driver notice";

        /// service text: engine error: {0} the object's name
        public static readonly string noBoardLine = "The test panel on {0} has no board to test; it joins nothing.";

        /// service texts: the driver panel's labels of keys 4, 5, 6, 7 and 9
        public static readonly string[] keyLabels = new string[]
        {
            "Coin in", "Coin out", "Payout A", "Payout B", "Operator",
        };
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

            /// key
            public static readonly string ticketRateUnits = "TicketRateUnits";

            /// key
            public static readonly string ticketRateTickets = "TicketRateTickets";

            /// key
            public static readonly string setupValue1 = "SetupValue1";

            /// key
            public static readonly string setupValue2 = "SetupValue2";

            /// key: 64-bit; takes over the 32-bit key of the same name without Wide once
            public static readonly string totalInWide = "TotalInWide";

            /// key: 64-bit; takes over the 32-bit key of the same name without Wide once
            public static readonly string extraInWide = "ExtraInWide";

            /// key: 64-bit; takes over the 32-bit key of the same name without Wide once
            public static readonly string netInWide = "NetInWide";

            /// key: 64-bit; takes over the 32-bit key of the same name without Wide once
            public static readonly string keyInTotalWide = "KeyInTotalWide";

            /// key: 64-bit; takes over the 32-bit key of the same name without Wide once
            public static readonly string keyOutTotalWide = "KeyOutTotalWide";

            /// key: 64-bit; takes over the 32-bit key of the same name without Wide once
            public static readonly string coinInTotalWide = "CoinInTotalWide";

            /// key: 64-bit; takes over the 32-bit key of the same name without Wide once
            public static readonly string accountsValue2Wide = "AccountsValueBWide";

            /// key: 64-bit; takes over the 32-bit key of the same name without Wide once
            public static readonly string accountsValue3Wide = "AccountsValueCWide";

            /// key: 64-bit
            public static readonly string coinsPaidOut = "CoinsPaidOut";

            /// key: 64-bit
            public static readonly string ticketsPaidOut = "TicketsPaidOut";

            /// key: 64-bit
            public static readonly string ticketRemainder = "TicketRemainder";

            /// key: set in the transaction that copies the 32-bit counters
            public static readonly string countersWidened = "CountersWidened";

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

        /// type name: the motion behaviour a freeze pauses on each fish
        public static string freeMotionTypeName = "SmoothRandomTurner";

        /// s: given: a freeze ends this long after it began
        public static readonly float freezeSeconds = 10.0F;

        /// fish: given: the live-fish cap of one play field
        public static readonly int fishPerField = 100;

        public static class FishInterval
        {
            /// s
            public static readonly float min = 0.3F;

            /// s: single fish, one field; two fields halve both
            public static readonly float max = 1.1F;
        }

        public static class SpecialInterval
        {
            /// s
            public static readonly float min = 6.0F;

            /// s: unique fish
            public static readonly float max = 12.0F;
        }

        public static class TrainInterval
        {
            /// s
            public static readonly float min = 20.0F;

            /// s: trains: the clown train
            public static readonly float max = 30.0F;
        }

        public static class SchoolInterval
        {
            /// s
            public static readonly float min = 25.0F;

            /// s: schools: the minnow school
            public static readonly float max = 40.0F;
        }

        /// degrees/s: every fish's peak turn rate (its swimmer's step shrinks as a turn ends)
        public static readonly float turnSpeed = 180.0F;

        public sealed class CatalogueRow
        {
            public readonly string name;
            public readonly string kind;
            public readonly int odds;
            public readonly float radius;
            public readonly float hitRadius;
            public readonly float speed;
            public CatalogueRow(string name, string kind, int odds, float radius, float hitRadius, float speed)
            {
                this.name = name;
                this.kind = kind;
                this.odds = odds;
                this.radius = radius;
                this.hitRadius = hitRadius;
                this.speed = speed;
            }
        }

        /// fish kind row: the kinds in catalogue order (the kind index is the row's place, at most 256 rows): the art's name, the hit resolution's kind string, base odds, the swimmer's radius and the collider's radius (world units), speed (world units/s)
        public static readonly CatalogueRow[] catalogue = new CatalogueRow[]
        {
            new CatalogueRow("minnow", "net", 2, 24.0F, 14.0F, 90.0F),
            new CatalogueRow("guppy", "net", 3, 26.0F, 16.0F, 85.0F),
            new CatalogueRow("clown", "net", 4, 30.0F, 18.0F, 80.0F),
            new CatalogueRow("tang", "net", 5, 32.0F, 22.0F, 80.0F),
            new CatalogueRow("angel", "net", 6, 30.0F, 30.0F, 75.0F),
            new CatalogueRow("puffer", "net", 7, 30.0F, 28.0F, 70.0F),
            new CatalogueRow("butterfly", "net", 8, 32.0F, 26.0F, 70.0F),
            new CatalogueRow("lion", "net", 9, 36.0F, 30.0F, 65.0F),
            new CatalogueRow("snapper", "net", 10, 40.0F, 24.0F, 65.0F),
            new CatalogueRow("grouper", "net", 12, 48.0F, 30.0F, 60.0F),
            new CatalogueRow("turtle", "net", 15, 52.0F, 40.0F, 50.0F),
            new CatalogueRow("ray", "net", 18, 56.0F, 48.0F, 55.0F),
            new CatalogueRow("eel", "net", 20, 70.0F, 20.0F, 60.0F),
            new CatalogueRow("jelly", "net", 25, 32.0F, 44.0F, 40.0F),
            new CatalogueRow("octopus", "net", 30, 48.0F, 48.0F, 45.0F),
            new CatalogueRow("lobster", "net", 35, 52.0F, 32.0F, 45.0F),
            new CatalogueRow("swordfish", "net", 40, 80.0F, 32.0F, 70.0F),
            new CatalogueRow("hammerhead", "net", 50, 88.0F, 40.0F, 55.0F),
            new CatalogueRow("shark", "net", 60, 96.0F, 44.0F, 50.0F),
            new CatalogueRow("manta", "net", 80, 96.0F, 80.0F, 40.0F),
            new CatalogueRow("whale", "net", 100, 128.0F, 64.0F, 30.0F),
            new CatalogueRow("dragon", "net", 150, 112.0F, 48.0F, 35.0F),
            new CatalogueRow("bomb", "bomb", 50, 36.0F, 36.0F, 45.0F),
            new CatalogueRow("frost", "single", 20, 36.0F, 36.0F, 45.0F),
            new CatalogueRow("thunder", "chain", 30, 40.0F, 40.0F, 45.0F),
            new CatalogueRow("king", "group", 40, 120.0F, 70.0F, 35.0F),
            new CatalogueRow("glutton", "net", 40, 44.0F, 34.0F, 50.0F),
            new CatalogueRow("combo", "group", 0, 80.0F, 42.0F, 40.0F),
        };

        public sealed class FishEntriesRow
        {
            public readonly int fish;
            public readonly int weight;
            public FishEntriesRow(int fish, int weight)
            {
                this.fish = fish;
                this.weight = weight;
            }
        }

        /// catalogue row, weight: the single-fish loop's weighted list
        public static readonly FishEntriesRow[] fishEntries = new FishEntriesRow[]
        {
            new FishEntriesRow(0, 400),
            new FishEntriesRow(1, 380),
            new FishEntriesRow(2, 360),
            new FishEntriesRow(3, 340),
            new FishEntriesRow(4, 300),
            new FishEntriesRow(5, 280),
            new FishEntriesRow(6, 260),
            new FishEntriesRow(7, 240),
            new FishEntriesRow(8, 220),
            new FishEntriesRow(9, 180),
            new FishEntriesRow(10, 150),
            new FishEntriesRow(11, 130),
            new FishEntriesRow(12, 120),
            new FishEntriesRow(13, 100),
            new FishEntriesRow(14, 80),
            new FishEntriesRow(15, 70),
            new FishEntriesRow(16, 60),
            new FishEntriesRow(17, 45),
            new FishEntriesRow(18, 35),
        };

        public sealed class SpecialEntriesRow
        {
            public readonly int fish;
            public readonly int weight;
            public SpecialEntriesRow(int fish, int weight)
            {
                this.fish = fish;
                this.weight = weight;
            }
        }

        /// catalogue row, weight: the unique-fish loop's weighted list: at most one live fish of each
        public static readonly SpecialEntriesRow[] specialEntries = new SpecialEntriesRow[]
        {
            new SpecialEntriesRow(19, 100),
            new SpecialEntriesRow(20, 60),
            new SpecialEntriesRow(21, 40),
            new SpecialEntriesRow(22, 80),
            new SpecialEntriesRow(23, 80),
            new SpecialEntriesRow(24, 70),
            new SpecialEntriesRow(25, 50),
            new SpecialEntriesRow(26, 60),
            new SpecialEntriesRow(27, 50),
        };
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

    public static class Session
    {
        /// preference key: the player preference that holds the server's IP address
        public static readonly string serverHostKey = "ServerHost";

        /// IP address: the address when the preference is not set
        public static readonly string serverHostDefault = "127.0.0.1";

        /// preference key: the player preference that holds the server's TCP port
        public static readonly string serverPortKey = "ServerPort";

        /// TCP port: the port when the preference is not set
        public static readonly int serverPortDefault = 9876;

        /// s: game time from a failed or lost connection to the next attempt
        public static readonly float reconnectInterval = 5.0F;

        /// s: given: game time between two score commits
        public static readonly float commitInterval = 10.0F;

        /// ms: a connection attempt that takes longer fails
        public static readonly int connectTimeout = 3000;

        /// ms: the receive thread waits this long for bytes before it looks at its stop flag again
        public static readonly int receiveWait = 100;

        /// bytes: unpolled received bytes above this disconnect; far above one poll's burst and one frame's 65,539 bytes
        public static readonly int receiveCap = 1048576;

        /// ms: a send the peer does not take within this fails
        public static readonly int sendTimeout = 2000;

        /// ms: after the sending side is shut, how long a disconnect waits for the peer's close
        public static readonly int closeLinger = 500;

        /// store key prefix: a profile value's key is this and the value's name; a kind counter's the prefix, "KindValue" and its slot
        public static readonly string profileKeyPrefix = "Profile_";

        /// child name: the rename dialog inside the my-rank panel
        public static readonly string renameDialogChild = "RenameDialog";

        /// log line: the top bar's ranking button
        public static readonly string rankLogLine = "Rank: commit and ask for the ranking";

        /// child name: the level-up effect's label that shows the new level
        public static readonly string levelEffectLabelChild = "LevelText";

        /// s: a pop-in grows 1.5 a second for this long: to about full size
        public static readonly float popInTime = 0.6667F;

        /// degrees: the pop-in's final turn about z
        public static readonly float popInAngle = 0.0F;

        public static class TopBarButtons
        {
            /// child name: the top bar's button that opens the help
            public static readonly string help = "HelpButton";

            /// child name
            public static readonly string info = "InfoButton";

            /// child name
            public static readonly string achievements = "AchievementsButton";

            /// child name: commits the score and opens the ranking
            public static readonly string ranking = "RankingButton";
        }

        /// log line: the help, info and achievements buttons
        public static readonly string[] topBarLogLines = new string[]
        {
            "top bar: help opened", "top bar: info opened", "top bar: achievements opened",
        };

        /// child name: the top bar's sprite that shows the level band
        public static readonly string levelBadgeChild = "LevelBadge";

        /// child name: the gift button's label of the countdown's hours
        public static readonly string giftHoursChild = "GiftHours";

        /// child name: the gift button's label of the countdown's minutes
        public static readonly string giftMinutesChild = "GiftMinutes";

        /// child name: the gift button's children shown when the gift can be claimed
        public static readonly string[] giftShownChildren = new string[] { "GiftGlow", "GiftReady" };

        /// child name: the top bar's children hidden when the gift can be claimed
        public static readonly string[] topBarGiftHiddenChildren = new string[] { "GiftClock", "GiftWait" };

        /// child name: the gift button's sprite that blinks while the gift waits
        public static readonly string giftBlinkChild = "GiftBlink";

        /// minutes: given: the free-coins countdown's start
        public static readonly int freeCoinsMinutes = 6;

        /// coins: given: above this the free-coins countdown holds
        public static readonly int freeCoinsLimit = 200;

        /// coins: given: what the free-coins countdown pays
        public static readonly int freeCoins = 10;

        public static class Motion
        {
            /// s: the slide-in's two phases, at 215 and 20 units a second
            public static readonly float[] slideInTimes = new float[] { 0.5F, 0.5F };

            /// s: the spin-pop's growth, its two turns and its fade-in
            public static readonly float[] spinPopTimes = new float[] { 0.6667F, 0.5F, 0.5F, 1.0F };

            /// s: the bounce-pop's growth at 1.2 and its settling at 0.2 a second to 1
            public static readonly float[] bouncePopTimes = new float[] { 1.0F, 1.0F };

            /// s: the spin-fade's fade-in, turn and fade-out
            public static readonly float[] spinFadeTimes = new float[] { 1.0F, 1.0F, 1.0F };

            /// local x: given: a volume switch's knob when on
            public static readonly float toggleOnX = 125.0F;

            /// local x: given: when off
            public static readonly float toggleOffX = 35.0F;

            /// local units/s: given
            public static readonly float toggleSpeed = 90.0F;
        }

        /// world y: given: a touch below this is on the guns' band and does not aim
        public static readonly float aimBandTop = -340.0F;

        /// world units: the fire button's item: the whole field's width
        public static readonly float fireAreaWidth = 1366.0F;

        /// world units: the fire button's item: from the field's foot (y -384) to y 324, below the top bar, so that a touch on the bar's buttons (touchable or not) fires no shot
        public static readonly float fireAreaHeight = 708.0F;

        /// world y: the middle of that height
        public static readonly float fireAreaCentreY = -30.0F;

        /// world units: how far the on-screen joystick's knob goes from its rest position
        public static readonly float joystickRadius = 36.0F;

        /// world units: the volume bars' z: in front of the play field
        public static readonly float volumeBarDepth = 5.0F;

        public static class MyRank
        {
            /// child name: the my-rank panel's rows, top first
            public static readonly string[] rows = new string[] { "Row1", "Row2", "Row3", "Row4", "Row5" };

            /// child name: a row's rank label (a sprite-toolkit label)
            public static readonly string rankChild = "Rank";

            /// child name: a row's score label
            public static readonly string scoreChild = "Score";

            /// child name: a row's name (a text mesh: any name can be shown)
            public static readonly string nameChild = "Name";

            /// child name: the mark on the player's row
            public static readonly string markerChild = "Marker";

            /// child name: in the panel: offered while the player has no name
            public static readonly string renameButtonChild = "RenameButton";

            /// child name: the player's name in the player's row
            public static readonly string ownNameChild = "OwnName";

            /// child name
            public static readonly string closeButtonChild = "CloseButton";

            /// child name: in the rename dialog
            public static readonly string okButtonChild = "OkButton";

            /// child name: in the rename dialog
            public static readonly string cancelButtonChild = "CancelButton";

            /// child name: the rename dialog's text mesh
            public static readonly string nameTextChild = "NameText";

            /// text: blinks after the typed name
            public static readonly string cursor = "_";

            /// characters: given: the dialog shows this many of the typed name
            public static readonly int shownCharacters = 6;

            /// local x: given: the marker's x
            public static readonly float markerX = -26.0F;

            /// local z: given: the marker's z
            public static readonly float markerZ = -103.0F;

            /// local y: given: the marker on row 1, row 2 and row 3
            public static readonly float[] markerRowY = new float[] { -31.0F, -103.0F, -167.0F };
        }

        public static class RewardPanels
        {
            /// child name: the achievements panel's
            public static readonly string closeButtonChild = "CloseButton";

            /// child name prefix: the achievements panel's mark n is this, n and the suffix
            public static readonly string markPrefix = "Mark";

            /// child name suffix
            public static readonly string markSuffix = "Won";

            /// child name: the daily-reward panel's
            public static readonly string claimButtonChild = "ClaimButton";

            /// child name prefix: the daily-reward panel's slot of day n is this and n
            public static readonly string daySlotPrefix = "Day";

            /// child name: in a day's slot: its caption, the day's format applied
            public static readonly string dayNameChild = "DayName";

            /// child name: in a day's slot: the coins the day pays
            public static readonly string dayAmountChild = "Amount";

            /// child name: the daily-reward panel's line naming the day the claim pays
            public static readonly string todayChild = "Today";

            /// child name: the daily-reward panel's marker of the day
            public static readonly string dayMarkerChild = "DayMarker";

            /// coins: given
            public static readonly int freeGiftCoins = 5000;

            /// coins: given: the coins the gift's coin drop shows
            public static readonly int freeGiftDropCoins = 100;

            /// hours: given: the countdown after a claim
            public static readonly int freeGiftHours = 4;

            /// s: given: between hiding the gift's first and second notice
            public static readonly float noticeHideDelay = 6.0F;
        }

        public static class Arenas
        {
            /// child name: the arena selection's buttons, arena 1 first
            public static readonly string[] buttons = new string[] { "Arena1", "Arena2", "Arena3", "Arena4" };

            /// child name: the first sprite tinted while arena 2, 3 or 4 is locked
            public static readonly string[] pictures = new string[]
            {
                "Arena2Picture", "Arena3Picture", "Arena4Picture",
            };

            /// child name: the second sprite tinted while locked
            public static readonly string[] frames = new string[] { "Arena2Frame", "Arena3Frame", "Arena4Frame" };

            /// level: given: arenas 2 and 3 open above these levels
            public static readonly int[] unlockLevels = new int[] { 9, 14 };

            /// kills: given: arena 4 opens above this many fish killed
            public static readonly int unlockKills = 2999;

            /// colour channel: given: the red, green and blue of a locked arena's sprites
            public static readonly float lockedTint = 0.2F;
        }

        public static class Help
        {
            /// child name: the help menu's buttons 1-3
            public static readonly string[] menuButtons = new string[] { "CloseButton", "PageButton", "TourButton" };

            /// child name: the single help page's
            public static readonly string backButton = "BackButton";

            /// child name: tour pages 1-3
            public static readonly string nextButton = "NextButton";

            /// child name: tour page 4
            public static readonly string finishButton = "FinishButton";

            /// log line
            public static readonly string[] logLines = new string[] { "help: page opened", "help: tour started" };

            /// child name: the info panel's
            public static readonly string infoCloseButton = "CloseButton";
        }
    }

    public static class Analytics
    {
        /// deployment setting name: the analytics service's app key, a deployment setting (empty by default)
        public static readonly string applicationSetting = "analyticsApp";

        /// deployment setting name: the store channel's id, a deployment setting (empty by default)
        public static readonly string channelSetting = "analyticsChannel";

        /// object name: the object the analytics service answers
        public static readonly string callbackObjectName = "AnalyticsCallback";

        /// attribute key: an event's value goes under this key
        public static readonly string valueAttributeKey = "__value";

        /// level name: the level the start of analytics and the test buttons report
        public static readonly string levelName = "Fishing";

        /// text: the caption of the test button that reports the level's start
        public static readonly string startLevelButtonText = "Start level";

        /// text: the caption of the test button that reports the level's end
        public static readonly string finishLevelButtonText = "Finish level";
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

        /// world units: how far a bomb's blast reaches round the bullet that hit it: the default 1.6 at 384 units per default unit; on a crowded field the reward cap ends the catch first
        public static readonly float bombRadius = 614.4F;
    }

    public static class Guns
    {
        /// coins: the bet a gun's power 0, 1 and 2 reaches; the last covers the highest bet a setting or button gives (1000)
        public static readonly int[] betSteps = new int[] { 100, 500, 1000 };
    }

    public static class Seats
    {
        /// object name: a seat's player object is named this followed by its seat index
        public static readonly string playerNamePrefix = "Player";

        /// object name: the player's child that shows the seat colour
        public static readonly string seatSpriteChildName = "SeatSprite";

        /// object name: the player's child the seat spawner places
        public static readonly string offsetChildName = "SeatOffset";

        /// text: a seat spawner's name at construction
        public static readonly string spawnerName = "Seat";

        /// text
        public static readonly string missingTemplateText = "A fish's template picker drew an empty template; the fish keeps its own odds.";
    }

    public static class Bullets
    {
        /// text: followed by the count
        public static readonly string negativeInFlightText = "A bullet's return left its gun with a negative count of bullets in flight: ";

        /// world units/s: the bullet prefabs' speed; times time.maximumDeltaTime (the longest frame's step) it stays below the narrowest fish collider's width, twice the catalogue's smallest hitRadius
        public static readonly float speed = 600.0F;

        /// world units: the radius of the bullet prefabs' trigger capsule
        public static readonly float colliderRadius = 12.0F;

        /// world units: the bullet prefabs' reach for area hits: a net catches the ordinary fish within 0.6 of it round the bullet; the default 0.175 at 384 units per default unit
        public static readonly float hitRadius = 67.2F;

        /// world units: the length of the bullet prefabs' trigger capsule along z: it reaches fish at every depth in front of and behind the bullet
        public static readonly float colliderDepth = 4000.0F;

        /// world units: the bullet's value label below its centre
        public static readonly float labelOffset = -26.0F;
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

    public static class Formations
    {
        /// class name: the ten formation classes, one prefab each, in the picker's order
        public static readonly string[] classes = new string[]
        {
            "StreamFormation", "FanFormation", "RingBurstFormation", "PairedLaneFormation", "SideWaveFormation",
            "ChildLayoutFormation", "SplitFormation", "CircleFormation", "RandomCircleFormation", "SequenceFormation",
        };

        /// prefab name: by class, in the same order; each root carries its class, a Formation
        public static readonly string[] prefabs = new string[]
        {
            "Game/Formations/Stream", "Game/Formations/Fan", "Game/Formations/RingBurst",
            "Game/Formations/PairedLane", "Game/Formations/SideWave", "Game/Formations/ChildLayout",
            "Game/Formations/Split", "Game/Formations/Circle", "Game/Formations/RandomCircle",
            "Game/Formations/Sequence",
        };

        /// eighths of a turn (x 45 degrees): the fan's eight entries, shuffled at start; the first three turn the lead fish
        public static readonly int[] fanAngleTable = new int[] { 0, 2, 4, 6, 1, 3, 5, 7 };

        /// choice: shuffledCycle: the next lane of the shuffled order, round and round; random: any lane drawn anew
        public static readonly string freeLaneChoice = "shuffledCycle";

        /// lanes: given
        public static readonly int lanesPerField = 10;

        public sealed class BurstRingsRow
        {
            public readonly int count;
            public readonly float speed;
            public readonly float pause;
            public BurstRingsRow(int count, float speed, float pause)
            {
                this.count = count;
                this.speed = speed;
                this.pause = pause;
            }
        }

        /// rings (fish; world units/s; s): the ring burst's rings from the centre outwards: fish per ring, their speed, the pause after it
        public static readonly BurstRingsRow[] burstRings = new BurstRingsRow[]
        {
            new BurstRingsRow(5, 110.0F, 0.5F),
            new BurstRingsRow(8, 120.0F, 0.5F),
            new BurstRingsRow(12, 135.0F, 0.8F),
            new BurstRingsRow(16, 150.0F, 1.0F),
        };

        public static class Stream
        {
            /// world units: the lowest height a stream fish enters at; the default -1 misfits a 768-unit field
            public static readonly float yMin = -288.0F;

            /// world units: the highest
            public static readonly float yMax = 288.0F;

            /// world units/s: the stream's fish; the default 0.2 misfits a 1366-unit field
            public static readonly float speed = 76.8F;
        }

        public static class Fan
        {
            /// world units/s: the fish of every step, six at a time from the centre
            public static readonly float stepSpeed = 61.44F;

            /// world units/s: the three lead fish
            public static readonly float leadSpeed = 153.6F;
        }

        public static class RingBurst
        {
            /// world units: along each ring fish's up axis from the centre
            public static readonly float ringOffset = -38.4F;
        }

        public static class PairedLane
        {
            /// world units/s: the two gates sweeping across
            public static readonly float wallSpeed = 120.0F;

            /// world units: kept free at each side of the lanes
            public static readonly float xMargin = 38.4F;

            /// world units: beyond the top and bottom edges where the pairs start
            public static readonly float yOffset = 76.8F;

            /// world units: the shortest run of a pair fish before it waits
            public static readonly float travelMin = 384.0F;

            /// world units: the longest
            public static readonly float travelMax = 391.68F;
        }

        public static class SideWave
        {
            /// world units/s: the stream from the side
            public static readonly float speed = 76.8F;

            /// world units: kept free at each side where the pairs enter
            public static readonly float xMargin = 38.4F;

            /// world units/s: the pairs from the top and bottom
            public static readonly float pairSpeed = 115.2F;
        }

        public static class ChildLayout
        {
            /// world units/s: the laid-out groups marching through
            public static readonly float speed = 96.0F;
        }

        public static class Split
        {
            /// world units/s: the prepared groups drifting
            public static readonly float speed = 96.0F;
        }

        public static class Circle
        {
            /// world units: the four rings' widths from the centre; their height is three quarters
            public static readonly float[] radii = new float[] { 120.0F, 170.0F, 220.0F, 270.0F };

            /// world units/s: the ring fish once released; the centre fish swims at 0.7 of it
            public static readonly float releaseSpeed = 150.0F;
        }

        public static class RandomCircle
        {
            /// world units: the two circles' centres, at height 0
            public static readonly float[] centreX = new float[] { -340.0F, 340.0F };

            /// world units: each circle's rings
            public static readonly float[] radii = new float[] { 80.0F, 130.0F, 180.0F };

            /// world units/s: as the circle's
            public static readonly float releaseSpeed = 150.0F;
        }

        public static class Sequence
        {
            /// world units/s: the lane fish
            public static readonly float speed = 153.6F;

            /// world units: kept free at each side of the lanes
            public static readonly float margin = 192.0F;
        }
    }

    public static class SpecialFish
    {
        /// fish kind: the kinds a combo fish may gather; at least 3, distinct
        public static readonly string[] comboCandidates = new string[]
        {
            "clown", "tang", "angel", "butterfly", "snapper",
        };

        /// anchors: anchor places of a combo; at most the candidates' count
        public static readonly int comboAnchors = 3;

        /// world units/s: a school's leader; the default 0.16 misfits a 1366-unit field
        public static readonly float leaderSpeed = 120.0F;

        /// world units: between the fish of a school
        public static readonly float followerSpacing = 48.0F;

        /// object name: before the fish prefab's name, on a school's or a train's leader
        public static readonly string leaderNamePrefix = "Leader ";

        /// type name: the component every school member gets: it hands the member to the standard margin once it is inside
        public static readonly string schoolMotionTypeName = "AreaEntryWatcher";

        /// type name: taken off a fish a placeholder makes: it would cut the fish's never-culled margin back
        public static readonly string placeholderRemovedComponent = "AreaEntryWatcher";

        /// message name: sent to a placeholder's parent with the fish made
        public static readonly string placeholderNotice = "OnFishPlaced";

        /// object name: holds a dying combo fish's part visuals
        public static readonly string comboDeathName = "Combo death";

        /// world units/s: every fish of a train; the default 0.5 misfits a 1366-unit field
        public static readonly float trainSpeed = 80.0F;

        /// world units: between two fish of a train, beyond their reach
        public static readonly float trainGap = 12.0F;

        /// weight: the clown train's entry in the generator's train list
        public static readonly int trainWeight = 100;

        /// fish kind: what the growing fish (the glutton) eats
        public static readonly string[] edibleKinds = new string[] { "minnow", "guppy" };

        /// world units: the growing fish's mouth before its middle, along its heading
        public static readonly float[] mouthOffset = new float[] { 34.0F, 0.0F, 0.0F };

        /// world units: the reach of the growing fish's mouth
        public static readonly float mouthRadius = 22.0F;

        /// world units: the combo fish's first part place on its back, a little in front of its body
        public static readonly float[] comboAnchor0 = new float[] { -50.0F, -4.0F, -0.5F };

        /// world units: the second part place
        public static readonly float[] comboAnchor1 = new float[] { 0.0F, -12.0F, -0.5F };

        /// world units: the third part place; as many places as anchors
        public static readonly float[] comboAnchor2 = new float[] { 50.0F, -4.0F, -0.5F };

        /// scale: a combo part's picture against its own fish's, alive and dying
        public static readonly float[] comboPartScale = new float[] { 0.7F, 0.7F, 1.0F };
    }

    public static class Presets
    {
        /// key: the stored index of the generator preset in force
        public static readonly string presetKey = "GeneratorPreset";

        /// presets: one per difficulty 0-4
        public static readonly int presetCount = 5;
    }

    public static class Tuning
    {
        /// type name: the developer's tuning sets the first float field (the trigger chance) of the first such component in the scene
        public static readonly string componentTypeName = "LuckyBonus";
    }

    public static class BulletEffects
    {
        /// world units: z of a bullet's explosion: in front of the fish, behind the lock markers' layer
        public static readonly float effectDepth = 560.0F;
    }

    public static class CatchPopups
    {
        /// kind string: its catches show no popup: the bomb's own win shows the sum
        public static readonly string excludedKind = "bomb";

        /// s: a catch popup's life
        public static readonly float duration = 1.2F;

        /// world units: how far it rises over its life
        public static readonly float rise = 60.0F;

        /// share of the life: it stays opaque until then, then fades out
        public static readonly float fadeFrom = 0.6F;
    }

    public static class LocalizedTexts
    {
        public sealed class SwitchTextsRow
        {
            public readonly string name;
            public readonly string english;
            public readonly string german;
            public SwitchTextsRow(string name, string english, string german)
            {
                this.name = name;
                this.english = english;
                this.german = german;
            }
        }

        /// text per language: the language switches' tables: English (language 0) and German (1) of each text
        public static readonly SwitchTextsRow[] switchTexts = new SwitchTextsRow[]
        {
            new SwitchTextsRow("insertCoin", "INSERT COIN", "M\u00dcNZE EINWERFEN"),
            new SwitchTextsRow("pressStart", "PRESS START", "START DR\u00dcCKEN"),
            new SwitchTextsRow("gameOver", "GAME OVER", "SPIEL VORBEI"),
            new SwitchTextsRow("freeze", "FREEZE", "EINFRIEREN"),
            new SwitchTextsRow("bonus", "BONUS", "BONUS"),
            new SwitchTextsRow("bigWin", "BIG WIN", "GROSSER GEWINN"),
            new SwitchTextsRow("lockOn", "LOCK ON", "ZIEL ERFASST"),
            new SwitchTextsRow("coins", "COINS", "M\u00dcNZEN"),
            new SwitchTextsRow("bet", "BET", "EINSATZ"),
            new SwitchTextsRow("waitForNext", "PLEASE WAIT", "BITTE WARTEN"),
        };
    }

    public static class LuckyBonus
    {
        /// probability: given: per ordinary kill by a gun of levels 0-2
        public static readonly float chance = 0.0033F;

        /// s: given: how long the high-level gun is lent
        public static readonly float duration = 20.0F;

        /// s: given: the bonus object's bounce at the fish
        public static readonly float bounceTime = 0.5F;

        /// s: given: between the bounce and the flight home
        public static readonly float pause = 0.5F;

        /// world units/s: given: the flight home to the seat
        public static readonly float flySpeed = 652.8F;

        /// world units: the top of the bonus object's bounce curve, at the middle of the bounce
        public static readonly float bounceHeight = 60.0F;

        /// text
        public static readonly string noPrefabText = "the lucky-bonus show has no bonus prefab; the bonus is given without its flight";

        /// text: followed by the seat index
        public static readonly string noSeatText = "the lucky bonus has no show for seat ";
    }

    public static class LockOn
    {
        /// seat key: the game key the cabinet and touch input map to the lock action
        public static readonly int lockKey = 1;

        /// degrees: given: a locked gun turns at most half of it to either side of its rest
        public static readonly float swingRange = 180.0F;

        /// text: followed by the seat index
        public static readonly string noSeatText = "the lock-on launcher has no seat ";

        /// text: after the seat; followed by the cost
        public static readonly string noBulletText = "a locked shot made no bullet; its cost of ";

        /// text
        public static readonly string paidBackText = " is paid back";

        /// text
        public static readonly string notPaidBackText = " could not be paid back";
    }

    public static class TargetLock
    {
        /// sprite name prefix: the seat's digit (seat mod 10) is appended
        public static readonly string lockedSpritePrefix = "lock_locked_";

        /// sprite name prefix: the seat's digit (seat mod 10) is appended
        public static readonly string flyingSpritePrefix = "lock_flying_";

        public static class Lockable
        {
            /// switch: the fish prefabs of these kinds set their lockable flag from here; the others are not lockable
            public static readonly bool swordfish = true;

            /// switch
            public static readonly bool hammerhead = true;

            /// switch
            public static readonly bool shark = true;

            /// switch
            public static readonly bool manta = true;

            /// switch
            public static readonly bool whale = true;

            /// switch
            public static readonly bool dragon = true;

            /// switch
            public static readonly bool king = true;
        }
    }

    public static class WinPopups
    {
        /// fish kind: kills of these kinds show a popup
        public static readonly string[] listedKinds = new string[] { "shark", "manta", "whale", "dragon", "king" };

        /// prefab name
        public static readonly string popupPrefab = "Game/Popups/WinPopup";

        /// prefab name: the seat banner a special kill shows on every field
        public static readonly string bannerPrefab = "Game/Rules/HunterBanner";

        /// prefab name
        public static readonly string countdownPrefab = "Game/Popups/FreezeCountdown";

        /// world units, seat-local: where a seat's freeze countdown stands: the default (0.56, 0.03, -0.03) at 384 units per default unit
        public static readonly float[] countdownOffset = new float[] { 215.04F, 11.52F, -11.52F };

        /// prefab name: the floating value a catch shows
        public static readonly string catchValuePrefab = "Game/Popups/CatchValue";

        /// factor: the floating value of a listed kind's catch is this much larger
        public static readonly float catchValueScale = 1.5F;
    }

    public static class KillEffects
    {
        public sealed class KindEffectsRow
        {
            public readonly string kind;
            public readonly string effect;
            public KindEffectsRow(string kind, string effect)
            {
                this.kind = kind;
                this.effect = effect;
            }
        }

        /// kind and prefab name: each kind at most once (a second marker of one kind would never show)
        public static readonly KindEffectsRow[] kindEffects = new KindEffectsRow[]
        {
            new KindEffectsRow("bomb", "Game/Effects/BombBlast"),
            new KindEffectsRow("frost", "Game/Effects/FrostBurst"),
            new KindEffectsRow("thunder", "Game/Effects/ThunderChain"),
            new KindEffectsRow("king", "Game/Effects/KingBurst"),
        };

        /// legacy clip name: the name the overlay's legacy animation plays; it differs from the clip asset's own name
        public static readonly string overlayClipName = "kill_flash";

        /// asset name: the legacy animation clip asset
        public static readonly string overlayClipAsset = "KillFlashOverlay";

        /// s: the overlay's alpha curve runs from 1 to 0 over this time
        public static readonly float overlayFadeTime = 0.6F;

        /// object name: the empty object that holds one overlay while it plays
        public static readonly string overlayObjectName = "KillOverlay";

        /// object name: the empty object that holds one death's chain links for 2 s
        public static readonly string linkContainerName = "ChainLinks";

        /// prefab name: the game manager's overlay, with the legacy animation the overlay clip plays on
        public static readonly string overlayPrefab = "Game/Effects/KillFlash";

        /// prefab name: shown at a seat whose locked shot killed
        public static readonly string lockedKillEffect = "Game/Effects/LockedKill";

        /// fish kind: the fish whose death draws chain links
        public static readonly string chainKind = "thunder";

        /// fish kind: the chain fish's part fish: its kill takes the live fish of these kinds, and its links reach them
        public static readonly string[] chainLinkedKinds = new string[] { "minnow", "guppy", "clown", "tang", "angel" };

        /// prefab name
        public static readonly string chainLinkPrefab = "Game/Effects/ChainLink";

        /// prefab name: the sprite circling beside a locking seat
        public static readonly string lockMarkerPrefab = "Game/Effects/LockKindMarker";

        /// world units: one step of a kill sparkle's jitter: the default 0.1 at 384 units per default unit
        public static readonly float sparkleJitterDistance = 38.4F;

        /// world units per second: how fast a radial burst's pieces fly out: the default 1 at 384 units per default unit
        public static readonly float burstSpeed = 384.0F;
    }

    public static class FishAnimation
    {
        /// clip name: clips the fish animation behaviours play
        public static readonly string[] swimClips = new string[]
        {
            "minnow_swim", "shark_swim", "whale_swim", "king_swim",
        };

        /// clip name
        public static readonly string[] deathClips = new string[]
        {
            "minnow_die", "shark_die", "whale_die", "king_die",
        };
    }

    public static class SpreadShot
    {
        /// world units: between neighbouring bullets of a spread volley, by the gun's bet level (the bet's position in guns.betSteps: 2, 3 and 4 bullets); one per bet step
        public static readonly float[] spacingByBetLevel = new float[] { 40.0F, 36.0F, 32.0F };

        /// clip name: the volley visual's clip per seat (seat index modulo the count) for guns of levels 0-2
        public static readonly string[] normalClips = new string[] { "sparkle" };

        /// clip name: the same for the high-level guns
        public static readonly string[] powerClips = new string[] { "lightning" };

        /// times: the multiplier fish's multiplier: its kill odds and its reward are both multiplied by it
        public static readonly int fishMultiplier = 3;

        /// kind string: the kind text of the multiplier fish: one the hit processor dispatches on (hits.kindStrings); only fish of it carrying a multiplier are multiplier fish
        public static readonly string multiplierKind = "net";

        /// text: followed by the multiplier
        public static readonly string multiplierText = "a fish multiplier below 1 is ignored; it is ";

        /// text
        public static readonly string missingText = "the spread-shot launcher lacks its standard launcher, a clip table or its bullet visual; the standard launcher keeps firing";

        /// text
        public static readonly string noPrefabText = "there is no bullet prefab";

        /// text
        public static readonly string noSpacingText = "there is no spacing for the bet level";

        /// text
        public static readonly string noBulletText = "the pool gave no bullet";

        /// text: followed by the count
        public static readonly string volleyCountText = "a volley marker's count must be 1 or more, found ";
    }

    public static class Refund
    {
        /// prefab name: its root's DualLabel shows the template
        public static readonly string messagePrefab = "Game/Popups/RefundMessage";

        /// world units, seat-local: where the message enters: the default (0.57, -0.2433, -0.01) at 384 units per default unit
        public static readonly float[] startPosition = new float[] { 218.88F, -93.42F, -3.84F };

        /// world units, seat-local: where it rests: the default (0.57, 0.0247, -0.01) at 384 units per default unit
        public static readonly float[] endPosition = new float[] { 218.88F, 9.49F, -3.84F };

        /// composite format per language: prefix{0}: the refunded coins replace {0}; English, then German
        public static readonly string[] templates = new string[] { "Refund {0}", "Erstattung {0}" };

        /// text: after the seat; followed by the coins
        public static readonly string refundedText = "shots still in flight at the last stop get a refund of ";

        /// text: after the seat; followed by the coins; says neither refund nor credit, as the soak's books count lines with those words
        public static readonly string refusedText = "the coins cannot take back the cost of shots still in flight at the last stop, which stays pending: ";

        /// text: after the seat; followed by the stored value
        public static readonly string negativeText = "the escrow of shots in flight was negative and is reset to 0; it was ";

        /// text: after the seat; followed by the value and the change
        public static readonly string rangeText = "an escrow change would leave the stored range and is refused: ";

        /// text: followed by the seat index
        public static readonly string noSeatText = "the escrow has no seat ";

        /// text
        public static readonly string noStoreText = "the bullet-cost escrow found no game data store; it counts nothing";

        /// text: followed by the share
        public static readonly string ownerlessShareText = "a bullet without an owner ended holding an escrow share of ";
    }

    public static class Hunter
    {
        /// fish kind
        public static readonly string hunterKind = "shark";

        /// fish kind
        public static readonly string[] preyKinds = new string[] { "minnow", "guppy", "clown", "tang" };

        /// key prefix: the seat number is appended
        public static readonly string multiplierKeyPrefix = "HunterMultiplier";

        /// child name: the hunter's and the seat banner's seat-number label
        public static readonly string labelChildName = "SeatLabel";

        /// object name: the temporary bullet a hunter's catch kills its prey with
        public static readonly string catchBulletName = "HunterCatch";
    }

    public static class Collection
    {
        /// fish kind: distinct, at most 32 (a mask's bits)
        public static readonly string[] items = new string[]
        {
            "clown", "tang", "angel", "puffer", "butterfly", "lion",
        };

        /// sprite name: by item
        public static readonly string[] icons = new string[]
        {
            "clown_swim_00", "tang_swim_00", "angel_swim_00", "puffer_swim_00", "butterfly_swim_00", "lion_swim_00",
        };

        /// key prefix: the seat number is appended
        public static readonly string maskKeyPrefix = "CollectionMask";

        /// key prefix: the seat number is appended
        public static readonly string potKeyPrefix = "CollectionPot";

        /// child name: the player's child the icon anchor is parented to
        public static readonly string mountChildName = "CollectionMount";

        /// child name: the field banner's seat-number label
        public static readonly string seatLabelChildName = "SeatLabel";

        /// child name: the field banner's amount label
        public static readonly string amountLabelChildName = "AmountLabel";

        /// object name: holds a completed set's icons while they flash
        public static readonly string flashObjectName = "CollectionFlash";
    }

    public static class Payout
    {
        /// key prefix: a seat's payout not yet paid out; the seat number is appended
        public static readonly string pendingKeyPrefix = "PendingPayout";
    }

    public static class InfoScreen
    {
        public sealed class PanelTextsRow
        {
            public readonly string name;
            public readonly string english;
            public readonly string german;
            public PanelTextsRow(string name, string english, string german)
            {
                this.name = name;
                this.english = english;
                this.german = german;
            }
        }

        /// text per language
        public static readonly PanelTextsRow[] panelTexts = new PanelTextsRow[]
        {
            new PanelTextsRow("title", "FISH TABLE", "FISCHTABELLE"),
            new PanelTextsRow("oddsFormat", "x{0}", "x{0}"),
            new PanelTextsRow("keyLabel", "HOLD TO SHOW THE ODDS", "HALTEN F\u00dcR DIE QUOTEN"),
        };
    }

    public static class Intro
    {
        /// text: the intro panel's version label: the first text, the manager's major number, the second, its minor number
        public static readonly string[] versionTexts = new string[] { "Version ", "." };

        /// composite format: the panel's two setting labels; {0} is the store's first or second displayed setting
        public static readonly string[] settingFormats = new string[] { "Setting A: {0}", "Setting B: {0}" };

        /// composite format: the date label while the store's display flag is off: year, month, day, hour, minute, then the weekday
        public static readonly string dateFormat = "{0:D4}-{1:D2}-{2:D2} {3:D2}:{4:D2} ";

        /// text: by (days since 1 January 1970 + 1) mod 7
        public static readonly string[] weekdayTexts = new string[] { "Wed", "Thu", "Fri", "Sat", "Sun", "Mon", "Tue" };

        /// date and time format: the date label while the store's display flag is on
        public static readonly string timeFormat = "HH:mm:ss";
    }

    public static class PathTurn
    {
        /// world units: how far a wandering fish swims before it turns
        public static readonly float distance = 120.0F;

        /// degrees: how far it turns
        public static readonly float angle = 90.0F;
    }

    public static class MainMenu
    {
        public static class MenuButtons
        {
            /// child name: the menu prefab's button 1
            public static readonly string login = "LoginButton";

            /// child name: button 2
            public static readonly string help = "HelpButton";

            /// child name: button 3
            public static readonly string achievements = "AchievementsButton";

            /// child name: button 4
            public static readonly string ranking = "RankingButton";
        }

        public static class ExitButtons
        {
            /// child name: the exit prefab's button 1
            public static readonly string quit = "QuitButton";

            /// child name: button 2
            public static readonly string cancel = "CancelButton";
        }

        /// log line: written when the help, the achievements and the ranking are opened
        public static readonly string[] logLines = new string[]
        {
            "main menu: help opened", "main menu: achievements opened", "main menu: ranking opened",
        };

        /// coins: given
        public static readonly int firstStartBonus = 100;
    }

    public static class Progression
    {
        /// experience: the experience level n + 1 needs; 50 increasing entries
        public static readonly int[] experienceTable = new int[]
        {
            100, 250, 450, 700, 1000, 1350, 1750, 2200, 2700, 3250, 3850, 4500, 5200, 5950, 6750, 7600, 8500, 9450,
            10450, 11500, 12600, 13750, 14950, 16200, 17500, 18850, 20250, 21700, 23200, 24750, 26350, 28000, 29700,
            31450, 33250, 35100, 37000, 38950, 40950, 43000, 45100, 47250, 49450, 51700, 54000, 56350, 58750, 61200,
            63700, 66250,
        };

        /// coins: by day 1-7 of the cycle
        public static readonly int[] dailyRewards = new int[] { 100, 200, 300, 400, 600, 800, 1200 };

        /// sprite name: the top bar's badge by band of ten levels
        public static readonly string[] levelBandSprites = new string[]
        {
            "level_band_0", "level_band_1", "level_band_2", "level_band_3", "level_band_4",
        };

        /// text: before the free gift's minutes below 10 (its labels draw digits only)
        public static readonly string minutesPrefix = "0";

        /// sprite name
        public static readonly string cursorMark = "cursor_mark";
    }

    public static class Captions
    {
        public static class MainMenu
        {
            /// text per language
            public static readonly string[] title = new string[] { "MAIN MENU", "HAUPTMEN\u00dc" };

            /// text per language: logs in and starts play
            public static readonly string[] login = new string[] { "PLAY", "SPIELEN" };

            /// text per language
            public static readonly string[] help = new string[] { "HELP", "HILFE" };

            /// text per language
            public static readonly string[] achievements = new string[] { "AWARDS", "ERFOLGE" };

            /// text per language
            public static readonly string[] ranking = new string[] { "RANKING", "RANGLISTE" };
        }

        public static class Exit
        {
            /// text per language
            public static readonly string[] title = new string[] { "QUIT THE GAME?", "SPIEL BEENDEN?" };

            /// text per language
            public static readonly string[] quit = new string[] { "QUIT", "BEENDEN" };

            /// text per language
            public static readonly string[] cancel = new string[] { "STAY", "BLEIBEN" };
        }

        public static class Help
        {
            /// text per language
            public static readonly string[] title = new string[] { "HELP", "HILFE" };

            /// text per language
            public static readonly string[] close = new string[] { "CLOSE", "SCHLIESSEN" };

            /// text per language
            public static readonly string[] page = new string[] { "HOW TO PLAY", "SPIELREGELN" };

            /// text per language
            public static readonly string[] tour = new string[] { "TOUR", "RUNDGANG" };

            /// text per language: the help page
            public static readonly string[] pageText = new string[]
            {
                "Aim with a touch on the sea and fire. Every shot costs your bet; a caught fish pays its odds times the bet, and its coins fly to your seat.",
                "Tippe aufs Meer, um zu zielen und zu schie\u00dfen. Jeder Schuss kostet deinen Einsatz; ein gefangener Fisch zahlt seine Quote mal den Einsatz, und seine M\u00fcnzen fliegen zu deinem Platz.",
            };

            /// text per language
            public static readonly string[] back = new string[] { "BACK", "ZUR\u00dcCK" };
        }

        public static class Tour
        {
            /// text per language
            public static readonly string[] page1Title = new string[]
            {
                "TOUR 1/4: YOUR GUN", "RUNDGANG 1/4: DEINE KANONE",
            };

            /// text per language
            public static readonly string[] page1Text = new string[]
            {
                "Your gun sits at the edge of the sea. Its coins and its bet show beside it.",
                "Deine Kanone steht am Rand des Meeres. Daneben stehen deine M\u00fcnzen und dein Einsatz.",
            };

            /// text per language
            public static readonly string[] page2Title = new string[]
            {
                "TOUR 2/4: AIM AND FIRE", "RUNDGANG 2/4: ZIELEN",
            };

            /// text per language
            public static readonly string[] page2Text = new string[]
            {
                "Touch the sea where you want to shoot. Every shot costs your bet.",
                "Tippe aufs Meer, wohin du schie\u00dfen willst. Jeder Schuss kostet deinen Einsatz.",
            };

            /// text per language
            public static readonly string[] page3Title = new string[]
            {
                "TOUR 3/4: CATCH FISH", "RUNDGANG 3/4: FISCHE FANGEN",
            };

            /// text per language
            public static readonly string[] page3Text = new string[]
            {
                "A caught fish pays its odds times your bet. Big fish pay more.",
                "Ein gefangener Fisch zahlt seine Quote mal deinen Einsatz. Gro\u00dfe Fische zahlen mehr.",
            };

            /// text per language
            public static readonly string[] page4Title = new string[]
            {
                "TOUR 4/4: REWARDS", "RUNDGANG 4/4: BELOHNUNGEN",
            };

            /// text per language
            public static readonly string[] page4Text = new string[]
            {
                "Claim the daily reward and the free gift, and win awards for your coins and catches.",
                "Hole dir die Tagesbelohnung und das Geschenk, und gewinne Erfolge f\u00fcr M\u00fcnzen und F\u00e4nge.",
            };

            /// text per language
            public static readonly string[] next = new string[] { "NEXT", "WEITER" };

            /// text per language
            public static readonly string[] finish = new string[] { "FINISH", "FERTIG" };
        }

        public static class Info
        {
            /// text per language
            public static readonly string[] title = new string[] { "INFORMATION", "INFORMATION" };

            /// text per language: the info panel
            public static readonly string[] text = new string[]
            {
                "Below 200 coins, 10 free coins come when the countdown in the top bar runs out. The free gift pays 5000 coins and comes back after four hours.",
                "Unter 200 M\u00fcnzen gibt es 10 Gratism\u00fcnzen, wenn der Countdown oben abl\u00e4uft. Das Geschenk zahlt 5000 M\u00fcnzen und kommt nach vier Stunden wieder.",
            };

            /// text per language
            public static readonly string[] close = new string[] { "CLOSE", "SCHLIESSEN" };
        }

        public static class Achievements
        {
            /// text per language
            public static readonly string[] title = new string[] { "AWARDS", "ERFOLGE" };

            /// text per language: under achievement 1's mark
            public static readonly string[] mark1 = new string[] { "LEVEL 5", "STUFE 5" };

            /// text per language
            public static readonly string[] mark2 = new string[] { "LEVEL 10", "STUFE 10" };

            /// text per language
            public static readonly string[] mark3 = new string[] { "LEVEL 20", "STUFE 20" };

            /// text per language
            public static readonly string[] mark4 = new string[] { "LEVEL 30", "STUFE 30" };

            /// text per language
            public static readonly string[] mark5 = new string[] { "LEVEL 40", "STUFE 40" };

            /// text per language
            public static readonly string[] mark6 = new string[] { "10 MISSES", "10 DANEBEN" };

            /// text per language
            public static readonly string[] mark7 = new string[] { "20 MISSES", "20 DANEBEN" };

            /// text per language
            public static readonly string[] mark8 = new string[] { "10 IN A ROW", "10 IN FOLGE" };

            /// text per language
            public static readonly string[] mark9 = new string[] { "20 IN A ROW", "20 IN FOLGE" };

            /// text per language
            public static readonly string[] mark10 = new string[] { "1 THUNDER", "1 DONNER" };

            /// text per language
            public static readonly string[] mark11 = new string[] { "20 CATCHES", "20 F\u00c4NGE" };

            /// text per language
            public static readonly string[] mark12 = new string[] { "50 DRAGONS", "50 DRACHEN" };

            /// text per language
            public static readonly string[] mark13 = new string[] { "100 THUNDER", "100 DONNER" };

            /// text per language
            public static readonly string[] mark14 = new string[] { "ALL KINDS", "ALLE ARTEN" };

            /// text per language
            public static readonly string[] mark15 = new string[] { "500 COINS", "500 M\u00dcNZEN" };

            /// text per language
            public static readonly string[] mark16 = new string[] { "1K COINS", "1K M\u00dcNZEN" };

            /// text per language
            public static readonly string[] mark17 = new string[] { "10K COINS", "10K M\u00dcNZEN" };

            /// text per language
            public static readonly string[] mark18 = new string[] { "100K COINS", "100K M\u00dcNZEN" };

            /// text per language
            public static readonly string[] mark19 = new string[] { "1M COINS", "1M M\u00dcNZEN" };

            /// text per language
            public static readonly string[] close = new string[] { "CLOSE", "SCHLIESSEN" };
        }

        public static class DailyReward
        {
            /// text per language
            public static readonly string[] title = new string[] { "DAILY REWARD", "TAGESBELOHNUNG" };

            /// text per language: composite format; {0} is the day
            public static readonly string[] today = new string[] { "TODAY: DAY {0} OF 7", "HEUTE: TAG {0} VON 7" };

            /// text per language: composite format; {0} is the day 1-7
            public static readonly string[] day = new string[] { "DAY {0}", "TAG {0}" };

            /// text per language
            public static readonly string[] claim = new string[] { "CLAIM", "ABHOLEN" };
        }

        public static class Ranking
        {
            /// text per language
            public static readonly string[] title = new string[] { "RANKING", "RANGLISTE" };

            /// text per language
            public static readonly string[] rename = new string[] { "CHOOSE A NAME", "NAME W\u00c4HLEN" };

            /// text per language
            public static readonly string[] renameTitle = new string[] { "YOUR NAME", "DEIN NAME" };

            /// text per language
            public static readonly string[] ok = new string[] { "OK", "OK" };

            /// text per language
            public static readonly string[] cancel = new string[] { "CANCEL", "ABBRECHEN" };

            /// text per language
            public static readonly string[] close = new string[] { "CLOSE", "SCHLIESSEN" };
        }

        public static class Arenas
        {
            /// text per language
            public static readonly string[] title = new string[] { "CHOOSE A SEA", "W\u00c4HLE EIN MEER" };

            /// text per language
            public static readonly string[] arena1 = new string[] { "SHALLOWS", "UNTIEFEN" };

            /// text per language
            public static readonly string[] arena2 = new string[] { "REEF", "RIFF" };

            /// text per language
            public static readonly string[] arena3 = new string[] { "DEEP SEA", "TIEFSEE" };

            /// text per language
            public static readonly string[] arena4 = new string[] { "ABYSS", "ABGRUND" };
        }

        public static class TouchControls
        {
            /// text per language: the bet button steps the bet down
            public static readonly string[] betDown = new string[] { "BET DOWN", "WENIGER" };

            /// text per language: under the joystick
            public static readonly string[] aim = new string[] { "AIM", "ZIELEN" };

            /// text per language: the pad's seat key 4
            public static readonly string[] fire = new string[] { "FIRE", "FEUER" };

            /// text per language: seat key 5: the bet steps up while it is held
            public static readonly string[] betUp = new string[] { "BET UP", "MEHR" };

            /// text per language: seat key 6, the seat's further key
            public static readonly string[] extra = new string[] { "EXTRA", "EXTRA" };
        }

        public static class Payout
        {
            /// text per language: beside a seat while its coins go out through the coin hopper
            public static readonly string[] coins = new string[] { "COIN PAYOUT", "M\u00dcNZAUSGABE" };

            /// text per language: beside a seat while its coins go out as tickets
            public static readonly string[] tickets = new string[] { "TICKET PAYOUT", "TICKETAUSGABE" };

            /// text per language: beside a seat when the hopper did not report a paid coin in time
            public static readonly string[] coinFault = new string[] { "COIN FAULT", "M\u00dcNZST\u00d6RUNG" };

            /// text per language: beside a seat when the dispenser did not report a paid ticket in time
            public static readonly string[] ticketFault = new string[] { "TICKET FAULT", "TICKETST\u00d6RUNG" };
        }

        public static class TopBar
        {
            /// text per language
            public static readonly string[] help = new string[] { "HELP", "HILFE" };

            /// text per language
            public static readonly string[] info = new string[] { "INFO", "INFO" };

            /// text per language
            public static readonly string[] achievements = new string[] { "AWARDS", "ERFOLGE" };

            /// text per language
            public static readonly string[] ranking = new string[] { "RANK", "RANG" };

            /// text per language
            public static readonly string[] level = new string[] { "LEVEL", "STUFE" };

            /// text per language
            public static readonly string[] coins = new string[] { "COINS", "M\u00dcNZEN" };

            /// text per language: over the free-coins countdown
            public static readonly string[] freeCoins = new string[] { "FREE COINS IN", "GRATIS IN" };

            /// text per language
            public static readonly string[] gift = new string[] { "FREE GIFT", "GESCHENK" };

            /// text per language
            public static readonly string[] giftCountdown = new string[] { "NEXT GIFT", "N\u00c4CHSTES" };
        }
    }

    public static class VolumeBars
    {
        /// sprite name
        public static readonly string emptySprite = "volume_bar_empty";

        /// sprite name
        public static readonly string fullSprite = "volume_bar_full";

        /// bars: one per volume step of 1/16
        public static readonly int barCount = 16;
    }

    public static class SpriteDemos
    {
        /// service text: the level cycler's button
        public static readonly string levelCyclerCaption = "Next level";

        /// service text: the debug window's title
        public static readonly string debugWindowTitle = "Debug";

        /// service text: before the three target buttons
        public static readonly string debugTargetCaption = "Target";

        /// service texts: each activates its target and inspects its test component
        public static readonly string[] debugTargetButtons = new string[] { "First", "Second", "Third" };

        /// service texts: the component's two mode flags (off, off), (on, off), (off, on)
        public static readonly string[] debugFlagButtons = new string[] { "Both off", "First on", "Second on" };

        /// service texts: before each axis's row
        public static readonly string[] debugAxisCaptions = new string[] { "X axis", "Y axis", "Z axis" };

        /// service texts: set the axis's mode 0-5
        public static readonly string[] debugModeButtons = new string[]
        {
            "Mode 0", "Mode 1", "Mode 2", "Mode 3", "Mode 4", "Mode 5",
        };

        /// service texts: before each of an axis's four number fields
        public static readonly string[] debugParameterCaptions = new string[] { "Low", "High", "Rate", "Ease" };
    }

    public static class TweenSamples
    {
        /// text: the information sample's first label
        public static readonly string infoTitle = "Tween samples: one object slides, the other turns a quarter turn.";

        /// text: the label beside the address button
        public static readonly string infoLinkLabel = "Read about the tween engine:";

        /// web address: the information sample's button caption, opened when pressed
        public static readonly string infoAddress = "https://vorta.example/tween";
    }

    public static class SmallScripts
    {
        /// key name: the pointer placer steps to its next prefab when this key goes down
        public static readonly string nextItemKeyName = "tab";

        /// game object name: the frame counter's own text object, made when it has no label
        public static readonly string fpsObjectName = "FPS";

        /// number format: the frame counter's frames per second
        public static readonly string fpsNumberFormat = "F1";

        /// text: between the frame counter's two numbers
        public static readonly string fpsSeparator = " fps, ";

        /// number format: the frame counter's milliseconds per frame
        public static readonly string msNumberFormat = "F2";

        /// text: after the frame counter's milliseconds
        public static readonly string msSuffix = " ms";

        /// composite format: warned once by a small behaviour that has nothing to act on; {0} the behaviour, {1} its game object, {2} what it lacks
        public static readonly string missingObjectMessage = "The {0} on {1} has no {2}, so it does nothing";

        /// text: what a spawner or placer lacks without prefabs
        public static readonly string missingPrefabs = "prefabs";

        /// text: what an emitter scaler or burst lacks on its game object
        public static readonly string missingEmitter = "legacy particle emitter";

        /// text: what a delayed activator lacks
        public static readonly string missingTarget = "target";

        /// text: what a pointer placer lacks to show and place at the pointer
        public static readonly string missingCursor = "cursor";
    }

    public static class EffectShowcase
    {
        /// text: the target demo's caption
        public static readonly string targetCaption = "Effect target: the effect's layers follow the target and report what they hit";

        /// text: the target demo's collision line, before the hit object's name
        public static readonly string collisionLogPrefix = "The effect hit ";

        /// text: the target demo's collision line, between the name and the position
        public static readonly string collisionLogMiddle = " at ";

        /// text: the beam demo's caption
        public static readonly string beamCaption = "Effect beam: the beam stretches to its end point";

        /// layer name: the effect layer whose length the beam demo sets
        public static readonly string beamLayerName = "Beam";

        /// text: the spawn demo's caption
        public static readonly string spawnCaption = "Click to play an effect";
    }

    public static class Effects
    {
        /// text: logged with the path when a frame sheet to load does not exist
        public static readonly string frameSheetMissingMessage = "FrameSequence.LoadFromFile: there is no frame-sheet file at the path";

        /// method name: the message an effect layer sends its collision receiver by default, with the hit as its value
        public static readonly string collisionMessage = "OnEffectCollision";

        /// game object name: an effect's holder object of one material's mesh is named this followed by the material's name
        public static readonly string meshHolderPrefix = "EffectMesh_";

        /// text: logged as an error when game code asks for the registry and none is awake
        public static readonly string registryMissingMessage = "EffectRegistry.GetInstance: there is no effect registry in the scene";

        /// composite format: error; {0} the effect's name
        public static readonly string effectNotRegisteredMessage = "EffectRegistry.GetFreeEffect: no effect named {0} is registered";

        /// composite format: warning of PlayAt and PlayFollowing when no instance was found; {0} the effect's name
        public static readonly string effectNotPlayedMessage = "EffectRegistry: the effect {0} was not played";

        /// composite format: information when a busy effect's template has gone; {0} the effect's name
        public static readonly string templateMissingMessage = "EffectRegistry: there is no template {0} among the registry's children to copy";

        /// composite format: error of Stop, IsPlaying, StopEmit and EmitAt; {0} the registry's game object, {1} the effect's name
        public static readonly string registryNameMissingMessage = "The effect registry {0} has no effect named {1}";

        /// composite format: warning of Stop, IsPlaying, StopEmit and EmitAt; {0} the registry's game object, {1} the count, {2} the effect's name
        public static readonly string registrySeveralInstancesMessage = "The effect registry {0} holds {1} instances of {2}; the first one is used";

        /// composite format: error when the effect's first layer has no idle node or the effect has gone; {0} the effect's name
        public static readonly string registryEmitFailedMessage = "EffectRegistry.EmitAt: the effect {0} gave no node";

        /// composite format: warned once when a spring is bound to a target outside its six; {0} the target's number, {1} the driven object's name
        public static readonly string springTargetUnknownMessage = "VectorSpring: target {0} is none of the six a spring drives, so the spring on {1} writes nothing";
    }

    public static class UiSamples
    {
        /// text: the hopper's hint label before the first hop
        public static readonly string hopperHint = "Collect the shells";

        /// text: the hopper's hint label once it has hopped, beside the count
        public static readonly string hopperStartedHint = "Shells:";

        /// text: the hopper's count label before the first hop, on platforms with a keyboard
        public static readonly string hopperKeysInstruction = "Arrow keys hop";

        /// text: the hopper's count label before the first hop, on touch platforms
        public static readonly string hopperTouchInstruction = "Tap a side to hop";

        /// sprite name in the UI samples: the hopper's body while it may hop
        public static readonly string hopperReadySprite = "hopper_ready";

        /// sprite name in the UI samples: the hopper's body while it waits for the next hop
        public static readonly string hopperWaitingSprite = "hopper_waiting";

        /// text: a list row's first name, one picked at random
        public static readonly string[] listFirstNames = new string[]
        {
            "Nemo", "Dory", "Marlin", "Coral", "Gill", "Bubbles", "Peach", "Gurgle", "Bloat", "Deb",
        };

        /// text: a list row's last name, one picked at random
        public static readonly string[] listLastNames = new string[]
        {
            "Reef", "Tang", "Clown", "Pike", "Perch", "Bass", "Carp", "Trout", "Salmon", "Cod", "Hake", "Sole",
            "Plaice", "Bream", "Mullet", "Snapper", "Grouper", "Wrasse", "Goby", "Blenny", "Ray", "Skate", "Eel",
            "Gar", "Shad", "Sprat", "Smelt", "Char",
        };

        /// text: between a list row's first and last name
        public static readonly string listNameSeparator = " ";

        /// game object name: a list row's child label that shows the name
        public static readonly string listNameLabel = "Name";

        /// game object name: a list row's child label that shows the score
        public static readonly string listScoreLabel = "Score";

        /// game object name: a list row's child label that shows the level
        public static readonly string listLevelLabel = "Level";

        /// game object name: a list row's child sprite tinted at random
        public static readonly string listTintSprite = "Badge";

        /// text: before a list row's random score (100 to 511)
        public static readonly string listScorePrefix = "Score ";

        /// text: before a list row's random level (2 to 39)
        public static readonly string listLevelPrefix = "Level ";

        /// text: between the animator's name and the clip's in a frame event's message
        public static readonly string animatorClipSeparator = ": ";

        /// text: between the clip's name and the frame's event text
        public static readonly string animatorEventSeparator = " - ";

        /// clip name in the UI samples: the animator sample's buttons play these: the first alone, the next two side by side, the last after a space with the follow-up
        public static readonly string[] animatorClips = new string[] { "walk", "run", "jump", "wave" };

        /// text: the captions of the buttons of animatorClips
        public static readonly string[] animatorClipCaptions = new string[] { "Walk", "Run", "Jump", "Wave" };

        /// text: over the animator sample's first buttons
        public static readonly string animatorPlayLabel = "Play a clip";

        /// text: over the button whose clip is followed by animatorFollowUpClip
        public static readonly string animatorFollowUpLabel = "Then walk";

        /// clip name in the UI samples: played once when the last button's clip finishes
        public static readonly string animatorFollowUpClip = "walk";

        /// composite format: logged when the last button's clip finishes; {0} its name
        public static readonly string animatorFinishedLog = "The clip {0} finished: the follow-up plays";

        /// GUI style name: the run-time sprite sample's two button columns
        public static readonly string spritesColumnStyle = "box";

        /// text
        public static readonly string spritesRegionLabel = "Texture regions";

        /// text
        public static readonly string spritesWholeButton = "Whole texture";

        /// text
        public static readonly string spritesRegionButton = "One region";

        /// text
        public static readonly string spritesAtlasButton = "Atlas of regions";

        /// text
        public static readonly string spritesPackerLabel = "Packer sheet";

        /// text
        public static readonly string spritesPackerButton = "Sheet atlas";

        /// sprite name in the UI samples: the sprites of the atlas of regions; the second shows on the child
        public static readonly string[] spritesRegionNames = new string[] { "region", "corner", "whole" };

        /// sprite name in the UI samples: the sheet's sprites shown: the first on the parent, the others on its three children
        public static readonly string[] spritesPackerNames = new string[] { "crab", "star", "shell", "weed" };

        /// game object name: the objects the atlas buttons make
        public static readonly string spritesObjectName = "Run-time sprite";
    }

    public static class ImageEffects
    {
        /// shader property name: the float the amount effect's shader reads: 0 leaves the frame as it is, 1 is the full effect
        public static readonly string amountProperty = "_Amount";

        /// shader property name: the float of the screen-point effect's strength and of the textured effect's second amount
        public static readonly string strengthProperty = "_Strength";

        /// shader property name: the vector of the screen-point effect's centre, as shares of the screen's width and height
        public static readonly string centerProperty = "_Center";

        /// shader property name: the texture of the textured effect
        public static readonly string overlayTextureProperty = "_OverlayTex";

        /// shader property name: the float of the textured effect's first amount
        public static readonly string overlayAmountProperty = "_OverlayAmount";

        /// shader property name: the object glow's result, which its final shader adds to the frame
        public static readonly string glowTextureProperty = "_GlowTex";

        /// shader tag name: the object glow's hidden camera draws only objects whose shader gives this tag the value its replacement shader answers ("Glow")
        public static readonly string glowReplacementTag = "GlowType";

        /// game object name: the hidden camera an object glow renders the glowing objects with
        public static readonly string hiddenCameraName = "Object glow camera";

        /// text: information of a glow's support check without a downsample shader
        public static readonly string downsampleShaderMissingMessage = "Glow: there is no downsample shader, so the glow cannot run";
    }

    public static class EffectSamples
    {
        /// game object name: the point the orbit camera makes in front of itself when it has no target
        public static readonly string orbitTargetName = "Orbit target";

        /// input axis name: the orbit camera's horizontal mouse movement: yaw, or sideways pan
        public static readonly string orbitHorizontalAxis = "Mouse X";

        /// input axis name: the orbit camera's vertical mouse movement: pitch, zoom with the modifier keys, or upward pan
        public static readonly string orbitVerticalAxis = "Mouse Y";

        /// input axis name: the orbit camera's zoom
        public static readonly string orbitWheelAxis = "Mouse ScrollWheel";

        /// text: the showcase panel's first title label
        public static readonly string showcaseTitle = "Effects showcase";

        /// text: the showcase panel's second title label
        public static readonly string showcaseSubtitle = "Switch effects on and off, or start one";

        /// text: the showcase's toggles in the order of its toggle lists; a toggle past the list shows its object's name
        public static readonly string[] showcaseToggleCaptions = new string[]
        {
            "Sparks", "Smoke", "Bubbles", "Trail", "Cone", "Ring", "Mesh", "Glow", "Lightning", "Swirl", "Rain",
            "Fire",
        };

        /// text: the buttons that start one effect, in the order of the showcase's list; one past the list shows the effect's name
        public static readonly string[] showcaseEffectCaptions = new string[] { "Explosion", "Shock wave", "Flash" };

        /// text: the buttons that launch a demo projectile, in the order of the showcase's list
        public static readonly string[] showcaseProjectileCaptions = new string[]
        {
            "Projectile near", "Projectile far",
        };

        /// text: the buttons that start an effect group, in the order of the showcase's list
        public static readonly string[] showcaseGroupCaptions = new string[] { "Fireworks", "Storm" };

        /// text: the button that shows the information object again
        public static readonly string showcaseInfoCaption = "Show the help";

        /// text: the button that starts the collision effect at the targets
        public static readonly string showcaseCollisionCaption = "Hit the targets";

        /// effect name in the registry: played where a showcase layer's particle hits something, for the layers' default collision message
        public static readonly string showcaseHitEffect = "Hit";

        /// effect name in the registry: played where a showcase layer's particle hits something, for the message OnEffectSplash
        public static readonly string showcaseSplashEffect = "Splash";

        /// text: the auto-activate list's button, which starts its effects again
        public static readonly string autoActivateCaption = "Play again";

        /// shader property name: the colour the sphere feeder writes into its material
        public static readonly string sphereColorProperty = "_Color";

        /// shader property name: the sphere feeder's centre (x, y, z) and radius (w), in world units
        public static readonly string sphereProperty = "_Sphere";

        /// composite format: error at start; {0} the object's name
        public static readonly string sphereRendererMissingMessage = "SphereMaterialFeeder: the object {0} has no renderer to feed";
    }

    public static class OperatorMenu
    {
        /// keyboard key: the keyboard's operator key 15, which opens the operator menu
        public static readonly string openKey = "F2";

        /// composite format: the accounts display: language 0, language 1, then the second set (operator key 10) in both; {0}..{6} are TotalIn, NetIn, KeyInTotal, KeyOutTotal, CoinInTotal, AccountsValue2, AccountsValue3
        public static readonly string[] accountsFormats = new string[]
        {
            "TOTAL IN {0}\nNET IN {1}\nKEY IN {2}\nKEY OUT {3}\nCOIN IN {4}\nVALUE B {5}\nVALUE C {6}",
            "GESAMT {0}\nNETTO {1}\nEINGABE {2}\nAUSGABE {3}\nM\u00dcNZEN EIN {4}\nWERT B {5}\nWERT C {6}",
            "IN {0}  NET {1}\nKEY {2}/{3}  COIN {4}\nOUT {5}/{6}",
            "EIN {0}  NETTO {1}\nTASTE {2}/{3}  M\u00dcNZE {4}\nAUS {5}/{6}",
        };

        /// game object name: the copies of the menu camera on the second screen
        public static readonly string extraCameraName = "OperatorMenuCamera";

        /// composite format: a number field's format before its unit text; {0} is the value
        public static readonly string fieldPrefix = "{0} ";

        /// text: between an accounts page value and its unit
        public static readonly string accountsSeparator = " ";

        /// game object name: the language item's child switched off with it
        public static readonly string languageChildName = "Label";

        /// text per language: the timed notice of a clearing refused while a seat pays out
        public static readonly string[] clearRefused = new string[] { "A PAYOUT RUNS", "AUSZAHLUNG L\u00c4UFT" };

        /// log line
        public static readonly string restartOff = "The cabinet restart is off on this platform; the menu closes instead.";

        /// text per language: a setup value entered
        public static readonly string[] valueDone = new string[] { "SAVED", "GESPEICHERT" };

        /// text per language: an entry of another item
        public static readonly string[] valueTryAgain = new string[] { "TRY AGAIN", "NOCHMAL" };

        /// text per language: the operator code's second entry
        public static readonly string[] codeEnterAgain = new string[] { "ENTER AGAIN", "WIEDERHOLEN" };

        /// text per language
        public static readonly string[] codeMismatch = new string[] { "CODES DIFFER", "CODES VERSCHIEDEN" };

        /// text per language
        public static readonly string[] codeDone = new string[] { "CODE CHANGED", "CODE GE\u00c4NDERT" };

        /// composite format per language: {0} is the code entry's id
        public static readonly string[] codePrompt = new string[] { "ENTER {0} DIGITS", "{0} ZIFFERN EINGEBEN" };

        /// composite format: the clock page: year, month, day, hour, minute, second
        public static readonly string clockFormat = "{0:D4}-{1:D2}-{2:D2} {3:D2}:{4:D2}:{5:D2}";

        /// file name: the record log of the operator code's digests, in the persistent folder
        public static readonly string codeLogFile = "OperatorCode.log";

        /// text per language: the clock page's answer: the cabinet's clock cannot be set here
        public static readonly string[] clockOff = new string[]
        {
            "CLOCK IS SET BY THE SYSTEM", "UHR VOM SYSTEM GESTELLT",
        };

        /// text per language: a setup save refused: a ticket rate below 1
        public static readonly string[] saveRefused = new string[] { "NOT SAVED", "NICHT GESPEICHERT" };

        public static class Texts
        {
            public static class Menu
            {
                /// text per language
                public static readonly string[] settings = new string[] { "SETTINGS", "EINSTELLUNGEN" };

                /// text per language
                public static readonly string[] setup = new string[] { "SETUP", "SETUP" };

                /// text per language
                public static readonly string[] clock = new string[] { "CLOCK", "UHR" };

                /// text per language
                public static readonly string[] clear = new string[] { "CLEAR ACCOUNTS", "KONTEN L\u00d6SCHEN" };

                /// text per language
                public static readonly string[] leave = new string[] { "LEAVE", "VERLASSEN" };
            }

            public static class Settings
            {
                /// text per language
                public static readonly string[] difficulty = new string[] { "DIFFICULTY", "SCHWIERIGKEIT" };

                /// text per language
                public static readonly string[] extra1 = new string[] { "SETTING A / B", "EINSTELLUNG A / B" };

                /// text per language
                public static readonly string[] mode = new string[] { "GAME MODE", "SPIELMODUS" };

                /// text per language
                public static readonly string[] layout = new string[] { "CABINET", "GEH\u00c4USE" };

                /// text per language
                public static readonly string[] crossing = new string[] { "CROSS SCREENS", "BILDSCHIRMWECHSEL" };

                /// text per language
                public static readonly string[] betStep = new string[] { "BET STEP", "EINSATZSCHRITT" };

                /// text per language
                public static readonly string[] minBet = new string[] { "MINIMUM BET", "MINDESTEINSATZ" };

                /// text per language
                public static readonly string[] maxBet = new string[] { "MAXIMUM BET", "H\u00d6CHSTEINSATZ" };

                /// text per language
                public static readonly string[] language = new string[] { "LANGUAGE", "SPRACHE" };

                /// text per language
                public static readonly string[] restore = new string[] { "DEFAULTS", "STANDARD" };

                /// text per language
                public static readonly string[] save = new string[] { "SAVE", "SPEICHERN" };

                /// text per language
                public static readonly string[] leave = new string[] { "BACK", "ZUR\u00dcCK" };
            }

            public static class Setup
            {
                /// text per language
                public static readonly string[] value1 = new string[] { "SETUP VALUE 1", "SETUPWERT 1" };

                /// text per language
                public static readonly string[] value2 = new string[] { "SETUP VALUE 2", "SETUPWERT 2" };

                /// text per language
                public static readonly string[] rateUnits = new string[]
                {
                    "TICKET RATE UNITS", "TICKETKURS EINHEITEN",
                };

                /// text per language
                public static readonly string[] rateTickets = new string[]
                {
                    "TICKET RATE TICKETS", "TICKETKURS TICKETS",
                };

                /// text per language
                public static readonly string[] save = new string[] { "SAVE", "SPEICHERN" };

                /// text per language
                public static readonly string[] leave = new string[] { "BACK", "ZUR\u00dcCK" };

                /// text per language
                public static readonly string[] code = new string[] { "OPERATOR CODE", "BETREIBERCODE" };
            }

            public static class Accounts
            {
                /// text per language
                public static readonly string[] totalIn = new string[] { "TOTAL IN", "GESAMT" };

                /// text per language
                public static readonly string[] extraIn = new string[] { "EXTRA IN", "EXTRA" };

                /// text per language
                public static readonly string[] netIn = new string[] { "NET IN", "NETTO" };

                /// text per language
                public static readonly string[] keyIn = new string[] { "KEY IN", "EINGABE" };

                /// text per language
                public static readonly string[] keyOut = new string[] { "KEY OUT", "AUSGABE" };

                /// text per language
                public static readonly string[] coinIn = new string[] { "COIN IN", "M\u00dcNZEN" };

                /// text per language
                public static readonly string[] value2 = new string[] { "VALUE B", "WERT B" };

                /// text per language
                public static readonly string[] value3 = new string[] { "VALUE C", "WERT C" };
            }

            public static class Difficulty
            {
                /// text per language
                public static readonly string[] level0 = new string[] { "LEVEL 1", "STUFE 1" };

                /// text per language
                public static readonly string[] level1 = new string[] { "LEVEL 2", "STUFE 2" };

                /// text per language
                public static readonly string[] level2 = new string[] { "LEVEL 3", "STUFE 3" };

                /// text per language
                public static readonly string[] level3 = new string[] { "LEVEL 4", "STUFE 4" };

                /// text per language
                public static readonly string[] level4 = new string[] { "LEVEL 5", "STUFE 5" };
            }

            public static class Mode
            {
                /// text per language
                public static readonly string[] mode0 = new string[] { "COINS", "M\u00dcNZEN" };

                /// text per language
                public static readonly string[] mode1 = new string[] { "TICKETS", "TICKETS" };

                /// text per language
                public static readonly string[] mode2 = new string[] { "PAYOUT COINS", "AUSZAHLUNG M\u00dcNZEN" };

                /// text per language
                public static readonly string[] mode3 = new string[] { "PAYOUT TICKETS", "AUSZAHLUNG TICKETS" };
            }

            public static class Layout
            {
                /// text per language
                public static readonly string[] layout0 = new string[] { "LAYOUT 1", "AUFBAU 1" };

                /// text per language
                public static readonly string[] layout1 = new string[] { "LAYOUT 2", "AUFBAU 2" };

                /// text per language
                public static readonly string[] layout2 = new string[] { "LAYOUT 3", "AUFBAU 3" };

                /// text per language
                public static readonly string[] layout3 = new string[] { "LAYOUT 4", "AUFBAU 4" };

                /// text per language
                public static readonly string[] layout4 = new string[] { "LAYOUT 5", "AUFBAU 5" };

                /// text per language
                public static readonly string[] layout5 = new string[] { "LAYOUT 6", "AUFBAU 6" };

                /// text per language
                public static readonly string[] layout6 = new string[] { "LAYOUT 7", "AUFBAU 7" };

                /// text per language
                public static readonly string[] layout7 = new string[] { "LAYOUT 8", "AUFBAU 8" };

                /// text per language
                public static readonly string[] layout8 = new string[] { "LAYOUT 9", "AUFBAU 9" };

                /// text per language
                public static readonly string[] layout9 = new string[] { "LAYOUT 10", "AUFBAU 10" };

                /// text per language
                public static readonly string[] layout10 = new string[] { "LAYOUT 11", "AUFBAU 11" };

                /// text per language
                public static readonly string[] layout11 = new string[] { "LAYOUT 12", "AUFBAU 12" };

                /// text per language
                public static readonly string[] layout12 = new string[] { "LAYOUT 13", "AUFBAU 13" };

                /// text per language
                public static readonly string[] layout13 = new string[] { "LAYOUT 14", "AUFBAU 14" };

                /// text per language
                public static readonly string[] layout14 = new string[] { "LAYOUT 15", "AUFBAU 15" };

                /// text per language
                public static readonly string[] layout15 = new string[] { "LAYOUT 16", "AUFBAU 16" };

                /// text per language
                public static readonly string[] layout16 = new string[] { "LAYOUT 17", "AUFBAU 17" };

                /// text per language
                public static readonly string[] layout17 = new string[] { "LAYOUT 18", "AUFBAU 18" };

                /// text per language
                public static readonly string[] layout18 = new string[] { "LAYOUT 19", "AUFBAU 19" };

                /// text per language
                public static readonly string[] layout19 = new string[] { "LAYOUT 20", "AUFBAU 20" };

                /// text per language
                public static readonly string[] layout20 = new string[] { "LAYOUT 21", "AUFBAU 21" };

                /// text per language
                public static readonly string[] layout21 = new string[] { "LAYOUT 22", "AUFBAU 22" };

                /// text per language
                public static readonly string[] layout22 = new string[] { "LAYOUT 23", "AUFBAU 23" };

                /// text per language
                public static readonly string[] layout23 = new string[] { "LAYOUT 24", "AUFBAU 24" };

                /// text per language
                public static readonly string[] layout24 = new string[] { "LAYOUT 25", "AUFBAU 25" };

                /// text per language
                public static readonly string[] layout25 = new string[] { "LAYOUT 26", "AUFBAU 26" };

                /// text per language
                public static readonly string[] layout26 = new string[] { "LAYOUT 27", "AUFBAU 27" };

                /// text per language
                public static readonly string[] layout27 = new string[] { "LAYOUT 28", "AUFBAU 28" };

                /// text per language
                public static readonly string[] layout28 = new string[] { "LAYOUT 29", "AUFBAU 29" };

                /// text per language
                public static readonly string[] layout29 = new string[] { "LAYOUT 30", "AUFBAU 30" };

                /// text per language
                public static readonly string[] layout30 = new string[] { "LAYOUT 31", "AUFBAU 31" };

                /// text per language
                public static readonly string[] layout31 = new string[] { "LAYOUT 32", "AUFBAU 32" };
            }

            public static class Language
            {
                /// text per language
                public static readonly string[] language0 = new string[] { "ENGLISH", "ENGLISH" };

                /// text per language
                public static readonly string[] language1 = new string[] { "DEUTSCH", "DEUTSCH" };
            }

            /// text per language
            public static readonly string[] yes = new string[] { "YES", "JA" };

            /// text per language
            public static readonly string[] no = new string[] { "NO", "NEIN" };

            /// text per language
            public static readonly string[] back = new string[] { "BACK", "ZUR\u00dcCK" };

            /// text per language
            public static readonly string[] restart = new string[] { "RESTART IN", "NEUSTART IN" };

            /// text per language
            public static readonly string[] clearQuestion = new string[]
            {
                "CLEAR ALL ACCOUNTS?", "ALLE KONTEN L\u00d6SCHEN?",
            };

            /// text per language
            public static readonly string[] enterDigits = new string[] { "ENTER THE NUMBER", "ZAHL EINGEBEN" };

            /// text per language
            public static readonly string[] unitBet = new string[] { "CR", "KR" };

            /// text per language
            public static readonly string[] unitFirst = new string[] { "U", "E" };

            /// text per language
            public static readonly string[] unitSecond = new string[] { "T", "T" };
        }
    }

    public static class DevTools
    {
        public sealed class HunterSpecialKindsRow
        {
            public readonly string kind;
            public readonly int minimumLevel;
            public readonly int minimumLimit;
            public readonly bool needsAnyKind;
            public HunterSpecialKindsRow(string kind, int minimumLevel, int minimumLimit, bool needsAnyKind)
            {
                this.kind = kind;
                this.minimumLevel = minimumLevel;
                this.minimumLimit = minimumLimit;
                this.needsAnyKind = needsAnyKind;
            }
        }

        /// special kind row: the automatic hunter's three special kinds (a fish's hit kind string, hits.kindStrings) in table order, the indices 0-2: one is hunted only while the hunter's level and limit are at least these and, where needsAnyKind is set, its any-kind toggle is on
        public static readonly HunterSpecialKindsRow[] hunterSpecialKinds = new HunterSpecialKindsRow[]
        {
            new HunterSpecialKindsRow("bomb", 50, 0, false),
            new HunterSpecialKindsRow("group", 0, 100, false),
            new HunterSpecialKindsRow("chain", 0, 0, true),
        };

        /// file name: the cheat window's first file button says whether this file is in the persistent-data folder (the game's database)
        public static readonly string cheatPersistentFile = "vorta_fish.db";

        /// file name: the cheat window's second file button says whether this file is in the Data folder
        public static readonly string cheatDataFile = "mainData";

        /// key: the persistent-value test's database key
        public static readonly string persistentValueTestKey = "PersistentValueTest";
    }

    public static class EffectEvents
    {
        /// composite format: warning at initialisation; {0} the kind's number, {1} the event's game object
        public static readonly string badEventKindMessage = "EffectEventComponent: the event kind {0} of {1} is none of shake, sound, light, camera effect and time scale; the event stays idle";

        /// composite format: error, once per event until a camera is found; {0} the event's game object, {1} its layer, {2} the name of the event's kind
        public static readonly string noCameraForLayerMessage = "EffectEvent: no camera renders the layer {1} of {0}, so the event skips its camera steps: {2}";

        /// composite format: information; {0} the camera's game object, {1} the event's game object
        public static readonly string shakeAlreadyRunningMessage = "ShakeEvent: a shake already runs on the camera {0}; the shake of {1} is dropped";

        /// composite format: warning at initialisation; {0} the event's game object
        public static readonly string lightMissingMessage = "LightEvent: the light event {0} has no light to switch";

        /// composite format: warning at initialisation; {0} the event's game object
        public static readonly string amountEffectUnsupportedMessage = "AmountEffectEvent: the amount image effect cannot run here; the event {0} switches itself off";

        /// composite format: warning at initialisation of a screen or object glow event; {0} the event's game object
        public static readonly string glowUnsupportedMessage = "GlowEvent: the glow image effect cannot run here; the event {0} switches itself off";

        /// composite format: warning at initialisation; {0} the event's game object
        public static readonly string screenPointEffectUnsupportedMessage = "ScreenPointEffectEvent: the screen-point image effect cannot run here; the event {0} switches itself off";

        /// composite format: warning at initialisation; {0} the event's game object
        public static readonly string texturedEffectUnsupportedMessage = "TexturedEffectEvent: the textured image effect cannot run here; the event {0} switches itself off";
    }

    public static class ParticleDriver
    {
        /// composite format: information at start; {0} the driver's game object
        public static readonly string delayedDestroyEditModeMessage = "ParticleDriver: delayed destruction of particle objects acts only while the game plays; in edit mode the objects of {0} go at once";

        /// composite format: warning at start; {0} the driver's game object
        public static readonly string noSourceTextureMessage = "ParticleDriver: {0} has no source texture, so texture-sampled waves give 0";

        /// composite format: information at start; {0} the driver's game object, {1} the texture's name
        public static readonly string sourceTextureReadyMessage = "ParticleDriver: {0} samples the texture {1}";

        /// composite format: warning at start; {0} the driver's game object
        public static readonly string noSourceAudioMessage = "ParticleDriver: {0} has no source audio clip, so audio-sampled waves give 0";

        /// composite format: information at start; {0} the driver's game object, {1} the clip's name
        public static readonly string sourceAudioReadyMessage = "ParticleDriver: {0} builds its audio grid from the clip {1}";

        /// composite format: warning at start, once; {0} the driver's game object, {1} the clip's name
        public static readonly string shortAudioMessage = "ParticleDriver: the clip {1} of {0} ends before the audio grid's reads; the missing samples are 0";

        /// composite format: error at start; {0} the driver's game object, {1} the asked side, {2} the largest side built
        public static readonly string audioGridTooLargeMessage = "ParticleDriver: {0} asks for an audio grid of side {1}, outside 0 to {2}; no grid is built";

        /// composite format: warning; {0} the driver's game object
        public static readonly string zeroValueXMessage = "ParticleDriver: {0} had a frequency or amplitude x of 0; it is now 0.001";

        /// composite format: warning; {0} the driver's game object
        public static readonly string zeroValueYMessage = "ParticleDriver: {0} had a frequency or amplitude y of 0; it is now 0.001";

        /// composite format: warning; {0} the driver's game object
        public static readonly string zeroValueZMessage = "ParticleDriver: {0} had a frequency or amplitude z of 0; it is now 0.001";

        /// composite format: warning; {0} the driver's game object
        public static readonly string zeroSpacingXMessage = "ParticleDriver: {0} had a field spacing x of 0; it is now 1";

        /// composite format: warning; {0} the driver's game object
        public static readonly string zeroSpacingYMessage = "ParticleDriver: {0} had a field spacing y of 0; it is now 1";

        /// composite format: warning; {0} the driver's game object
        public static readonly string zeroSpacingZMessage = "ParticleDriver: {0} had a field spacing z of 0; it is now 1";

        /// composite format: warning; {0} the driver's game object, {1} the asked capacity, {2} the largest, {3} the capacity used
        public static readonly string bufferSizeMessage = "ParticleDriver: {0} had a particle capacity of {1}, outside 0 to {2}; it is now {3}";

        /// composite format: warning; {0} the driver's game object
        public static readonly string noParticleSystemMessage = "ParticleDriver: {0} has no particle system to drive and is switched off";

        /// composite format: warning; {0} the driver's game object, {1} the target's game object
        public static readonly string meshTargetWithoutFilterMessage = "ParticleDriver: the mesh target {1} of {0} has no mesh filter with a mesh and is dropped";

        /// composite format: warning of the mesh tools; {0} the driver's game object
        public static readonly string noMeshTargetMessage = "ParticleDriver: {0} has no mesh target";

        /// composite format: warning of the mesh restore tool; {0} the driver's game object
        public static readonly string noSavedMeshMessage = "ParticleDriver: {0} has no saved mesh to restore";

        /// composite format: information; {0} the driver's game object, {1} the limit
        public static readonly string subdivisionLimitMessage = "ParticleDriver: the subdivision of the mesh target of {0} stops at {1} vertices";

        /// composite format: error; {0} the driver's game object, {1} the worker count
        public static readonly string noChunkMessage = "ParticleDriver: {0} has no chunk to process ({1} workers); the force pass is skipped";

        /// composite format: error, once per driver; {0} the driver's game object, {1} the exception's message
        public static readonly string workerFailedMessage = "ParticleDriver: a force worker of {0} failed, and the rest of its chunk was not moved: {1}";

        /// text: followed by the number
        public static readonly string meshVertexCountText = "ParticleDriver mesh target vertices: ";

        /// text: followed by the number
        public static readonly string meshIndexCountText = "ParticleDriver mesh target triangle indices: ";

        /// text pair: the line joins the first text, the second smallest non-zero volume, the second text and the largest
        public static readonly string[] meshVolumeRangeText = new string[]
        {
            "ParticleDriver mesh target tetrahedron volumes from ", " to ",
        };

        /// text pair: around the vertex count
        public static readonly string[] meshVertexCountAgainText = new string[]
        {
            "ParticleDriver mesh target has ", " vertices",
        };

        /// text: followed by the number
        public static readonly string subdivisionAddedVerticesText = "ParticleDriver subdivision added vertices: ";

        /// text: followed by the number
        public static readonly string subdivisionAddedIndicesText = "ParticleDriver subdivision added triangle indices: ";

        /// text: followed by the number
        public static readonly string subdivisionTotalVerticesText = "ParticleDriver subdivision total vertices: ";
    }
}
