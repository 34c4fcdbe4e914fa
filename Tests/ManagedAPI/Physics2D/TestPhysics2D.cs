using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    // Remembers the 2-D collision messages it receives.
    public class Collision2DRecorder : MonoBehaviour
    {
        public List<Collision2D> entered = new List<Collision2D>();
        public List<Collision2D> stayed = new List<Collision2D>();
        public List<Collider2D> triggered = new List<Collider2D>();

        public void OnCollisionEnter2D(Collision2D collision)
        {
            entered.Add(collision);
        }

        public void OnCollisionStay2D(Collision2D collision)
        {
            stayed.Add(collision);
        }

        public void OnTriggerEnter2D(Collider2D other)
        {
            triggered.Add(other);
        }
    }

    // Game objects for the 2-D physics tests on fresh default settings; Dispose destroys them.
    public sealed class Physics2DScene : IDisposable
    {
        private readonly List<GameObject> m_Made = new List<GameObject>();

        public Physics2DScene()
        {
            Physics2DProbe.Start();
        }

        public GameObject Make(string name, Vector3 position)
        {
            GameObject gameObject = new GameObject(name);
            gameObject.transform.position = position;
            m_Made.Add(gameObject);
            return gameObject;
        }

        public BoxCollider2D Box(string name, Vector3 position)
        {
            return (BoxCollider2D)Make(name, position).AddComponent("BoxCollider2D");
        }

        public void Dispose()
        {
            foreach (GameObject gameObject in m_Made)
                if (gameObject != null)
                    VortaEngine.Object.DestroyImmediate(gameObject, false);
        }
    }

    public static class TestPhysics2D
    {
        private static bool Near(float a, float b, float tolerance)
        {
            return Math.Abs(a - b) <= tolerance;
        }

        private static string Joined(List<string> lines)
        {
            return string.Join(" | ", lines.ToArray());
        }

        public static void SettingsGoThroughToTheWorld()
        {
            using (new Physics2DScene())
            {
                Assert.IsTrue(Physics2D.gravity == new Vector2(0, -9.81f), "default gravity " + Physics2D.gravity);
                Physics2D.gravity = new Vector2(1, -2);
                Assert.IsTrue(Physics2D.gravity == new Vector2(1, -2), "gravity set");
                Physics2D.velocityIterations = 0;
                Assert.AreEqual(1, Physics2D.velocityIterations, "iterations below one");
                Physics2D.positionIterations = 6;
                Assert.AreEqual(6, Physics2D.positionIterations, "position iterations");
                Physics2D.raycastsHitTriggers = false;
                Assert.IsFalse(Physics2D.raycastsHitTriggers, "triggers flag");

                Physics2D.IgnoreLayerCollision(3, 5);
                Assert.IsTrue(Physics2D.GetIgnoreLayerCollision(5, 3), "the short form ignores, both ways");
                Physics2D.IgnoreLayerCollision(3, 5, false);
                Assert.IsFalse(Physics2D.GetIgnoreLayerCollision(3, 5), "collide again");
                bool answer = true;
                List<string> logged = LogCapture.During(() => answer = Physics2D.GetIgnoreLayerCollision(32, 0));
                Assert.IsFalse(answer, "a layer out of range");
                Assert.Contains("layer numbers must be between 0 and 32", Joined(logged), "its message");
            }
        }

        public static void RaycastsReportManagedCollidersInOrder()
        {
            using (Physics2DScene scene = new Physics2DScene())
            {
                scene.Box("Near", new Vector3(3.5f, 0, 0));
                scene.Box("Middle", new Vector3(6.5f, 0, 0));
                scene.Box("Far", new Vector3(9.5f, 0, 0));
                scene.Box("Ignored", new Vector3(1.5f, 0, 0)).gameObject.layer = 2;
                RaycastHit2D hit = Physics2D.Raycast(new Vector2(0, 0), new Vector2(1, 0));
                Assert.IsTrue(hit, "a hit converts to true");
                Assert.AreEqual("Near", hit.collider.gameObject.name, "nearest first, layer 2 left out");
                Assert.IsTrue(Near(hit.fraction, 3, 1e-3f), "unbounded: fraction is the distance " + hit.fraction);
                Assert.IsTrue(hit.normal == new Vector2(-1, 0), "normal " + hit.normal);
                Assert.IsTrue(Near(hit.point.x, 3, 1e-4f), "point " + hit.point);
                Assert.IsNull(hit.rigidbody, "no body");
                Assert.AreEqual(hit.collider.transform, hit.transform, "transform of the collider");

                RaycastHit2D[] all = Physics2D.RaycastAll(new Vector2(0, 0), new Vector2(1, 0), 10);
                Assert.AreEqual(3, all.Length, "all hits");
                Assert.IsTrue(Near(all[2].fraction, 0.9f, 1e-4f), "bounded: fraction of the distance " + all[2].fraction);

                RaycastHit2D[] two = new RaycastHit2D[2];
                Assert.AreEqual(2, Physics2D.RaycastNonAlloc(new Vector2(0, 0), new Vector2(1, 0), two), "buffer of two");
                Assert.AreEqual("Middle", two[1].collider.gameObject.name, "second in order");
                Assert.AreEqual(0, Physics2D.RaycastNonAlloc(new Vector2(0, 0), new Vector2(1, 0), new RaycastHit2D[0]), "empty buffer");
                Assert.AreEqual(0, Physics2D.LinecastNonAlloc(new Vector2(0, 0), new Vector2(10, 0), null), "null buffer");
                RaycastHit2D[] four = new RaycastHit2D[4];
                four[3] = all[0];
                Assert.AreEqual(3, Physics2D.LinecastNonAlloc(new Vector2(0, 0), new Vector2(10, 0), four), "three of four");
                Assert.AreEqual(all[0].collider, four[3].collider, "a record past the count keeps its contents");
                Assert.AreEqual("Ignored", Physics2D.LinecastAll(new Vector2(0, 0), new Vector2(10, 0), -1)[0].collider.gameObject.name, "every layer with mask -1");
                Assert.AreEqual(0, Physics2D.LinecastAll(new Vector2(0, 0), new Vector2(10, 0), 1 << 4).Length, "mask");
                Assert.AreEqual(3, Physics2D.LinecastAll(new Vector2(0, 0), new Vector2(10, 0), -5, -1, 1).Length, "depth range");
                Assert.AreEqual(0, Physics2D.LinecastAll(new Vector2(0, 0), new Vector2(10, 0), -5, 0.5f).Length, "depths beyond");

                RaycastHit2D miss = Physics2D.Linecast(new Vector2(0, 5), new Vector2(10, 5));
                Assert.IsFalse(miss, "a miss converts to false");
                Assert.IsTrue(miss.point == Vector2.zero && miss.normal == Vector2.zero && miss.fraction == 0, "an all-zero record");
                RaycastHit2D[] none = Physics2D.RaycastAll(new Vector2(0, 5), new Vector2(1, 0));
                Assert.IsNotNull(none, "never null");
                Assert.AreEqual(0, none.Length, "empty");

                // Hits without a collider sort last; the rest by fraction.
                RaycastHit2D[] sorted = { miss, all[2], all[0], miss, all[1] };
                Array.Sort(sorted, (a, b) => a.CompareTo(b));
                Assert.AreEqual("Near", sorted[0].collider.gameObject.name, "sorted first");
                Assert.AreEqual("Far", sorted[2].collider.gameObject.name, "sorted third");
                Assert.IsFalse(sorted[3] || sorted[4], "records without a collider last");

                // A hit whose collider was destroyed counts as without one.
                VortaEngine.Object.DestroyImmediate(hit.collider.gameObject, false);
                Assert.IsFalse(hit, "destroyed collider");
                Assert.IsNull(hit.rigidbody, "destroyed: no body");
                Assert.IsNull(hit.transform, "destroyed: no transform");
            }
        }

        public static void OverlapsAnswerNullOrEmptyWhereNothingIs()
        {
            using (Physics2DScene scene = new Physics2DScene())
            {
                BoxCollider2D back = scene.Box("Back", new Vector3(0, 0, 4));
                scene.Box("Front", new Vector3(0.2f, 0, -1));
                Assert.IsNull(Physics2D.OverlapPoint(new Vector2(20, 0)), "nothing there");
                Assert.AreEqual("Front", Physics2D.OverlapPoint(new Vector2(0.1f, 0)).gameObject.name, "lowest depth first");
                Collider2D[] empty = Physics2D.OverlapCircleAll(new Vector2(20, 0), 1);
                Assert.IsNotNull(empty, "an array, not null");
                Assert.AreEqual(0, empty.Length, "empty circle");
                Collider2D[] found = Physics2D.OverlapAreaAll(new Vector2(-1, -1), new Vector2(1, 1));
                Assert.AreEqual(2, found.Length, "area");
                Assert.AreEqual(back, found[1], "deeper second");
                Assert.AreEqual(back, Physics2D.OverlapArea(new Vector2(-1, -1), new Vector2(1, 1), -5, 0), "from depth 0 on");
                Collider2D[] one = new Collider2D[1];
                Assert.AreEqual(1, Physics2D.OverlapCircleNonAlloc(new Vector2(0, 0), 0.5f, one), "buffer of one");
                Assert.AreEqual("Front", one[0].gameObject.name, "its collider");
                Assert.AreEqual(0, Physics2D.OverlapPointNonAlloc(new Vector2(0, 0), null), "null buffer");
                Assert.IsTrue(back.OverlapPoint(new Vector2(0.4f, 0.4f)), "the collider's own test");
                Assert.IsFalse(back.OverlapPoint(new Vector2(0.6f, 0)), "outside");
            }
        }

        public static void RayIntersectionNonAllocPicksWhatTheRayPassesThrough()
        {
            using (Physics2DScene scene = new Physics2DScene())
            {
                scene.Box("Button", new Vector3(2, 1, 5));
                scene.Box("Panel", new Vector3(2, 1, 8)).size = new Vector2(4, 4);
                RaycastHit2D[] results = new RaycastHit2D[4];
                Ray ray = new Ray(new Vector3(2.1f, 1, -10), new Vector3(0, 0, 1));
                Assert.AreEqual(2, Physics2D.GetRayIntersectionNonAlloc(ray, results), "both depths");
                Assert.AreEqual("Button", results[0].collider.gameObject.name, "nearest depth first");
                Assert.IsTrue(Near(results[0].point.x, 2.1f, 1e-5f), "point on the plane " + results[0].point);
                Assert.IsTrue(Near(results[0].fraction, 15, 1e-3f), "distance along the ray " + results[0].fraction);
                Assert.AreEqual(1, Physics2D.GetRayIntersectionNonAlloc(ray, results, 16), "the distance ends before the panel");
                Ray beside = new Ray(new Vector3(3.5f, 1, -10), new Vector3(0, 0, 1));
                Assert.AreEqual("Panel", Physics2D.GetRayIntersection(beside).collider.gameObject.name, "beside the button");
                Assert.AreEqual(1, Physics2D.GetRayIntersectionAll(beside).Length, "one along that ray");
            }
        }

        public static void BodiesAnswerFromTheirFieldsWithoutASimulation()
        {
            using (Physics2DScene scene = new Physics2DScene())
            {
                GameObject hidden = scene.Make("Hidden", Vector3.zero);
                hidden.SetActive(false);
                Rigidbody2D idle = (Rigidbody2D)hidden.AddComponent("Rigidbody2D");
                Assert.IsTrue(idle.velocity == Vector2.zero, "no velocity");
                Assert.IsTrue(idle.IsAwake(), "awake without a body");
                Assert.IsFalse(idle.IsSleeping(), "not sleeping");

                GameObject mover = scene.Make("Mover", Vector3.zero);
                Rigidbody2D body = (Rigidbody2D)mover.AddComponent("Rigidbody2D");
                Assert.AreEqual(body, mover.rigidbody2D, "typed shortcut of the game object");
                Assert.AreEqual(body, mover.transform.rigidbody2D, "typed shortcut of a component");
                body.angularVelocity = 90;
                Assert.IsTrue(Near(body.angularVelocity, 90, 1e-3f), "degrees " + body.angularVelocity);
                body.mass = 0;
                Assert.AreEqual(0.0001f, body.mass, "smallest mass");
                body.drag = 0.5f;
                body.angularDrag = 2;
                body.fixedAngle = true;
                Assert.IsTrue(body.drag == 0.5f && body.angularDrag == 2 && body.fixedAngle, "stored settings");
                body.interpolation = RigidbodyInterpolation2D.Extrapolate;
                body.sleepMode = RigidbodySleepMode2D.NeverSleep;
                body.collisionDetectionMode = CollisionDetectionMode2D.Continuous;
                Assert.AreEqual(RigidbodyInterpolation2D.Extrapolate, body.interpolation, "interpolation");
                Assert.AreEqual(RigidbodySleepMode2D.NeverSleep, body.sleepMode, "sleep mode");
                Assert.AreEqual(CollisionDetectionMode2D.Continuous, body.collisionDetectionMode, "detection mode");
                body.sleepMode = RigidbodySleepMode2D.StartAwake;

                body.drag = 0;
                body.gravityScale = 0;
                body.mass = 2;
                body.velocity = Vector2.zero;
                body.AddForce(new Vector2(100, 0));
                Physics2DProbe.Step(1);
                float step = Time.fixedDeltaTime;
                Assert.IsTrue(Near(body.velocity.x, 50 * step, 1e-4f), "force over mass for one step " + body.velocity);
                body.Sleep();
                Assert.IsTrue(body.IsSleeping() && !body.IsAwake(), "asleep");
                body.WakeUp();
                Assert.IsTrue(body.IsAwake(), "awake");
                body.isKinematic = true;
                Assert.IsTrue(body.isKinematic, "kinematic");
                Assert.IsTrue(body.velocity == Vector2.zero, "a kinematic body stops");
            }
        }

        public static void ColliderShapesFromScripts()
        {
            using (Physics2DScene scene = new Physics2DScene())
            {
                BoxCollider2D box = scene.Box("Box", Vector3.zero);
                box.size = new Vector2(2, 3);
                box.center = new Vector2(1, 0);
                Assert.IsTrue(box.size == new Vector2(2, 3) && box.center == new Vector2(1, 0), "box fields");
                Assert.AreEqual(1, box.shapeCount, "one fixture");
                Assert.AreEqual(box, box.gameObject.collider2D, "typed collider shortcut");
                Assert.IsTrue(box.OverlapPoint(new Vector2(1.9f, 1.4f)), "the moved, resized box");
                Rigidbody2D carrier = (Rigidbody2D)box.gameObject.AddComponent("Rigidbody2D");
                Assert.AreEqual(carrier, box.attachedRigidbody, "the body carrying the box");
                box.isTrigger = true;
                Assert.IsTrue(box.isTrigger, "trigger");

                CircleCollider2D circle = (CircleCollider2D)scene.Make("Circle", new Vector3(10, 0, 0)).AddComponent("CircleCollider2D");
                circle.radius = 2;
                circle.center = new Vector2(0, 1);
                Assert.IsTrue(circle.radius == 2 && circle.center == new Vector2(0, 1), "circle fields");
                Assert.IsTrue(circle.OverlapPoint(new Vector2(10, 2.9f)), "inside the moved circle");

                EdgeCollider2D edge = (EdgeCollider2D)scene.Make("Edge", Vector3.zero).AddComponent("EdgeCollider2D");
                Assert.AreEqual(1, edge.edgeCount, "two points, one edge");
                edge.points = new Vector2[] { new Vector2(0, 0), new Vector2(1, 1), new Vector2(2, 0) };
                Assert.AreEqual(3, edge.pointCount, "three points");
                Assert.AreEqual(2, edge.edgeCount, "two edges");
                Assert.AreEqual(1, edge.shapeCount, "one chain");
                Assert.IsTrue(edge.points[1] == new Vector2(1, 1), "points in order");
                Assert.IsTrue(!ReferenceEquals(edge.points, edge.points), "a new array each time");
                foreach (Vector2[] refused in new Vector2[][] { new Vector2[] { new Vector2(5, 5) }, null })
                {
                    List<string> logged = LogCapture.During(() => edge.points = refused);
                    Assert.Contains("Invalid points assigned to 2D edge collider.", Joined(logged), "refused points");
                    Assert.AreEqual(3, edge.points.Length, "refused, kept");
                }
                edge.Reset();
                Assert.AreEqual(2, edge.pointCount, "default points");

                MaterialsAreSharedAndClamped(box);
            }
        }

        private static void MaterialsAreSharedAndClamped(Collider2D collider)
        {
            PhysicsMaterial2D material = new PhysicsMaterial2D();
            Assert.AreEqual("", material.name, "no name");
            Assert.IsTrue(Near(material.friction, 0.4f, 1e-6f) && material.bounciness == 0, "defaults");
            material.friction = -1;
            material.bounciness = 4;
            Assert.AreEqual(0.0f, material.friction, "friction clamped");
            Assert.AreEqual(1.0f, material.bounciness, "bounciness clamped");
            collider.sharedMaterial = material;
            Assert.AreEqual(material, collider.sharedMaterial, "shared material");
            collider.sharedMaterial = null;
            Assert.IsNull(collider.sharedMaterial, "no material");
            PhysicsMaterial2D named = new PhysicsMaterial2D("Slippery");
            Assert.AreEqual("Slippery", named.name, "named material");
            VortaEngine.Object.DestroyImmediate(named, false);
            collider.sharedMaterial = material;
            VortaEngine.Object.DestroyImmediate(material, false);
            Assert.IsNull(collider.sharedMaterial, "a destroyed material reads as none");
        }

        public static void PolygonPathsFromScripts()
        {
            using (Physics2DScene scene = new Physics2DScene())
            {
                PolygonCollider2D polygon = (PolygonCollider2D)scene.Make("Polygon", Vector3.zero).AddComponent("PolygonCollider2D");
                polygon.pathCount = 2;
                polygon.SetPath(0, new Vector2[] { new Vector2(0, 0), new Vector2(1, 0), new Vector2(1, 1), new Vector2(0, 1) });
                polygon.SetPath(1, new Vector2[] { new Vector2(3, 0), new Vector2(4, 0), new Vector2(4, 1) });
                Assert.AreEqual(7, polygon.GetTotalPointCount(), "4 + 3 points");
                Assert.AreEqual(2, polygon.shapeCount, "a fixture per convex path");
                Assert.IsTrue(polygon.OverlapPoint(new Vector2(3.9f, 0.2f)), "inside the second path");
                List<string> logged = LogCapture.During(() => polygon.SetPath(2, new Vector2[] { new Vector2(9, 9) }));
                Assert.Contains("Failed setting path. Index is out of bounds.", Joined(logged), "path beyond the count");
                Assert.AreEqual(2, polygon.pathCount, "no path added");
                foreach (int index in new int[] { -1, 2 })
                {
                    IndexOutOfRangeException thrown = Assert.Throws<IndexOutOfRangeException>(() => polygon.GetPath(index), "index " + index);
                    Assert.AreEqual("Path " + index + " does not exist.", thrown.Message, "message");
                }

                polygon.pathCount = 3;
                polygon.points = new Vector2[] { new Vector2(0, 0), new Vector2(2, 0), new Vector2(0, 2) };
                Assert.AreEqual(1, polygon.pathCount, "one path left");
                Assert.AreEqual(3, polygon.points.Length, "its points");

                polygon.CreatePrimitive(5);
                Vector2[] pentagon = polygon.GetPath(0);
                Assert.AreEqual(5, pentagon.Length, "five points");
                Assert.IsTrue(Near(pentagon[0].x, 0, 1e-6f) && Near(pentagon[0].y, 1, 1e-6f), "first point on top " + pentagon[0]);
                polygon.CreatePrimitive(4, new Vector2(2, 1));
                Assert.IsTrue(Near(polygon.points[1].x, 2, 1e-5f), "scaled x " + polygon.points[1]);
                polygon.CreatePrimitive(4, new Vector2(1, 1), new Vector2(10, 0));
                Assert.IsTrue(Near(polygon.points[0].x, 10, 1e-5f), "offset " + polygon.points[0]);

                var refusals = new[]
                {
                    new { sides = 2, scale = new Vector2(1, 1), message = "with less than two sides." },
                    new { sides = 3, scale = new Vector2(1, 0), message = "with an axis scale less than or equal to zero." },
                    new { sides = 3, scale = new Vector2(-1, 1), message = "with an axis scale less than or equal to zero." },
                    new { sides = 1 << 30, scale = new Vector2(1, 1), message = "with more than 65536 sides." },
                    new { sides = 3, scale = new Vector2(float.PositiveInfinity, 1), message = "with a scale or offset that is not finite." },
                };
                foreach (var refusal in refusals)
                {
                    List<string> seen = LogCapture.During(() => polygon.CreatePrimitive(refusal.sides, refusal.scale));
                    Assert.Contains("Cannot create a 2D polygon primitive collider " + refusal.message, Joined(seen), "sides " + refusal.sides);
                    Assert.AreEqual(4, polygon.points.Length, "refused, kept: sides " + refusal.sides);
                }
                polygon.CreatePrimitive(3, new Vector2(1, 1));
                Assert.AreEqual(3, polygon.points.Length, "a triangle");
            }
        }

        public static void JointsStoreClampedSettings()
        {
            using (Physics2DScene scene = new Physics2DScene())
            {
                GameObject wheel = scene.Make("Wheel", Vector3.zero);
                ((Rigidbody2D)wheel.AddComponent("Rigidbody2D")).gravityScale = 0;
                HingeJoint2D hinge = (HingeJoint2D)wheel.AddComponent("HingeJoint2D");
                JointMotor2D motor = new JointMotor2D();
                motor.motorSpeed = 2000000;
                motor.maximumMotorForce = 50;
                hinge.motor = motor;
                Assert.AreEqual(1000000.0f, hinge.motor.motorSpeed, "speed clamped");
                Assert.AreEqual(50.0f, hinge.motor.maximumMotorForce, "force kept");
                Assert.IsTrue(hinge.useMotor, "setting the motor switches it on");
                hinge.useMotor = false;
                Assert.IsFalse(hinge.useMotor, "motor off");
                JointAngleLimits2D limits = new JointAngleLimits2D();
                limits.lowerAngle = 30;
                limits.upperAngle = -30;
                hinge.limits = limits;
                Assert.AreEqual(30.0f, hinge.limits.lowerAngle, "lower stored as given");
                Assert.AreEqual(-30.0f, hinge.limits.upperAngle, "upper stored as given");
                Assert.IsTrue(hinge.useLimits, "setting the limits switches them on");
                hinge.anchor = new Vector2(0.5f, 0);
                hinge.connectedAnchor = new Vector2(0, 2);
                Assert.IsTrue(hinge.anchor == new Vector2(0.5f, 0) && hinge.connectedAnchor == new Vector2(0, 2), "anchors");
                hinge.connectedBody = null;
                Assert.IsNull(hinge.connectedBody, "connected to the world");

                GameObject cart = scene.Make("Cart", new Vector3(3, 0, 0));
                Rigidbody2D cartBody = (Rigidbody2D)cart.AddComponent("Rigidbody2D");
                cartBody.velocity = new Vector2(1, 1);
                SliderJoint2D slider = (SliderJoint2D)cart.AddComponent("SliderJoint2D");
                Assert.AreEqual(0.0f, slider.limits.lowerTranslation, "new limits lower");
                Assert.AreEqual(0.0f, slider.limits.upperTranslation, "new limits upper");
                slider.angle = 400;
                Assert.AreEqual(359.9999f, slider.angle, "angle clamped");
                slider.angle = 30;
                Physics2DProbe.Step(5);
                Assert.IsTrue(cart.transform.position != new Vector3(3, 0, 0), "the cart moved " + cart.transform.position);
                Assert.AreEqual(30.0f, slider.angle, "the stored angle, not the slide");
                JointTranslationLimits2D travel = new JointTranslationLimits2D();
                travel.lowerTranslation = -1;
                travel.upperTranslation = 2;
                slider.limits = travel;
                Assert.IsTrue(slider.useLimits && slider.limits.upperTranslation == 2, "slider limits");
                slider.motor = motor;
                Assert.IsTrue(slider.useMotor && slider.motor.maximumMotorForce == 50, "slider motor");
                Rigidbody2D wheelBody = wheel.rigidbody2D;
                slider.connectedBody = wheelBody;
                Assert.AreEqual(wheelBody, slider.connectedBody, "connected body");
                slider.collideConnected = true;
                Assert.IsTrue(slider.collideConnected, "collide connected");

                SpringJoint2D spring = (SpringJoint2D)scene.Make("Spring", Vector3.zero).AddComponent("SpringJoint2D");
                spring.dampingRatio = 1.5f;
                spring.frequency = -3;
                spring.distance = 0;
                Assert.AreEqual(1.0f, spring.dampingRatio, "damping ratio");
                Assert.AreEqual(0.0f, spring.frequency, "frequency");
                Assert.AreEqual(0.005f, spring.distance, "distance");
                DistanceJoint2D rope = (DistanceJoint2D)scene.Make("Rope", Vector3.zero).AddComponent("DistanceJoint2D");
                rope.distance = 3;
                rope.anchor = new Vector2(1, 0);
                Assert.IsTrue(rope.distance == 3 && rope.anchor == new Vector2(1, 0), "rope");
            }
        }

        public static void AHingeToTheWorldHoldsItsBodyAgainstGravity()
        {
            using (Physics2DScene scene = new Physics2DScene())
            {
                GameObject weight = scene.Make("Weight", new Vector3(0, 5, 0));
                weight.AddComponent("Rigidbody2D");
                weight.AddComponent("CircleCollider2D");
                GameObject other = scene.Make("Other", new Vector3(4, 5, 0));
                Rigidbody2D otherBody = (Rigidbody2D)other.AddComponent("Rigidbody2D");
                otherBody.gravityScale = 0;
                HingeJoint2D hinge = (HingeJoint2D)weight.AddComponent("HingeJoint2D");
                hinge.connectedBody = otherBody;
                // Emptied: the joint is rebuilt against the ground, at the anchor's world place.
                hinge.connectedBody = null;
                hinge.connectedAnchor = new Vector2(0, 5);
                Physics2DProbe.Step(30);
                Vector3 held = weight.transform.position;
                Assert.IsTrue(Near(held.x, 0, 1e-3f) && Near(held.y, 5, 1e-3f), "held at the hinge " + held);
                Assert.IsTrue(Near(other.transform.position.y, 5, 1e-5f), "the other body was let go");
                hinge.enabled = false;
                Physics2DProbe.Step(30);
                Assert.IsTrue(weight.transform.position.y < 4, "falls without the hinge " + weight.transform.position);
            }
        }

        public static void MembersOfADestroyedComponentRaiseNullReference()
        {
            using (Physics2DScene scene = new Physics2DScene())
            {
                GameObject gone = scene.Make("Gone", Vector3.zero);
                Rigidbody2D body = (Rigidbody2D)gone.AddComponent("Rigidbody2D");
                PolygonCollider2D polygon = (PolygonCollider2D)gone.AddComponent("PolygonCollider2D");
                HingeJoint2D hinge = (HingeJoint2D)gone.AddComponent("HingeJoint2D");
                PhysicsMaterial2D material = new PhysicsMaterial2D();
                VortaEngine.Object.DestroyImmediate(gone, false);
                VortaEngine.Object.DestroyImmediate(material, false);
                var members = new[]
                {
                    new { name = "velocity", call = (Action)(() => { Vector2 v = body.velocity; }) },
                    new { name = "AddForce", call = (Action)(() => body.AddForce(Vector2.one)) },
                    new { name = "IsAwake", call = (Action)(() => body.IsAwake()) },
                    new { name = "OverlapPoint", call = (Action)(() => polygon.OverlapPoint(Vector2.zero)) },
                    new { name = "CreatePrimitive", call = (Action)(() => polygon.CreatePrimitive(5)) },
                    new { name = "GetPath", call = (Action)(() => polygon.GetPath(0)) },
                    new { name = "motor", call = (Action)(() => { JointMotor2D m = hinge.motor; }) },
                    new { name = "anchor", call = (Action)(() => hinge.anchor = Vector2.one) },
                    new { name = "friction", call = (Action)(() => material.friction = 1) },
                };
                foreach (var member in members)
                    Assert.Throws<NullReferenceException>(member.call, member.name);
            }
        }

        public static void CollisionMessagesCarryTheOtherSide()
        {
            using (Physics2DScene scene = new Physics2DScene())
            {
                GameObject ball = scene.Make("Ball", new Vector3(0, 0, 0));
                Rigidbody2D body = (Rigidbody2D)ball.AddComponent("Rigidbody2D");
                body.gravityScale = 0;
                body.velocity = new Vector2(2, 0);
                ball.AddComponent("CircleCollider2D");
                Collision2DRecorder seen = (Collision2DRecorder)ball.AddComponentOfType(typeof(Collision2DRecorder));
                BoxCollider2D wall = scene.Box("Wall", new Vector3(0.9f, 0, 0));
                Collision2DRecorder wallSeen = (Collision2DRecorder)wall.gameObject.AddComponentOfType(typeof(Collision2DRecorder));
                Assert.IsTrue(body.velocity == new Vector2(2, 0), "velocity before the step " + body.velocity);
                Physics2DProbe.Step(1);

                Assert.AreEqual(1, seen.entered.Count, "one enter for the ball");
                Collision2D collision = seen.entered[0];
                Assert.IsNotNull(collision, "a record, not null");
                Assert.AreEqual(wall, collision.collider, "the other collider");
                Assert.IsNull(collision.rigidbody, "the wall has no body");
                Assert.AreEqual(wall.transform, collision.transform, "the wall's collider's transform");
                Assert.AreEqual(wall.gameObject, collision.gameObject, "the wall's game object");
                Assert.IsTrue(collision.contacts.Length > 0, "contact points");
                Assert.IsTrue(ReferenceEquals(collision.contacts, collision.contacts), "the same array on every read");
                ContactPoint2D contact = collision.contacts[0];
                Assert.AreEqual(wall, contact.collider, "contact's other collider");
                Assert.AreEqual(ball.collider2D, contact.thisCollider, "contact's own collider");
                Assert.IsTrue(contact.point.x > 0.3f && contact.point.x < 0.6f, "contact point " + contact.point);
                // Each side sees the normal from the other toward itself, and its own velocity
                // minus the other's.
                Assert.IsTrue(contact.normal.x < -0.99f, "the ball's normal " + contact.normal);
                Assert.IsTrue(collision.relativeVelocity == new Vector2(2, 0), "the ball's relative velocity " + collision.relativeVelocity);

                Assert.AreEqual(1, wallSeen.entered.Count, "the wall hears it too");
                Collision2D wallView = wallSeen.entered[0];
                Assert.AreEqual(body, wallView.rigidbody, "the ball's body");
                Assert.AreEqual(ball, wallView.gameObject, "the body's game object");
                Assert.AreEqual(ball.transform, wallView.transform, "the body's transform");
                Assert.AreEqual(wall, wallView.contacts[0].thisCollider, "the wall's own collider");
                Assert.IsTrue(wallView.contacts[0].normal.x > 0.99f, "the wall's normal " + wallView.contacts[0].normal);
                Assert.IsTrue(wallView.relativeVelocity == new Vector2(-2, 0), "the wall's relative velocity " + wallView.relativeVelocity);

                body.velocity = Vector2.zero;
                Physics2DProbe.Step(1);
                Assert.AreEqual(1, seen.stayed.Count, "stay");
                Assert.IsTrue(seen.stayed[0].relativeVelocity == new Vector2(2, 0), "stay carries what was captured at enter");
                Assert.IsFalse(ReferenceEquals(seen.stayed[0], collision), "a record per message");

                wall.isTrigger = true;
                Physics2DProbe.Step(2);
                Assert.AreEqual(1, seen.triggered.Count, "trigger enter");
                Assert.AreEqual(wall, seen.triggered[0], "trigger's other collider");
                Assert.AreEqual(ball.collider2D, wallSeen.triggered[0], "the wall's trigger argument");
                Assert.AreEqual(1, seen.entered.Count, "no collision message for a trigger");
            }
        }
    }
}
