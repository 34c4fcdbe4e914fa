using System;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestWheelAndRaycastColliders
    {
        public static void AWheelsGroundHitNamesTheManagedGroundCollider()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                BoxCollider ground = scene.Box(new Vector3(0, -0.5f, 0), new Vector3(50, 1, 50));
                BoxCollider chassis = scene.Box(new Vector3(0, 0.7f, 0), new Vector3(1, 0.5f, 2));
                Rigidbody body = scene.Body(chassis);
                body.useGravity = true;
                body.mass = 100;
                WheelCollider[] wheels = new WheelCollider[4];
                for (int i = 0; i < 4; ++i)
                {
                    GameObject hub = new GameObject("Hub");
                    hub.transform.parent = chassis.transform;
                    hub.transform.localPosition = new Vector3(i % 2 == 0 ? -0.6f : 0.6f, 0, i < 2 ? 0.8f : -0.8f);
                    wheels[i] = (WheelCollider)hub.AddComponent("WheelCollider");
                    wheels[i].radius = 0.3f;
                    wheels[i].suspensionDistance = 0.4f;
                    JointSpring spring = new JointSpring();
                    spring.spring = 20000;
                    spring.damper = 2000;
                    wheels[i].suspensionSpring = spring;
                    wheels[i].mass = 10;
                }
                WheelHit hit;
                Assert.IsFalse(wheels[0].GetGroundHit(out hit), "no contact before a step");
                Assert.IsNull(hit.collider, "and no collider");
                PhysicsProbe.Step(100);
                Assert.IsTrue(wheels[0].isGrounded, "grounded");
                Assert.IsTrue(wheels[0].GetGroundHit(out hit), "a ground hit");
                Assert.IsTrue(hit.collider == ground, "the managed ground collider");
                Assert.IsTrue(hit.normal.y > 0.999f && Math.Abs(hit.point.y) < 1e-3f, "on the ground, facing up");
                Assert.IsTrue(hit.force > 0, "the suspension pushes");
                wheels[0].steerAngle = 30;
                Assert.IsTrue(Math.Abs(wheels[0].steerAngle - 30) < 1e-4f, "steer angle in degrees");
                WheelFrictionCurve curve = wheels[0].forwardFriction;
                Assert.AreEqual(20000.0f, curve.extremumValue, "the reset curve");

                WheelCollider none = null;
                Assert.Throws<NullReferenceException>(() => none.GetGroundHit(out hit), "a null wheel");
            }
            finally
            {
                scene.Dispose();
            }
        }

        public static void ARaycastColliderKeepsItsCentreAndLength()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                GameObject probe = scene.Make("Probe", new Vector3(0, 3, 0));
                RaycastCollider ray = (RaycastCollider)probe.AddComponent("RaycastCollider");
                Assert.AreEqual(1.0f, ray.length, "length without bounds");
                ray.length = 2;
                ray.center = new Vector3(0, 0.5f, 0);
                Assert.AreEqual(2.0f, ray.length, "length");
                Assert.AreEqual(new Vector3(0, 0.5f, 0), ray.center, "centre");
            }
            finally
            {
                scene.Dispose();
            }
        }
    }
}
