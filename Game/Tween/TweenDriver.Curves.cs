using VortaEngine;

// The easing curves. Each takes a start s, an end e and a parameter t and gives the position
// between them (s at t = 0, e at t = 1; outside 0..1 the formula extrapolates, except where a
// curve clamps). Arithmetic: operands widened to double, the result rounded to float; a
// replaced t ("t := ...") and every argument and result of a single-precision function
// (Mathf.Sin, Cos, Sqrt, Pow) is rounded to float as well. The code works on doubles explicitly
// so that the rounding points do not depend on how the runtime evaluates float expressions.
public partial class TweenDriver
{
    const float kHalfPi = 1.5707964f;
    const float kPi = 3.1415927f;
    const float kTwoPi = 6.2831855f;
    const float kBack = 1.70158f;
    // The back overshoot of the in-out curve, itself a single-precision value.
    static readonly float kBackInOut = (float)((double)kBack * (double)1.525f);
    const float kElasticPeriod = 0.3f;
    const float kElasticShift = kElasticPeriod / 4;
    // 1/2.75, 2/2.75 and 2.5/2.75 (the last compared in double), and the shifts 1.5/2.75,
    // 2.25/2.75 and 2.625/2.75, as single-precision values.
    const float kBounceStep1 = 0.36363637f;
    const float kBounceStep2 = 0.72727275f;
    const double kBounceStep3 = 2.5 / 2.75;
    const float kBounceShift1 = 0.54545456f;
    const float kBounceShift2 = 0.81818181f;
    const float kBounceShift3 = 0.95454544f;

    static float F(double value) { return (float)value; }

    static float Pow2(double exponent) { return Mathf.Pow(2, F(exponent)); }

    static float Sin(double angle) { return Mathf.Sin(F(angle)); }

    static float Cos(double angle) { return Mathf.Cos(F(angle)); }

    static float Sqrt(double value) { return Mathf.Sqrt(F(value)); }

    /// Sets `ease` to the function of `curve`; Kick (32) and values outside 0..31 leave it null.
    public void PickEase()
    {
        ease = CurveFunction(curve);
    }

    EaseFn CurveFunction(EaseCurve value)
    {
        switch (value)
        {
        case EaseCurve.QuadIn: return QuadIn;
        case EaseCurve.QuadOut: return QuadOut;
        case EaseCurve.QuadInOut: return QuadInOut;
        case EaseCurve.CubicIn: return CubicIn;
        case EaseCurve.CubicOut: return CubicOut;
        case EaseCurve.CubicInOut: return CubicInOut;
        case EaseCurve.QuartIn: return QuartIn;
        case EaseCurve.QuartOut: return QuartOut;
        case EaseCurve.QuartInOut: return QuartInOut;
        case EaseCurve.QuintIn: return QuintIn;
        case EaseCurve.QuintOut: return QuintOut;
        case EaseCurve.QuintInOut: return QuintInOut;
        case EaseCurve.SineIn: return SineIn;
        case EaseCurve.SineOut: return SineOut;
        case EaseCurve.SineInOut: return SineInOut;
        case EaseCurve.ExpoIn: return ExpoIn;
        case EaseCurve.ExpoOut: return ExpoOut;
        case EaseCurve.ExpoInOut: return ExpoInOut;
        case EaseCurve.CircIn: return CircIn;
        case EaseCurve.CircOut: return CircOut;
        case EaseCurve.CircInOut: return CircInOut;
        case EaseCurve.Linear: return Linear;
        case EaseCurve.Spring: return Spring;
        case EaseCurve.BounceIn: return BounceIn;
        case EaseCurve.BounceOut: return BounceOut;
        case EaseCurve.BounceInOut: return BounceInOut;
        case EaseCurve.BackIn: return BackIn;
        case EaseCurve.BackOut: return BackOut;
        case EaseCurve.BackInOut: return BackInOut;
        case EaseCurve.ElasticIn: return ElasticIn;
        case EaseCurve.ElasticOut: return ElasticOut;
        case EaseCurve.ElasticInOut: return ElasticInOut;
        default: return null;
        }
    }

    public float QuadIn(float s, float e, float t)
    {
        double c = F((double)e - s);
        return F(c * t * t + s);
    }

