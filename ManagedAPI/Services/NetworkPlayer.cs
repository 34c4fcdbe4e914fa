using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // A peer of the network session by its player number (the server is 0; -1 is no particular
    // player).
    public struct NetworkPlayer
    {
        internal int index;

        // Players are numbered by the server, not made from an address: this gives player 0.
        public NetworkPlayer(string ip, int port)
        {
            Debug.LogErrorMessage("A NetworkPlayer cannot be made from an address and a port; the server numbers its players.");
            index = 0;
        }

        public static NetworkPlayer unassigned
        {
            get
            {
                NetworkPlayer player;
                player.index = -1;
                return player;
            }
        }

        public string ipAddress
        {
            get { return index == Internal_GetPlayerIndex() ? Internal_GetLocalIP() : Internal_GetIPAddress(index); }
        }

        public int port
        {
            get { return index == Internal_GetPlayerIndex() ? Internal_GetLocalPort() : Internal_GetPort(index); }
        }

        public string guid
        {
            get { return index == Internal_GetPlayerIndex() ? Internal_GetLocalGUID() : Internal_GetGUID(index); }
        }

        public string externalIP
        {
            get { return Internal_GetExternalIP(); }
        }

        public int externalPort
        {
            get { return Internal_GetExternalPort(); }
        }

        public override string ToString()
        {
            return index.ToString();
        }

        public override int GetHashCode()
        {
            return index;
        }

        public override bool Equals(object other)
        {
            if (!(other is NetworkPlayer))
                return false;
            return ((NetworkPlayer)other).index == index;
        }

        public static bool operator ==(NetworkPlayer lhs, NetworkPlayer rhs)
        {
            return lhs.index == rhs.index;
        }

        public static bool operator !=(NetworkPlayer lhs, NetworkPlayer rhs)
        {
            return lhs.index != rhs.index;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern string Internal_GetIPAddress(int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int Internal_GetPort(int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern string Internal_GetExternalIP();
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int Internal_GetExternalPort();
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern string Internal_GetLocalIP();
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int Internal_GetLocalPort();
        [MethodImpl(MethodImplOptions.InternalCall)]
        internal static extern int Internal_GetPlayerIndex();
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern string Internal_GetGUID(int index);
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern string Internal_GetLocalGUID();
    }
}
