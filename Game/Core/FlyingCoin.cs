using System.Collections;
using VortaEngine;

// One coin of a drop: flies straight to its parent's origin at its speed, scaled along a curve
// over its flight. Pooled.
public class FlyingCoin : MonoBehaviour, IPoolItem
{
    GameObject poolKey;
    qirnSpriteAnimator animator;
    /// Local units per second.
    public float speed = 1.0f;

    public GameObject PoolKey
    {
        get { return poolKey; }
        set { poolKey = value; }
    }

    void Awake()
    {
        animator = GetComponent(typeof(qirnSpriteAnimator)) as qirnSpriteAnimator;
    }

    public void OnSpawned(GameObject prefab)
    {
        gameObject.SetActive(true);
        if (animator != null && animator.StartClip != null)
            animator.PlayClipAtTime(animator.StartClip, 0);
    }

    public void OnRecycled()
    {
        if (animator != null)
            animator.Stop();
        gameObject.SetActive(false);
    }

    /// Starts the flight home and answers its duration in seconds.
    public float FlyHome(AnimationCurve curve)
    {
        Vector3 v = Vector3.zero - transform.localPosition;
        float distance = v.magnitude;
        v = v.normalized;
        float duration = distance / speed + GameDesignData.CoinDrop.flightOvershoot;
        StartCoroutineFromEnumerator(Fly(v, duration, curve));
        return duration;
    }

    IEnumerator Fly(Vector3 direction, float duration, AnimationCurve curve)
    {
        float elapsed = 0;
        while (elapsed < duration)
        {
            transform.localPosition += direction * (speed * Time.deltaTime);
            elapsed += Time.deltaTime;
            if (curve != null)
            {
                float s = curve.Evaluate(elapsed / duration);
                transform.localScale = new Vector3(s, s, 1);
            }
            yield return null;
        }
    }
}
