using VortaEngine;

// A single column beside a seat's stacks showing one running value: its height follows a curve
// of the value, its label sits on top.
public class SideCoinColumn : MonoBehaviour
{
    public qirnLabelMesh valueLabel;
    public qirnNineSliceSprite plate;
    public GameObject column;
    /// Column height in coins over the value / 1000.
    public AnimationCurve heightCurve;
    Renderer plateRenderer;
    Material ownMaterial;

    void Awake()
    {
        TakeOwnMaterial();
    }

    // A column made from a prefab may wake before its column's sprite has made the renderer: it
    // then takes it at its first value.
    void TakeOwnMaterial()
    {
        if (column == null || ownMaterial != null)
            return;
        plateRenderer = column.GetComponent(typeof(Renderer)) as Renderer;
        if (plateRenderer == null)
            plateRenderer = column.GetComponentInChildren(typeof(Renderer)) as Renderer;
        ownMaterial = CoinStack.GiveOwnMaterial(plateRenderer);
    }

    void OnDestroy()
    {
        if (ownMaterial != null)
            VortaEngine.Object.DestroyZeroDelay(ownMaterial);
    }

    void ShowParts(bool shown)
    {
        if (plateRenderer != null)
            plateRenderer.enabled = shown;
        Renderer label = valueLabel != null ? valueLabel.GetComponent(typeof(Renderer)) as Renderer : null;
        if (label != null)
            label.enabled = shown;
    }

    public void SetValue(int v)
    {
        TakeOwnMaterial();
        if (v < 1)
        {
            ShowParts(false);
            return;
        }
        int h = heightCurve != null ? Mathf.RoundToInt(heightCurve.Evaluate(v / 1000.0f)) : 1;
        ShowParts(true);
        if (valueLabel != null)
        {
            valueLabel.text = v.ToString();
            valueLabel.DoCommit();
            if (plate != null)
                plate.dimensions = new Vector2(10 + 10 * valueLabel.VisibleCharacterCount, 20);
            valueLabel.transform.localPosition = new Vector3(0, CoinStack.TopPerCoin * h + CoinStack.TopBase, 0);
        }
        if (column != null)
            column.transform.localScale = new Vector3(1, h / 30.0f, 1);
    }
}
