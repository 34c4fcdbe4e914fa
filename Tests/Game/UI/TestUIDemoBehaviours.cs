using System;
using System.Collections.Generic;
using VortaEngine;
using VortaEngineTests;

// The demo behaviours in the real player loop (50 frames a second): the hopper steered by replayed
// touches and keys and pushed by real 3-D and 2-D bodies, the follow camera's zoom behind a fast
// body, and the target switch.
public static class TestUIDemoBehaviours
{
    static readonly string[] kScripts = { "qirnDemoHopper", "qirnDemoFollowCamera", "qirnDemoTargetSwitch", "UITestControl" };

    // The input probe's screen: 480 x 320 pixels.
    static void Run(Action test)
    {
        SampleTestKit.Run(kScripts, () =>
        {
            DeviceServicesProbe.Install();
            DeviceServicesProbe.SetScreenSize(480, 320);
            try
            {
                test();
            }
            finally
            {
                DeviceServicesProbe.Uninstall();
            }
        });
    }

    static GameObject Make(string name)
    {
        return SampleTestKit.Make(name);
    }

    static qirnLabelMesh Label(string name, Transform parent)
    {
        GameObject holder = Make(name);
        holder.transform.parent = parent;
        qirnLabelMesh label = holder.AddComponentGeneric<qirnLabelMesh>();
        label.text = "untouched";
        return label;
    }

    // A hopper with its count label one unit above it, made inactive so that the labels are set
    // before its start-up; addBody adds a body before the first frame.
    static qirnDemoHopper Hopper(Action<GameObject> addBody)
    {
        GameObject holder = Make("Hopper");
        holder.SetActive(false);
        holder.transform.position = new Vector3(3, 2, 0);
        if (addBody != null)
            addBody(holder);
        qirnDemoHopper hopper = holder.AddComponentGeneric<qirnDemoHopper>();
        hopper.countLabel = Label("Count", holder.transform);
        hopper.countLabel.transform.localPosition = new Vector3(0, 1, 0);
        hopper.hintLabel = Label("Hint", null);
        holder.SetActive(true);
        BehaviourProbe.RunFrames(1);
        return hopper;
    }

    // Frames of replayed touches ("FRAME ID PHASE X Y" lines in the replay's points) and keys
    // held down for one frame (frame index to key code); answers the pending direction after each.
    static List<float> Steer(qirnDemoHopper hopper, int frames, string touches, Dictionary<int, int> keys)
    {
        var seen = new List<float>();
        InputProbe.Install();
        try
        {
            Assert.AreEqual("", InputProbe.PlayTouches(touches), "replay accepted");
            for (int f = 0; f < frames; ++f)
            {
                int key;
                bool pressed = keys != null && keys.TryGetValue(f, out key);
                // A new input frame forgets which keys went down: press after it.
                InputProbe.Frame();
                if (pressed)
                    InputProbe.SetKey(keys[f], true);
                BehaviourProbe.RunFrames(1);
                seen.Add(hopper.pendingDirection);
                if (pressed)
                    InputProbe.SetKey(keys[f], false);
            }
        }
        finally
        {
            InputProbe.Uninstall();
        }
        return seen;
    }

    // The replay's x (points, two pixels) of a fraction of the probe screen's width.
    static string X(float fraction)
    {
        return (480 * fraction / 2).ToString(System.Globalization.CultureInfo.InvariantCulture);
    }

