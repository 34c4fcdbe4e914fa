using System;
using VortaEngine;

namespace VortaEngineTests
{
    // Moves its kinematic body ten times, in FixedUpdate or in Update: each move writes the
    // transform to a point 0.1 further and asks MovePosition for one 0.18 further, in the order
    // given. The tween steps write the transform back to where it was, then MovePosition, and a
    // scale or spin tween beside them writes the scale or the rotation after that.
    public class KinematicMover : MonoBehaviour
    {
        public bool inFixedUpdate;
        public bool movePositionLast;
        public bool writeCurrentPosition;
        public bool thenScale;
        public bool thenTurn;
        public int moves;

        void FixedUpdate() { if (inFixedUpdate) Move(); }
        void Update() { if (!inFixedUpdate) Move(); }

        void Move()
        {
            if (moves == 10)
                return;
            moves++;
            Vector3 written = writeCurrentPosition ? transform.position : new Vector3(0, 0, 0.1f * moves);
            Vector3 moved = new Vector3(0, 0, 0.18f * moves);
            if (movePositionLast)
            {
                transform.position = written;
                rigidbody.MovePosition(moved);
            }
            else
            {
                rigidbody.MovePosition(moved);
                transform.position = written;
            }
            if (thenScale)
                transform.localScale = Vector3.one * (1 + 0.01f * moves);
            if (thenTurn)
                transform.rotation = Quaternion.AngleAxis(3 * moves, new Vector3(0, 1, 0));
        }
    }

    public static class TestRigidbodyAndColliders
    {
        private static bool Near(Vector3 a, Vector3 b, float tolerance)
        {
            return (a - b).magnitude <= tolerance;
        }

        public static void ForcesOfEveryOverloadMoveTheBodyAlike()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                // A force of 1 / step on 1 kg gives 1 m/s in one step, as a velocity change of 1 does.
                float f = 1.0f / Time.fixedDeltaTime;
                Action<Rigidbody>[] pushes =
                {
                    b => b.AddForce(new Vector3(f, 0, 0)),
                    b => b.AddForce(new Vector3(f, 0, 0), ForceMode.Force),
                    b => b.AddForce(f, 0, 0),
                    b => b.AddForce(1, 0, 0, ForceMode.VelocityChange),
                    b => b.AddForceWithMode(new Vector3(1, 0, 0), ForceMode.VelocityChange),
                    b => b.AddRelativeForce(new Vector3(f, 0, 0)),
                };
                foreach (Action<Rigidbody> push in pushes)
                {
                    Rigidbody body = scene.Body(scene.Sphere(Vector3.zero, 0.5f));
                    body.mass = 1;
                    push(body);
                    PhysicsProbe.Step(1);
                    Assert.IsTrue(Near(body.velocity, new Vector3(1, 0, 0), 1e-3f), "velocity " + body.velocity);
                    VortaEngine.Object.DestroyImmediate(body.gameObject, false);
                }

                Rigidbody spun = scene.Body(scene.Sphere(Vector3.zero, 0.5f));
                spun.AddTorqueWithMode(new Vector3(0, 2, 0), ForceMode.VelocityChange);
                PhysicsProbe.Step(1);
                Assert.IsTrue(Near(spun.angularVelocity, new Vector3(0, 2, 0), 1e-2f), "angular " + spun.angularVelocity);

