using System.Globalization;
using VortaEngine;

// Watches the two sample behaviours of the scene after every frame's updates: when each object
// first leaves its start pose, when it last changed, and where it ends (the slider's position,
// the spinner's own y and z axes), in seconds since the scene's first frame, reported after two
// seconds.
public class GameProbe : MonoBehaviour
{
    class Watch
    {
        public Transform mover;
        public Vector3 position;
        public Quaternion rotation;
        public float firstMove = -1, lastChange = -1;
    }

    Watch slide, spin;
    float started;
    bool reported;

    static Watch WatchOf(string name)
    {
        GameObject found = GameObject.Find(name);
        Watch watch = new Watch();
        watch.mover = found.transform;
        watch.position = found.transform.position;
        watch.rotation = found.transform.rotation;
        return watch;
    }

    void Start()
    {
        started = Time.time;
        slide = WatchOf("Slider");
        spin = WatchOf("Spinner");
    }

    static void See(Watch watch, float now)
    {
        Vector3 position = watch.mover.position;
        Quaternion rotation = watch.mover.rotation;
        // Bit for bit: the first frame of an eased start moves very little.
        if (position.x.Equals(watch.position.x) && position.y.Equals(watch.position.y) &&
            position.z.Equals(watch.position.z) && rotation.x.Equals(watch.rotation.x) &&
            rotation.y.Equals(watch.rotation.y) && rotation.z.Equals(watch.rotation.z) &&
            rotation.w.Equals(watch.rotation.w))
            return;
        if (watch.firstMove < 0)
            watch.firstMove = now;
        watch.lastChange = now;
        watch.position = position;
        watch.rotation = rotation;
    }

    static string Show(float value)
    {
        string text = value.ToString("F3", CultureInfo.InvariantCulture);
        return text == "-0.000" ? "0.000" : text;
    }

    static string Show(Vector3 value)
    {
        return "(" + Show(value.x) + ", " + Show(value.y) + ", " + Show(value.z) + ")";
    }

    void LateUpdate()
    {
        float now = Time.time - started;
        See(slide, now);
        See(spin, now);
        if (reported || now < 2)
            return;
        reported = true;
        Debug.LogMessage("GameProbe: slide first moves at " + Show(slide.firstMove) + " s, last at " +
                         Show(slide.lastChange) + " s, ends at " + Show(slide.mover.position));
        Debug.LogMessage("GameProbe: spin first turns at " + Show(spin.firstMove) + " s, last at " +
                         Show(spin.lastChange) + " s, ends with y " + Show(spin.mover.TransformDirectionXYZ(0, 1, 0)) + " z " +
                         Show(spin.mover.TransformDirectionXYZ(0, 0, 1)));
        Debug.LogMessage("GameProbe: tweens left " + TweenDriver.CountTweens());
        Debug.LogMessage("GameProbe: done");
    }
}
