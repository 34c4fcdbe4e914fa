using System;
using System.Collections.Generic;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// Timed effect events inside a real effect on the test clock, stepped by frames of 1/32 s of real
// time (exact in binary, so an event's time lands on its start and end times exactly): their
// schedule, and what each kind does to lights, the time scale, the shared listener's mix and the
// camera shake.
public static class TestEffectEvents
{
    // The events sit on this layer and the cameras the cases make render only it, so that a
    // camera another case left in the scene is not taken for theirs.
    const int kLayer = 27;
    const double kFrame = 1 / 32.0;

    static void OnFrames(Action<List<GameObject>> test)
    {
        foreach (string script in new[] { "Ovx.EffectComponent", "Ovx.EffectEventComponent", "Ovx.CameraShake" })
            Assert.IsTrue(ServicesProbe.MakeScript(script), script + " is a script");
        int oldRate = Time.captureFramerate;
        Time.captureFramerate = 32;
        try
        {
            LayeredEffectKit.OnTestClock(test);
        }
        finally
        {
            Time.captureFramerate = oldRate;
        }
    }

    // An effect whose event children exist before it wakes, one per settings action.
    static EffectComponent Effect(List<GameObject> made, params Action<EffectEventComponent>[] events)
    {
        GameObject root = new GameObject("EventEffect");
        made.Add(root);
        root.SetActive(false);
        for (int i = 0; i < events.Length; ++i)
        {
            GameObject child = new GameObject("Event" + i);
            child.layer = kLayer;
            child.transform.parent = root.transform;
            events[i]((EffectEventComponent)child.AddComponentOfType(typeof(EffectEventComponent)));
        }
        EffectComponent effect = (EffectComponent)root.AddComponentOfType(typeof(EffectComponent));
        root.SetActive(true);
        return effect;
    }

    // A camera that renders only the events' layer; it is never drawn.
    static Camera EventCamera(List<GameObject> made, string name)
    {
        GameObject holder = new GameObject(name);
        made.Add(holder);
        Camera camera = (Camera)holder.AddComponentOfType(typeof(Camera));
        camera.cullingMask = 1 << kLayer;
        camera.enabled = false;
        return camera;
    }

    static Light EventLight(List<GameObject> made)
    {
        GameObject holder = new GameObject("EventLight");
        made.Add(holder);
        return (Light)holder.AddComponentOfType(typeof(Light));
    }

    // Frames first .. last, real time k/32 s at frame k.
    static void Frames(int first, int last)
    {
        for (int frame = first; frame <= last; ++frame)
            LayeredEffectKit.FrameAt(frame * kFrame);
    }

    // Start and end times against the frame of the firing, whether it updates after, and the
    // frame after which it has ended (-1: never within the 100 frames).
    public static void AnEventFiresAtItsStartTimeAndEndsPastItsEndTime()
    {
        var cases = new[]
        {
            new { start = 0.5f, end = -1f, fires = 16, ends = -1 },
            new { start = -1f, end = -1f, fires = -1, ends = -1 },
            new { start = -1f, end = 2f, fires = -1, ends = -1 },
            new { start = 0f, end = 2f, fires = 0, ends = 65 },
            new { start = 1f, end = 0f, fires = 32, ends = -1 },
        };
        foreach (var c in cases)
            OnFrames(made =>
            {
                Light light = EventLight(made);
                EffectEventComponent settings = null;
                EffectComponent effect = Effect(made, e => { settings = e; e.EventKind = EffectEventKind.Light; e.EventLight = light; e.StartTime = c.start; e.EndTime = c.end; });
                string what = "start " + c.start + ", end " + c.end;
                Assert.IsTrue(settings.RuntimeEvent is LightEvent, what + ": a light event");
                Assert.IsFalse(light.gameObject.activeSelf, what + ": the light is off until the event fires");
                int fired = -1, ended = -1;
                for (int frame = 0; frame < 100; ++frame)
                {
                    Frames(frame, frame);
                    if (fired < 0 && settings.RuntimeEvent.IsFired())
                        fired = frame;
                    if (ended < 0 && settings.Finished)
                        ended = frame;
                    if (fired >= 0 && ended < 0)
                    {
                        Assert.IsTrue(light.gameObject.activeSelf, what + ": the light is on while the event runs, frame " + frame);
                        // The first frame's step is 0.
                        LayeredEffectKit.AreNear((frame - Math.Max(fired, 1) + 1) * (float)kFrame, settings.RuntimeEvent.ElapsedTime, 1e-6f, what + ": updated on every frame from the firing, frame " + frame);
                    }
                }
                Assert.AreEqual(c.fires, fired, what + ": the frame it fires");
                Assert.AreEqual(c.ends, ended, what + ": the frame after which it has ended");
                if (c.ends < 0)
                    return;
                Assert.IsFalse(light.gameObject.activeSelf || settings.RuntimeEvent.IsFired(), what + ": an ended event is reset, its light off");
                effect.Restart();
                Assert.IsFalse(settings.Finished, what + ": a restart makes it wait again");
                Frames(100, 100);
                Assert.IsTrue(settings.RuntimeEvent.IsFired() && light.gameObject.activeSelf, what + ": and it fires again");
            });
    }

