extern alias GameScripts;

using System.Globalization;
using VortaEngine;
using Design = GameScripts::GameDesignData;

/// Shows the frames per second and the milliseconds per frame, measured over updateInterval
/// seconds of real time, in its label; makes a hidden label of its own when it has none.
public class FpsCounter : MonoBehaviour
{
    /// Made by the counter when missing; its game object is destroyed with the counter.
    public GUIText label;
    /// s of real time
    public float updateInterval = 1.0f;
    /// s of real time since start-up
    public double lastTime;
    public int frames;

    void Start()
    {
        lastTime = Time.realtimeSinceStartup;
        frames = 0;
    }

    void Update()
    {
        frames += 1;
        double now = Time.realtimeSinceStartup;
        if (lastTime + updateInterval >= now)
            return;
        if (label == null)
        {
            GameObject holder = new GameObject(Design.SmallScripts.fpsObjectName, typeof(GUIText));
            holder.hideFlags = (HideFlags)13;
            holder.transform.position = Vector3.zero;
            label = holder.guiText;
            label.pixelOffset = new Vector2(120, 55);
        }
        double fps = frames / (now - lastTime);
        double milliseconds = 1000 / System.Math.Max(fps, 0.00001);
        label.text = fps.ToString(Design.SmallScripts.fpsNumberFormat, CultureInfo.InvariantCulture) +
                     Design.SmallScripts.fpsSeparator +
                     milliseconds.ToString(Design.SmallScripts.msNumberFormat, CultureInfo.InvariantCulture) +
                     Design.SmallScripts.msSuffix;
        frames = 0;
        lastTime = now;
    }

    // The label goes with the counter, as its hidden object would outlive the level otherwise.
    void OnDestroy()
    {
        if (label != null)
            Object.DestroyImmediateNoFlag(label.gameObject);
    }

    public void Main()
    {
    }
}
