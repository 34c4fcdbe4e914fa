using System;
using System.Collections;
using VortaEngine;

// One stack of won coins: the column rises coin by coin under an animated top coin, then shows
// the amount on a label, holds, and fades out when its manager asks. Pooled: the pool's spawn
// and recycle notices reset it.
public class CoinStack : MonoBehaviour, IPoolItem
{
    public qirnSpriteAnimator topCoin;
    public qirnLabelMesh valueLabel;
    public qirnNineSliceSprite plate;
    /// The column's renderer; tinted while fading, through a material of its own.
    public Renderer plateRenderer;
    /// Scaled in y with the height.
    public Transform column;
    public Action<CoinStack> faded;
    public Action<CoinStack> finished;
    GameObject poolKey;
    public float fadeTime = GameDesignData.CoinStacks.fadeTime;
    /// Risen: the hold after full height is over.
    public bool done;
    /// Seconds per coin while rising.
    public float stepTime = GameDesignData.CoinStacks.stepTime;
    /// Seconds between full height and the risen callback.
    public float holdTime = GameDesignData.CoinStacks.holdTime;
    public int value = 50;
    /// Coins.
    public int height = 10;
    public bool fading;

    /// The label background's sprite names: the first, then the second for an alternate stack.
    internal static string[] labelSprites = GameDesignData.CoinStacks.labelSprites;
    /// Amounts from which the label background widens a unit; a 0 is passed over.
    internal static int[] widthThresholds = GameDesignData.CoinStacks.widthThresholds;

    /// Column y scale per coin, and the top coin's height above the column's foot.
    internal const float ScalePerCoin = 0.033333335f;
    internal const float TopPerCoin = 5.9733334f;
    internal const float TopBase = 0.11946666f;
    const float LabelBase = 1.4933333f;

    Material ownMaterial;

    public GameObject PoolKey
    {
        get { return poolKey; }
        set { poolKey = value; }
    }

    void Awake()
    {
        TakeOwnMaterial();
    }

    // A stack made from a prefab cannot name its column's renderer, which the column's sprite
    // makes when it wakes: the stack then takes it when it is set up.
    void TakeOwnMaterial()
    {
        if (ownMaterial != null)
            return;
        if (plateRenderer == null && column != null)
            plateRenderer = column.GetComponent(typeof(Renderer)) as Renderer;
        ownMaterial = GiveOwnMaterial(plateRenderer);
    }

    /// Gives the renderer a copy of its shared material, so that tinting it leaves the other
    /// instances alone; the copy, or null when there is no material to copy.
    internal static Material GiveOwnMaterial(Renderer renderer)
    {
        if (renderer == null || renderer.sharedMaterial == null)
            return null;
        var own = new Material(renderer.sharedMaterial);
        renderer.material = own;
        return own;
    }

    void OnDestroy()
    {
        if (ownMaterial != null)
            VortaEngine.Object.DestroyZeroDelay(ownMaterial);
    }

    public void OnSpawned(GameObject prefab)
    {
        gameObject.SetActive(true);
        Tint(Color.white);
    }

    public void OnRecycled()
    {
        gameObject.SetActive(false);
        faded = null;
        finished = null;
    }

    /// The label background's size for an amount: ten units a step, one step more for each
    /// threshold the amount reaches, counted from the largest.
    internal static Vector2 PlateDimensions(int amount)
    {
        int d = 1;
        int[] t = widthThresholds;
        for (int i = 0; t != null && i < t.Length && i < 4; ++i)
        {
            if (t[i] == 0)
                continue;
            if (amount / t[i] > 0)
            {
                d = 5 - i;
                break;
            }
        }
        return new Vector2(10 + 10 * d, 20);
    }

    public void Setup(int value, int height, bool alternate)
    {
        this.value = value;
        this.height = height;
        TakeOwnMaterial();
        if (plate != null && labelSprites != null && labelSprites.Length >= 2)
        {
            if (plate.spriteAtlas != null)
                plate.SetSpriteByName(alternate ? labelSprites[1] : labelSprites[0]);
            plate.dimensions = PlateDimensions(value);
        }
        StartCoroutineFromEnumerator(Build());
    }

    static void Show(Component part, bool shown)
    {
        if (part == null)
            return;
        Renderer r = part.GetComponent(typeof(Renderer)) as Renderer;
        if (r != null)
            r.enabled = shown;
    }

    /// The rise: one coin a step up to the height, then the label, the hold and the risen call.
    IEnumerator Build()
    {
        done = false;
        if (topCoin != null)
        {
            if (topCoin.currentClip != null || topCoin.StartClip != null)
                topCoin.Play();
        }
        Show(topCoin, true);
        Show(valueLabel, false);
        Show(plate, false);
        int i = 0;
        while (true)
        {
            if (column != null)
                column.localScale = new Vector3(1, i / 30.0f, 1);
            if (topCoin != null)
                topCoin.transform.localPosition = new Vector3(0, TopPerCoin * i + TopBase, 0);
            if (i >= height)
                break;
            ++i;
            yield return new WaitForSeconds(stepTime);
        }
        Show(topCoin, false);
        if (valueLabel != null)
        {
            valueLabel.transform.localPosition = new Vector3(0, TopPerCoin * i + LabelBase, -0.05f);
            Show(valueLabel, true);
            valueLabel.text = value.ToString();
            valueLabel.DoCommit();
        }
        Show(plate, true);
        yield return new WaitForSeconds(holdTime);
        done = true;
        if (finished != null)
            finished(this);
    }

    public void FadeOut()
    {
        if (fading)
            return;
        fading = true;
        StartCoroutineFromEnumerator(Fade());
    }

    void Tint(Color colour)
    {
        if (valueLabel != null)
        {
            valueLabel.color = colour;
            valueLabel.DoCommit();
        }
        if (ownMaterial != null)
            ownMaterial.mainColor = colour;
        if (plate != null)
            plate.color = colour;
    }

    IEnumerator Fade()
    {
        float t = 0;
        Color colour = Color.white;
        while (t < fadeTime)
        {
            colour.a = 1 - t / fadeTime;
            Tint(colour);
            t += Time.deltaTime;
            yield return null;
        }
        if (faded != null)
            faded(this);
        fading = false;
    }
}