    // The light's curves are read at the event's time less its start time, so at negative times
    // for the first StartTime seconds after firing; a source other than exactly Curve is fixed.
    public static void ALightReadsItsCurvesAtItsTimeLessItsStartTime()
    {
        OnFrames(made =>
        {
            Light light = EventLight(made);
            AnimationCurve intensity = new AnimationCurve(new Keyframe(-1, 4, 0, 0), new Keyframe(0, 1, 0, 0), new Keyframe(2, 3, 0, 0));
            AnimationCurve range = new AnimationCurve(new Keyframe(-1, 50, 0, 0), new Keyframe(2, 60, 0, 0));
            Effect(made, e =>
            {
                e.EventKind = EffectEventKind.Light;
                e.EventLight = light;
                e.StartTime = 1;
                e.LightIntensitySource = ValueSource.Curve;
                e.LightIntensityCurve = intensity;
                e.LightRangeSource = (ValueSource)2;
                e.LightRangeCurve = range;
                e.LightRange = 7;
            });
            Frames(0, 31);
            Assert.IsFalse(light.gameObject.activeSelf, "dark before its start time");
            for (int frame = 32; frame < 32 + 80; ++frame)
            {
                Frames(frame, frame);
                float at = (frame - 31) * (float)kFrame - 1;
                LayeredEffectKit.AreNear(intensity.Evaluate(at), light.intensity, 1e-6f, "the intensity at frame " + frame + ", curve time " + at);
                Assert.AreEqual(7f, light.range, "a range source of 2 takes the fixed range");
            }
        });
    }

    // The time scale the event sets holds for its duration in real seconds while the effect's
    // steps shrink with it; a scale of 0 stops the effect's time and holds until a reset.
    public static void ATimeScaleLastsItsDurationInRealSeconds()
    {
        OnFrames(made =>
        {
            Effect(made, e => { e.EventKind = EffectEventKind.TimeScale; e.TimeScaleValue = 0.5f; e.TimeScaleDuration = 1; });
            Frames(0, 0);
            Assert.AreEqual(0.5f, Time.timeScale, "set when the event fires");
            Frames(1, 32);
            Assert.AreEqual(0.5f, Time.timeScale, "held through the first real second");
            Frames(33, 33);
            Assert.AreEqual(1f, Time.timeScale, "back to 1 in the first frame past it");
        });
        OnFrames(made =>
        {
            EffectEventComponent settings = null;
            EffectComponent effect = Effect(made, e => { settings = e; e.EventKind = EffectEventKind.TimeScale; e.TimeScaleValue = 0; });
            Frames(0, 100);
            Assert.AreEqual(0f, Time.timeScale, "a scale of 0 holds");
            Assert.AreEqual(0f, settings.RuntimeEvent.ElapsedTime, "the event's time stands still");
            effect.ResetEvents();
            Assert.AreEqual(1f, Time.timeScale, "a reset gives the scale back");
        });
    }

