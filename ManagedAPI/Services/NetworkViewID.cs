using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The network identity of a network view: laid out as the engine's identifier (level prefix,
    // number, type; type 1 is a view placed in a scene). All zero is the unassigned identifier.
    public struct NetworkViewID
    {
        internal int levelPrefix;
        internal int id;
        internal int type;

        public static extern NetworkViewID unassigned { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public bool isMine
        {
            get { return Internal_IsMine(this); }
        }

        public NetworkPlayer owner
        {
            get
            {
                NetworkPlayer player;
                Internal_GetOwner(this, out player);
                return player;
            }
        }

        public override string ToString()
        {
            return Internal_GetString(this);
        }

        public override int GetHashCode()
        {
            return levelPrefix ^ id ^ type;
        }

        public override bool Equals(object other)
        {
            if (!(other is NetworkViewID))
                return false;
            return Internal_Compare(this, (NetworkViewID)other);
        }

        public static bool operator ==(NetworkViewID lhs, NetworkViewID rhs)
        {
            return Internal_Compare(lhs, rhs);
        }

        public static bool operator !=(NetworkViewID lhs, NetworkViewID rhs)
        {
            return !Internal_Compare(lhs, rhs);
        }

        internal static bool Internal_IsMine(NetworkViewID value)
        {
            return INTERNAL_CALL_Internal_IsMine(ref value);
        }

        internal static void Internal_GetOwner(NetworkViewID value, out NetworkPlayer player)
        {
            INTERNAL_CALL_Internal_GetOwner(ref value, out player);
        }

        internal static string Internal_GetString(NetworkViewID value)
        {
            return INTERNAL_CALL_Internal_GetString(ref value);
        }

        internal static bool Internal_Compare(NetworkViewID lhs, NetworkViewID rhs)
        {
            return INTERNAL_CALL_Internal_Compare(ref lhs, ref rhs);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_Internal_IsMine(ref NetworkViewID value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_GetOwner(ref NetworkViewID value, out NetworkPlayer player);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern string INTERNAL_CALL_Internal_GetString(ref NetworkViewID value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern bool INTERNAL_CALL_Internal_Compare(ref NetworkViewID lhs, ref NetworkViewID rhs);
    }
}
