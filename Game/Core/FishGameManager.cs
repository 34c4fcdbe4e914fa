using VortaEngine;

// The scene's central behaviour, declared here with the members the game's foundations read;
// the rest of it (seats, the play cycle, the cabinet's keys and coins, the events the play
// raises) is in FishGameManager's other files.
// Waiting for them: the first lookup's joining of the cabinet I/O, Awake's fish area and the
// handlers of the class-wide events.
public partial class FishGameManager : MonoBehaviour
{
    static FishGameManager instance;

    /// Cached store; filled by GetDataStore.
    public GameDataStore DataStore;
    /// Area in which fish swim, world units.
    public Rect FishArea;

    /// Sound player.
    public GameSoundPlayer Sound;

    /// 0 after Awake, 1 while a scene plays, 5, 2 and 3 through a scene change, 4 once the game
    /// is over.
    public static int GameState;

    public delegate void CoinsChangedHandler(Player player, int coins, int change);
    public delegate void SeatKeyHandler(int seat, int key, bool down);
    public delegate void BulletHandler(Bullet bullet);
    public delegate void VolumeHandler(float volume);

    /// A seat's coins changed: the player, its coins, the change.
    public static CoinsChangedHandler CoinsChanged;
    /// A seat key went down or up.
    public static SeatKeyHandler SeatKey;
    /// A bullet ends.
    public static BulletHandler BulletExploded;
    /// A volume was set.
    public static VolumeHandler VolumeChanged;

    /// The scene's manager, found on first use and cached (only when it is exactly a
    /// FishGameManager); null while the scene has none. The first use joins the cabinet I/O.
    public static FishGameManager Instance
    {
        get
        {
            if (instance == null)
            {
                Object found = Object.FindFirstObjectOfType(typeof(FishGameManager));
                instance = found != null && found.GetType() == typeof(FishGameManager) ? (FishGameManager)found : null;
            }
            if (instance != null)
                instance.FindCabinet();
            return instance;
        }
    }

    /// The data store on the manager's own object, initialised on first use.
    public GameDataStore GetDataStore()
    {
        if (DataStore == null)
        {
            DataStore = (GameDataStore)gameObject.GetComponent(typeof(GameDataStore));
            if (DataStore != null)
                DataStore.Init();
        }
        return DataStore;
    }
}
