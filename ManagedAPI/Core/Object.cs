using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // A handle on a native engine object. A handle whose native object is gone compares equal
    // to null.
    [StructLayout(LayoutKind.Sequential)]
    public class Object
    {
        // Both written by the native side when it binds the handle; the native destructor
        // clears the pointer.
        private int instanceId;
        private IntPtr cachedNativePtr;

        private const string kInstantiateNullMessage = "The object you want to instantiate is null.";
        private const string kInstantiateAtNullMessage = "The object you want to place with a position and rotation is null.";

        public int instanceIdentifier
        {
            get { return instanceId; }
        }

        public override int GetHashCode()
        {
            return instanceId;
        }

        public override bool Equals(object other)
        {
            return CompareBaseObjects(this, other as Object);
        }

        public static implicit operator bool(Object exists)
        {
            return !CompareBaseObjects(exists, null);
        }

        // A handle with its native pointer cached is alive, as the native side reads it too, so
        // when each side is that or a null reference the answer needs no call into the engine;
        // a handle without the pointer (destroyed, or known by its ID only) is looked up there.
        private static bool CompareBaseObjects(Object lhs, Object rhs)
        {
            bool lhsNull = (object)lhs == null, rhsNull = (object)rhs == null;
            if ((lhsNull || lhs.cachedNativePtr != IntPtr.Zero) && (rhsNull || rhs.cachedNativePtr != IntPtr.Zero))
                return lhsNull || rhsNull ? lhsNull == rhsNull : lhs.instanceId == rhs.instanceId;
            return CompareBaseObjectsInternal(lhs, rhs);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool CompareBaseObjectsInternal(Object lhs, Object rhs);

        public static bool operator ==(Object x, Object y)
        {
            return CompareBaseObjects(x, y);
        }

        public static bool operator !=(Object x, Object y)
        {
            return !CompareBaseObjects(x, y);
        }

        public static Object Instantiate(Object original)
        {
            CheckNullArgument(original, kInstantiateNullMessage);
            return Internal_CloneSingle(original);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Object Internal_CloneSingle(Object data);

        public static Object InstantiateAt(Object original, Vector3 position, Quaternion rotation)
        {
            CheckNullArgument(original, kInstantiateAtNullMessage);
            return Internal_InstantiateSingle(original, position, rotation);
        }

        private static Object Internal_InstantiateSingle(Object data, Vector3 pos, Quaternion rot)
        {
            return INTERNAL_CALL_Internal_InstantiateSingle(data, ref pos, ref rot);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Object INTERNAL_CALL_Internal_InstantiateSingle(Object data, ref Vector3 pos, ref Quaternion rot);

        private static void CheckNullArgument(object arg, string message)
        {
            if ((object)arg == null)
                throw new ArgumentException(message);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Destroy(Object obj, float t);

        public static void DestroyZeroDelay(Object obj)
        {
            Destroy(obj, 0.0f);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyObject(Object obj, float t);

        public static void DestroyObjectZeroDelay(Object obj)
        {
            DestroyObject(obj, 0.0f);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyImmediate(Object obj, bool allowDestroyingAssets);

        public static void DestroyImmediateNoFlag(Object obj)
        {
            DestroyImmediate(obj, false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DontDestroyOnLoad(Object target);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfType(Type type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindSceneObjectsOfType(Type type);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfTypeIncludingAssets(Type type);

        public static Object[] FindObjectsOfTypeAll(Type type)
        {
            return Resources.FindObjectsOfTypeAll(type);
        }

        public static T[] FindObjectsOfTypeGeneric<T>() where T : Object
        {
            Object[] found = FindObjectsOfType(typeof(T));
            if (found == null)
                return null;
            T[] result = new T[found.Length];
            for (int i = 0; i < found.Length; i++)
                result[i] = (T)found[i];
            return result;
        }

        public static Object FindFirstObjectOfType(Type type)
        {
            Object[] found = FindObjectsOfType(type);
            if (found != null && found.Length > 0)
                return found[0];
            return null;
        }

        public static T FindFirstObjectOfTypeGeneric<T>() where T : Object
        {
            return (T)FindFirstObjectOfType(typeof(T));
        }

        public extern string name
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern HideFlags hideFlags
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public override extern string ToString();
    }

    // Stored in the native object's header as a 4-bit value.
    [Flags]
    public enum HideFlags
    {
        None = 0,
        HideInHierarchy = 1,
        HideInInspector = 2,
        DontSave = 4,
        NotEditable = 8,
        HideAndDontSave = 13,
    }

    // A reference that holds only the address of a native record.
    [StructLayout(LayoutKind.Sequential)]
    public class NativeHandleReference
    {
        internal IntPtr nativePtr;

        public override bool Equals(object other)
        {
            return this == (other as NativeHandleReference);
        }

        public override int GetHashCode()
        {
            return (int)nativePtr;
        }

        public static bool operator ==(NativeHandleReference x, NativeHandleReference y)
        {
            object lhs = x;
            object rhs = y;
            if (lhs == null && rhs == null)
                return true;
            if (rhs == null)
                return x.nativePtr == IntPtr.Zero;
            if (lhs == null)
                return y.nativePtr == IntPtr.Zero;
            return x.nativePtr == y.nativePtr;
        }

        public static bool operator !=(NativeHandleReference x, NativeHandleReference y)
        {
            return !(x == y);
        }

        public static implicit operator bool(NativeHandleReference exists)
        {
            return exists != null;
        }
    }
}
