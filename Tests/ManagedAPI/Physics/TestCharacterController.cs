using System;
using System.Collections.Generic;
using System.Reflection;
using VortaEngine;

namespace VortaEngineTests
{
    // Records the hits of its game object's controller moves; can switch the controller off at
    // the first one.
    public class ControllerHitRecorder : MonoBehaviour
    {
        public static readonly List<ControllerColliderHit> received = new List<ControllerColliderHit>();
        public static bool disableAtFirstHit;

        void OnControllerColliderHit(ControllerColliderHit hit)
        {
            received.Add(hit);
            if (disableAtFirstHit)
                hit.controller.enabled = false;
        }
    }

    public static class TestCharacterController
    {
        private static CharacterController Walker(PhysicsScene scene, Vector3 position)
        {
            GameObject walker = scene.Make("Walker", position);
            return (CharacterController)walker.AddComponent("CharacterController");
        }

        public static void MembersReachTheNativeController()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                CharacterController controller = Walker(scene, new Vector3(0, 10, 0));
                controller.radius = 0.4f;
                controller.height = 1.8f;
                controller.center = new Vector3(0, 0.9f, 0);
                controller.slopeLimit = 30;
                controller.stepOffset = 0.25f;
                controller.detectCollisions = false;
                Assert.AreEqual(0.4f, controller.radius, "radius");
                Assert.AreEqual(1.8f, controller.height, "height");
                Assert.AreEqual(new Vector3(0, 0.9f, 0), controller.center, "centre");
                Assert.AreEqual(30.0f, controller.slopeLimit, "slope limit");
                Assert.AreEqual(0.25f, controller.stepOffset, "step offset");
                Assert.IsFalse(controller.detectCollisions, "detect collisions");
                controller.isTrigger = true;
                Assert.IsFalse(controller.isTrigger, "never a trigger");
                Assert.AreEqual(CollisionFlags.None, controller.collisionFlags, "no move yet");
                Assert.IsFalse(controller.isGrounded, "not grounded before a move");