    public float QuadOut(float s, float e, float t)
    {
        double c = F((double)e - s);
        return F(-c * t * ((double)t - 2) + s);
    }

    public float QuadInOut(float s, float e, float t)
    {
        double c = F((double)e - s);
        double u = F(t / 0.5);
        if (u < 1)
            return F(c / 2 * u * u + s);
        u = F(u - 1);
        return F(-c / 2 * (u * (u - 2) - 1) + s);
    }

    public float CubicIn(float s, float e, float t)
    {
        double c = F((double)e - s);
        return F(c * t * t * t + s);
    }

    public float CubicOut(float s, float e, float t)
    {
        double c = F((double)e - s);
        double u = F((double)t - 1);
        return F(c * (u * u * u + 1) + s);
    }

    public float CubicInOut(float s, float e, float t)
    {
        double c = F((double)e - s);
        double u = F(t / 0.5);
        if (u < 1)
            return F(c / 2 * u * u * u + s);
        u = F(u - 2);
        return F(c / 2 * (u * u * u + 2) + s);
    }

    public float QuartIn(float s, float e, float t)
    {
        double c = F((double)e - s);
        return F(c * t * t * t * t + s);
    }

    public float QuartOut(float s, float e, float t)
    {
        double c = F((double)e - s);
        double u = F((double)t - 1);
        return F(-c * (u * u * u * u - 1) + s);
    }

    public float QuartInOut(float s, float e, float t)
    {
        double c = F((double)e - s);
        double u = F(t / 0.5);
        if (u < 1)
            return F(c / 2 * u * u * u * u + s);
        u = F(u - 2);
        return F(-c / 2 * (u * u * u * u - 2) + s);
    }

    public float QuintIn(float s, float e, float t)
    {
        double c = F((double)e - s);
        return F(c * t * t * t * t * t + s);
    }

    public float QuintOut(float s, float e, float t)
    {
        double c = F((double)e - s);
        double u = F((double)t - 1);
        return F(c * (u * u * u * u * u + 1) + s);
    }

    public float QuintInOut(float s, float e, float t)
    {
        double c = F((double)e - s);
        double u = F(t / 0.5);
        if (u < 1)
            return F(c / 2 * u * u * u * u * u + s);
        u = F(u - 2);
        return F(c / 2 * (u * u * u * u * u + 2) + s);
    }

    public float SineIn(float s, float e, float t)
    {
        double c = F((double)e - s);
        return F(-c * Cos((double)t * kHalfPi) + c + s);
    }

    public float SineOut(float s, float e, float t)
    {
        double c = F((double)e - s);
        return F(c * Sin((double)t * kHalfPi) + s);
    }

    public float SineInOut(float s, float e, float t)
    {
        double c = F((double)e - s);
        return F(-c / 2 * ((double)Cos((double)kPi * t) - 1) + s);
    }

    public float ExpoIn(float s, float e, float t)
    {
        double c = F((double)e - s);
        return F(c * Pow2(10 * ((double)t - 1)) + s);
    }

    public float ExpoOut(float s, float e, float t)
    {
        double c = F((double)e - s);
        return F(c * (1 - (double)Pow2(-10 * (double)t)) + s);
    }

    public float ExpoInOut(float s, float e, float t)
    {
        double c = F((double)e - s);
        double u = F(t / 0.5);
        if (u < 1)
            return F(c / 2 * Pow2(10 * (u - 1)) + s);
        u = F(u - 1);
        return F(c / 2 * (2 - (double)Pow2(-10 * u)) + s);
    }

    public float CircIn(float s, float e, float t)
    {
        double c = F((double)e - s);
        return F(-c * ((double)Sqrt(1 - (double)t * t) - 1) + s);
    }

    public float CircOut(float s, float e, float t)
    {
        double c = F((double)e - s);
        double u = F((double)t - 1);
        return F(c * Sqrt(1 - u * u) + s);
    }

    public float CircInOut(float s, float e, float t)
    {
        double c = F((double)e - s);
        double u = F(t / 0.5);
        if (u < 1)
            return F(-c / 2 * ((double)Sqrt(1 - u * u) - 1) + s);
        u = F(u - 2);
        return F(c / 2 * ((double)Sqrt(1 - u * u) + 1) + s);
    }

    public float Linear(float s, float e, float t)
    {
        return Mathf.Lerp(s, e, t);
    }

