using VortaEngine;

/// A development behaviour: at start its camera takes the 16:9 aspect and the screen's size is
/// logged. Dev setting only.
public class AspectSetter : MonoBehaviour
{
    const float kAspect = 1.7777778F;

    void Start()
    {
        if (!GameDesignData.devSettings)
            return;
        var view = (Camera)GetComponent(typeof(Camera));
        if (view != null)
            view.aspect = kAspect;
        Resolution current = Screen.currentResolution;
        Debug.LogMessage("Screen width: " + current.width);
        Debug.LogMessage("Screen height: " + current.height);
    }
}
