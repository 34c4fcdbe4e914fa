using System.Collections;
using VortaEngine;

// A seat's lucky-bonus show, on the seat's player: the bonus object bounces up at the fish,
// flies home to the seat and gives it the high-level gun of its bet for the duration; then the
// seat gets the ordinary gun of the bet it has by then. One show at a time.
public class LuckyBonusShow : MonoBehaviour
{
    /// The flying bonus object.
    public Transform pickupPrefab;
    /// Height over the bounce's half second, world units by the normalised time.
    public AnimationCurve riseCurve;
    /// Seconds the high-level gun is lent.
    public float duration = GameDesignData.LuckyBonus.duration;
    /// Set from the start of a show until the seat has its ordinary gun back.
    public bool busy;

    /// Starts the show at the world position, unless one runs.
    public void Play(Vector3 position)
    {
        if (busy)
            return;
        busy = true;
        StartCoroutineFromEnumerator(ShowRoutine(position));
    }

    public IEnumerator ShowRoutine(Vector3 position)
    {
        Transform made = pickupPrefab != null ? (Transform)Object.Instantiate(pickupPrefab) : null;
        if (made != null)
        {
            made.parent = transform;
            made.position = new Vector3(position.x, position.y, GameConstants.Depth420);
            made.localRotation = Quaternion.identity;
            FishGameManager manager = FishGameManager.Instance;
            AudioClip clip = manager != null && manager.Sound != null ? manager.Sound.luckyBonusClip : null;
            if (clip != null)
                manager.Sound.PlayOneShot(clip);
            yield return StartCoroutineFromEnumerator(Bounce(made));
            yield return new WaitForSeconds(GameDesignData.LuckyBonus.pause);
            yield return StartCoroutineFromEnumerator(FlyHome(made));
        }
        else
        {
            Debug.LogErrorMessage(name + ": " + GameDesignData.LuckyBonus.noPrefabText);
        }
        var player = (Player)GetComponent(typeof(Player));
        if (player != null)
            player.SwitchGunLevel(Gun.StepIndexOf(StoredBet(player)), 1);
        if (made != null)
            Object.DestroyZeroDelay(made.gameObject);
        yield return new WaitForSeconds(duration);
        if (player != null)
            player.SwitchGunLevel(Gun.StepIndexOf(StoredBet(player)), 0);
        busy = false;
    }

    IEnumerator Bounce(Transform made)
    {
        Vector3 start = made.localPosition;
        float length = GameDesignData.LuckyBonus.bounceTime;
        for (float t = 0; t < length; t += Time.deltaTime)
        {
            float rise = riseCurve != null ? riseCurve.Evaluate(t / length) : 0;
            made.localPosition = new Vector3(start.x, start.y + rise, start.z);
            yield return null;
        }
        made.localPosition = start;
    }

    IEnumerator FlyHome(Transform made)
    {
        float speed = GameDesignData.LuckyBonus.flySpeed;
        Vector3 local = made.localPosition;
        Vector3 direction = -local.normalized;
        float time = local.magnitude / speed;
        for (float t = 0; t < time; t += Time.deltaTime)
        {
            made.localPosition = made.localPosition + direction * (speed * Time.deltaTime);
            float s = 1 - 0.2F * t / time;
            made.localScale = new Vector3(s, s, 1);
            yield return null;
        }
    }

    static int StoredBet(Player player)
    {
        FishGameManager manager = FishGameManager.Instance;
        GameDataStore store = manager != null ? manager.GetDataStore() : null;
        return store != null ? store.Bet[player.seatIndex].Value : 0;
    }
}
