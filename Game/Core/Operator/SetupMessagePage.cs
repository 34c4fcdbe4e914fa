using System.Collections;
using VortaEngine;

/// A line of the setup pages shown for 3 seconds: done, try again, refused.
public class SetupMessagePage : MonoBehaviour
{
    public qirnLabelMesh label;

    /// Shows the text for 3 seconds; a newer text takes over the time left.
    public void ShowText(string text)
    {
        if (!gameObject.activeInHierarchy)
            gameObject.SetActive(true);
        StopCoroutine("Show");
        StartCoroutine("Show", text);
    }

    IEnumerator Show(string text)
    {
        if (label == null)
            yield break;
        var renderer = label.gameObject.renderer as Renderer;
        if (renderer != null)
            renderer.enabled = true;
        OperatorMenuRoot.SetLabel(label, text);
        yield return new WaitForSeconds(3);
        if (renderer != null)
            renderer.enabled = false;
    }
}
