using System;
using System.Reflection;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestJoints
    {
        private static T Joined<T>(PhysicsScene scene, Vector3 position) where T : Joint
        {
            Rigidbody body = scene.Body(scene.Sphere(position, 0.5f));
            return (T)body.gameObject.AddComponent(typeof(T).Name);
        }

        public static void JointMembersReachTheNativeJoint()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                Joint[] joints =
                {
                    Joined<HingeJoint>(scene, new Vector3(0, 0, 0)),
                    Joined<SpringJoint>(scene, new Vector3(5, 0, 0)),
                    Joined<FixedJoint>(scene, new Vector3(10, 0, 0)),
                };
                Rigidbody frame = scene.Body(scene.Box(new Vector3(0, 10, 0), Vector3.one));
                foreach (Joint joint in joints)
                {
                    string kind = joint.GetType().Name;
                    Assert.IsNull(joint.connectedBody, kind + " starts on the world");
                    joint.connectedBody = frame;
                    Assert.AreEqual(frame, joint.connectedBody, kind + " connected body");
                    joint.connectedBody = null;
                    Assert.IsNull(joint.connectedBody, kind + " back on the world");
                    joint.axis = new Vector3(0, 0, 1);
                    Assert.AreEqual(new Vector3(0, 0, 1), joint.axis, kind + " axis");
                    joint.anchor = new Vector3(0, 1, 0);
                    Assert.AreEqual(new Vector3(0, 1, 0), joint.anchor, kind + " anchor");
                    Assert.IsTrue(joint.autoConfigureConnectedAnchor, kind + " automatic by default");
                    joint.autoConfigureConnectedAnchor = false;
                    Assert.IsFalse(joint.autoConfigureConnectedAnchor, kind + " automatic off");
                    joint.connectedAnchor = new Vector3(1, 2, 3);
                    Assert.AreEqual(new Vector3(1, 2, 3), joint.connectedAnchor, kind + " connected anchor");
                    Assert.AreEqual(float.PositiveInfinity, joint.breakForce, kind + " unbreakable by default");
                    joint.breakForce = 50;
                    joint.breakTorque = 60;
                    Assert.AreEqual(50.0f, joint.breakForce, kind + " break force");
                    Assert.AreEqual(60.0f, joint.breakTorque, kind + " break torque");
                }

                SpringJoint spring = (SpringJoint)joints[1];
                Assert.AreEqual(2.0f, spring.spring, "spring default");
                Assert.AreEqual(0.2f, spring.damper, "damper default");
                Assert.AreEqual(0.5f, spring.maxDistance, "maximum distance default");
                spring.spring = 7;
                spring.damper = 0.5f;
                spring.minDistance = 3;
                spring.maxDistance = 1;
                Assert.AreEqual(7.0f, spring.spring, "spring");
                Assert.AreEqual(0.5f, spring.damper, "damper");
                Assert.AreEqual(3.0f, spring.minDistance, "minimum distance kept as given");
                Assert.AreEqual(1.0f, spring.maxDistance, "maximum distance kept as given");
            }
            finally
            {
                scene.Dispose();
            }
        }

        public static void HingeValuesTravelAsCopiesInTheirRecords()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                JointMotor zeroMotor = new JointMotor();
                Assert.IsTrue(zeroMotor.targetVelocity == 0 && zeroMotor.force == 0 && !zeroMotor.freeSpin, "zero motor");
                JointLimits zeroLimits = new JointLimits();
                Assert.IsTrue(zeroLimits.min == 0 && zeroLimits.max == 0 && zeroLimits.minBounce == 0 && zeroLimits.maxBounce == 0, "zero limits");

                HingeJoint hinge = Joined<HingeJoint>(scene, Vector3.zero);
                JointMotor motor = new JointMotor();
                motor.freeSpin = true;
                motor.targetVelocity = 90;
                motor.force = 4;
                hinge.motor = motor;
                Assert.AreEqual(1, PhysicsProbe.HingeMotorFreeSpinWord(hinge), "the native word reads 1");
                JointMotor copy = hinge.motor;
                Assert.IsTrue(copy.freeSpin && copy.targetVelocity == 90 && copy.force == 4, "motor read back");
                copy.force = 99;
                Assert.AreEqual(4.0f, hinge.motor.force, "a changed copy leaves the joint alone");
                motor.freeSpin = false;
                hinge.motor = motor;
                Assert.AreEqual(0, PhysicsProbe.HingeMotorFreeSpinWord(hinge), "the native word reads 0");

                JointSpring spring = new JointSpring();
                spring.spring = 3;
                spring.targetPosition = 45;
                hinge.spring = spring;
                Assert.AreEqual(45.0f, hinge.spring.targetPosition, "spring target in degrees");

                // The hardness values have no property: they go from a joint's record back to it.
                FieldInfo minHardness = typeof(JointLimits).GetField("minHardness", BindingFlags.NonPublic | BindingFlags.Instance);
                FieldInfo maxHardness = typeof(JointLimits).GetField("maxHardness", BindingFlags.NonPublic | BindingFlags.Instance);
                object boxed = new JointLimits();
                minHardness.SetValue(boxed, 0.25f);
                maxHardness.SetValue(boxed, 0.75f);
                hinge.limits = (JointLimits)boxed;
                JointLimits limits = hinge.limits;
                limits.min = -30;
                limits.max = 30;
                hinge.limits = limits;
                object readBack = hinge.limits;
                Assert.AreEqual(-30.0f, ((JointLimits)readBack).min, "limit min");
                Assert.AreEqual(0.25f, minHardness.GetValue(readBack), "minimum hardness kept");
                Assert.AreEqual(0.75f, maxHardness.GetValue(readBack), "maximum hardness kept");

                hinge.useMotor = true;
                hinge.useLimits = true;
                hinge.useSpring = true;
                Assert.IsTrue(hinge.useMotor && hinge.useLimits && hinge.useSpring, "switches on");
                hinge.useLimits = false;
                Assert.IsFalse(hinge.useLimits, "limits off");
                Assert.AreEqual(0.0f, hinge.angle, "at rest where it was built");
                Assert.AreEqual(0.0f, hinge.velocity, "not turning");
            }
            finally
            {
                scene.Dispose();
            }
        }

        public static void NullAndDestroyedJointsRaiseBeforeNativeWork()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                HingeJoint none = null;
                Action[] calls =
                {
                    () => { JointMotor m = none.motor; },
                    () => { none.limits = new JointLimits(); },
                    () => { Vector3 a = none.axis; },
                    () => { float v = none.angle; },
                    () => { none.connectedBody = null; },
                };
                foreach (Action call in calls)
                    Assert.Throws<NullReferenceException>(call, "a null hinge");
                SpringJoint spring = Joined<SpringJoint>(scene, Vector3.zero);
                VortaEngine.Object.DestroyImmediate(spring, false);
                Assert.IsTrue(spring == null, "a destroyed joint compares equal to null");
                NullReferenceException e = Assert.Throws<NullReferenceException>(() => { float s = spring.spring; }, "a destroyed spring joint");
                Assert.AreEqual("", e.Message, "the binding's empty message");
                Assert.Throws<NullReferenceException>(() => { float f = spring.breakForce; }, "a destroyed joint's base member");
            }
            finally
            {
                scene.Dispose();
            }
        }

        public static void AJointBrokenByGravityIsGoneAfterItsMessage()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                FixedJoint joint = Joined<FixedJoint>(scene, Vector3.zero);
                joint.rigidbody.useGravity = true;
                joint.breakForce = 0.01f;
                for (int i = 0; i < 10 && joint != null; ++i)
                    PhysicsProbe.Step(1);
                Assert.IsTrue(joint == null, "the broken joint is destroyed");
            }
            finally
            {
                scene.Dispose();
            }
        }
    }
}
