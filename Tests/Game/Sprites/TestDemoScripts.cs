using System;
using VortaEngine;
using VortaEngineTests;

// The demo scripts that answer the mouse in the player loop: the dragger and the pusher; and the
// debug window's number fields. (The GUI passes of the cycler and the debug window need the
// player's built-in skin: Tests/GameContent/SpriteDemos.)
public static class TestDemoScripts
{
    const int kMouseButton0 = 323;

    static void Mouse(float x, float y, bool down)
    {
        // A new input frame first: it ends the last frame's press edge.
        InputProbe.Frame();
        InputProbe.SetMousePosition(x, y);
        InputProbe.SetKey(kMouseButton0, down);
        BehaviourProbe.RunFrames(1);
    }

    // While button 0 is held the dragger sits under the mouse 12 units in front of the main
    // camera; released, it stays where it was left.
    public static void TheDraggerFollowsTheHeldMouseAtDepthTwelve()
    {
        Assert.IsTrue(ServicesProbe.MakeScript("qirnMouseDragger"), "qirnMouseDragger is a script");
        var viewing = new GameObject("Main");
        var dragged = new GameObject("Dragged");
        InputProbe.Install();
        try
        {
            viewing.tag = "MainCamera";
            Camera camera = (Camera)viewing.AddComponentOfType(typeof(Camera));
            viewing.transform.position = new Vector3(1, 2, -3);
            viewing.transform.rotation = Quaternion.AngleAxis(30, new Vector3(0, 1, 0));
            dragged.transform.position = new Vector3(7, 7, 7);
            dragged.AddComponentGeneric<qirnMouseDragger>();
            Mouse(100, 200, false);
            SpriteTestKit.AreNear(new Vector3(7, 7, 7), dragged.transform.position, 1e-5f, "not held: not moved");
            foreach (float[] at in new[] { new[] { 100f, 200f }, new[] { 320f, 240f }, new[] { 5f, 470f } })
            {
                Mouse(at[0], at[1], true);
                string what = "held at (" + at[0] + ", " + at[1] + ")";
                Vector3 p = dragged.transform.position;
                Vector3 local = viewing.transform.InverseTransformPoint(p);
                SpriteTestKit.AreNear(12f, local.z, 1e-3f, what + ": 12 units in front of the camera");
                Vector3 screen = camera.WorldToScreenPoint(p);
                SpriteTestKit.AreNear(new Vector3(at[0], at[1], 12), screen, 1e-2f, what + ": under the mouse");
            }
            Vector3 left = dragged.transform.position;
            Mouse(600, 20, false);
            SpriteTestKit.AreNear(left, dragged.transform.position, 1e-5f, "released: stays");
        }
        finally
        {
            InputProbe.Uninstall();
            SpriteTestKit.Destroy(viewing, dragged);
        }
    }

    // Each press (not a held button) pushes once with x, y and z drawn in turn from the seeded
    // generator in [-power, power]: the body's velocity is that force over one physics step.
    public static void ThePusherPushesOncePerPressWithSeededForces()
    {
        Assert.IsTrue(ServicesProbe.MakeScript("qirnRandomPusher"), "qirnRandomPusher is a script");
        var pushed = new GameObject("Pushed");
        int keptSeed = VortaEngine.Random.seed;
        InputProbe.Install();
        try
        {
            pushed.AddComponentOfType(typeof(SphereCollider));
            Rigidbody body = (Rigidbody)pushed.AddComponentOfType(typeof(Rigidbody));
            body.useGravity = false;
            body.mass = 2;
            qirnRandomPusher pusher = pushed.AddComponentGeneric<qirnRandomPusher>();
            pusher.power = 5;
            Mouse(10, 10, false);
            for (int press = 0; press < 3; ++press)
            {
                int seed = 40 + press;
                VortaEngine.Random.seed = seed;
                Vector3 force = new Vector3(VortaEngine.Random.Range(-5f, 5f), VortaEngine.Random.Range(-5f, 5f), VortaEngine.Random.Range(-5f, 5f));
                VortaEngine.Random.seed = seed;
                body.velocity = Vector3.zero;
                Mouse(10, 10, true);
                PhysicsProbe.Step(1);
                // Held: no second push.
                for (int frame = 0; frame < 3; ++frame)
                {
                    Mouse(10, 10, true);
                    PhysicsProbe.Step(1);
                }
                Mouse(10, 10, false);
                PhysicsProbe.Step(1);
                Vector3 made = body.velocity * body.mass / Time.fixedDeltaTime;
                string what = "press " + press + " (seed " + seed + ")";
                SpriteTestKit.AreNear(force, made, 1e-2f, what + ": the seeded force, once");
                foreach (float c in new[] { made.x, made.y, made.z })
                    Assert.IsTrue(Math.Abs(c) <= 5 + 1e-2f, what + ": within the power");
            }
        }
        finally
        {
            VortaEngine.Random.seed = keptSeed;
            InputProbe.Uninstall();
            SpriteTestKit.Destroy(pushed);
        }
    }

    // A field's text stores its number; text that is no number keeps the value.
    public static void ParameterFieldsParseBackAndKeepTheValueOnOtherText()
    {
        object[][] cases = {
            new object[] { "2.5", 1f, 2.5f }, new object[] { "-0.125", 1f, -0.125f }, new object[] { "1e3", 1f, 1000f },
            new object[] { " 7 ", 1f, 7f }, new object[] { "", 3f, 3f }, new object[] { "2,5", 3f, 3f },
            new object[] { "abc", -4f, -4f }, new object[] { "1.", 3f, 1f },
        };
        foreach (object[] c in cases)
            Assert.AreEqual((float)c[2], qirnDebugWindow.ParseParameter((string)c[0], (float)c[1]), "'" + c[0] + "' over " + c[1]);
        foreach (float v in new[] { 0f, 2.5f, -0.125f, 1e-4f, 123456f })
            Assert.AreEqual(v, qirnDebugWindow.ParseParameter(qirnDebugWindow.FormatParameter(v), 99), "shown " + v + " reads back");
    }
}
