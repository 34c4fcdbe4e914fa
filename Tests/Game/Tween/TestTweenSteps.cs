using System;
using System.Collections;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The step routines at chosen fractions: what they write, where they end, and the physics
// hand-off.
public static class TestTweenSteps
{
    static Hashtable H(params object[] pairs)
    {
        return TweenDriver.Hash(pairs);
    }

    // The tween launched on the object, started and then held still (disabled), so that the
    // test calls its step routine itself.
    static TweenDriver Held(GameObject g, Action<GameObject, Hashtable> launch, Hashtable table)
    {
        launch(g, table);
        TweenTestKit.Frames(1);
        TweenDriver[] tweens = TweenTestKit.TweensOn(g);
        TweenDriver tween = tweens[tweens.Length - 1];
        tween.enabled = false;
        return tween;
    }

    static void StepAt(TweenDriver tween, float fraction)
    {
        tween.fraction = fraction;
        tween.apply();
    }

    public static void QuantityColourAndSoundSteps()
    {
        TweenTestKit.InFrames(made =>
        {
            GameObject g = TweenTestKit.Make(made, "Values");
            TweenDriver linear = Held(g, TweenDriver.StartQuantity, H("origin", 0, "goal", 10, "onstep", "SteppedWith"));
            StepAt(linear, 0.25f);
            Assert.AreEqual(2.5f, linear.args["onsteparg"], "a quarter of the way on Linear");
            TweenDriver expo = Held(g, TweenDriver.StartQuantity, H("origin", 0, "goal", 10, "onstep", "SteppedWith", "easecurve", "ExpoOut"));
            StepAt(expo, 1);
            Assert.AreEqual(10f, expo.args["onsteparg"], "the end itself at fraction 1, though ExpoOut falls short");
            Assert.IsTrue(expo.floats[2] < 10, "the eased value falls short");
            TweenDriver back = Held(g, TweenDriver.StartQuantity, H("origin", 0, "goal", 10, "onstep", "SteppedWith", "easecurve", "BackOut"));
            StepAt(back, 0.6f);
            Assert.IsTrue((float)back.args["onsteparg"] > 10, "an overshooting curve leaves the range between the ends");

            GameObject both = TweenTestKit.Make(made, "Both");
            both.AddComponent("GUITexture");
            Renderer quad = (Renderer)both.AddComponent("MeshRenderer");
            Material m0 = new Material(kTint);
            try
            {
                both.guiTexture.color = Color.white;
                m0.mainColor = new Color(0.1f, 0.2f, 0.3f, 1);
                quad.materials = new[] { m0 };
                TweenDriver gui = Held(both, TweenDriver.StartColor, H("color", Color.red, "easecurve", "Linear"));
                StepAt(gui, 0.5f);
                Assert.IsTrue(both.guiTexture.color == new Color(1, 0.5f, 0.5f, 1), "the GUI texture changes: " + both.guiTexture.color);
                Assert.IsTrue(quad.materials[0].mainColor == new Color(0.1f, 0.2f, 0.3f, 1), "the renderer does not");
            }
            finally
            {
                TweenTestKit.Destroy(m0);
            }

            GameObject speaker = TweenTestKit.Make(made, "Speaker");
            AudioSource source = (AudioSource)speaker.AddComponentOfType(typeof(AudioSource));
            source.playOnAwake = false;
            source.volume = 1;
            TweenDriver sound = Held(speaker, TweenDriver.StartSound, H("volume", 0, "pitch", 2));
            StepAt(sound, 0.5f);
            Assert.IsTrue(source.volume == 0.5f && source.pitch == 1.5f, "halfway at 0.5 on Linear");
            sound.reversed = true;
            StepAt(sound, 0);
            Assert.IsTrue(source.volume == 1 && source.pitch == 1, "a bounce completing at 0 is back at the start");
        });
    }

    const string kTint = "Shader \"Test/Tint\" { Properties { _Color (\"c\", Color) = (1,1,1,1) } SubShader { Pass { } } }";