                CharacterController none = null;
                Assert.Throws<NullReferenceException>(() => none.Move(Vector3.zero), "a null controller's move");
                Assert.Throws<NullReferenceException>(() => none.SimpleMove(Vector3.zero), "a null controller's simple move");
                Assert.Throws<NullReferenceException>(() => { Vector3 v = none.velocity; }, "a null controller's velocity");
            }
            finally
            {
                scene.Dispose();
            }
        }

        public static void AMoveOntoTheGroundReportsTheHitToScripts()
        {
            PhysicsScene scene = new PhysicsScene();
            ControllerHitRecorder.received.Clear();
            ControllerHitRecorder.disableAtFirstHit = false;
            try
            {
                BoxCollider ground = scene.Box(new Vector3(0, -0.5f, 0), new Vector3(20, 1, 20));
                CharacterController controller = Walker(scene, new Vector3(0, 3, 0));
                controller.gameObject.AddComponentOfType(typeof(ControllerHitRecorder));
                CollisionFlags flags = controller.Move(new Vector3(0, -10, 0));
                Assert.AreEqual(CollisionFlags.Below, flags & CollisionFlags.Below, "landed");
                Assert.IsTrue(controller.isGrounded, "grounded");
                Assert.AreEqual(flags, controller.collisionFlags, "the flags kept");
                Assert.IsTrue(ControllerHitRecorder.received.Count > 0, "a hit was reported");
                ControllerColliderHit hit = ControllerHitRecorder.received[0];
                Assert.IsTrue(hit.controller == controller, "the controller");
                Assert.IsTrue(hit.collider == ground, "the ground's collider");
                Assert.IsTrue(hit.gameObject == ground.gameObject, "the ground's game object");
                Assert.IsTrue(Vector3.Dot(hit.normal, new Vector3(0, 1, 0)) > 0.99f, "the normal points up: " + hit.normal);
                Assert.IsTrue(Math.Abs(hit.point.y) < 0.1f, "the point is on the ground: " + hit.point);
                Assert.IsTrue(hit.moveDirection.y < -0.99f && hit.moveLength > 0, "the move's direction and length");
            }
            finally
            {
                scene.Dispose();
            }
        }

        public static void AHandlerThatDisablesTheControllerEndsTheMove()
        {
            PhysicsScene scene = new PhysicsScene();
            ControllerHitRecorder.received.Clear();
            ControllerHitRecorder.disableAtFirstHit = true;
            try
            {
                scene.Box(new Vector3(0, -0.5f, 0), new Vector3(20, 1, 20));
                CharacterController controller = Walker(scene, new Vector3(0, 3, 0));
                controller.gameObject.AddComponentOfType(typeof(ControllerHitRecorder));
                controller.Move(new Vector3(0, -10, 0));
                Assert.AreEqual(1, ControllerHitRecorder.received.Count, "the rest of the hits are dropped");
                Assert.AreEqual(new Vector3(0, 3, 0), controller.transform.position, "the Transform is not moved");
                Assert.AreEqual(CollisionFlags.None, controller.Move(new Vector3(0, -1, 0)), "no move while disabled");
            }
            finally
            {
                ControllerHitRecorder.disableAtFirstHit = false;
                scene.Dispose();
            }
        }
    
        // The runtime's count of the bytes this thread has allocated; the class library the tests
        // build against does not show it.
        private static readonly Func<long> AllocatedBytes = (Func<long>)Delegate.CreateDelegate(typeof(Func<long>),
            typeof(GC).GetMethod("GetAllocatedBytesForCurrentThread", BindingFlags.Public | BindingFlags.Static));

        // The bytes twenty landings of the controller allocate (each a hop up into the air, which
        // meets nothing, and a move down onto the ground).
        private static long AllocatedByLandings(CharacterController controller)
        {
            controller.Move(new Vector3(0, 0.5f, 0));
            controller.Move(new Vector3(0, -1, 0));
            int landings = 0;
            long before = AllocatedBytes();
            for (int i = 0; i < 20; ++i)
            {
                controller.Move(new Vector3(0, 0.5f, 0));
                if ((controller.Move(new Vector3(0, -1, 0)) & CollisionFlags.Below) != 0)
                    ++landings;
            }
            long allocated = AllocatedBytes() - before;
            Assert.AreEqual(20, landings, "every move down lands");
            return allocated;
        }

        // A hit becomes a script object only for a game object that handles it: the same landings
        // that give a listening object its hits make nothing for one without a handler.
        public static void AnObjectWithoutAHitHandlerIsGivenNoHits()
        {
            PhysicsScene scene = new PhysicsScene();
            ControllerHitRecorder.received.Clear();
            ControllerHitRecorder.disableAtFirstHit = false;
            try
            {
                scene.Box(new Vector3(0, -0.5f, 0), new Vector3(20, 1, 20));
                CharacterController listening = Walker(scene, new Vector3(-5, 0.1f, 0));
                listening.gameObject.AddComponentOfType(typeof(ControllerHitRecorder));
                CharacterController deaf = Walker(scene, new Vector3(5, 0.1f, 0));
                ControllerHitRecorder.received.Capacity = 1000;
                long heard = AllocatedByLandings(listening);
                Assert.IsTrue(ControllerHitRecorder.received.Count >= 20, "a hit a landing: " + ControllerHitRecorder.received.Count);
                Assert.IsTrue(heard > 0, "the listening object's hits were made");
                int count = ControllerHitRecorder.received.Count;
                Assert.AreEqual(0L, AllocatedByLandings(deaf), "nothing made for the object without a handler");
                Assert.AreEqual(count, ControllerHitRecorder.received.Count, "nor given to the other");
            }
            finally
            {
                scene.Dispose();
            }
        }

        // The flags of the last move are kept, also of a move by nothing; grounded is their Below
        // bit, and what SimpleMove returns.
        public static void TheLastMovesFlagsAreKeptAndGroundedIsTheirBelowBit()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                scene.Box(new Vector3(0, -0.5f, 0), new Vector3(20, 1, 20));
                CharacterController controller = Walker(scene, new Vector3(0, 3, 0));
                controller.center = new Vector3(0, 1, 0);
                foreach (Vector3 motion in new[] { new Vector3(0, -10, 0), Vector3.zero, new Vector3(0, 5, 0), Vector3.zero })
                {
                    CollisionFlags flags = controller.Move(motion);
                    Assert.AreEqual(flags, controller.collisionFlags, "the flags of a move by " + motion);
                    Assert.AreEqual((flags & CollisionFlags.Below) != 0, controller.isGrounded, "grounded after " + motion);
                }
                bool grounded = controller.SimpleMove(new Vector3(1, 0, 0));
                Assert.AreEqual(controller.isGrounded, grounded, "SimpleMove answers grounded");
            }
            finally
            {
                scene.Dispose();
            }
        }

        // Walking in strides of 0.1 (and 0.2 down, as gravity would): a 40 degree ramp is walked up
        // at a slope limit of 45, a 50 degree one is not; against a wall at 30 degrees to the walk
        // the controller slides along it by the walk's part along the wall, 0.1 cos 30 a stride.
        public static void SlopesPastTheLimitAreRefusedAndWallsSlidTheirTangentialPart()
        {
            PhysicsScene scene = new PhysicsScene();
            try
            {
                scene.Box(new Vector3(0, -0.5f, 0), new Vector3(100, 1, 100));
                int at = 0;
                foreach (float degrees in new float[] { 40, 50 })
                {
                    float z = 10 * at++;
                    BoxCollider ramp = scene.Box(new Vector3(6, 0, z), new Vector3(8, 0.2f, 4));
                    ramp.transform.rotation = Quaternion.AngleAxis(degrees, new Vector3(0, 0, 1));
                    CharacterController walker = Walker(scene, new Vector3(0, 0.1f, z));
                    walker.center = new Vector3(0, 1, 0);
                    walker.slopeLimit = 45;
                    for (int i = 0; i < 100; ++i)
                        walker.Move(new Vector3(0.1f, -0.2f, 0));
                    float y = walker.transform.position.y;
                    if (degrees < 45)
                        Assert.IsTrue(y > 1, "walked up the " + degrees + " degree ramp: " + y);
                    else
                        Assert.IsTrue(y < 0.5f, "stopped at the " + degrees + " degree ramp: " + y);
                }

                // The wall's face passes through (2, 0, -30) with its normal (-sin 30, 0, cos 30).
                float sine = 0.5f, cosine = (float)Math.Sqrt(3) / 2;
                Vector3 normal = new Vector3(-sine, 0, cosine);
                BoxCollider wall = scene.Box(new Vector3(2, 1.5f, -30) - normal * 0.1f, new Vector3(0.2f, 3, 40));
                wall.transform.rotation = Quaternion.AngleAxis(-120, new Vector3(0, 1, 0));
                CharacterController slider = Walker(scene, new Vector3(0, 0, -30));
                slider.center = new Vector3(0, 1, 0);
                for (int i = 0; i < 30; ++i)
                    slider.Move(new Vector3(0.1f, -0.2f, 0));
                Vector3 before = slider.transform.position;
                Assert.IsTrue((slider.Move(new Vector3(0.1f, -0.2f, 0)) & CollisionFlags.Sides) != 0, "against the wall");
                Vector3 along = slider.transform.position - before;
                Vector3 tangent = new Vector3(cosine, 0, sine);
                Assert.IsTrue(Math.Abs(Vector3.Dot(along, tangent) - 0.1f * cosine) < 0.002f, "along the wall: " + along);
                Assert.IsTrue(Math.Abs(Vector3.Dot(along, normal)) < 0.002f, "not into it or off it: " + along);
            }
            finally
            {
                scene.Dispose();
            }
        }
    }
}
