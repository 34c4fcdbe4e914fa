using VortaEngine;

// Reports what the levels hold once loaded: the play field's cameras and the design holder's
// switch in level 0, then loads level 1 and reports again there.
public class GameProbe : MonoBehaviour
{
    int frames;

    void Start()
    {
        Debug.LogMessage("GameProbe: level " + Application.loadedLevel + " " + Application.loadedLevelName);
        GameObject main = GameObject.Find("Main Camera");
        Camera camera = main == null ? null : main.GetComponent(typeof(Camera)) as Camera;
        qirnScreenCamera screen = main == null ? null : main.GetComponent(typeof(qirnScreenCamera)) as qirnScreenCamera;
        if (camera != null && screen != null)
            Debug.LogMessage("GameProbe: main camera " + (camera.orthographic ? "orthographic " : "perspective ") +
                             camera.orthographicSize + " screen " + screen.nativeWidth + "x" + screen.nativeHeight);
        GameObject ui = GameObject.Find("UI Camera");
        qirnUICamera uiCamera = ui == null ? null : ui.GetComponent(typeof(qirnUICamera)) as qirnUICamera;
        if (Application.loadedLevel == 0 && uiCamera != null)
            Debug.LogMessage("GameProbe: ui camera ray mask " + uiCamera.rayMask);
        if (Application.loadedLevel == 0)
            Debug.LogMessage("GameProbe: devSettings " + GameDesignData.devSettings);
    }

    void Update()
    {
        if (++frames != 3)
            return;
        if (Application.loadedLevel == 0)
            Application.LoadLevel(1);
        else
        {
            Debug.LogMessage("GameProbe: done");
            Application.Quit();
        }
    }
}