    public static void AColourTweenTintsEveryMaterialOnItsOwnRow()
    {
        Material m0 = new Material(kTint), m1 = new Material(kTint);
        try
        {
            TweenTestKit.InFrames(made =>
            {
                GameObject g = TweenTestKit.Make(made, "Quad");
                Renderer quad = (Renderer)g.AddComponent("MeshRenderer");
                m0.mainColor = Color.black;
                m1.mainColor = Color.white;
                quad.materials = new[] { m0, m1 };
                TweenDriver tween = Held(g, TweenDriver.StartColor, H("color", Color.red, "easecurve", "Linear"));
                Assert.AreEqual(2, tween.colors.GetLength(0), "one row a material");
                StepAt(tween, 0.5f);
                Material[] now = quad.materials;
                Assert.IsTrue(now[0].GetColorByName("_Color") == new Color(0.5f, 0, 0, 1), "the first from black: " + now[0].mainColor);
                Assert.IsTrue(now[1].GetColorByName("_Color") == new Color(1, 0.5f, 0.5f, 1), "the second from white: " + now[1].mainColor);
            });
        }
        finally
        {
            TweenTestKit.Destroy(m0, m1);
        }
    }

    public static void SlideScaleSpinAndAimSteps()
    {
        TweenTestKit.InFrames(made =>
        {
            GameObject g = TweenTestKit.Make(made, "Mover");
            Vector3[] line = { Vector3.zero, new Vector3(10, 0, 0) };
            TweenDriver path = Held(g, TweenDriver.StartSlide, H("waypoints", line, "easecurve", "BackOut", "facealong", true));
            StepAt(path, 0.6f);
            TweenTestKit.AreNear(new Vector3(10, 0, 0), g.transform.position, 1e-4f, "an overshoot holds at the path's end");
            TweenDriver.StopTweens(g);

            GameObject h = TweenTestKit.Make(made, "Goal");
            TweenDriver goal = Held(h, TweenDriver.StartSlide, H("position", new Vector3(10, 0, 0), "easecurve", "BackOut"));
            StepAt(goal, 0.6f);
            Assert.IsTrue(h.transform.position.x > 10, "a goal slide carries past its goal");
            StepAt(goal, 1);
            Assert.IsTrue(h.transform.position == new Vector3(10, 0, 0), "and ends on it exactly");

            GameObject k = TweenTestKit.Make(made, "Looker");
            TweenDriver look = Held(k, TweenDriver.StartSlide, H("waypoints", line, "easecurve", "Linear", "facealong", true));
            StepAt(look, 0.98f);
            TweenTestKit.AreNear(new Vector3(10, 0, 0), (Vector3)look.args["lookat"], 1e-4f, "looking ahead, capped at the end");
        });
        var exact = new[] {
            new { launch = (Action<GameObject, Hashtable>)TweenDriver.StartScale, table = H("scale", new Vector3(3, 3, 3)), what = "scale" },
            new { launch = (Action<GameObject, Hashtable>)TweenDriver.StartSpin, table = H("rotation", new Vector3(0, 70, 0)), what = "spin" },
            new { launch = (Action<GameObject, Hashtable>)TweenDriver.StartSlide, table = H("position", new Vector3(0, 7, 0)), what = "slide" },
        };
        foreach (var c in exact)
        {
            TweenTestKit.InFrames(made =>
            {
                GameObject g = TweenTestKit.Make(made, "Exact");
                TweenDriver tween = Held(g, c.launch, c.table);
                StepAt(tween, 1);
                string pose = TweenTestKit.Show(g.transform.position) + TweenTestKit.Show(g.transform.eulerAngles) + TweenTestKit.Show(g.transform.localScale);
                StepAt(tween, 0);
                Assert.IsTrue(g.transform.position == Vector3.zero && g.transform.localScale == Vector3.one &&
                              Mathf.Abs(Mathf.DeltaAngle(0, g.transform.eulerAngles.y)) < 1e-3f, c.what + ": a bounce returning ends on the start");
                tween.curve = TweenDriver.EaseCurve.Linear;
                tween.PickEase();
                StepAt(tween, 1);
                Assert.AreEqual(pose, TweenTestKit.Show(g.transform.position) + TweenTestKit.Show(g.transform.eulerAngles) +
                                TweenTestKit.Show(g.transform.localScale), c.what + ": ExpoOut at 1 ends exactly where Linear does");
            });
        }
        TweenTestKit.InFrames(made =>
        {
            // Relative moves are not end-forced: on ExpoOut they stop 1/1024 short.
            GameObject g = TweenTestKit.Make(made, "Short");
            TweenDriver.StartSlideOffset(g, H("delta", new Vector3(1024, 0, 0), "coordspace", CoordinateSpace.World, "duration", 0.1f));
            TweenDriver.StartSpinOffset(g, H("delta", new Vector3(0, 102.4f, 0), "duration", 0.1f));
            TweenTestKit.Frames(12);
            TweenTestKit.AreNear(1023, g.transform.position.x, 1e-2f, "a relative slide 1/1024 short");
            TweenTestKit.AreNear(102.3f, g.transform.eulerAngles.y, 1e-3f, "a relative spin 1/1024 short");
        });
        var spaces = new[] { new { space = 0, moved = new Vector3(2, 0, 0) }, new { space = 1, moved = new Vector3(0, 0, -2) } };
        foreach (var s in spaces)
        {
            TweenTestKit.InFrames(made =>
            {
                GameObject g = TweenTestKit.Make(made, "Turned");
                g.transform.eulerAngles = new Vector3(0, 90, 0);
                TweenDriver.StartSlideOffset(g, H("x", 2, "coordspace", (CoordinateSpace)s.space, "easecurve", "Linear", "duration", 0.1f));
                TweenTestKit.Frames(10);
                TweenTestKit.AreNear(s.moved, g.transform.position, 1e-4f, "coordspace " + s.space);
            });
        }
        TweenTestKit.InFrames(made =>
        {
            // An aim neither forces its end nor hands off to a rigid body.
            GameObject g = TweenTestKit.Make(made, "Aim");
            TweenDriver aim = Held(g, TweenDriver.StartAim, H("lookat", new Vector3(5, 0, 5)));
            StepAt(aim, 1);
            TweenTestKit.AreNear(45 * 1023f / 1024, g.transform.eulerAngles.y, 1e-3f, "an aim 1/1024 short on ExpoOut");
        });
    }