                Rigidbody blasted = scene.Body(scene.Sphere(new Vector3(0, 0, 3), 0.5f));
                Rigidbody blasted2 = scene.Body(scene.Sphere(new Vector3(10, 0, 3), 0.5f));
                blasted.AddExplosionForce(100, new Vector3(0, 0, 0), 10);
                blasted2.AddExplosionForce(100, new Vector3(10, 0, 0), 10, 0.0f, ForceMode.Force);
                PhysicsProbe.Step(1);
                Assert.IsTrue(Near(blasted.velocity, blasted2.velocity, 1e-5f), "three arguments equal five");
                Assert.IsTrue(blasted.velocity.z > 0, "pushed away");
            }
            finally
            {
                scene.Dispose();
            }
        }

        public static void PropertiesReachTheNativeBody()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                Rigidbody body = scene.Body(scene.Box(Vector3.zero, Vector3.one));
                body.mass = 3;
                Assert.AreEqual(3.0f, body.mass, "mass");
                body.drag = 0.5f;
                Assert.AreEqual(0.5f, body.drag, "drag");
                body.isKinematic = true;
                Assert.IsTrue(body.isKinematic, "kinematic");
                body.isKinematic = false;
                body.constraints = RigidbodyConstraints.FreezeRotation;
                Assert.AreEqual(RigidbodyConstraints.FreezeRotation, body.constraints, "constraints");
                body.interpolation = RigidbodyInterpolation.Interpolate;
                Assert.AreEqual(RigidbodyInterpolation.Interpolate, body.interpolation, "interpolation");
                body.SetMaxAngularVelocity(11);
                Assert.AreEqual(11.0f, body.maxAngularVelocity, "SetMaxAngularVelocity is the setter");
                body.useConeFriction = true;
                Assert.IsTrue(body.useConeFriction, "cone friction kept");
                body.centerOfMass = new Vector3(0, 0.25f, 0);
                Assert.IsTrue(Near(body.centerOfMass, new Vector3(0, 0.25f, 0), 1e-6f), "centre of mass");
                Assert.IsTrue(Near(body.worldCenterOfMass, new Vector3(0, 0.25f, 0), 1e-5f), "world centre of mass");
                Quaternion turned = Quaternion.AngleAxis(90, new Vector3(0, 1, 0));
                body.inertiaTensorRotation = turned;
                Assert.IsTrue(Quaternion.AngleDegrees(body.inertiaTensorRotation, turned) < 0.01f, "inertia rotation");
                body.position = new Vector3(2, 0, 0);
                Assert.IsTrue(Near(body.position, new Vector3(2, 0, 0), 1e-6f), "position");
                Assert.IsTrue(Near(body.ClosestPointOnBounds(new Vector3(10, 0, 0)), new Vector3(2.5f, 0, 0), 1e-4f), "closest point");

                ConstantForce push = (ConstantForce)body.gameObject.AddComponent("ConstantForce");
                push.force = new Vector3(1, 2, 3);
                push.relativeTorque = new Vector3(0, 1, 0);
                Assert.IsTrue(push.force == new Vector3(1, 2, 3), "force");
                Assert.IsTrue(push.relativeTorque == new Vector3(0, 1, 0), "relative torque");
                Assert.IsTrue(push.torque == Vector3.zero, "torque untouched");
                Assert.IsTrue(body.gameObject.constantForce == push, "the shortcut is typed");
                Assert.IsTrue(body.gameObject.rigidbody == body, "rigidbody shortcut");
                Assert.IsTrue(push.rigidbody == body, "from a component");
                Assert.IsTrue(push.collider is BoxCollider, "collider shortcut");
            }
            finally
            {
                scene.Dispose();
            }
        }

        public static void SweepsGoAMillionUnitsAndDegenerateDirectionsComeFirst()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                Rigidbody body = scene.Body(scene.Box(Vector3.zero, Vector3.one));
                SphereCollider near = scene.Sphere(new Vector3(0, 0, 999000), 2);
                scene.Sphere(new Vector3(0, 10, 1001000), 2);
                RaycastHit hit;
                Assert.IsTrue(body.SweepTest(new Vector3(0, 0, 1), out hit), "999,000 away");
                Assert.IsTrue(hit.collider == near, "the near sphere");
                Assert.AreEqual(1, body.SweepTestAll(new Vector3(0, 0, 1)).Length, "one hit");
                Assert.AreEqual(0, body.SweepTestAll(Vector3.zero).Length, "zero direction, empty array");
                body.transform.position = new Vector3(0, 10, 0);
                PhysicsProbe.Step(1);
                Assert.IsFalse(body.SweepTest(new Vector3(0, 0, 1), out hit), "1,001,000 away");

                VortaEngine.Object.DestroyImmediate(body, false);
                Assert.IsFalse(body.SweepTest(Vector3.zero, out hit), "zero direction on a dead body");
                NullReferenceException e = Assert.Throws<NullReferenceException>(() => body.SweepTest(new Vector3(1, 0, 0), out hit), "live direction on a dead body");
                Assert.AreEqual("", e.Message, "empty message");
                Assert.Throws<NullReferenceException>(() => { float m = body.mass; }, "a property of a dead body");
                Rigidbody none = null;
                Assert.Throws<NullReferenceException>(() => { float m = none.mass; }, "a null reference");
            }
            finally
            {
                scene.Dispose();
            }
        }

        public static void ReceiversConvertByInstanceIDAndRefuseOtherClasses()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                BoxCollider box = scene.Box(Vector3.zero, new Vector3(1, 2, 3));
                Rigidbody body = scene.Body(box);
                PhysicsProbe.ClearCachedPointer(body);
                body.mass = 7;
                Assert.AreEqual(7.0f, body.mass, "found by its instance ID");
                PhysicsProbe.ClearCachedPointer(box);
                Assert.IsTrue(box.bounds.size == new Vector3(1, 2, 3), "a Collider member on a derived class");

                Rigidbody impostor = scene.Body(scene.Sphere(new Vector3(5, 0, 0), 1));
                PhysicsProbe.ClearCachedPointer(impostor);
                PhysicsProbe.SetInstanceID(impostor, box.instanceIdentifier);
                Assert.Throws<NullReferenceException>(() => { float m = impostor.mass; }, "an unrelated class");
            }
            finally
            {
                scene.Dispose();
            }
        }

        public static void CollidersOwnTheirMembers()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                BoxCollider box = scene.Box(new Vector3(0, 0, 5), new Vector3(2, 2, 2));
                box.extents = new Vector3(1, 2, 3);
                Assert.IsTrue(box.size == new Vector3(2, 4, 6), "extents set the size");
                Assert.IsTrue(box.extents == new Vector3(1, 2, 3), "and read back");
                box.center = new Vector3(0, 1, 0);
                Assert.IsTrue(box.center == new Vector3(0, 1, 0), "centre");
                Bounds bounds = box.bounds;
                Assert.IsTrue(Near(bounds.center, new Vector3(0, 1, 5), 1e-4f), "world bounds centre " + bounds.center);
                Assert.IsTrue(Near(bounds.extents, new Vector3(1, 2, 3), 1e-3f), "world bounds extents " + bounds.extents);
                Assert.IsTrue(Near(box.ClosestPointOnBounds(new Vector3(0, 10, 5)), new Vector3(0, 3, 5), 1e-3f), "closest point");

                SphereCollider other = scene.Sphere(new Vector3(0, 0, 20), 1);
                RaycastHit hit;
                Ray ray = new Ray(new Vector3(0, 0, -100), new Vector3(0, 0, 1));
                Assert.IsTrue(other.Raycast(ray, out hit, float.PositiveInfinity), "only this collider");
                Assert.IsTrue(hit.collider == other, "the collider itself");
                Assert.IsTrue(Math.Abs(hit.distance - 119) < 1e-3f, "behind the box");
                Assert.IsFalse(other.Raycast(ray, out hit, 50), "too short");
                Assert.IsNull(hit.collider, "no collider on a miss");

                CapsuleCollider capsule = (CapsuleCollider)scene.Make("Capsule", Vector3.zero).AddComponent("CapsuleCollider");
                capsule.height = 3;
                capsule.radius = 0.25f;
                capsule.direction = 2;
                Assert.AreEqual(3.0f, capsule.height, "height");
                Assert.AreEqual(0.25f, capsule.radius, "radius");
                Assert.AreEqual(2, capsule.direction, "direction");
                Assert.IsNull(capsule.attachedRigidbody, "static");
                Rigidbody body = scene.Body(capsule);
                Assert.IsTrue(capsule.attachedRigidbody == body, "its body");
                capsule.enabled = false;
                Assert.IsFalse(capsule.enabled, "disabled");
                capsule.isTrigger = true;
                Assert.IsTrue(capsule.isTrigger, "trigger");

                BoxCollider none = null;
                Assert.Throws<NullReferenceException>(() => { Vector3 s = none.size; }, "a null collider");
            }
            finally
            {
                scene.Dispose();
            }
        }

        public static void MaterialsAreSharedOrOwned()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                BoxCollider box = scene.Box(Vector3.zero, Vector3.one);
                Assert.IsNull(box.sharedMaterial, "none at first");
                PhysicMaterial own = box.material;
                Assert.AreEqual("Default (Instance)", own.name, "made on first access");
                Assert.IsTrue(box.material == own, "once");
                Assert.IsTrue(box.sharedMaterial == own, "and assigned");

                PhysicMaterial ice = new PhysicMaterial("Ice");
                ice.dynamicFriction = 0.05f;
                PhysicMaterial unnamed = new PhysicMaterial();
                Assert.AreEqual("", unnamed.name, "no name");
                Assert.AreEqual("Ice", ice.name, "named");
                SphereCollider sphere = scene.Sphere(new Vector3(5, 0, 0), 1);
                sphere.sharedMaterial = ice;
                Assert.IsTrue(sphere.sharedMaterial == ice, "shared");
                PhysicMaterial copy = sphere.material;
                Assert.AreEqual("Ice (Instance)", copy.name, "an instance of the shared one");
                Assert.AreEqual(0.05f, copy.dynamicFriction, "with its values");
                Assert.IsTrue(sphere.sharedMaterial == copy, "now used");
                Assert.IsTrue(ice.dynamicFriction == 0.05f, "the shared one unchanged");

                ice.frictionCombine = PhysicMaterialCombine.Multiply;
                Assert.AreEqual(PhysicMaterialCombine.Multiply, ice.frictionCombine, "multiply");
                ice.bounceCombine = (PhysicMaterialCombine)7;
                Assert.AreEqual(PhysicMaterialCombine.Average, ice.bounceCombine, "7 reads average");
                ice.bouncyness = 0.5f;
                Assert.AreEqual(0.5f, ice.bounciness, "the older name");
                ice.frictionDirection = new Vector3(0, 0, 1);
                Assert.IsTrue(ice.frictionDirection2 == new Vector3(0, 0, 1), "friction direction alias");
                VortaEngine.Object.DestroyImmediate(ice, false);
                VortaEngine.Object.DestroyImmediate(unnamed, false);
            }
            finally
            {
                scene.Dispose();
            }
        }
    
        // Whichever of a transform write and MovePosition comes last says where a kinematic body
        // ends, in the fixed update as outside it.
        public static void AKinematicBodyEndsWhereTheLastOfATransformWriteAndMovePositionSays()
        {
            // What comes after the two position calls: nothing, a scale write or a rotation write.
            string[] afters = { "", "scale", "turn" };
            foreach (bool inFixedUpdate in new[] { true, false })
                foreach (bool movePositionLast in new[] { true, false })
                    foreach (bool writeCurrentPosition in new[] { true, false })
                    foreach (string after in afters)
                    {
                        if (writeCurrentPosition && !movePositionLast)
                            continue;
                        string name = (inFixedUpdate ? "in FixedUpdate, " : "in Update, ") +
                                      (movePositionLast ? "MovePosition last" : "transform last") +
                                      (writeCurrentPosition ? ", the transform written where it is" : "") +
                                      (after != "" ? ", then a " + after + " write" : "");
                        KinematicMover mover = BehaviourProbe.Add<KinematicMover>();
                        try
                        {
                            mover.gameObject.AddComponent("BoxCollider");
                            Rigidbody body = (Rigidbody)mover.gameObject.AddComponent("Rigidbody");
                            body.useGravity = false;
                            body.isKinematic = true;
                            mover.inFixedUpdate = inFixedUpdate;
                            mover.movePositionLast = movePositionLast;
                            mover.writeCurrentPosition = writeCurrentPosition;
                            mover.thenScale = after == "scale";
                            mover.thenTurn = after == "turn";
                            // One fixed step a frame; two frames more let a move made in the last
                            // Update reach the body.
                            BehaviourProbe.RunFrames(12);
                            Assert.AreEqual(10, mover.moves, name + ": moves");
                            float expected = movePositionLast ? 1.8f : 1.0f;
                            Assert.IsTrue(Math.Abs(body.position.z - expected) < 1e-4f, name + ": body at " + body.position.z);
                            Assert.IsTrue(Math.Abs(mover.transform.position.z - expected) < 1e-4f,
                                          name + ": transform at " + mover.transform.position.z);
                            if (after == "turn")
                                Assert.IsTrue(Math.Abs(body.rotation.eulerAngles.y - 30) < 1e-2f,
                                              name + ": turned as written, " + body.rotation.eulerAngles.y);
                        }
                        finally
                        {
                            BehaviourProbe.DestroyGameObject(mover);
                        }
                    }
        }
    }
}
