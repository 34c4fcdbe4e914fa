using System;
using VortaEngine;

namespace Ovx
{
    // One timed side effect of an effect (a camera shake, a sound, a light, an image effect, a
    // time-scale change), on a direct child of the effect. The effect initialises it once, advances
    // it with the effect's step while its object is active, and resets it when the effect restarts
    // or goes. It holds the settings of every kind; the runtime event of its kind fires once the
    // component's time reaches the start time, runs every frame after and ends past the end time.
    public class EffectEventComponent : MonoBehaviour
    {
        public EffectEventKind EventKind = EffectEventKind.Shake;
        /// Seconds of effect time after initialisation or reset at which the event fires; a
        /// negative time never fires.
        public float StartTime = 0;
        /// Seconds of effect time after initialisation or reset after which the event ends; 0 or
        /// less: never.
        public float EndTime = -1;
        /// The image effect of a camera-effect event.
        public CameraEffectKind CameraEffectType = CameraEffectKind.ScreenGlowKind;

        // Screen-point image effect: its shader, the world point it centres on and its strength.
        public Shader ScreenPointShader;
        public Transform ScreenPointTarget;
        /// Strength over the event's elapsed seconds, when ScreenPointStrengthSource is not Constant.
        public AnimationCurve ScreenPointCurve = UnitRamp(1);
        public ValueSource ScreenPointStrengthSource = ValueSource.Constant;
        public float ScreenPointStrength = 1;

        // Textured image effect: its shader, its texture and its two amounts.
        public Shader TexturedShader;
        public Texture TexturedTexture;
        /// The second amount over the event's elapsed seconds, when TexturedAmountBSource is not Constant.
        public AnimationCurve TexturedCurve = UnitRamp(1);
        public float TexturedAmountA = 3;
        public ValueSource TexturedAmountBSource = ValueSource.Constant;
        public float TexturedAmountB = 5;

        // Screen and object glow: the passes' shaders, and the settings the glows copy.
        public Shader GlowCompositeShader;
        public Shader GlowBlurShader;
        public Shader GlowDownsampleShader;
        /// The shader the object glow's hidden camera renders the tagged objects with.
        public Shader GlowReplacementShader;
        public Shader GlowFinalShader;
        public float GlowIntensity = 1.5f;
        public int GlowIterations = 3;
        public float GlowSpread = 0.7f;
        /// Tint at curve value 0.
        public Color GlowTintFrom = new Color(0 / 255f, 7 / 255f, 209 / 255f, 112 / 255f);
        /// Tint at curve value 1.
        public Color GlowTintTo = new Color(76 / 255f, 150 / 255f, 255 / 255f, 255 / 255f);
        /// Blend from GlowTintFrom to GlowTintTo over the event's elapsed seconds.
        public AnimationCurve GlowTintCurve = UnitRamp(1);

        public Shader AmountShader;
        /// The amount image effect's value over the event's elapsed seconds.
        public AnimationCurve AmountCurve = UnitRamp(1);

        // Sound: a clip played once on the shared listener's object.
        public AudioClip SoundClip;
        /// Volume scale of the one-shot.
        public float SoundVolume = 1;
        public float SoundPitch = 1;

        // Camera shake: the springs' kicks at the start, their stiffness and damping (the share
        // of the velocity lost per frame), and the noise shaking that may follow.
        /// Force on the position spring when the shake starts.
        public Vector3 ShakePositionImpulse = new Vector3(0, 6, 0);
        /// Force on the rotation spring when the shake starts.
        public Vector3 ShakeRotationImpulse = new Vector3(0, 0, 0);
        public float ShakePositionStiffness = 0.3f;
        public float ShakePositionDamping = 0.1f;
        public float ShakeRotationStiffness = 0.1f;
        public float ShakeRotationDamping = 0.25f;
        /// Noise shaking after the impulse, for ShakeDuration seconds.
        public bool ShakeContinuous;
        public float ShakeStrength = 2;
        public ValueSource ShakeStrengthSource = ValueSource.Constant;
        /// Strength over the seconds of shaking, when ShakeStrengthSource is not Constant.
        public AnimationCurve ShakeStrengthCurve = UnitRamp(1);
        /// In seconds.
        public float ShakeDuration = 2;
        /// Roll force per unit of sideways force.
        public float ShakeRollFactor = 0.1f;

