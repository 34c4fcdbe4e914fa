using System;
using System.Collections.Generic;
using System.Collections;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestTransforms
    {
        private static void Near(Vector3 expected, Vector3 actual, string what)
        {
            if ((expected - actual).magnitude > 1e-4f)
                throw new AssertionException(what + ": expected " + expected.ToString("R") + " but was " + actual.ToString("R"));
        }

        private static void Near(float expected, float actual, string what)
        {
            if (Math.Abs(expected - actual) > 1e-3f)
                throw new AssertionException(what + ": expected " + expected + " but was " + actual);
        }

        private static Transform Make(string name)
        {
            return new GameObject(name).transform;
        }

        public static void PositionsAndScalesRoundTripThroughTheHierarchy()
        {
            Transform parent = Make("MoveParent");
            Transform child = Make("MoveChild");
            child.parent = parent;
            parent.position = new Vector3(10, 0, 0);
            parent.localScale = new Vector3(2, 2, 2);
            child.localPosition = new Vector3(1, 2, 3);
            Near(new Vector3(12, 4, 6), child.position, "world position through the parent's scale");
            Near(new Vector3(2, 2, 2), child.lossyScale, "lossy scale");
            child.position = new Vector3(0, 0, 0);
            Near(new Vector3(-5, 0, 0), child.localPosition, "world position converted back");
            Near(new Vector3(12, 4, 6), child.parent.TransformPoint(new Vector3(1, 2, 3)), "TransformPoint");
            Near(new Vector3(1, 2, 3), parent.InverseTransformPoint(new Vector3(12, 4, 6)), "InverseTransformPoint");
            Near(new Vector3(12, 4, 6), parent.localToWorldMatrix.MultiplyPoint3x4(new Vector3(1, 2, 3)), "local-to-world matrix");
            Near(new Vector3(1, 2, 3), parent.worldToLocalMatrix.MultiplyPoint3x4(new Vector3(12, 4, 6)), "world-to-local matrix");
        }

        public static void TranslateMovesInOwnAxesWithoutScale()
        {
            Transform t = Make("Translator");
            t.localScale = new Vector3(2, 2, 2);
            t.rotation = Quaternion.AngleAxis(90, Vector3.axisY);
            t.TranslateSelf(new Vector3(0, 0, 1));
            Near(new Vector3(1, 0, 0), t.position, "own forward, rotated, not scaled");
            t.Translate(new Vector3(0, 0, 1), (CoordinateSpace)5);
            Near(new Vector3(2, 0, 0), t.position, "any space but World is Self");
            t.Translate(new Vector3(0, 0, 1), CoordinateSpace.World);
            Near(new Vector3(2, 0, 1), t.position, "world axes");
            Transform reference = Make("Reference");
            reference.rotation = Quaternion.AngleAxis(-90, Vector3.axisY);
            t.TranslateRelativeTo(new Vector3(0, 0, 1), reference);
            Near(new Vector3(1, 0, 1), t.position, "relative to another transform");
            t.TranslateRelativeTo(new Vector3(0, 1, 0), null);
            Near(new Vector3(1, 1, 1), t.position, "null reference moves in world axes");
        }

        public static void RotationsInDegreesAndRadians()
        {
            Transform t = Make("Rotator");
            t.RotateAxisSelf(Vector3.axisY, 90);
            Near(new Vector3(1, 0, 0), t.worldAxisZ, "90 degrees about its own up");
            t.rotation = Quaternion.identity;
            t.RotateAround(Vector3.axisY, Mathf.PI / 2);
            Near(new Vector3(1, 0, 0), t.worldAxisZ, "RotateAround takes radians");
            t.rotation = Quaternion.identity;
            t.RotateAroundLocal(new Vector3(0, 2, 0), Mathf.PI / 2);
            Near(new Vector3(1, 0, 0), t.worldAxisZ, "a long local axis is normalised first");
            t.RotateAroundLocal(new Vector3(0, 0.001f, 0), Mathf.PI / 2);
            Near(new Vector3(1, 0, 0), t.worldAxisZ, "a local axis too short for a direction changes nothing");
            t.rotation = Quaternion.identity;
            t.RotateAxis(Vector3.zero, 45, CoordinateSpace.World);
            Assert.IsTrue(t.rotation.Equals(Quaternion.identity), "a zero axis changes nothing");
            t.RotateEuler(new Vector3(0, 90, 0), (CoordinateSpace)5);
            Near(new Vector3(1, 0, 0), t.worldAxisZ, "euler rotation in world axes");
            Near(90, t.eulerAngles.y, "euler angles read back");
        }

        public static void RotateAroundAPointMovesAndTurns()
        {
            Transform t = Make("Orbiter");
            t.position = new Vector3(1, 0, 0);
            t.RotateAroundPoint(Vector3.zero, Vector3.axisY, 90);
            Near(new Vector3(0, 0, -1), t.position, "moved a quarter turn about the origin");
            Near(new Vector3(1, 0, 0), t.worldAxisZ, "and turned with it");
            t.RotateAroundPoint(t.position, Vector3.axisY, 90);
            Near(new Vector3(0, 0, -1), t.position, "about its own position only turns");
        }

        public static void LookAtTurnsTheForwardAxisTowardsTheTarget()
        {
            Transform t = Make("Looker");
            t.LookAtPoint(new Vector3(0, 0, -5));
            Near(new Vector3(0, 0, -1), t.worldAxisZ, "looks back");
            Quaternion before = t.rotation;
            t.LookAtPoint(t.position);
            Assert.IsTrue(t.rotation.Equals(before), "looking at its own position changes nothing");
            t.LookAtPoint(new Vector3(0, 10, 0));
            Near(new Vector3(0, 1, 0), t.worldAxisZ, "straight up still points z up");
            Transform target = Make("LookTarget");
            target.position = new Vector3(3, 0, 0);
            t.LookAtTargetDefaultUp(target);
            Near(new Vector3(1, 0, 0), t.worldAxisZ, "at a target transform");
            VortaEngine.Object.DestroyImmediate(target.gameObject, false);
            before = t.rotation;
            t.LookAtTargetDefaultUp(target);
            Assert.IsTrue(t.rotation.Equals(before), "a destroyed target does nothing");
            t.worldAxisZ = Vector3.axisZ;
            Assert.IsTrue(t.rotation == Quaternion.identity, "setting forward (0, 0, 1) gives the identity");
        }

        public static void ReparentingKeepsTheWorldPose()
        {
            Transform parent = Make("NewParent");
            parent.position = new Vector3(5, 5, 5);
            parent.rotation = Quaternion.AngleAxis(30, Vector3.axisY);
            Transform child = Make("Moved");
            child.position = new Vector3(1, 2, 3);
            child.parent = parent;
            Near(new Vector3(1, 2, 3), child.position, "world position kept");
            Assert.IsTrue(child.parent == parent, "parent");
            Assert.IsTrue(child.root == parent, "root");
            Assert.IsTrue(parent.root == parent, "a root is its own root");
            Assert.IsTrue(child.IsChildOf(parent) && child.IsChildOf(child), "IsChildOf, itself included");
            Assert.IsFalse(parent.IsChildOf(child), "not upwards");
            Assert.Throws<NullReferenceException>(() => child.IsChildOf(null), "null parent raises");
            parent.parent = child;
            Assert.IsNull(parent.parent, "a parent cannot become its child's child");
            child.parent = null;
            Assert.IsNull(child.parent, "root again");
            Near(new Vector3(1, 2, 3), child.position, "world position kept on the way out");
        }

        public static void TransformsOfStoredAssetsKeepTheirParents()
        {
            Transform stored = Make("Stored");
            Transform loose = Make("Loose");
            const string kRefused = "Error:Setting the parent of a transform which resides in a prefab is disabled to prevent data corruption.";
            NativeProbe.MarkStored(stored.instanceIdentifier, true);
            List<string> seen;
            try
            {
                seen = LogCapture.During(() =>
                {
                    loose.parent = stored;
                    stored.parent = loose;
                });
            }
            finally
            {
                NativeProbe.MarkStored(stored.instanceIdentifier, false);
            }
            Assert.AreEqual(kRefused + "\n" + kRefused, string.Join("\n", seen.ToArray()), "both ways refused");
            Assert.IsNull(loose.parent, "not put under the stored one");
            Assert.IsNull(stored.parent, "the stored one not put under a scene object");
            loose.parent = stored;
            Assert.IsTrue(loose.parent == stored, "a scene object again takes children");
        }

        public static void ChildrenByIndexEnumerationAndDetach()
        {
            Transform parent = Make("Family");
            Transform[] children = new Transform[4];
            for (int i = 0; i < children.Length; i++)
            {
                children[i] = Make("Kid" + i);
                children[i].parent = parent;
            }
            Assert.AreEqual(4, parent.childCount, "child count");
            Assert.AreEqual(4, parent.GetChildCount(), "both forms");
            Assert.IsTrue(parent.GetChild(2) == children[2], "by index");
            VortaException e = Assert.Throws<VortaException>(() => parent.GetChild(4), "past the end");
            Assert.AreEqual("Transform child out of bounds", e.Message, "message");
            Assert.Throws<VortaException>(() => parent.GetChild(-1), "negative");
            int seen = 0;
            foreach (Transform child in parent)
                Assert.IsTrue(child == children[seen++], "child order");
            Assert.AreEqual(4, seen, "every child");

            int visited = 0;
            foreach (Transform child in parent)
            {
                child.parent = null;
                visited++;
            }
            Assert.AreEqual(2, visited, "removing inside the loop skips every other child");
            IEnumerator walk = parent.GetChildEnumerator();
            Assert.Throws<VortaException>(() => { object c = walk.Current; }, "no child before the first step");
            Assert.IsTrue(walk.MoveNext() && (Transform)walk.Current == children[1], "the first child left");
            Assert.IsTrue(walk.MoveNext() && (Transform)walk.Current == children[3], "then the second");
            Assert.IsFalse(walk.MoveNext(), "and no more");
            walk.Reset();
            children[0].parent = parent;
            Assert.IsTrue(walk.MoveNext() && (Transform)walk.Current == children[1], "after a reset, from the start");
            Assert.IsTrue(walk.MoveNext() && walk.MoveNext() && (Transform)walk.Current == children[0],
                          "a child added meanwhile is seen at its place");
            parent.DetachChildren();
            Assert.AreEqual(0, parent.childCount, "detached");
            IEnumerator none = Make("Childless").GetEnumerator();
            Assert.IsFalse(none.MoveNext(), "nothing to enumerate");
        }

        public static void FindWalksChildPaths()
        {
            Transform root = Make("PathRoot");
            Transform firstA = Make("a");
            Transform secondA = Make("a");
            Transform b = Make("b");
            firstA.parent = root;
            secondA.parent = root;
            b.parent = secondA;
            Assert.IsTrue(root.Find("a/b") == b, "the a that has a b");
            Assert.IsTrue(root.Find("") == root, "empty path is the transform itself");
            Assert.IsTrue(b.Find("..") == secondA, "parent step");
            Assert.IsNull(root.Find(".."), "a root has no parent");
            Assert.IsNull(root.FindChild("c"), "no such child");
        }

        public static void HasChangedIsSetByChangesAndClearedByScripts()
        {
            Transform t = Make("Changer");
            t.hasChanged = false;
            Assert.IsFalse(t.hasChanged, "cleared");
            t.localPosition = new Vector3(1, 0, 0);
            Assert.IsTrue(t.hasChanged, "set by a move");
        }

        public static void AxisPropertiesFollowTheRotation()
        {
            Transform t = Make("Axes");
            t.rotation = Quaternion.AngleAxis(90, Vector3.axisZ);
            Near(new Vector3(0, 1, 0), t.worldAxisX, "right");
            Near(new Vector3(-1, 0, 0), t.worldAxisY, "up");
            t.worldAxisY = Vector3.axisX;
            Near(new Vector3(1, 0, 0), t.worldAxisY, "set up");
            t.localEulerAngles = new Vector3(0, 45, 0);
            Near(45, t.localEulerAngles.y, "local euler angles");
            Near(new Vector3(0, 45, 0), t.localRotation.eulerAngles, "local rotation");
        }
    }
}
