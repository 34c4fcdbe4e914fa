using VortaEngine;

// A pop-in sparkle: a pooled sprite grows in, jitters in small steps that add up, fades out
// over the end of the jitter and goes back to its pool, and this object goes with it (0.4 s
// with the defaults, fully faded at that moment).
public class SpawnSparkle : MonoBehaviour
{
    /// Pooled; the instance goes back to the pool at the end.
    public GameObject spritePrefab;
    /// Selected on the sprite when set.
    public string spriteName = "";
    public Transform spriteTransform;
    public qirnBaseSprite sprite;
    public Color colour = Color.white;
    public float targetScale = 1.0F;
    /// Seconds.
    public float growTime = 0.1F;
    public float jitterTime = 0.3F;
    /// World units a jitter step moves.
    public float jitterDistance = 0.1F;
    public float jitterInterval = 0.07F;
    public float fadeTime = 0.3F;
    /// 0 growing, 1 jittering.
    public int phase;
    public int jitterCount;
    public float phaseTimer;
    public float jitterTimer;
    public float fadeTimer;
    /// Seconds after the start at which the fade begins.
    public float fadeStart;
    public Color spriteColour;
    public bool fading;

    /// The jitter steps' directions in turn; made at each start.
    public static Vector3[] JitterOffsets;

    GameObject shown;
    float elapsed;

    void Start()
    {
        JitterOffsets = new[] { new Vector3(-1, 1, 0), new Vector3(1, -1.2F, 0), new Vector3(1.2F, 1, 0), new Vector3(-1.2F, -0.8F, 0) };
        fadeStart = growTime + jitterTime - fadeTime;
        shown = spritePrefab != null ? Pool_GameObj.Spawn(spritePrefab) : null;
        sprite = shown != null ? (qirnBaseSprite)shown.GetComponent(typeof(qirnBaseSprite)) : null;
        if (sprite == null)
        {
            Debug.LogWarningMessage(name + ": the sparkle has no sprite prefab with a sprite; it shows nothing.");
            if (shown != null)
                Pool_GameObj.Recycle(spritePrefab, shown);
            shown = null;
            VortaEngine.Object.DestroyZeroDelay(gameObject);
            return;
        }
        if (!string.IsNullOrEmpty(spriteName))
            sprite.SetSpriteByName(spriteName);
        shown.SetActive(true);
        spriteTransform = shown.transform;
        spriteTransform.parent = transform;
        spriteTransform.localPosition = Vector3.zero;
        spriteColour = colour;
        spriteColour.a = 1;
        sprite.color = spriteColour;
    }

    void Update()
    {
        if (sprite == null)
            return;
        float dt = Time.deltaTime;
        if (phase == 0)
        {
            if (phaseTimer < growTime)
            {
                float s = targetScale * phaseTimer / growTime;
                spriteTransform.localScale = new Vector3(s, s, s);
                phaseTimer += dt;
            }
            else
            {
                spriteTransform.localScale = new Vector3(targetScale, targetScale, targetScale);
                phaseTimer = 0;
                phase = 1;
            }
        }
        else
        {
            phaseTimer += dt;
            jitterTimer += dt;
            if (jitterTimer >= jitterInterval)
            {
                jitterTimer -= jitterInterval;
                spriteTransform.localPosition += JitterOffsets[jitterCount % JitterOffsets.Length] * jitterDistance;
                ++jitterCount;
            }
        }
        Fade(dt);
        if (phase == 1 && phaseTimer >= jitterTime)
            End();
        elapsed += dt;
    }

    void Fade(float dt)
    {
        if (!fading && elapsed >= fadeStart)
            fading = true;
        if (!fading)
            return;
        fadeTimer += dt;
        spriteColour.a = Mathf.ClampToUnit(1 - fadeTimer / fadeTime);
        sprite.color = spriteColour;
    }

    void End()
    {
        shown.SetActive(false);
        Pool_GameObj.Recycle(spritePrefab, shown);
        sprite = null;
        shown = null;
        VortaEngine.Object.DestroyZeroDelay(gameObject);
    }
}