    public static void TapsAndArrowKeysRequestAHopOnlyWhileReady()
    {
        var cases = new[] {
            new { name = "a tap on the right half", touches = "1 0 began " + X(0.75f) + " 100\n2 0 ended " + X(0.75f) + " 100\n", key = 0, expected = 1f },
            new { name = "a tap on the left half", touches = "1 0 began " + X(0.25f) + " 100\n2 0 ended " + X(0.25f) + " 100\n", key = 0, expected = -1f },
            new { name = "a tap exactly at the middle", touches = "1 0 began " + X(0.5f) + " 100\n2 0 ended " + X(0.5f) + " 100\n", key = 0, expected = 1f },
            new { name = "two taps in one frame", touches = "1 0 began " + X(0.25f) + " 100\n1 1 began " + X(0.75f) + " 100\n" +
                                                            "2 0 ended " + X(0.25f) + " 100\n2 1 ended " + X(0.75f) + " 100\n", key = 0, expected = -1f },
            new { name = "the right arrow", touches = "", key = 275, expected = 1f },
            new { name = "the left arrow", touches = "", key = 276, expected = -1f },
        };
        foreach (var c in cases)
            Run(() =>
            {
                qirnDemoHopper hopper = Hopper(null);
                Assert.AreEqual(GameDesignData.UiSamples.hopperHint, hopper.hintLabel.text, c.name + ": the hint first");
                Assert.IsTrue(hopper.countLabel.transform.parent == null, c.name + ": the count label is detached");
                var keys = new Dictionary<int, int>();
                if (c.key != 0)
                    keys[1] = c.key;
                List<float> seen = Steer(hopper, 4, c.touches, keys);
                Assert.AreEqual(0f, seen[0], c.name + ": nothing requested before the input");
                Assert.AreEqual(c.expected, seen[1], c.name + ": the request");
                Assert.AreEqual(0f, seen[2], c.name + ": the next fixed step applies it");
                Assert.IsTrue(!hopper.IsReady && hopper.cooldown > 0.9f, c.name + ": the hop starts a wait of hopInterval");
                Assert.AreEqual(GameDesignData.UiSamples.hopperStartedHint, hopper.hintLabel.text, c.name + ": the hint after the first request");
                Assert.AreEqual("0", hopper.countLabel.text, c.name + ": the count replaces the instruction");
                SpriteTestKit.AreNear(hopper.transform.position + new Vector3(0, 1, 0), hopper.countLabel.transform.position, 1e-5f,
                                      c.name + ": the label keeps its offset");
            });
        // While it waits, input requests nothing.
        Run(() =>
        {
            qirnDemoHopper hopper = Hopper(null);
            List<float> seen = Steer(hopper, 8, "", new Dictionary<int, int> { { 1, 275 }, { 4, 276 } });
            Assert.AreEqual(1f, seen[1], "the first key requests");
            Assert.AreEqual(0f, seen[4], "a key while waiting requests nothing");
        });
    }

    public static void AHopperWithoutItsLabelChildTurnsItselfOff()
    {
        foreach (bool labelElsewhere in new[] { false, true })
            Run(() =>
            {
                GameObject holder = Make("Hopper");
                holder.SetActive(false);
                qirnDemoHopper hopper = holder.AddComponentGeneric<qirnDemoHopper>();
                hopper.hintLabel = Label("Hint", null);
                if (labelElsewhere)
                    hopper.countLabel = Label("Count", null);
                string what = labelElsewhere ? "a label that is not its child" : "no label";
                List<string> errors = UITestKit.Errors(() =>
                {
                    holder.SetActive(true);
                    BehaviourProbe.RunFrames(2);
                });
                Assert.AreEqual(1, errors.Count, what + ": one error");
                Assert.IsTrue(!hopper.enabled, what + ": the hopper is off");
                Assert.AreEqual("untouched", hopper.hintLabel.text, what + ": the hint label is left alone");
                if (labelElsewhere)
                    Assert.AreEqual("untouched", hopper.countLabel.text, what + ": the count label is left alone");
            });
    }

    // The hop and the pickup with a 3-D body, then with a 2-D one: a right hop pushes right and
    // up and spins clockwise, and a trigger the body touches is collected. The host's loop steps
    // no physics: the probes step it.
    public static void TheHopPushesEitherBodyAndTouchingAPickupCountsIt()
    {
        var bodies = new[] {
            new { name = "3-D", add = (Action<GameObject>)(h =>
            {
                ((Rigidbody)h.AddComponent("Rigidbody")).useGravity = false;
                h.AddComponent("SphereCollider");
            }), pickup = (Action<GameObject>)(p => ((Collider)p.AddComponent("BoxCollider")).isTrigger = true) },
            new { name = "2-D", add = (Action<GameObject>)(h =>
            {
                ((Rigidbody2D)h.AddComponent("Rigidbody2D")).gravityScale = 0;
                h.AddComponent("CircleCollider2D");
            }), pickup = (Action<GameObject>)(p => ((Collider2D)p.AddComponent("BoxCollider2D")).isTrigger = true) },
        };
        foreach (var b in bodies)
            Run(() =>
            {
                qirnDemoHopper hopper = Hopper(b.add);
                Steer(hopper, 3, "", new Dictionary<int, int> { { 1, 275 } });
                Action physicsStep = () => { if (b.name == "3-D") PhysicsProbe.Step(1); else Physics2DProbe.Step(1); };
                physicsStep();
                Vector3 velocity, spin;
                if (b.name == "3-D")
                {
                    velocity = hopper.rigidbody.velocity;
                    spin = hopper.rigidbody.angularVelocity;
                }
                else
                {
                    velocity = hopper.rigidbody2D.velocity;
                    spin = new Vector3(0, 0, hopper.rigidbody2D.angularVelocity);
                }
                // An impulse of hopForce x the step on the 3-D body, a force 50 times that for one
                // step on the 2-D body; both weigh 1.
                float step = Time.fixedDeltaTime, push = b.name == "3-D" ? 500 * step : 500 * step * 50 * step;
                SpriteTestKit.AreNear(new Vector3(push, push, 0), velocity, 1e-3f, b.name + ": the hop's push");
                Assert.IsTrue(spin.z < 0, b.name + ": a right hop spins clockwise, " + spin);

                GameObject pickup = Make("Pickup");
                pickup.transform.position = hopper.transform.position;
                b.pickup(pickup);
                physicsStep();
                BehaviourProbe.RunFrames(1);
                Assert.IsTrue(pickup == null, b.name + ": the pickup is destroyed");
                Assert.AreEqual(1, hopper.pickupCount, b.name + ": counted once");
                Assert.AreEqual("1", hopper.countLabel.text, b.name + ": the label shows the count");
            });
    }

