using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    // Records the force each "OnJointBreak" of its game object carries.
    public class JointBreakRecorder : MonoBehaviour
    {
        public readonly List<float> forces = new List<float>();

        void OnJointBreak(float breakForce)
        {
            forces.Add(breakForce);
        }
    }

    // The joints' closed forms, through the components and the physics manager's fixed steps
    // (0.02 s each), not the kit.
    public static class TestJointMechanics
    {
        private const float kStep = 0.02f;

        // The cases count time in steps of kStep, and an earlier test may have left the time
        // manager another fixed step (the frame driver's is a little longer than its frame).
        private static float UseStep()
        {
            float kept = Time.fixedDeltaTime;
            Time.fixedDeltaTime = kStep;
            return kept;
        }

        // Times at which the samples cross zero upwards, interpolated between steps.
        private static List<float> UpwardCrossings(List<float> samples)
        {
            List<float> times = new List<float>();
            for (int i = 1; i < samples.Count; ++i)
                if (samples[i - 1] < 0 && samples[i] >= 0)
                    times.Add(kStep * (i - 1 + samples[i - 1] / (samples[i - 1] - samples[i])));
            return times;
        }

        private static Rigidbody Weight(PhysicsScene scene, Vector3 position, float radius, float mass, bool gravity)
        {
            Rigidbody body = scene.Body(scene.Sphere(position, radius));
            body.mass = mass;
            body.useGravity = gravity;
            body.drag = 0;
            body.angularDrag = 0;
            return body;
        }

        // A bob of radius r on a hinge at the origin, L below it and let go 0.1 rad out, swings
        // with T = 2 pi sqrt(I / (m g L)), I = 0.4 m r^2 + m L^2, within 1%.
        public static void AHingePendulumSwingsWithItsPeriod()
        {
            PhysicsScene scene = new PhysicsScene();
            float keptStep = UseStep();
            try
            {
                const float length = 2, radius = 0.1f, start = 0.1f;
                Rigidbody bob = Weight(scene, new Vector3(length * (float)Math.Sin(start), -length * (float)Math.Cos(start), 0),
                                       radius, 1, true);
                HingeJoint hinge = (HingeJoint)bob.gameObject.AddComponent("HingeJoint");
                hinge.axis = new Vector3(0, 0, 1);
                hinge.anchor = -bob.transform.position;
                List<float> x = new List<float>();
                for (int i = 0; i < 400; ++i)
                {
                    PhysicsProbe.Step(1);
                    x.Add(bob.transform.position.x);
                }
                double expected = 2 * Math.PI * Math.Sqrt((0.4 * radius * radius + length * length) / (9.81 * length));
                List<float> crossings = UpwardCrossings(x);
                Assert.IsTrue(crossings.Count >= 2, "two upward crossings: " + crossings.Count);
                double period = crossings[1] - crossings[0];
                Assert.IsTrue(Math.Abs(period - expected) < 0.01 * expected, "period " + period + ", expected " + expected);
            }
            finally
            {
                scene.Dispose();
                Time.fixedDeltaTime = keptStep;
            }
        }

        // A spring joint of stiffness k on a mass m, stretched past its length, oscillates at
        // sqrt(k / m - (c / 2m)^2), and each peak is exp(-(c / 2m) T) of the one before, within 2%.
        public static void ASpringJointOscillatesAtItsRateAndItsPeaksDecayByItsDamper()
        {
            PhysicsScene scene = new PhysicsScene();
            float keptStep = UseStep();
            try
            {
                const float mass = 2, stiffness = 50;
                foreach (float damper in new float[] { 0, 2 })
                {
                    Rigidbody body = Weight(scene, new Vector3(20 * damper, -2.5f, 0), 0.2f, mass, false);
                    SpringJoint spring = (SpringJoint)body.gameObject.AddComponent("SpringJoint");
                    spring.anchor = Vector3.zero;
                    spring.autoConfigureConnectedAnchor = false;
                    spring.connectedAnchor = new Vector3(20 * damper, 0, 0);
                    spring.minDistance = 2;
                    spring.maxDistance = 2;
                    spring.spring = stiffness;
                    spring.damper = damper;
                    List<float> stretch = new List<float>();
                    for (int i = 0; i < 300; ++i)
                    {
                        PhysicsProbe.Step(1);
                        stretch.Add(-body.transform.position.y - 2);
                    }
                    double decay = damper / (2 * mass);
                    double period = 2 * Math.PI / Math.Sqrt(stiffness / mass - decay * decay);
                    List<float> crossings = UpwardCrossings(stretch);
                    Assert.IsTrue(crossings.Count >= 3, "three upward crossings: " + crossings.Count);
                    Assert.IsTrue(Math.Abs(crossings[2] - crossings[1] - period) < 0.02 * period,
                                  "damper " + damper + ": period " + (crossings[2] - crossings[1]) + ", expected " + period);
                    float first = 0, second = 0;
                    for (int i = 0; i < stretch.Count; ++i)
                    {
                        float t = i * kStep;
                        if (t >= crossings[1] && t < crossings[2])
                            first = Math.Max(first, stretch[i]);
                        if (t >= crossings[2] && (crossings.Count < 4 || t < crossings[3]))
                            second = Math.Max(second, stretch[i]);
                    }
                    double ratio = Math.Exp(-decay * period);
                    Assert.IsTrue(Math.Abs(second / first - ratio) < 0.02 * ratio,
                                  "damper " + damper + ": peaks " + first + " then " + second + ", expected ratio " + ratio);
                }
            }
            finally
            {
                scene.Dispose();
                Time.fixedDeltaTime = keptStep;
            }
        }

        // A fixed joint holding a weightless body against a steady push: 1% under its break force
        // (or torque) it holds for a second, 1% over it breaks at the first step, with one
        // "OnJointBreak" carrying the breaking force.
        public static void AFixedJointBreaksJustOverItsLimitsAndHoldsJustUnder()
        {
            PhysicsScene scene = new PhysicsScene();
            float keptStep = UseStep();
            try
            {
                const float limit = 100;
                int at = 0;
                foreach (bool byTorque in new[] { false, true })
                    foreach (float factor in new[] { 0.99f, 1.01f })
                    {
                        Rigidbody body = Weight(scene, new Vector3(5 * at++, 0, 0), 0.5f, 1, false);
                        FixedJoint joint = (FixedJoint)body.gameObject.AddComponent("FixedJoint");
                        if (byTorque)
                            joint.breakTorque = limit;
                        else
                            joint.breakForce = limit;
                        JointBreakRecorder recorder = (JointBreakRecorder)body.gameObject.AddComponentOfType(typeof(JointBreakRecorder));
                        string what = (byTorque ? "torque" : "force") + " x " + factor;
                        for (int i = 0; i < 50 && joint != null; ++i)
                        {
                            if (byTorque)
                                body.AddTorque(new Vector3(0, 0, factor * limit));
                            else
                                body.AddForce(new Vector3(0, factor * limit, 0));
                            PhysicsProbe.Step(1);
                        }
                        if (factor < 1)
                        {
                            Assert.IsTrue(joint != null, what + ": held");
                            Assert.AreEqual(0, recorder.forces.Count, what + ": no message");
                            continue;
                        }
                        Assert.IsTrue(joint == null, what + ": broken and destroyed");
                        Assert.AreEqual(1, recorder.forces.Count, what + ": one message");
                        Assert.IsTrue(Math.Abs(recorder.forces[0] - factor * limit) < 0.01f * limit,
                                      what + ": carries the breaking force " + recorder.forces[0]);
                    }
            }
            finally
            {
                scene.Dispose();
                Time.fixedDeltaTime = keptStep;
            }
        }
    }
}
