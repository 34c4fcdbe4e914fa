using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The state a script's "OnSerializeNetworkView" reads or writes. It lives for that one call:
    // the engine sets its native stream before the call and clears it after, and every member of
    // a stream without one raises a null-reference exception.
    public sealed class BitStream
    {
        internal IntPtr nativeStream;

        public BitStream()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern int Serializeb(ref int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Serializec(ref char value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Serializes(ref short value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Serializei(ref int value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Serializef(ref float value, float maximumDelta);

        private void Serializeq(ref Quaternion value, float maximumDelta)
        {
            INTERNAL_CALL_Serializeq(this, ref value, maximumDelta);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Serializeq(BitStream self, ref Quaternion value, float maximumDelta);

        private void Serializev(ref Vector3 value, float maximumDelta)
        {
            INTERNAL_CALL_Serializev(this, ref value, maximumDelta);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Serializev(BitStream self, ref Vector3 value, float maximumDelta);

        private void Serializen(ref NetworkViewID viewID)
        {
            INTERNAL_CALL_Serializen(this, ref viewID);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Serializen(BitStream self, ref NetworkViewID viewID);

        public void Serialize(ref bool value)
        {
            int flag = value ? 1 : 0;
            Serializeb(ref flag);
            value = flag != 0;
        }

        public void Serialize(ref char value)
        {
            Serializec(ref value);
        }

        public void Serialize(ref short value)
        {
            Serializes(ref value);
        }

        public void Serialize(ref int value)
        {
            Serializei(ref value);
        }

        public void Serialize(ref float value)
        {
            Serialize(ref value, 1E-05f);
        }

        public void Serialize(ref float value, float maxDelta)
        {
            Serializef(ref value, maxDelta);
        }

        public void Serialize(ref Quaternion value)
        {
            Serialize(ref value, 1E-05f);
        }

        public void Serialize(ref Quaternion value, float maxDelta)
        {
            Serializeq(ref value, maxDelta);
        }

        public void Serialize(ref Vector3 value)
        {
            Serialize(ref value, 1E-05f);
        }

        public void Serialize(ref Vector3 value, float maxDelta)
        {
            Serializev(ref value, maxDelta);
        }

        public void Serialize(ref NetworkPlayer value)
        {
            int index = value.index;
            Serializei(ref index);
            value.index = index;
        }

        public void Serialize(ref NetworkViewID viewID)
        {
            Serializen(ref viewID);
        }

        public extern bool isReading { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern bool isWriting { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Serialize(ref string value);
    }
}