    // A body at 30 units a second: the goal zoom is 0.8, approached at 0.2 a second; the camera
    // moves towards the body at moveSpeed.
    public static void TheFollowCameraZoomsOutBehindAFastBody()
    {
        Run(() =>
        {
            GameObject body = Make("Body");
            body.transform.position = new Vector3(5, 0, -10);
            Rigidbody rigid = (Rigidbody)body.AddComponent("Rigidbody");
            rigid.useGravity = false;
            GameObject holder = Make("Follow Camera");
            holder.SetActive(false);
            holder.transform.position = new Vector3(0, 0, -10);
            holder.AddComponent("Camera");
            qirnScreenCamera screen = holder.AddComponentGeneric<qirnScreenCamera>();
            qirnDemoFollowCamera follow = holder.AddComponentGeneric<qirnDemoFollowCamera>();
            follow.followTarget = body.transform;
            follow.moveSpeed = 2;
            holder.SetActive(true);
            rigid.velocity = new Vector3(30, 0, 0);
            // The host steps no physics: the body keeps its speed and place.
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(follow.screenCamera == screen, "the screen camera is found on the same object");
            var zooms = new List<float>();
            for (int f = 0; f < 60; ++f)
            {
                Vector3 before = holder.transform.position;
                BehaviourProbe.RunFrames(1);
                zooms.Add(screen.Zoom);
                Vector3 moved = holder.transform.position - before;
                SpriteTestKit.AreNear(2 * Time.deltaTime, moved.magnitude, 1e-4f, "frame " + f + ": the camera's step");
                Assert.AreEqual(-10f, holder.transform.position.z, "frame " + f + ": the camera's plane");
            }
            SpriteTestKit.AreNear(1 - 0.2f * 0.02f * 10, zooms[8], 1e-4f, "ten frames of 0.2 a second");
            SpriteTestKit.AreNear(0.8f, zooms[59], 1e-5f, "the zoom stops at 0.8");
            for (int f = 1; f < zooms.Count; ++f)
                Assert.IsTrue(zooms[f] <= zooms[f - 1] && zooms[f] >= 0.8f - 1e-6f, "frame " + f + ": towards 0.8 and no further");
        });
    }

    public static void TheTargetSwitchKeepsItsTargetOffUntilSwitchedOn()
    {
        Run(() =>
        {
            GameObject holder = Make("Switch");
            holder.SetActive(false);
            UITestControl target = holder.AddComponentGeneric<UITestControl>();
            qirnDemoTargetSwitch targetSwitch = holder.AddComponentGeneric<qirnDemoTargetSwitch>();
            targetSwitch.target = target;
            holder.SetActive(true);
            BehaviourProbe.RunFrames(1);
            Assert.IsTrue(!target.enabled, "off after start-up");
            targetSwitch.SwitchOn();
            Assert.IsTrue(target.enabled, "switched on");
            targetSwitch.SwitchOff();
            Assert.IsTrue(!target.enabled, "switched off");

            GameObject empty = Make("Empty Switch");
            empty.SetActive(false);
            qirnDemoTargetSwitch without = empty.AddComponentGeneric<qirnDemoTargetSwitch>();
            List<string> errors = UITestKit.Errors(() =>
            {
                empty.SetActive(true);
                BehaviourProbe.RunFrames(1);
            });
            Assert.AreEqual(1, errors.Count, "a switch without a target logs");
            Assert.IsTrue(!without.enabled, "and turns itself off");
        });
    }
}
