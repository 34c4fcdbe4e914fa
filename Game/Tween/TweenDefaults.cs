using VortaEngine;

// What a tween uses when its argument table leaves a setting out, and the fixed tuning values of
// the immediate steps, the drawing routines and the fade overlay. Plain static fields: scripts may
// change them at run time and every reader takes the current value.
public static class TweenDefaults
{
    /// Seconds of a tween without a duration.
    public static float duration = 1.0f;
    /// Seconds before a tween without a start delay starts.
    public static float startDelay = 0.0f;
    public static TweenDriver.ColorSlot colorSlot = (TweenDriver.ColorSlot)0;
    public static TweenDriver.EaseCurve easeCurve = TweenDriver.EaseCurve.ExpoOut;
    public static bool useLocal = false;
    /// The space selector of relative moves and turns: 1 the object's own axes.
    public static int coordSpace = 1;
    public static Color drawColor = Color.white;
    /// Multiplies a given duration into the smoothing time (seconds) of the immediate steps.
    public static float stepFactor = 0.05f;
    /// Smoothing time (seconds) of the immediate steps without a duration; computed once, so a
    /// later change of stepFactor leaves it.
    public static float stepTime = 1.0f * stepFactor;
    public static int fadeDepth = 999999;
    /// Look-ahead along a path (in path parameter) of a slide that faces along its path.
    public static float aheadBy = 0.05f;
    public static bool realTime = false;
    public static Vector3 upVector = Vector3.axisY;
}