    // Clips of one constant sample, stereo, a second long.
    static AudioClip Constant(string name, float value)
    {
        int rate = AudioSettings.outputSampleRate;
        return AudioClip.Create(name, rate, 2, rate, false, false,
                                data => { for (int i = 0; i < data.Length; ++i) data[i] = value; });
    }

    // The mean level of four blocks of output from the first sample heard, 0 when nothing is
    // heard; the mix then ends, and every source with it.
    static float HeardLevel()
    {
        int block = AudioProbe.BlockLength();
        AudioProbe.Mix(block * 8);
        float[] mix = AudioProbe.TakeMix();
        int start = Array.FindIndex(mix, sample => Math.Abs(sample) > 0.01f);
        if (start < 0)
            return 0;
        double sum = 0;
        for (int i = start; i < start + block * 4; ++i)
            sum += mix[i];
        return (float)(sum / (block * 4));
    }

    static int Count(Type type)
    {
        VortaEngine.Object[] found = VortaEngine.Object.FindSceneObjectsOfType(type);
        return found == null ? 0 : found.Length;
    }

    // Two sound events hear through one listener, added to the scene's camera since there was
    // none; the mix holds each clip at its event's volume, at the event's pitch.
    public static void SoundEventsShareOneListenerAndPlayAtTheirVolume()
    {
        OnFrames(made =>
        {
            Assert.AreEqual(0, Count(typeof(AudioListener)), "no listener before the case");
            SoundEvent.SharedListener = null;
            Camera camera = EventCamera(made, "Hearing");
            Effect(made,
                   e => { e.EventKind = EffectEventKind.Sound; e.SoundClip = Constant("half", 0.5f); e.SoundVolume = 0.5f; e.SoundPitch = 1.5f; },
                   e => { e.EventKind = EffectEventKind.Sound; e.SoundClip = Constant("eighth", 0.125f); e.SoundPitch = 1.5f; },
                   e => { e.EventKind = EffectEventKind.Sound; e.StartTime = 0; });
            Frames(0, 0);
            Assert.AreEqual(1, Count(typeof(AudioListener)), "one listener for the three events");
            Assert.IsTrue(SoundEvent.SharedListener != null && SoundEvent.SharedListener.gameObject == camera.gameObject, "on the camera's object");
            AudioSource source = camera.gameObject.GetComponent(typeof(AudioSource)) as AudioSource;
            Assert.IsTrue(source != null && Count(typeof(AudioSource)) == 1, "playing on one source of the listener's object");
            Assert.AreEqual(1.5f, source.pitch, "at the events' pitch");
            LayeredEffectKit.AreNear(0.5f * 0.5f + 0.125f, HeardLevel(), 1e-3f, "both clips at their volumes, the clipless event silent");
        });
    }

