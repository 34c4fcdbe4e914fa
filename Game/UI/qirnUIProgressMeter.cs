using System;
using VortaEngine;

// Shows a fraction from 0 to 1 on the first configured bar (a clipped sprite, a transform
// scaled in x, or a nine-slice sprite grown from its two side borders to its full width), and
// announces each rise to 1 once.
public class qirnUIProgressMeter : MonoBehaviour
{
    public Transform scaledBar;
    public qirnSubRectSprite clippedBar;
    public qirnNineSliceSprite slicedBar;
    public GameObject messageTarget;
    public string completeMessage = "";
    public event Action OnComplete;
    public bool slicedSizesReady;
    /// Nine-slice sizes at fraction 0, at fraction 1 and as last applied, in texels of the sprite.
    public Vector2 emptySize;
    public Vector2 fullSize;
    public Vector2 currentSize;
    public float fraction;
    public bool isComplete;

    public float Fraction
    {
        get { return fraction; }
        set
        {
            fraction = Mathf.Clamp(value, 0, 1);
            if (!Application.isPlaying)
                return;
            ShowFraction();
            if (!isComplete && fraction == 1)
            {
                isComplete = true;
                if (OnComplete != null)
                    OnComplete();
                if (messageTarget != null && !string.IsNullOrEmpty(completeMessage))
                    messageTarget.SendMessage(completeMessage, this, (SendMessageOptions)0);
            }
            else if (isComplete && fraction < 1)
                isComplete = false;
        }
    }

    // Shows the configured value before the first frame.
    void Start()
    {
        PrepareSlicedSizes();
        Fraction = fraction;
    }

    void ShowFraction()
    {
        if (clippedBar != null)
            clippedBar.VisibleMax = new Vector2(fraction, 1);
        else if (scaledBar != null)
        {
            Vector3 scale = scaledBar.localScale;
            scale.x = fraction;
            scaledBar.localScale = scale;
        }
        else if (slicedBar != null)
        {
            PrepareSlicedSizes();
            currentSize = new Vector2(Mathf.Lerp(emptySize.x, fullSize.x, fraction), fullSize.y);
            slicedBar.dimensions = currentSize;
        }
    }

    // Takes the bar's current size as full and the width of its two side borders as empty, once.
    public void PrepareSlicedSizes()
    {
        if (slicedSizesReady)
            return;
        if (slicedBar != null)
        {
            qirnSpriteDef shown = slicedBar.CurrentSprite;
            float width = shown.meshBounds[1].x;
            fullSize = slicedBar.dimensions;
            emptySize = new Vector2((slicedBar.borderLeft + slicedBar.borderRight) * width / shown.texelSize.x, fullSize.y);
        }
        slicedSizesReady = true;
    }
}