    public float Spring(float s, float e, float t)
    {
        double c = F((double)e - s);
        double u = Mathf.ClampToUnit(t);
        double w = ((double)Sin(u * kPi * (0.2f + 2.5f * u * u * u)) * Mathf.Pow(F(1 - u), 2.2f) + u) * (1 + 1.2f * (1 - u));
        return F(s + c * w);
    }

    public float BounceIn(float s, float e, float t)
    {
        double c = F((double)e - s);
        return F(c - BounceOut(0, F(c), F(1 - (double)t)) + s);
    }

    public float BounceOut(float s, float e, float t)
    {
        double c = F((double)e - s);
        double u = t;
        if (t < kBounceStep1)
            return F(c * (7.5625 * u * u) + s);
        if (t < kBounceStep2)
        {
            u = F(u - kBounceShift1);
            return F(c * (7.5625 * u * u + 0.75) + s);
        }
        if (u < kBounceStep3)
        {
            u = F(u - kBounceShift2);
            return F(c * (7.5625 * u * u + 0.9375) + s);
        }
        u = F(u - kBounceShift3);
        return F(c * (7.5625 * u * u + 0.984375) + s);
    }

    public float BounceInOut(float s, float e, float t)
    {
        double c = F((double)e - s);
        if (t < 0.5f)
            return F((double)BounceIn(0, F(c), F(2.0 * t)) * 0.5 + s);
        return F((double)BounceOut(0, F(c), F(2.0 * t - 1)) * 0.5 + c * 0.5 + s);
    }

    public float BackIn(float s, float e, float t)
    {
        double c = F((double)e - s);
        double k = kBack;
        return F(c * t * t * ((k + 1) * t - k) + s);
    }

    public float BackOut(float s, float e, float t)
    {
        double c = F((double)e - s);
        double k = kBack;
        double u = F((double)t - 1);
        return F(c * (u * u * ((k + 1) * u + k) + 1) + s);
    }

    public float BackInOut(float s, float e, float t)
    {
        double c = F((double)e - s);
        double k = kBackInOut;
        double u = F(t / 0.5);
        if (u < 1)
            return F(c / 2 * (u * u * ((k + 1) * u - k)) + s);
        u = F(u - 2);
        return F(c / 2 * (u * u * ((k + 1) * u + k) + 2) + s);
    }

    // The elastic phase term (t - v)·ω/q, as the argument of the sine.
    static double ElasticPhase(double t)
    {
        return (t - kElasticShift) * kTwoPi / kElasticPeriod;
    }

    public float ElasticIn(float s, float e, float t)
    {
        double c = F((double)e - s);
        if (t == 0)
            return s;
        if (t == 1)
            return F(s + c);
        double u = F((double)t - 1);
        return F(-(c * Pow2(10 * u) * Sin(ElasticPhase(u))) + s);
    }

    public float ElasticOut(float s, float e, float t)
    {
        double c = F((double)e - s);
        if (t == 0)
            return s;
        if (t == 1)
            return F(s + c);
        return F(c * Pow2(-10 * (double)t) * Sin(ElasticPhase(t)) + c + s);
    }

    public float ElasticInOut(float s, float e, float t)
    {
        double c = F((double)e - s);
        if (t == 0)
            return s;
        double u = F(t / 0.5);
        if (u == 2)
            return F(s + c);
        double v = F(u - 1);
        if (u < 1)
            return F(-0.5 * (c * Pow2(10 * v) * Sin(ElasticPhase(v))) + s);
        return F(c * Pow2(-10 * v) * Sin(ElasticPhase(v)) * 0.5 + c + s);
    }

    /// Angles in degrees along the shorter arc (range 0..360).
    public static float AngleLerp(float s, float e, float t)
    {
        double d = (double)e - s;
        if (d < -180)
            return F(s + ((360 - (double)s) + e) * t);
        if (d > 180)
            return F(s - ((360 - (double)e) + s) * t);
        return F(s + d * t);
    }

    /// The kick's decaying oscillation: 0 at t = 0 and t = 1.
    public static float KickWave(float amplitude, float t)
    {
        if (t == 0 || t == 1)
            return 0;
        return F((double)amplitude * Pow2(-10 * (double)t) * Sin((double)t * kTwoPi / kElasticPeriod));
    }
}