    // With no listener and no camera in the scene nothing plays and nothing is added; a shared
    // listener destroyed by a level load is looked up again, on the new level's camera.
    public static void ASoundNeedsACameraAndFindsANewOneAfterALevelLoad()
    {
        OnFrames(made =>
        {
            Assert.AreEqual(0, Count(typeof(Camera)) + Count(typeof(AudioListener)), "no camera or listener before the case");
            SoundEvent.SharedListener = null;
            Action<EffectEventComponent> sound = e => { e.EventKind = EffectEventKind.Sound; e.SoundClip = Constant("full", 0.25f); };
            EffectComponent first = Effect(made, sound);
            List<string> errors = LayeredEffectKit.Lines("Error", () => Frames(0, 0));
            Assert.AreEqual(0, errors.Count, "no error: " + string.Join(" / ", errors.ToArray()));
            Assert.IsTrue(SoundEvent.SharedListener == null && Count(typeof(AudioSource)) == 0, "no listener and no source made");
            Assert.AreEqual(0f, HeardLevel(), "nothing heard");

            EventCamera(made, "FirstLevelCamera");
            first.Restart();
            Frames(1, 1);
            AudioListener heard = SoundEvent.SharedListener;
            Assert.IsTrue(heard != null, "the camera got the listener");
            LayeredEffectKit.AreNear(0.25f, HeardLevel(), 1e-3f, "heard on the first level");

            LevelProbe.InstallLevels(new[] { "Assets/Start.scene", "Assets/Second.scene" });
            try
            {
                Application.LoadLevel(1);
                BehaviourProbe.RunFrames(1);
            }
            finally
            {
                LevelProbe.Uninstall();
            }
            Assert.IsTrue(heard == null && first == null, "the load destroyed the camera, its listener and the effect");
            Camera second = EventCamera(made, "SecondLevelCamera");
            Effect(made, sound);
            Frames(2, 2);
            Assert.IsTrue(SoundEvent.SharedListener != null && SoundEvent.SharedListener.gameObject == second.gameObject, "the new level's camera got a listener");
            LayeredEffectKit.AreNear(0.25f, HeardLevel(), 1e-3f, "heard on the second level");
        });
    }

    // A shake event kicks the springs of the shake it adds to its camera; a second one that fires
    // while that shake runs is dropped with a message, and may shake once the first has settled.
    public static void ASecondShakeIsRefusedWhileOneRuns()
    {
        OnFrames(made =>
        {
            Camera camera = EventCamera(made, "Shaken");
            EffectEventComponent first = null, second = null;
            EffectComponent effect = Effect(made,
                                            e => { first = e; e.EventKind = EffectEventKind.Shake; },
                                            e => { second = e; e.EventKind = EffectEventKind.Shake; e.StartTime = 0.25f; e.ShakePositionImpulse = new Vector3(9, 0, 0); });
            CameraShake shake = camera.GetComponent(typeof(CameraShake)) as CameraShake;
            Assert.IsTrue(shake != null && !shake.enabled, "initialising added the camera's shake, switched off");
            Assert.IsTrue(shake.PositionSpring != null && shake.RotationSpring != null, "with its springs");
            Assert.IsTrue(((ShakeEvent)first.RuntimeEvent).ShakeComponent == shake && ((ShakeEvent)second.RuntimeEvent).ShakeComponent == shake, "both events drive it");
            Frames(0, 0);
            Assert.IsTrue(shake.enabled && shake.Active && shake.GetCurrent() == first, "the first event's shake runs");
            List<string> lines = LayeredEffectKit.Lines("Log", () => Frames(1, 8));
            Assert.IsTrue(second.RuntimeEvent.IsFired(), "the second event fired at 0.25 s");
            Assert.AreEqual(1, lines.Count, "one message: " + string.Join(" / ", lines.ToArray()));
            Assert.Contains(second.gameObject.name, lines[0], "naming the dropped event");
            Vector3 at = camera.transform.localPosition;
            Assert.IsTrue(shake.GetCurrent() == first && at.y != 0 && at.x == 0, "the first shake, upward, goes on alone: " + at);
            int frame = 9;
            for (; shake.enabled && frame < 2000; ++frame)
                Frames(frame, frame);
            Assert.IsFalse(shake.enabled, "the first shake settles");
            effect.Restart();
            List<string> again = LayeredEffectKit.Lines("Log", () => Frames(frame, frame + 8));
            Assert.AreEqual(1, again.Count, "the restarted first shake drops the second again: " + string.Join(" / ", again.ToArray()));
        });
    }

