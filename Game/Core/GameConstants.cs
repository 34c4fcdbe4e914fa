using VortaEngine;

// The class-wide constants that many parts of the game share: seat capacity, coin limit, the
// screen's rectangle and resolution, the depth layers of the play field, and the rotation that
// turns a sprite to face a direction in the x-y plane.
public static class GameConstants
{
    /// Players of the current layout; the game's set-up replaces it with the layout's entry of
    /// PlayerCountByLayout.
    public static int PlayerCount = 6;
    /// Players per cabinet layout, indexed by CabinetLayout; build data.
    public static int[] PlayerCountByLayout = GameDesignData.DataStore.playerCountByLayout;
    /// Length of every per-seat array.
    public static int SeatCapacity = GameDesignData.DataStore.seatCapacity;
    public static float PointFive = 0.5F;
    /// A key-in that would reach it is refused.
    public static int MaxCoins = 10000000;
    public static float OnePointOne = 1.1F;
    /// Play area of one screen, world units.
    public static Rect ScreenRect = new Rect(-683, -384, 1366, 768);
    public static int ScreenWidth = 1366;
    public static int ScreenHeight = 768;
    /// Window resolution per screen, pixels.
    public static int ResolutionWidth = 854;
    public static int ResolutionHeight = 480;
    public static int Sixteen = 16;
    /// Digits of the operator menu's digit entry.
    public static int Six = 6;
    public static float Ten = 10;
    public static float PointZeroFive = 0.05F;
    public static float Depth90 = 90;
    public static float Depth100 = 100;
    public static float Depth210 = 210;
    public static float Depth300 = 300;
    public static float Depth400 = 400;
    /// Depth of death effects.
    public static float Depth420 = 420;
    public static float Depth540 = 540;
    public static float Depth560 = 560;
    public static float Depth580 = 580;
    public static float Depth590 = 590;
    public static float Depth801 = 801;
    public static float Depth910 = 910;
    public static float Depth940 = 940;
    public static float Depth850 = 850;
    public static float Depth950 = 950;

    // Unnormalised on purpose: the rotation it composes with is a unit one and the engine
    // normalises what it is given.
    static readonly Quaternion kFacing = new Quaternion(0, 0, 0.7F, 0.7F);

    /// Turns a sprite so that its right-hand axis points along the direction in the x-y plane.
    public static Quaternion FacingRotation(Vector3 direction)
    {
        return Quaternion.LookRotation(new Vector3(0, 0, 1), direction) * kFacing;
    }
}

/// Index into the kill decision's table of five cuts.
public enum DifficultyLevel { Level0 = 0, Level1 = 1, Level2 = 2, Level3 = 3, Level4 = 4 }

/// 0 and 1: winnings go to the coins; 2 and 3: to the second counter.
public enum GameMode { Mode0 = 0, Mode1 = 1, Mode2 = 2, Mode3 = 3 }

/// 8..31 are two screens; 17 and above the wide bounce area.
public enum CabinetLayout
{
    Layout0 = 0, Layout1 = 1, Layout2 = 2, Layout3 = 3, Layout4 = 4, Layout5 = 5, Layout6 = 6, Layout7 = 7,
    Layout8 = 8, Layout9 = 9, Layout10 = 10, Layout11 = 11, Layout12 = 12, Layout13 = 13, Layout14 = 14, Layout15 = 15,
    Layout16 = 16, Layout17 = 17, Layout18 = 18, Layout19 = 19, Layout20 = 20, Layout21 = 21, Layout22 = 22, Layout23 = 23,
    Layout24 = 24, Layout25 = 25, Layout26 = 26, Layout27 = 27, Layout28 = 28, Layout29 = 29, Layout30 = 30, Layout31 = 31,
}

/// Indexes the three-entry per-arena tables.
public enum ArenaType { Arena0 = 0, Arena1 = 1, Arena2 = 2 }

public enum Language { English = 0, German = 1 }

/// Seat keys 0..8 (4 fire, 8 the seat's payout) and operator keys 9..15 (9 up, 10 down, 11 left,
/// 12 right, 13 confirm, 14 back).
public enum QevInputKey
{
    Key0 = 0, Key1 = 1, Key2 = 2, Key3 = 3, Key4 = 4, Key5 = 5, Key6 = 6, Key7 = 7,
    Key8 = 8, Key9 = 9, Key10 = 10, Key11 = 11, Key12 = 12, Key13 = 13, Key14 = 14, Key15 = 15,
}

/// Two 32-bit integers set together.
public struct FishOddsData
{
    public int first;
    public int second;

    public FishOddsData(int first, int second)
    {
        this.first = first;
        this.second = second;
    }
}
