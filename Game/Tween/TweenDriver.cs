using System.Collections;
using VortaEngine;

// One running tween: a component on the object it animates, described by its argument table (a
// hash table from lower-case text keys to boxed values), which is also its entry in the static
// registry `tweens`. The static members are the tween API: launchers, control, paths, the fade
// overlay and the immediate steps.
public partial class TweenDriver : MonoBehaviour
{
    public enum EaseCurve
    {
        QuadIn = 0,
        QuadOut = 1,
        QuadInOut = 2,
        CubicIn = 3,
        CubicOut = 4,
        CubicInOut = 5,
        QuartIn = 6,
        QuartOut = 7,
        QuartInOut = 8,
        QuintIn = 9,
        QuintOut = 10,
        QuintInOut = 11,
        SineIn = 12,
        SineOut = 13,
        SineInOut = 14,
        ExpoIn = 15,
        ExpoOut = 16,
        ExpoInOut = 17,
        CircIn = 18,
        CircOut = 19,
        CircInOut = 20,
        Linear = 21,
        Spring = 22,
        BounceIn = 23,
        BounceOut = 24,
        BounceInOut = 25,
        BackIn = 26,
        BackOut = 27,
        BackInOut = 28,
        ElasticIn = 29,
        ElasticOut = 30,
        ElasticInOut = 31,
        // The kick tweens' curve: no easing function, the kick steps compute their own.
        Kick = 32,
    }

    public enum RepeatMode
    {
        Once = 0,
        Restart = 1,
        Bounce = 2,
    }

    // Member names are material colour properties; the colour tweens pass the name on.
    public enum ColorSlot
    {
        _Color = 0,
    }

    public delegate float EaseFn(float start, float end, float t);
    public delegate void StepFn();

    public string tweenId;
    public string kind;
    public string mode;
    public string label;
    /// The launched argument table: the registry entry itself, never a copy.
    public Hashtable args;
    public EaseFn ease;
    public StepFn apply;
    public AudioSource audioSource;
    // Work values: element 0 the start, 1 the end, 2 the current value.
    public Vector3[] vec3s;
    public Vector2[] vec2s;
    /// One row per material, columns start, end, current.
    public Color[,] colors;
    public float[] floats;
    public Rect[] rects;
    public TweenSpline path;
    public EaseCurve curve;
    /// Seconds.
    public float duration;
    /// Seconds; lowered by a pause.
    public float startDelay;
    public RepeatMode repeat;
    public bool running;
    public bool paused;
    /// Seconds the tween has advanced since its (re)start.
    public float elapsed;
    public float fraction;
    /// Time.time when the current start delay began.
    public float delayStartedAt;
    public bool useLocal;
    public bool restarted;
    public bool reversed;
    public bool resumeDelay;
    public bool physics;
    public int coordSpace;
    public Vector3 beforeStep;
    public Vector3 afterStep;
    public ColorSlot colorSlot;
    /// Time.realtimeSinceStartup at the last clock advance.
    public float lastRealtime;
    public bool realTime;
}