    // Without a camera for its layer, an event that looks for one on every replay says so once;
    // once a camera was found, losing it again is said once more.
    public static void AMissingCameraIsReportedOncePerEventUntilOneIsFound()
    {
        OnFrames(made =>
        {
            EffectEventComponent settings = null;
            EffectComponent effect = null;
            List<string> errors = LayeredEffectKit.Lines("Error", () =>
            {
                effect = Effect(made, e => { settings = e; e.EventKind = EffectEventKind.Shake; });
                for (int frame = 0; frame < 100; ++frame)
                {
                    effect.Restart();
                    Frames(frame, frame);
                }
            });
            Assert.AreEqual(1, errors.Count, "one error over 100 replays: " + string.Join(" / ", errors.ToArray()));
            Assert.Contains(settings.gameObject.name, errors[0], "naming the event");
            Assert.IsTrue(errors[0].EndsWith("Shake"), "ending with its kind: " + errors[0]);
            Assert.IsTrue(settings.RuntimeEvent.IsFired(), "the event fires without its camera");

            Camera camera = EventCamera(made, "Late");
            effect.Restart();
            Frames(100, 100);
            Assert.IsTrue(settings.RuntimeEvent.GetCamera() == camera, "a camera that comes later is found");
            Assert.IsTrue(((CameraShake)camera.GetComponent(typeof(CameraShake))).enabled, "and shaken");
            VortaEngine.Object.DestroyImmediate(camera.gameObject, true);
            List<string> later = LayeredEffectKit.Lines("Error", () =>
            {
                for (int frame = 101; frame < 110; ++frame)
                {
                    effect.Restart();
                    Frames(frame, frame);
                }
            });
            Assert.AreEqual(1, later.Count, "the camera gone again is said once more: " + string.Join(" / ", later.ToArray()));
        });
    }

    // An unknown kind warns at initialisation and leaves the event idle through its effect's
    // frames and restarts.
    public static void AnUnknownKindWarnsAndStaysIdle()
    {
        OnFrames(made =>
        {
            EffectEventComponent settings = null, camera = null;
            List<string> warnings = LayeredEffectKit.Lines("Warning", () =>
                Effect(made, e => { settings = e; e.EventKind = (EffectEventKind)7; },
                       e => { camera = e; e.EventKind = EffectEventKind.CameraEffect; e.CameraEffectType = (CameraEffectKind)5; }));
            Assert.AreEqual(1, warnings.Count, "one warning: " + string.Join(" / ", warnings.ToArray()));
            Assert.Contains("7", warnings[0], "naming the kind");
            Assert.Contains(settings.gameObject.name, warnings[0], "and the event");
            Assert.IsTrue(settings.RuntimeEvent == null && camera.RuntimeEvent == null, "neither has an event");
            EffectComponent effect = settings.transform.parent.GetComponent(typeof(EffectComponent)) as EffectComponent;
            List<string> lines = LogCapture.During(() =>
            {
                Frames(0, 40);
                effect.Restart();
                Frames(41, 50);
            });
            Assert.AreEqual(0, lines.Count, "nothing more is said: " + string.Join(" / ", lines.ToArray()));
            Assert.IsTrue(settings.ElapsedTime == 0 && camera.ElapsedTime == 0, "and no time is kept");
        });
    }

    static void OnDeviceFrames(Action<List<GameObject>> test)
    {
        foreach (string script in new[] { "Ovx.ScreenPointEffect", "Ovx.ScreenGlow", "Ovx.ObjectGlow", "Ovx.AmountImageEffect", "Ovx.TexturedImageEffect" })
            Assert.IsTrue(ServicesProbe.MakeScript(script), script + " is a script");
        ImageEffectKit.OnDevice(() => OnFrames(test));
    }