        // Light: switched on while the event runs, its intensity and range fixed or from curves.
        public Light EventLight;
        public float LightIntensity = 1;
        /// The curve is read only when this is exactly Curve.
        public ValueSource LightIntensitySource = ValueSource.Constant;
        public AnimationCurve LightIntensityCurve = UnitRamp(1);
        public float LightRange = 10;
        /// The curve is read only when this is exactly Curve.
        public ValueSource LightRangeSource = ValueSource.Constant;
        public AnimationCurve LightRangeCurve = UnitRamp(20);

        /// The global time scale while the event runs.
        public float TimeScaleValue = 1;
        /// Seconds of real time the time scale is held.
        public float TimeScaleDuration = 1;

        // A curve from 0 at time 0 to the value at time 1, with flat tangents.
        static AnimationCurve UnitRamp(float value)
        {
            return new AnimationCurve(new Keyframe(0, 0, 0, 0), new Keyframe(1, value, 0, 0));
        }

        /// The runtime event of the kind, made by Initialize; null for an unknown kind.
        [NonSerialized] public EffectEvent RuntimeEvent;
        /// Seconds of effect time since initialisation or reset.
        [NonSerialized] public float ElapsedTime;
        /// The event ended after its end time; Advance does nothing until the next Reset.
        [NonSerialized] public bool Finished;

        public virtual void Initialize()
        {
            RuntimeEvent = CreateEvent();
            if (RuntimeEvent != null)
                RuntimeEvent.Initialize();
            ElapsedTime = 0;
            Finished = false;
        }

        EffectEvent CreateEvent()
        {
            switch (EventKind)
            {
                case EffectEventKind.Shake:
                    return new ShakeEvent(this);
                case EffectEventKind.Sound:
                    return new SoundEvent(this);
                case EffectEventKind.Light:
                    return new LightEvent(this);
                case EffectEventKind.CameraEffect:
                    return CreateCameraEffectEvent();
                case EffectEventKind.TimeScale:
                    return new TimeScaleEvent(this);
            }
            Debug.LogWarningMessage(string.Format(GameDesignData.EffectEvents.badEventKindMessage, (int)EventKind, gameObject.name));
            return null;
        }

        // Null for a camera effect outside the five.
        EffectEvent CreateCameraEffectEvent()
        {
            switch (CameraEffectType)
            {
                case CameraEffectKind.ScreenPoint:
                    return new ScreenPointEffectEvent(this);
                case CameraEffectKind.Textured:
                    return new TexturedEffectEvent(this);
                case CameraEffectKind.ScreenGlowKind:
                    return new ScreenGlowEvent(this);
                case CameraEffectKind.ObjectGlowKind:
                    return new ObjectGlowEvent(this);
                case CameraEffectKind.Amount:
                    return new AmountEffectEvent(this);
            }
            return null;
        }

        /// The glow tint at a time of the tint curve: the blend from GlowTintFrom to GlowTintTo,
        /// the curve's value kept within 0 to 1.
        public Color GlowTintAt(float time)
        {
            return Color.LerpClamped(GlowTintFrom, GlowTintTo, GlowTintCurve.Evaluate(time));
        }

        /// step: the effect's step in seconds.
        public virtual void Advance(float step)
        {
            if (Finished || RuntimeEvent == null)
                return;
            ElapsedTime += step;
            if (!RuntimeEvent.IsFired() && ElapsedTime >= StartTime && StartTime >= 0)
                RuntimeEvent.Fire();
            if (!RuntimeEvent.IsFired())
                return;
            RuntimeEvent.Update(step);
            if (EndTime > 0 && ElapsedTime > EndTime)
            {
                Reset();
                Finished = true;
            }
        }

        public virtual void Reset()
        {
            if (RuntimeEvent != null)
                RuntimeEvent.Reset();
            ElapsedTime = 0;
            Finished = false;
        }
    }
}
