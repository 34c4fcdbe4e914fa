using System;
using System.Collections.Generic;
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
    }
}
