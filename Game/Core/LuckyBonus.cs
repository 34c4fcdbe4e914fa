using VortaEngine;

// A rare bonus after a kill: an ordinary fish killed by a gun of levels 0 to 2 starts, at the
// fish's position and with a small chance, the seat's lucky-bonus show, which lends the seat the
// high-level gun of its bet for a while. It moves no money.
public class LuckyBonus : MonoBehaviour
{
    /// The seats' shows by seat index, taken from the players when the game's setup is done.
    public LuckyBonusShow[] shows;
    /// Chance per qualifying kill that the show starts.
    public float chance = GameDesignData.LuckyBonus.chance;

    FishGameManager.FishKilledHandler m_OnFishKilled;
    FishGameManager.NoArgumentHandler m_OnSetupDone;

    void Start()
    {
        m_OnFishKilled = OnFishKilled;
        m_OnSetupDone = OnSetupDone;
        FishGameManager.FishKilled += m_OnFishKilled;
        FishGameManager.SetupDone += m_OnSetupDone;
        shows = new LuckyBonusShow[GameConstants.PlayerCount];
    }

    void OnDestroy()
    {
        if (m_OnFishKilled != null)
            FishGameManager.FishKilled -= m_OnFishKilled;
        if (m_OnSetupDone != null)
            FishGameManager.SetupDone -= m_OnSetupDone;
        m_OnFishKilled = null;
        m_OnSetupDone = null;
    }

    public void OnSetupDone()
    {
        FishGameManager manager = FishGameManager.Instance;
        if (manager == null || manager.Players == null || shows == null)
            return;
        foreach (Player player in manager.Players)
        {
            if (player == null)
                continue;
            if (player.seatIndex < 0 || player.seatIndex >= shows.Length)
            {
                Debug.LogErrorMessage(GameDesignData.LuckyBonus.noSeatText + player.seatIndex);
                continue;
            }
            shows[player.seatIndex] = (LuckyBonusShow)player.GetComponent(typeof(LuckyBonusShow));
        }
    }

    public void OnFishKilled(Player player, int total, Fish fish, Bullet bullet)
    {
        if (player == null || fish == null || fish.kind != GameDesignData.Hits.kindStrings[0])
            return;
        if (player.gun == null || player.gun.IsHighLevel())
            return;
        if (shows == null || player.seatIndex < 0 || player.seatIndex >= shows.Length)
            return;
        if (Random.value < chance && shows[player.seatIndex] != null)
            shows[player.seatIndex].Play(fish.transform.position);
    }
}
