using System;
using System.Collections.Generic;
using Ovx;
using VortaEngine;
using VortaEngineTests;

// The vector spring on a transform of its own, stepped by hand or by frames of 1/50 s: what each
// target reads and writes, how forces move it, its bounds and its soft start.
public static class TestVectorSpring
{
    static Transform Driven(List<GameObject> made)
    {
        GameObject host = new GameObject("Sprung");
        made.Add(host);
        host.transform.localPosition = new Vector3(1, 2, 3);
        host.transform.localEulerAngles = new Vector3(10, 20, 30);
        host.transform.localScale = new Vector3(2, 3, 4);
        return host.transform;
    }

    static void OnFrames(Action<List<GameObject>> test)
    {
        BehaviourProbe.ResetFrames();
        int oldRate = Time.captureFramerate;
        Time.captureFramerate = 50;
        try
        {
            LayeredEffectKit.OnTestClock(test);
        }
        finally
        {
            Time.captureFramerate = oldRate;
        }
    }

    class TargetCase
    {
        public SpringTarget Target;
        public Func<Transform, Vector3> Read;
        public bool Additive;
    }

    static readonly TargetCase[] kTargets =
    {
        new TargetCase { Target = SpringTarget.Position, Read = t => t.localPosition },
        new TargetCase { Target = SpringTarget.PositionAdditive, Read = t => t.localPosition, Additive = true },
        new TargetCase { Target = SpringTarget.Rotation, Read = t => t.localEulerAngles },
        new TargetCase { Target = SpringTarget.RotationAdditive, Read = t => t.localEulerAngles, Additive = true },
        new TargetCase { Target = SpringTarget.Scale, Read = t => t.localScale },
        new TargetCase { Target = SpringTarget.ScaleAdditive, Read = t => t.localScale, Additive = true },
    };

    // Binding reads the target's property into state and rest; each frame writes the state to
    // it, or adds the state to it for the additive targets. Changing the target binds again.
    public static void EachTargetReadsAndWritesItsProperty()
    {
        OnFrames(made =>
        {
            foreach (TargetCase c in kTargets)
            {
                Transform driven = Driven(made);
                Vector3 before = c.Read(driven);
                VectorSpring spring = new VectorSpring(driven, c.Target);
                LayeredEffectKit.AreNear(before, spring.State, 1e-4f, c.Target + " reads its property into the state");
                Assert.IsTrue(spring.Rest == spring.State && spring.BoundTarget == c.Target, c.Target + " rests where it was bound");
                // A state at its rest does not move, so the step writes exactly this value.
                Vector3 held = new Vector3(5, 6, 7);
                spring.State = held;
                spring.Rest = held;
                spring.Update();
                Assert.IsTrue(spring.IsAtRest(), c.Target + " is at rest");
                LayeredEffectKit.AreNear(c.Additive ? before + held : held, c.Read(driven), 1e-3f, c.Target + " writes its property");
            }

            Transform other = Driven(made);
            VectorSpring retargeted = new VectorSpring(other, SpringTarget.Position);
            retargeted.Target = SpringTarget.Scale;
            retargeted.Update();
            Assert.AreEqual(SpringTarget.Scale, retargeted.BoundTarget, "a changed target is bound again");
            LayeredEffectKit.AreNear(new Vector3(2, 3, 4), retargeted.Rest, 0, "and its rest is the scale");
            LayeredEffectKit.AreNear(new Vector3(1, 2, 3), other.localPosition, 0, "the position is left alone");
        });
    }

    // A target outside the six is reported once, reads nothing and writes nothing.
    public static void AnUnknownTargetWritesNothing()
    {
        OnFrames(made =>
        {
            Transform driven = Driven(made);
            VectorSpring spring = null;
            List<string> errors = LayeredEffectKit.Lines("Warning", () =>
            {
                spring = new VectorSpring(driven, (SpringTarget)9);
                spring.AddForce(1, 1, 1);
                for (int i = 0; i < 3; ++i)
                    spring.Update();
            });
            Assert.AreEqual(1, errors.Count, "one warning: " + string.Join(" | ", errors.ToArray()));
            Assert.IsTrue(errors[0].Contains("Sprung"), "it names the object: " + errors[0]);
            Assert.IsTrue(spring.Writer == null, "no writer");
            LayeredEffectKit.AreNear(new Vector3(1, 2, 3), driven.localPosition, 0, "the position is left alone");
            LayeredEffectKit.AreNear(new Vector3(2, 3, 4), driven.localScale, 0, "the scale is left alone");
        });
    }

    // Forces add to the velocity and move the state at once, a zero force included; a spring
    // that only ever gets zero forces is at rest in its first step; the state is bounded per axis.
    public static void ForcesMoveTheStateAtOnceWithinItsBounds()
    {
        OnFrames(made =>
        {
            VectorSpring still = new VectorSpring(Driven(made), SpringTarget.Rotation);
            still.AddForce(Vector3.zero);
            Assert.IsFalse(still.IsAtRest(), "a zero force clears the rest");
            still.Update();
            Assert.IsTrue(still.IsAtRest() && still.State == still.Rest, "and the first step finds the state at its rest");

            VectorSpring moving = new VectorSpring(Driven(made), SpringTarget.PositionAdditive);
            moving.Velocity = new Vector3(0.5f, 0, -1);
            moving.SetAtRest(true);
            moving.AddForce(Vector3.zero);
            LayeredEffectKit.AreNear(new Vector3(1.5f, 2, 2), moving.State, 1e-6f, "a zero force still moves the state by the velocity");
            Assert.IsFalse(moving.IsAtRest(), "and clears the rest");
            moving.StopMotion();
            LayeredEffectKit.AreNear(Vector3.zero, moving.Velocity, 0, "stopped");

            VectorSpring far = new VectorSpring(Driven(made), SpringTarget.Position);
            far.MaxSpeed = 1e6f;
            far.AddForce(20000, -30000, 5);
            LayeredEffectKit.AreNear(new Vector3(10000, -10000, 8), far.State, 0, "the state is clamped per axis into [-10000, 10000]");
            far.AddForce(0, 0, 1e7f);
            LayeredEffectKit.AreNear(1e6f, far.Velocity.magnitude, 1f, "the velocity is limited to the maximum speed");
        });
    }

    // A soft start scales forces from 0 at once to 1 over its duration in game time.
    public static void ASoftStartRaisesTheForceScaleOverItsDuration()
    {
        OnFrames(made =>
        {
            VectorSpring spring = new VectorSpring(Driven(made), SpringTarget.Position);
            BehaviourProbe.RunFrames(10);
            spring.SoftStart(2);
            Assert.AreEqual(0f, spring.ForceScale, "no force at the start");
            spring.AddForce(5, 0, 0);
            LayeredEffectKit.AreNear(new Vector3(1, 2, 3), spring.State, 0, "a force at the start adds nothing");
            BehaviourProbe.RunFrames(50);
            spring.Update();
            LayeredEffectKit.AreNear(0.5f, spring.ForceScale, 1e-4f, "half way one second later");
            BehaviourProbe.RunFrames(50);
            spring.Update();
            Assert.AreEqual(1f, spring.ForceScale, "full strength after two seconds");
        });
    }
}