    // The screen-point event centres its effect on the target's screen point and keeps the
    // strength within 0.05 to 99, fixed or read from the curve over the event's time.
    public static void AScreenPointEventCentresOnItsTargetAndBoundsItsStrength()
    {
        var cases = new[]
        {
            new { source = ValueSource.Constant, strength = 200f, sent = 99f },
            new { source = ValueSource.Constant, strength = 0f, sent = 0.05f },
            new { source = ValueSource.Constant, strength = 7f, sent = 7f },
            new { source = (ValueSource)2, strength = 7f, sent = 0.05f },
        };
        OnDeviceFrames(made =>
        {
            foreach (var c in cases)
            {
                Camera camera = EventCamera(made, "PointCamera");
                camera.transform.position = new Vector3(0, 0, -10);
                Transform target = new GameObject("PointTarget").transform;
                made.Add(target.gameObject);
                target.position = new Vector3(1, 0.5f, 0);
                EffectEventComponent settings = null;
                Effect(made, e =>
                {
                    settings = e;
                    e.EventKind = EffectEventKind.CameraEffect;
                    e.CameraEffectType = CameraEffectKind.ScreenPoint;
                    e.ScreenPointShader = ImageEffectKit.Content("ScreenPointEffect.shader");
                    e.ScreenPointTarget = target;
                    e.ScreenPointStrengthSource = c.source;
                    e.ScreenPointStrength = c.strength;
                    // Read at 1/32 s: 0 at the start of the curve, so below the least strength.
                    e.ScreenPointCurve = new AnimationCurve(new Keyframe(0, 0, 0, 0), new Keyframe(1, 0, 0, 0));
                });
                ScreenPointEffect effect = camera.GetComponent(typeof(ScreenPointEffect)) as ScreenPointEffect;
                Assert.IsTrue(effect != null && !effect.enabled, "initialising added the effect to the camera, switched off");
                Frames(0, 1);
                string what = c.source + " strength " + c.strength;
                Assert.IsTrue(effect.enabled, what + ": the running event switches it on");
                Assert.AreEqual(c.sent, effect.Strength, what + ": the strength sent");
                LayeredEffectKit.AreNear(camera.WorldToScreenPoint(target.position), effect.Center, 1e-4f, what + ": the centre");
                ((EffectComponent)settings.transform.parent.GetComponent(typeof(EffectComponent))).ResetEvents();
                Assert.IsFalse(effect.enabled, what + ": a reset switches it off");
                VortaEngine.Object.DestroyImmediate(camera.gameObject, true);
                VortaEngine.Object.DestroyImmediate(settings.transform.parent.gameObject, true);
            }
        });
    }