    // With a rigid body a step leaves the transform at its pre-step value and sends the body to
    // the new one; scale tweens write the transform straight away.
    public static void ARigidBodyIsHandedTheStep()
    {
        TweenTestKit.InFrames(made =>
        {
            GameObject g = TweenTestKit.Make(made, "Body");
            g.AddComponent("SphereCollider");
            Rigidbody body = (Rigidbody)g.AddComponent("Rigidbody");
            body.useGravity = false;
            body.isKinematic = true;
            TweenDriver.StartSlide(g, H("position", new Vector3(0, 0, 6), "duration", 0.5f, "easecurve", "Linear"));
            TweenDriver.StartSpin(g, H("rotation", new Vector3(0, 40, 0), "duration", 0.5f, "easecurve", "Linear"));
            TweenDriver.StartScale(g, H("scale", new Vector3(2, 2, 2), "duration", 0.5f, "easecurve", "Linear"));
            TweenDriver[] tweens = TweenTestKit.TweensOn(g);
            Assert.IsTrue(tweens[0].physics && tweens[1].physics, "the tweens step in the fixed update");
            TweenTestKit.Frames(3);
            foreach (TweenDriver tween in new[] { tweens[0], tweens[1] })
            {
                Assert.IsTrue(tween.afterStep != tween.beforeStep, tween.kind + ": the step went somewhere");
                tween.fraction = 0.5f;
                tween.apply();
                Assert.IsTrue(tween.afterStep != tween.beforeStep, tween.kind + ": the step at 0.5 goes on");
            }
            Assert.IsTrue(g.transform.position == tweens[0].beforeStep, "the transform keeps the slide's pre-step position");
            TweenTestKit.AreNear(tweens[1].beforeStep, g.transform.eulerAngles, 1e-3f, "and the spin's pre-step angles");
            TweenTestKit.AreNear(new Vector3(0, 0, 3), tweens[0].afterStep, 1e-4f, "the body is sent half way");
            Assert.IsTrue(g.transform.localScale.x > 1, "the scale is written to the transform");
        });
    }

