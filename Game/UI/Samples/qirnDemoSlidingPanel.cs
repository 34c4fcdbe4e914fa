using System.Collections;
using VortaEngine;

// A panel that slides out of view and back when the player taps empty space (a tap on any
// collider does not count), with a few objects tumbling beside it.
public class qirnDemoSlidingPanel : MonoBehaviour
{
    public Transform panel;
    /// Its local position is the slide's length and direction.
    public Transform offsetRef;
    public Transform[] spinners = new Transform[0];
    public Vector3 shownPosition;
    public Vector3 hiddenPosition;
    public bool isShown = true;
    public bool isSliding;

    void Start()
    {
        shownPosition = panel.localPosition;
        hiddenPosition = panel.localPosition - offsetRef.localPosition;
    }

    void Update()
    {
        if (Input.GetMouseButtonDown(0) && !isSliding && !TapHitsCollider())
        {
            StartCoroutineFromEnumerator(isShown ? SlideRoutine(shownPosition, hiddenPosition)
                                                 : SlideRoutine(hiddenPosition, shownPosition));
            isShown = !isShown;
        }
        foreach (Transform spinner in spinners)
            if (spinner != null)
                spinner.RotateAxisSelf(Random.insideUnitSphere, 360 * Time.deltaTime);
    }

    static bool TapHitsCollider()
    {
        Camera main = Camera.main;
        return main != null && Physics.RaycastTestInfinite(main.ScreenPointToRay(Input.mousePosition));
    }

    public IEnumerator SlideRoutine(Vector3 from, Vector3 to)
    {
        isSliding = true;
        const float duration = 0.5f;
        for (float elapsed = 0; elapsed < duration; elapsed += Time.deltaTime)
        {
            panel.localPosition = Vector3.Lerp(from, to, Mathf.SmoothStep(0, 1, Mathf.ClampToUnit(elapsed / duration)));
            yield return null;
        }
        panel.localPosition = to;
        isSliding = false;
    }
}
