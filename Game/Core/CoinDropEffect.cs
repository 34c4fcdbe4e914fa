using System.Collections;
using VortaEngine;

// A seat's flying coins: a fish's coins are laid out in a short slanted row beside the fish and
// sent one after another to this effect's origin; the pool takes them back once the last has
// arrived. Many coins fly as fewer big ones.
public class CoinDropEffect : MonoBehaviour
{
    /// One coin per unit.
    public FlyingCoin smallCoinPrefab;
    /// One coin for up to five units.
    public FlyingCoin bigCoinPrefab;
    /// Coin scale over the normalised flight time.
    public AnimationCurve scaleCurve;
    public float spacingX = GameDesignData.CoinDrop.spacingX;
    public float spacingY = GameDesignData.CoinDrop.spacingY;
    /// Local units per second, every coin.
    public float coinSpeed = GameDesignData.CoinDrop.coinSpeed;
    /// Seconds between two launches.
    public float interval = GameDesignData.CoinDrop.launchInterval;


    /// Sends count coins from the world position after delay seconds.
    public void Spawn(Vector3 position, int count, float delay)
    {
        if (!(coinSpeed > 0))
        {
            Debug.LogErrorMessage(gameObject.name + ": the coin speed " + coinSpeed + " is not above 0; no coins fly.");
            return;
        }
        bool big = count > GameDesignData.CoinDrop.bigCoinAbove;
        if (big)
        {
            int perBig = GameDesignData.CoinDrop.coinsPerBigCoin;
            count = (count + perBig - 1) / perBig;
            if (count > GameDesignData.CoinDrop.bigCoinMost)
                count = GameDesignData.CoinDrop.bigCoinMost;
        }
        if (count < 1)
            return;
        StartCoroutineFromEnumerator(Drop(position, big, count, delay));
    }

    IEnumerator Drop(Vector3 position, bool big, int count, float delay)
    {
        yield return new WaitForSeconds(delay);
        FishGameManager manager = FishGameManager.Instance;
        GameSoundPlayer sound = manager != null ? manager.Sound : null;
        if (sound != null)
        {
            AudioClip clip = big ? sound.bigDropClip : sound.smallDropClip;
            if (clip != null)
                sound.PlayOneShot(clip);
        }
        Vector3 local = transform.InverseTransformPoint(position);
        local.z = 0;
        FlyingCoin prefab = big ? bigCoinPrefab : smallCoinPrefab;
        if (prefab == null)
        {
            Debug.LogErrorMessage(gameObject.name + " has no " + (big ? "big" : "small") + " coin prefab; no coins fly.");
            yield break;
        }
        var coins = new FlyingCoin[count];
        Vector3 start = local - new Vector3(spacingX * (count - 1) * 0.5f, spacingY * (count - 1) * 0.5f, 0);
        start = start + start.normalized * GameDesignData.CoinDrop.rowPush;
        // The flights end at different times: the coins go back when the last one has landed,
        // counted from the first launch.
        float lastLanding = 0;
        for (int i = 0; i < count; ++i)
        {
            GameObject instance = Pool_GameObj.Spawn(prefab.gameObject);
            FlyingCoin coin = instance != null ? instance.GetComponent(typeof(FlyingCoin)) as FlyingCoin : null;
            coins[i] = coin;
            if (coin != null)
            {
                coin.speed = coinSpeed;
                coin.transform.parent = transform;
                coin.transform.localRotation = Quaternion.identity;
                coin.transform.localPosition = start + new Vector3(spacingX * i, spacingY * i, 0);
                float landing = interval * i + coin.FlyHome(scaleCurve);
                if (landing > lastLanding)
                    lastLanding = landing;
            }
            yield return new WaitForSeconds(interval);
        }
        float rest = lastLanding - interval * count;
        if (rest > 0)
            yield return new WaitForSeconds(rest);
        foreach (FlyingCoin coin in coins)
            if (coin != null)
                Pool_GameObj.Recycle(null, coin.gameObject);
    }
}
