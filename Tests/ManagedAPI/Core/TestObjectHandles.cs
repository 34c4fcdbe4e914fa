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
            Assert.AreEqual(-12, handle.GetInstanceIdentifier(), "instance identifier");
        }
    }
}
