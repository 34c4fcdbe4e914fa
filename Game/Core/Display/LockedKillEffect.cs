using VortaEngine;

// An effect at the seat (not at the fish) whose locked-on shot killed a fish.
public class LockedKillEffect : MonoBehaviour
{
    public GameObject effectPrefab;

    FishGameManager.PlayerHandler lockedKillHandler;

    void Start()
    {
        lockedKillHandler = OnLockedKill;
        FishGameManager.LockedKill += lockedKillHandler;
    }

    void OnDestroy()
    {
        FishGameManager.LockedKill -= lockedKillHandler;
    }

    public void OnLockedKill(Player player)
    {
        if (player == null || effectPrefab == null)
            return;
        var effect = Object.Instantiate(effectPrefab) as GameObject;
        if (effect == null)
            return;
        Vector3 seat = player.transform.position;
        effect.transform.position = new Vector3(seat.x, seat.y, GameConstants.Depth300);
    }
}
