using System.Globalization;
using VortaEngine;

/// Shows the frame rate on its object's screen text every half second: red below 10, yellow
/// below 30, green otherwise. Without a screen text it says so once and stays off.
public class FrameRateDisplay : MonoBehaviour
{
    public float interval = 0.5F;
    /// Frames counted in the current interval.
    public int frames;
    public float timeLeft;
    /// Real time since start-up at the last refresh, in seconds.
    public float lastTime;

    GUIText display;

    void Start()
    {
        display = GetComponent(typeof(GUIText)) as GUIText;
        if (display == null)
        {
            Debug.LogWarningMessage("FrameRateDisplay on \"" + gameObject.name + "\" needs a screen text on its object; it shows nothing");
            enabled = false;
            return;
        }
        timeLeft = interval;
        lastTime = Time.realtimeSinceStartup;
    }

    void Update()
    {
        timeLeft -= Time.deltaTime;
        frames += 1;
        if (timeLeft > 0)
            return;
        float now = Time.realtimeSinceStartup;
        float rate = now > lastTime ? frames / (now - lastTime) : 0F;
        display.text = rate.ToString("F1", CultureInfo.InvariantCulture) + " FPS";
        lastTime = now;
        if (display.material != null)
            display.material.mainColor = rate < 10 ? Color.red : rate < 30 ? Color.yellow : Color.green;
        timeLeft = interval;
        frames = 0;
    }
}
