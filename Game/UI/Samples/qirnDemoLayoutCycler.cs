using System.Collections;
using VortaEngine;

// Cycles a layout through preset rectangles, one tween per click; clicks during a tween are
// ignored. The first keyframe is the layout as the scene placed it, the last the whole view of
// the primary screen camera.
public class qirnDemoLayoutCycler : qirnDemoTransitions
{
    public qirnUILayout layout;
    public Vector3[] cornerMins = {
        new Vector3(0, 0, 0), new Vector3(-0.8f, -0.7f, 0), new Vector3(-0.9f, -0.9f, 0),
        new Vector3(-1, -0.9f, 0), new Vector3(-1, -1, 0), new Vector3(0, 0, 0),
    };
    public Vector3[] cornerMaxs = {
        new Vector3(1, 1, 1), new Vector3(0.8f, 0.7f, 0), new Vector3(0.9f, 0.9f, 0),
        new Vector3(0.6f, 0.7f, 0), new Vector3(1, 1, 0), new Vector3(1, 1, 1),
    };
    public int cycleIndex;
    public bool cycleReady = true;

    // The cycle's six keyframes, or as many as a scene's shorter arrays hold.
    int KeyframeCount()
    {
        int count = cornerMins != null && cornerMaxs != null ? System.Math.Min(cornerMins.Length, cornerMaxs.Length) : 0;
        return System.Math.Min(count, 6);
    }

    void Awake()
    {
        if (layout == null || KeyframeCount() == 0)
            return;
        cornerMins[0] = layout.WorldMin;
        cornerMaxs[0] = layout.WorldMax;
    }

    void Start()
    {
        qirnScreenCamera screen = qirnScreenCamera.Instance;
        if (screen == null || KeyframeCount() == 0)
            return;
        Rect view = screen.ViewExtents;
        int last = KeyframeCount() - 1;
        cornerMins[last] = new Vector3(view.x, view.y, 0);
        cornerMaxs[last] = new Vector3(view.x + view.width, view.y + view.height, 0);
    }

    public void NextLayout()
    {
        StartCoroutineFromEnumerator(NextLayoutRoutine());
    }

    IEnumerator NextLayoutRoutine()
    {
        int count = KeyframeCount();
        if (!cycleReady || count == 0 || layout == null)
            yield break;
        cycleReady = false;
        cycleIndex = (cycleIndex + 1) % count;
        yield return StartCoroutineFromEnumerator(TweenLayoutRoutine(layout, cornerMins[cycleIndex], cornerMaxs[cycleIndex], 0.15f));
        cycleReady = true;
    }
}
