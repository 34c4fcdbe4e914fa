using System.Collections;
using VortaEngine;

// Expanding ripple rings: pooled rings taken a little apart, each growing from half its final
// scale and then fading before it goes back to the pool.
public class RippleRings : MonoBehaviour
{
    /// Pooled: every ring goes back to the pool when it has faded.
    public GameObject ringPrefab;
    public float finalScale = 1.0F;
    /// Seconds between two rings.
    public float ringInterval = 0.075F;
    /// Seconds a ring lives: 70 % growing, 30 % fading.
    public float ringLife = 0.15F;
    public float startAlpha = 0.3F;
    public int ringCount = 3;

    void Start()
    {
        StartCoroutineFromEnumerator(Run());
    }

    public IEnumerator Run()
    {
        if (ringPrefab == null)
        {
            Debug.LogWarningMessage(name + ": the ripple has no ring prefab; it shows nothing.");
            yield break;
        }
        for (int i = 0; i < ringCount; ++i)
        {
            GameObject ring = Pool_GameObj.Spawn(ringPrefab);
            if (ring != null)
            {
                ring.SetActive(true);
                Transform t = ring.transform;
                t.parent = transform;
                t.localPosition = new Vector3(0, 0, 0.01F * i);
                StartCoroutineFromEnumerator(Animate(ring));
            }
            yield return new WaitForSeconds(ringInterval);
        }
    }

    public IEnumerator Animate(GameObject ring)
    {
        var sprite = (qirnBaseSprite)ring.GetComponent(typeof(qirnBaseSprite));
        SetAlpha(sprite, startAlpha);
        Transform t = ring.transform;
        float growTime = 0.7F * ringLife;
        for (float elapsed = 0; elapsed < growTime; elapsed += Time.deltaTime)
        {
            float s = finalScale * (0.5F + 0.5F * elapsed / growTime);
            t.localScale = new Vector3(s, s, s);
            yield return null;
        }
        t.localScale = new Vector3(finalScale, finalScale, finalScale);
        float fadeTime = 0.3F * ringLife;
        for (float elapsed = 0; elapsed < fadeTime; elapsed += Time.deltaTime)
        {
            SetAlpha(sprite, (1 - elapsed / fadeTime) * startAlpha);
            yield return null;
        }
        ring.SetActive(false);
        Pool_GameObj.Recycle(ringPrefab, ring);
    }

    static void SetAlpha(qirnBaseSprite sprite, float alpha)
    {
        if (sprite == null)
            return;
        Color c = sprite.color;
        c.a = alpha;
        sprite.color = c;
    }
}
