using System.Runtime.InteropServices;
using VortaEngine;

// Reports what the host gives scripts, one "HostProbe:" line each: the platform, the first
// random draw, the display list, resources loaded by path, the runs the preferences have
// counted, the store channel's messages, each touch and mouse button 0, and the text of the
// on-screen keyboard it opens; the one that drives the run logs in through the store channel
// and quits after its frames.
public class HostProbe : MonoBehaviour
{
    public int quitAfterFrames = 0;
    public bool drivesTheRun = false;
    // Wipes the game's preferences before counting its runs.
    public bool deletesAllPreferences = false;

    private int m_Frames;
    private bool m_MouseDown;
    private TouchScreenKeyboard m_Keyboard;

    [DllImport("__Internal")] private static extern void _InitSDK();
    [DllImport("__Internal")] private static extern void _UserLogin();
    [DllImport("__Internal")] private static extern void _LoginOut();

    void Report(string text)
    {
        Debug.LogMessage("HostProbe: " + text);
    }

    void Start()
    {
        if (!drivesTheRun)
            return;
        Report("platform " + Application.platform);
        Report("random " + Random.Range(int.MinValue, int.MaxValue));
        Report("displays " + Display.displays.Length + " main " + Display.main.systemWidth + "x" + Display.main.systemHeight +
               " rendering " + Display.main.renderingWidth + "x" + Display.main.renderingHeight);
        GameObject marker = Resources.Load<GameObject>("Probes/MARKER");
        Transform markerTransform = Resources.Load<Transform>("probes/marker");
        Report("resource " + (marker != null ? marker.name : "none") + " transform " +
               (markerTransform != null && markerTransform.gameObject == marker) + " probes " + Resources.LoadAll<GameObject>("probes").Length +
               " texture " + (Resources.Load<Texture2D>("probes/marker") != null));
        if (deletesAllPreferences)
        {
            PlayerPrefs.DeleteAll();
            Report("deleted all preferences");
        }
        int runs = PlayerPrefs.GetInt("runs") + 1;
        PlayerPrefs.SetInt("runs", runs);
        PlayerPrefs.SetString("key@" + runs, "at sign");
        PlayerPrefs.Save();
        Report("run " + runs + " key@1=" + PlayerPrefs.GetString("key@1", "none") + " key_1=" + PlayerPrefs.GetString("key_1", "none"));
        _InitSDK();
        _UserLogin();
        m_Keyboard = TouchScreenKeyboard.OpenText("Nemo");
    }

    void start()
    {
        Report("start received");
        _LoginOut();
    }

    void GameQuit()
    {
        Report("GameQuit received");
    }

    void Update()
    {
        if (!drivesTheRun)
            return;
        ++m_Frames;
        foreach (Touch touch in Input.allTouches)
            Report("frame " + m_Frames + " touch " + touch.fingerId + " " + touch.phase + " at " + touch.position.x + "," + touch.position.y +
                   " taps " + touch.tapCount);
        if (m_Keyboard != null && m_Keyboard.done)
        {
            Report("frame " + m_Frames + " keyboard done: " + m_Keyboard.text + (m_Keyboard.wasCanceled ? " (cancelled)" : ""));
            m_Keyboard = null;
        }
        if (Input.GetMouseButton(0) != m_MouseDown)
        {
            m_MouseDown = !m_MouseDown;
            Report("frame " + m_Frames + " mouse button 0 " + (m_MouseDown ? "down" : "up"));
        }
        if (quitAfterFrames > 0 && m_Frames == quitAfterFrames)
        {
            Report("quitting after " + m_Frames + " frames");
            Application.Quit();
        }
    }
}