    // The glow events blend their tint along the curve, clamped; the amount and textured events
    // write their values; an image effect that cannot run turns its event's component off and
    // is never switched on.
    public static void ImageEffectEventsWriteTheirValuesOrSwitchThemselvesOff()
    {
        OnDeviceFrames(made =>
        {
            Camera camera = EventCamera(made, "EffectsCamera");
            Texture2D overlay = SpriteTestKit.SolidTexture(2, 2, Color.white);
            AnimationCurve rising = new AnimationCurve(new Keyframe(0, -1, 0, 0), new Keyframe(1, 2, 0, 0));
            Action<EffectEventComponent> glow = e =>
            {
                e.EventKind = EffectEventKind.CameraEffect;
                e.GlowDownsampleShader = ImageEffectKit.Content("GlowDownsample.shader");
                e.GlowBlurShader = ImageEffectKit.Content("GlowBlur.shader");
                e.GlowCompositeShader = ImageEffectKit.Content("GlowComposite.shader");
                e.GlowReplacementShader = ImageEffectKit.Content("GlowReplacement.shader");
                e.GlowFinalShader = ImageEffectKit.Content("GlowFinal.shader");
                e.GlowTintCurve = rising;
            };
            EffectEventComponent objectGlow = null, broken = null;
            List<string> warnings = LayeredEffectKit.Lines("Warning", () => Effect(made,
                e => { glow(e); e.CameraEffectType = CameraEffectKind.ScreenGlowKind; },
                e => { objectGlow = e; glow(e); e.CameraEffectType = CameraEffectKind.ObjectGlowKind; e.GlowIntensity = 4; },
                e => { e.EventKind = EffectEventKind.CameraEffect; e.CameraEffectType = CameraEffectKind.Amount; e.AmountShader = ImageEffectKit.Content("AmountEffect.shader"); e.AmountCurve = rising; },
                e => { e.EventKind = EffectEventKind.CameraEffect; e.CameraEffectType = CameraEffectKind.Textured; e.TexturedShader = ImageEffectKit.Content("TexturedEffect.shader");
                       e.TexturedTexture = overlay; e.TexturedAmountBSource = ValueSource.Curve; e.TexturedCurve = rising; }));
            Assert.AreEqual(0, warnings.Count, "every effect is supported: " + string.Join(" / ", warnings.ToArray()));
            ScreenGlow screenGlow = (ScreenGlow)camera.GetComponent(typeof(ScreenGlow));
            ObjectGlow glowing = (ObjectGlow)camera.GetComponent(typeof(ObjectGlow));
            AmountImageEffect amountEffect = (AmountImageEffect)camera.GetComponent(typeof(AmountImageEffect));
            TexturedImageEffect texturedEffect = (TexturedImageEffect)camera.GetComponent(typeof(TexturedImageEffect));
            Color from = objectGlow.GlowTintFrom, to = objectGlow.GlowTintTo;
            for (int frame = 0; frame < 40; ++frame)
            {
                Frames(frame, frame);
                if (frame % 13 != 0)
                    continue;
                float at = frame * (float)kFrame;
                float t = Mathf.ClampToUnit(rising.Evaluate(at));
                Color tint = from + (to - from) * t;
                foreach (Behaviour effect in new Behaviour[] { screenGlow, glowing, amountEffect, texturedEffect })
                    Assert.IsTrue(effect.enabled, effect.GetType().Name + " runs at frame " + frame);
                LayeredEffectKit.AreNear((Vector4)tint, (Vector4)screenGlow.GlowTint, 1e-6f, "the screen glow's tint at " + at);
                LayeredEffectKit.AreNear((Vector4)tint, (Vector4)glowing.GlowTint, 1e-6f, "the object glow's tint at " + at);
                LayeredEffectKit.AreNear(rising.Evaluate(at), amountEffect.AmountValue, 1e-6f, "the amount at " + at);
                LayeredEffectKit.AreNear(rising.Evaluate(at), texturedEffect.AmountB, 1e-6f, "the second amount at " + at);
                Assert.IsTrue(texturedEffect.AmountA == 3 && texturedEffect.OverlayTexture == overlay, "the first amount and the texture");
            }
            Assert.AreEqual(4f, glowing.GlowIntensity, "the object glow took its event's intensity");
            glowing.GlowIntensity = 1;
            ((EffectComponent)objectGlow.transform.parent.GetComponent(typeof(EffectComponent))).ResetEvents();
            Assert.IsTrue(!screenGlow.enabled && !glowing.enabled && !amountEffect.enabled && !texturedEffect.enabled, "a reset switches every effect off");
            Assert.AreEqual(4f, glowing.GlowIntensity, "and copies the object glow's settings again");

            // On a camera of its own, whose glow has no materials yet, the first effect gone.
            VortaEngine.Object.DestroyImmediate(objectGlow.transform.parent.gameObject, true);
            VortaEngine.Object.DestroyImmediate(camera.gameObject, true);
            Camera second = EventCamera(made, "SecondEffectsCamera");
            List<string> refused = LayeredEffectKit.Lines("Warning", () =>
                Effect(made, e => { broken = e; glow(e); e.GlowDownsampleShader = null; e.CameraEffectType = CameraEffectKind.ScreenGlowKind; }));
            Assert.AreEqual(1, refused.Count, "a glow without its downsample shader is refused: " + string.Join(" / ", refused.ToArray()));
            Assert.Contains(broken.gameObject.name, refused[0], "naming the event");
            ScreenGlow unsupported = (ScreenGlow)second.GetComponent(typeof(ScreenGlow));
            Frames(40, 41);
            Assert.IsFalse(broken.enabled, "its component switched itself off");
            Assert.IsFalse(unsupported.enabled, "and never switched the glow on");
            VortaEngine.Object.DestroyImmediate(overlay, true);
        });
    }
}
