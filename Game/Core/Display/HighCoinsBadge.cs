using VortaEngine;

// A badge above each seat whose coins are at or above the coin limit; restored from the stored
// coins when the game manager finishes its set-up.
public class HighCoinsBadge : MonoBehaviour
{
    /// The badge, carrying a sprite animator.
    public GameObject badgePrefab;
    /// By seat index; null while the seat shows no badge.
    public qirnSpriteAnimator[] badges;

    /// Local height of the badge above the seat.
    public static float BadgeHeight;

    static HighCoinsBadge()
    {
        BadgeHeight = 112.7882F;
    }

    FishGameManager.CoinsChangedHandler coinsChangedHandler;
    FishGameManager.NoArgumentHandler setupDoneHandler;

    void Start()
    {
        badges = new qirnSpriteAnimator[GameConstants.PlayerCount];
        coinsChangedHandler = OnCoinsChanged;
        setupDoneHandler = OnSetupDone;
        FishGameManager.CoinsChanged += coinsChangedHandler;
        FishGameManager.SetupDone += setupDoneHandler;
    }

    void OnDestroy()
    {
        FishGameManager.CoinsChanged -= coinsChangedHandler;
        FishGameManager.SetupDone -= setupDoneHandler;
    }

    public void OnSetupDone()
    {
        FishGameManager manager = FishGameManager.Instance;
        if (manager == null || manager.Players == null || badges == null)
            return;
        GameDataStore store = manager.GetDataStore();
        for (int i = 0; i < GameConstants.PlayerCount && i < manager.Players.Length; ++i)
        {
            if (manager.Players[i] == null || store == null)
                continue;
            OnCoinsChanged(manager.Players[i], store.Coins[i].Value, 0);
        }
    }

    public void OnCoinsChanged(Player player, int coins, int change)
    {
        if (player == null || badges == null)
            return;
        int s = player.seatIndex;
        if (s < 0 || s >= badges.Length)
            return;
        if (coins >= GameConstants.MaxCoins && badges[s] == null)
        {
            var badge = badgePrefab != null ? VortaEngine.Object.Instantiate(badgePrefab) as GameObject : null;
            var animator = badge != null ? badge.GetComponent(typeof(qirnSpriteAnimator)) as qirnSpriteAnimator : null;
            if (animator == null)
            {
                if (badge != null)
                    VortaEngine.Object.DestroyZeroDelay(badge);
                return;
            }
            badges[s] = animator;
            animator.transform.parent = player.transform;
            animator.transform.localPosition = new Vector3(0, BadgeHeight, -0.002F);
            animator.transform.localRotation = Quaternion.identity;
        }
        else if (coins < GameConstants.MaxCoins && badges[s] != null)
        {
            VortaEngine.Object.DestroyZeroDelay(badges[s].gameObject);
            badges[s] = null;
        }
    }
}
