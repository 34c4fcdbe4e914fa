using System;
using System.Reflection;
using VortaEngine;

namespace VortaEngineTests
{
    public static class TestObjectHandles
    {
        private static NativeHandleReference Reference(long pointer)
        {
            NativeHandleReference reference = new NativeHandleReference();
            reference.nativePtr = new IntPtr(pointer);
            return reference;
        }

        public static void NativeHandleReferenceIsNullWhenItsPointerIsZero()
        {
            NativeHandleReference none = null;
            Assert.IsFalse(Reference(0), "zero pointer");
            Assert.IsTrue(Reference(8), "non-zero pointer");
            Assert.IsFalse(none, "null reference");
            Assert.IsTrue(Reference(0) == null, "zero pointer equals null");
            Assert.IsTrue(null == Reference(0), "either order");
            Assert.IsTrue(Reference(16) == Reference(16), "same pointer");
            Assert.IsFalse(Reference(16) == Reference(24), "different pointers");
            Assert.IsTrue(Reference(0).Equals("another class"), "other class compares the receiver with null");
            Assert.IsFalse(Reference(8).Equals("another class"), "a live receiver is not null");
            Assert.AreEqual(16, Reference(16).GetHashCode(), "hash is the pointer");
        }

        public static void InstantiateRefusesANullSourceBeforeAnyNativeCall()
        {
            Assert.Throws<ArgumentException>(() => VortaEngine.Object.Instantiate(null), "null source");
        }

        public static void HashCodeIsTheInstanceID()
        {
            VortaEngine.Object handle = new VortaEngine.Object();
            typeof(VortaEngine.Object).GetField("instanceId", BindingFlags.NonPublic | BindingFlags.Instance).SetValue(handle, -12);
            Assert.AreEqual(-12, handle.GetHashCode(), "hash");
            Assert.AreEqual(-12, handle.instanceIdentifier, "instance identifier");
        }
    
        public static void HandleReadsAndWritesItsNativeObject()
        {
            VortaEngine.Object handle = NativeProbe.CreateNamedObject("Hero");
            Assert.AreEqual("Hero", handle.name, "name");
            handle.name = "Renamed";
            Assert.AreEqual("Renamed", NativeProbe.NativeName(handle.instanceIdentifier), "native name");
            handle.hideFlags = HideFlags.DontSave;
            Assert.AreEqual(HideFlags.DontSave, handle.hideFlags, "hide flags");
            Assert.AreEqual("Renamed (VortaEngine.TextAsset)", handle.ToString(), "text form");
            Assert.IsTrue(handle, "alive");
            Assert.IsFalse(handle == null, "alive handle is not null");
        }

        public static void DestroyedHandleEqualsNullAndItsCallsRaise()
        {
            VortaEngine.Object handle = NativeProbe.CreateNamedObject("Doomed");
            int id = handle.instanceIdentifier;
            NativeProbe.DestroyNative(id);
            Assert.IsTrue(handle == null, "dead handle equals null");
            Assert.IsTrue(null == handle, "either order");
            Assert.IsFalse(handle, "dead handle is false");
            Assert.IsFalse((object)handle == null, "the reference itself stays");
            NullReferenceException e = Assert.Throws<NullReferenceException>(() => { string n = handle.name; }, "name of a dead handle");
            Assert.AreEqual("", e.Message, "empty message");
            Assert.Throws<NullReferenceException>(() => handle.hideFlags = HideFlags.None, "hide flags of a dead handle");
            Assert.AreEqual("null", handle.ToString(), "text form of a dead handle");
            Assert.AreEqual(id, handle.GetHashCode(), "hash survives");
            Assert.IsTrue(handle.Equals("not an engine object"), "Equals with another class is true when the receiver is dead");
        }

        public static void HandlesOfOneObjectCompareEqual()
        {
            VortaEngine.Object handle = NativeProbe.CreateNamedObject("Shared");
            VortaEngine.Object byID = NativeProbe.HandleByInstanceID(handle.instanceIdentifier);
            Assert.IsTrue(handle == byID, "same native object");
            Assert.AreEqual(handle.GetHashCode(), byID.GetHashCode(), "same hash");
            Assert.AreEqual("Shared", byID.name, "the ID finds the object");
            Assert.IsFalse(handle.Equals("not an engine object"), "alive receiver is not null");
            VortaEngine.Object other = NativeProbe.CreateNamedObject("Other");
            Assert.IsTrue(handle != other, "different objects");
            VortaEngine.Object dead = NativeProbe.CreateNamedObject("Dead");
            VortaEngine.Object alsoDead = NativeProbe.CreateNamedObject("AlsoDead");
            NativeProbe.DestroyNative(dead.instanceIdentifier);
            NativeProbe.DestroyNative(alsoDead.instanceIdentifier);
            Assert.IsTrue(dead == alsoDead, "two dead handles are equal");
            Assert.IsFalse(dead == handle, "dead and alive differ");
            VortaEngine.Object none = null;
            Assert.IsTrue(none == null, "null equals null");
        }

        public static void DestroyImmediateOfNullOrDeadDoesNothing()
        {
            VortaEngine.Object.DestroyImmediate(null, true);
            VortaEngine.Object handle = NativeProbe.CreateNamedObject("Twice");
            VortaEngine.Object.DestroyImmediate(handle, true);
            Assert.IsTrue(handle == null, "destroyed");
            VortaEngine.Object.DestroyImmediateNoFlag(handle);
        }

        public static void HandleOfAnUnknownInstanceIDIsNull()
        {
            VortaEngine.Object never = NativeProbe.HandleByInstanceID(-987654);
            Assert.IsTrue(never == null, "no such object");
            Assert.Throws<NullReferenceException>(() => { string n = never.name; }, "call on a missing object");
        }
    }
}