    // Without a scale tween beside them (a scale write sends the whole transform pose to a
    // kinematic body, pre-step position included), the physics steps carry the body to the ends.
    public static void ThePhysicsStepMovesTheBodyWhereTheStepsSentIt()
    {
        foreach (bool kinematic in new[] { true, false })
            TweenTestKit.InFrames(made =>
            {
                GameObject g = TweenTestKit.Make(made, "Body");
                g.AddComponent("SphereCollider");
                Rigidbody body = (Rigidbody)g.AddComponent("Rigidbody");
                body.useGravity = false;
                body.isKinematic = kinematic;
                TweenDriver.StartSlide(g, H("position", new Vector3(0, 0, 6), "duration", 0.5f, "easecurve", "Linear"));
                TweenDriver.StartSpin(g, H("rotation", new Vector3(0, 40, 0), "duration", 0.5f, "easecurve", "Linear"));
                TweenTestKit.Frames(10);
                string what = kinematic ? "kinematic" : "dynamic";
                float z = body.position.z;
                Assert.IsTrue(z > 1.5f && z < 6, what + ": under way after 10 steps, z " + z);
                Assert.IsTrue(Mathf.Abs(g.transform.position.z - z) < 0.4f, what + ": the transform follows the body, z " + g.transform.position.z);
                TweenTestKit.Frames(40);
                TweenTestKit.AreNear(new Vector3(0, 0, 6), body.position, 1e-3f, what + ": the body ends where the slide ends");
                TweenTestKit.AreNear(new Vector3(0, 40, 0), body.rotation.eulerAngles, 1e-2f, what + ": and turned as the spin ends");
            });
    }

    public static void JitterAndKickSteps()
    {
        TweenTestKit.InFrames(made =>
        {
            GameObject g = TweenTestKit.Make(made, "Jitter");
            g.transform.position = new Vector3(1, 1, 1);
            TweenDriver jitter = Held(g, TweenDriver.StartJitterPosition, H("delta", new Vector3(4, 0, 8), "coordspace", CoordinateSpace.World));
            for (int i = 0; i < 50; ++i)
            {
                StepAt(jitter, 0.75f);
                Vector3 off = g.transform.position - new Vector3(1, 1, 1);
                Assert.IsTrue(Mathf.Abs(off.x) <= 1 + 1e-5f && Mathf.Abs(off.z) <= 2 + 1e-5f && off.y == 0,
                              "within a quarter of the amplitude, an axis of 0 still: " + TweenTestKit.Show(off));
            }
            StepAt(jitter, 1);
            Assert.IsTrue(g.transform.position == new Vector3(1, 1, 1), "completion at 1 leaves it on its base");
            StepAt(jitter, 0);
            Assert.IsTrue(g.transform.position != new Vector3(1, 1, 1), "a bounce completing at 0 leaves a full offset");
        });
        var kicks = new[] {
            new { launch = (Action<GameObject, Hashtable>)TweenDriver.StartKickPosition, what = "position" },
            new { launch = (Action<GameObject, Hashtable>)TweenDriver.StartKickScale, what = "scale" },
            new { launch = (Action<GameObject, Hashtable>)TweenDriver.StartKickRotation, what = "rotation" },
        };
        foreach (var k in kicks)
        {
            TweenTestKit.InFrames(made =>
            {
                GameObject up = TweenTestKit.Make(made, "Up"), down = TweenTestKit.Make(made, "Down");
                Vector3 amount = k.what == "rotation" ? new Vector3(0, 20, 0) : new Vector3(2, 0, 0);
                TweenDriver a = Held(up, k.launch, H("delta", amount, "coordspace", CoordinateSpace.World));
                TweenDriver b = Held(down, k.launch, H("delta", -amount, "coordspace", CoordinateSpace.World, "easecurve", "BounceIn"));
                foreach (float f in new[] { 0.05f, 0.3f, 0.6f })
                {
                    StepAt(a, f);
                    StepAt(b, f);
                    Vector3 ua = Offset(up, k.what), ub = Offset(down, k.what);
                    TweenTestKit.AreNear(-ua, ub, 1e-4f, k.what + ": a negative amplitude mirrors the kick at " + f);
                }
                StepAt(a, 1);
                TweenTestKit.AreNear(Vector3.zero, Offset(up, k.what), 1e-4f, k.what + ": back at rest at completion");
            });
        }
    }

    static Vector3 Offset(GameObject g, string what)
    {
        if (what == "position")
            return g.transform.position;
        if (what == "scale")
            return g.transform.localScale - Vector3.one;
        Vector3 e = g.transform.eulerAngles;
        return new Vector3(Mathf.DeltaAngle(0, e.x), Mathf.DeltaAngle(0, e.y), Mathf.DeltaAngle(0, e.z));
    }
}
