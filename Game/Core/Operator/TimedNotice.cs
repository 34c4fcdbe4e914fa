using System.Collections;
using VortaEngine;

/// A notice of the operator menu shown for 3 seconds; a second Show starts the 3 seconds again.
public class TimedNotice : MonoBehaviour
{
    /// Not read by the notice: its look, kept for the scene.
    public qirnLabelMesh text;
    public Renderer background;
    public float depth;
    /// The object shown.
    public Component noticeObject;

    const string kShowName = "ShowFor3Seconds";

    void Awake()
    {
        if (noticeObject != null)
            noticeObject.gameObject.SetActiveRecursively(false);
    }

    public void Show()
    {
        // The menu shows only its main list; the notice's own object wakes to count its seconds.
        if (!gameObject.activeSelf)
            gameObject.SetActive(true);
        StopCoroutine(kShowName);
        StartCoroutineByName(kShowName);
    }

    IEnumerator ShowFor3Seconds()
    {
        if (noticeObject == null)
            yield break;
        noticeObject.gameObject.SetActiveRecursively(true);
        yield return new WaitForSeconds(3);
        noticeObject.gameObject.SetActiveRecursively(false);
    }
}
