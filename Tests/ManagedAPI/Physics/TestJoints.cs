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
        public static void SixAxisJointValuesTravelWholeAndNullJointsRaise()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                SoftJointLimit zeroLimit = new SoftJointLimit();
                JointDrive zeroDrive = new JointDrive();
                Assert.IsTrue(zeroLimit.limit == 0 && zeroLimit.bounciness == 0 && zeroLimit.spring == 0 && zeroLimit.damper == 0, "zero limit");
                Assert.AreEqual(JointDriveMode.None, zeroDrive.mode, "zero drive mode");
                Assert.AreEqual(JointDriveMode.PositionAndVelocity, JointDriveMode.Position | JointDriveMode.Velocity, "drive mode bits");
                SoftJointLimit alias = new SoftJointLimit();
                alias.restitution = 0.3f;
                Assert.AreEqual(0.3f, alias.bounciness, "restitution is the bounciness");
                alias.bounciness = 0.6f;
                Assert.AreEqual(0.6f, alias.restitution, "and back");

                CharacterJoint character = Joined<CharacterJoint>(scene, Vector3.zero);
                Assert.AreEqual(-20.0f, character.lowTwistLimit.limit, "low twist default");
                Assert.AreEqual(new Vector3(0, 1, 0), character.swingAxis, "swing axis default");
                SoftJointLimit swing = character.swing1Limit;
                swing.limit = 25;
                swing.damper = 2;
                character.swing1Limit = swing;
                Assert.IsTrue(character.swing1Limit.limit == 25 && character.swing1Limit.damper == 2, "swing limit whole");
                JointDrive rotation = character.rotationDrive;
                rotation.mode = JointDriveMode.Velocity;
                character.rotationDrive = rotation;
                Assert.AreEqual(JointDriveMode.Velocity, character.rotationDrive.mode, "the rotation drive's mode is kept");
                character.targetAngularVelocity = new Vector3(0, 1, 0);
                Assert.AreEqual(new Vector3(0, 1, 0), character.targetAngularVelocity, "target angular velocity");
                Quaternion turned = Quaternion.AngleAxis(30, new Vector3(0, 1, 0));
                character.targetRotation = turned;
                Assert.IsTrue(Quaternion.Dot(turned, character.targetRotation) > 0.9999f, "target rotation");

                ConfigurableJoint configurable = Joined<ConfigurableJoint>(scene, new Vector3(5, 0, 0));
                Assert.AreEqual(ConfigurableJointMotion.Free, configurable.xMotion, "free by default");
                configurable.xMotion = ConfigurableJointMotion.Locked;
                configurable.angularZMotion = ConfigurableJointMotion.Limited;
                Assert.AreEqual(ConfigurableJointMotion.Locked, configurable.xMotion, "x motion");
                Assert.AreEqual(ConfigurableJointMotion.Limited, configurable.angularZMotion, "angular z motion");
                configurable.rotationDriveMode = RotationDriveMode.SlerpDrive;
                Assert.AreEqual(RotationDriveMode.SlerpDrive, configurable.rotationDriveMode, "rotation drive mode");
                configurable.projectionMode = JointProjectionMode.PositionOnly;
                configurable.projectionDistance = 0.5f;
                configurable.projectionAngle = 10;
                Assert.IsTrue(configurable.projectionMode == JointProjectionMode.PositionOnly && configurable.projectionDistance == 0.5f && configurable.projectionAngle == 10, "projection");
                configurable.configuredInWorldSpace = true;
                configurable.swapBodies = true;
                Assert.IsTrue(configurable.configuredInWorldSpace && configurable.swapBodies, "world space and swapped");
                JointDrive drive = configurable.xDrive;
                drive.positionSpring = 40;
                Assert.AreEqual(0.0f, configurable.xDrive.positionSpring, "a changed copy leaves the joint alone");
                configurable.xDrive = drive;
                Assert.AreEqual(40.0f, configurable.xDrive.positionSpring, "the drive assigned");
                configurable.secondaryAxis = new Vector3(0, 0, 1);
                configurable.targetPosition = new Vector3(1, 2, 3);
                configurable.targetVelocity = new Vector3(4, 5, 6);
                Assert.AreEqual(new Vector3(0, 0, 1), configurable.secondaryAxis, "secondary axis");
                Assert.AreEqual(new Vector3(1, 2, 3), configurable.targetPosition, "target position");
                Assert.AreEqual(new Vector3(4, 5, 6), configurable.targetVelocity, "target velocity");

                ConfigurableJoint none = null;
                Action[] calls =
                {
                    () => { ConfigurableJointMotion m = none.xMotion; },
                    () => { SoftJointLimit l = none.linearLimit; },
                    () => { none.slerpDrive = new JointDrive(); },
                    () => { bool s = none.swapBodies; },
                };
                foreach (Action call in calls)
                    Assert.Throws<NullReferenceException>(call, "a null configurable joint");
            }
            finally
            {
                scene.Dispose();
            }
        }
    }
}
