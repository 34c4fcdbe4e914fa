using VortaEngine;

/// One on-screen volume bar: a background and sixteen segments, the first n of them lit for a
/// volume of n sixteenths.
public class VolumeBar : MonoBehaviour
{
    public GameObject backgroundPrefab;
    public GameObject segmentPrefab;
    /// The segments, left first; null until the bar is built.
    public GameObject[] segments;

    public static int SegmentCount;

    static VolumeBar()
    {
        SegmentCount = 16;
    }

    // Built when made, so that a bar can be set right after it is instantiated.
    void Awake()
    {
        if (segments != null)
            return;
        GameObject background = backgroundPrefab != null ? Instantiate(backgroundPrefab) as GameObject : new GameObject("Background");
        background.transform.parent = transform;
        background.transform.localPosition = new Vector3(0, 18.1F, 0);
        segments = new GameObject[SegmentCount];
        for (int i = 0; i < SegmentCount; ++i)
        {
            GameObject segment = segmentPrefab != null ? Instantiate(segmentPrefab) as GameObject : new GameObject("Segment");
            segment.transform.parent = background.transform;
            segment.transform.localPosition = new Vector3(-150.5F + 20 * i, 0, -0.1F);
            SetLit(segment, false);
            segments[i] = segment;
        }
    }

    static void SetLit(GameObject segment, bool lit)
    {
        var shown = segment.renderer as Renderer;
        if (shown != null)
            shown.enabled = lit;
    }

    /// Lights the first round(f x 16) segments.
    public void SetFraction(float f)
    {
        if (segments == null)
            return;
        int lit = Mathf.RoundToInt(f * SegmentCount);
        for (int i = 0; i < segments.Length; ++i)
            if (segments[i] != null)
                SetLit(segments[i], i < lit);
    }
}
