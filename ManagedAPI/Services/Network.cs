using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The built-in multiplayer session: start a server, connect, disconnect, the players, view
    // identifiers, network instantiation and destruction, buffered calls, groups, the network
    // clock and the service settings. Every state lives in the engine's network manager.
    public sealed class Network
    {
        // The overloads without a password send none.
        private const string kDefaultPassword = "";

        public Network()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern NetworkConnectionError InitializeServer(int connections, int listenPort, bool useNat);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern NetworkConnectionError Internal_InitializeServerDeprecated(int connections, int listenPort);

        public static NetworkConnectionError InitializeServer(int connections, int listenPort)
        {
            return Internal_InitializeServerDeprecated(connections, listenPort);
        }

        public static extern string incomingPassword
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern NetworkLogLevel logLevel
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void InitializeSecurity();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern NetworkConnectionError Internal_ConnectToSingleIP(string IP, int remotePort, int localPort,
                                                                                string password);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern NetworkConnectionError Internal_ConnectToGuid(string guid, string password);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern NetworkConnectionError Internal_ConnectToIPs(string[] IP, int remotePort, int localPort,
                                                                           string password);

        private static NetworkConnectionError Internal_ConnectToSingleIP(string IP, int remotePort, int localPort)
        {
            return Internal_ConnectToSingleIP(IP, remotePort, localPort, kDefaultPassword);
        }

        private static NetworkConnectionError Internal_ConnectToIPs(string[] IP, int remotePort, int localPort)
        {
            return Internal_ConnectToIPs(IP, remotePort, localPort, kDefaultPassword);
        }

        public static NetworkConnectionError Connect(string IP, int remotePort, string password)
        {
            return Internal_ConnectToSingleIP(IP, remotePort, 0, password);
        }

        public static NetworkConnectionError Connect(string IP, int remotePort)
        {
            return Connect(IP, remotePort, kDefaultPassword);
        }

        public static NetworkConnectionError Connect(string[] IPs, int remotePort, string password)
        {
            return Internal_ConnectToIPs(IPs, remotePort, 0, password);
        }

        public static NetworkConnectionError Connect(string[] IPs, int remotePort)
        {
            return Connect(IPs, remotePort, kDefaultPassword);
        }

        // The GUID is the decimal text of the host's 64-bit identifier.
        public static NetworkConnectionError Connect(string GUID, string password)
        {
            return Internal_ConnectToGuid(GUID, password);
        }

        public static NetworkConnectionError Connect(string GUID)
        {
            return Connect(GUID, kDefaultPassword);
        }

        // A NAT host with a GUID is reached through the facilitator, any other at its addresses.
        public static NetworkConnectionError Connect(HostData hostData, string password)
        {
            if (hostData.guid.Length > 0 && hostData.useNat)
                return Connect(hostData.guid, password);
            return Connect(hostData.ip, hostData.port, password);
        }

        public static NetworkConnectionError Connect(HostData hostData)
        {
            return Connect(hostData, kDefaultPassword);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Disconnect(int timeout);

        public static void Disconnect()
        {
            Disconnect(200);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CloseConnection(NetworkPlayer target, bool sendDisconnectionNotification);

        public static extern NetworkPlayer[] connections { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int Internal_GetPlayer();

        public static NetworkPlayer player
        {
            get
            {
                NetworkPlayer local;
                local.index = Internal_GetPlayer();
                return local;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_AllocateViewID(out NetworkViewID viewID);

        public static NetworkViewID AllocateViewID()
        {
            NetworkViewID viewID = new NetworkViewID();
            Internal_AllocateViewID(out viewID);
            return viewID;
        }

        public static Object Instantiate(Object prefab, Vector3 position, Quaternion rotation, int group)
        {
            return INTERNAL_CALL_Instantiate(prefab, ref position, ref rotation, group);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern Object INTERNAL_CALL_Instantiate(Object prefab, ref Vector3 position, ref Quaternion rotation,
                                                               int group);

        public static void Destroy(NetworkViewID viewID)
        {
            INTERNAL_CALL_Destroy(ref viewID);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Destroy(ref NetworkViewID viewID);

        public static void Destroy(GameObject gameObject)
        {
            if (!(gameObject != null))
                return;
            NetworkView view = gameObject.networkView as NetworkView;
            if (view != null)
                Destroy(view.viewID);
            else
                Debug.LogErrorWithContext("Couldn't destroy game object because no network view is attached to it.",
                                          gameObject);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyPlayerObjects(NetworkPlayer playerID);

        private static void Internal_RemoveRPCs(NetworkPlayer playerID, NetworkViewID viewID, uint channelMask)
        {
            INTERNAL_CALL_Internal_RemoveRPCs(playerID, ref viewID, channelMask);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_RemoveRPCs(NetworkPlayer playerID, ref NetworkViewID viewID,
                                                                     uint channelMask);

        public static void RemoveRPCs(NetworkPlayer playerID)
        {
            Internal_RemoveRPCs(playerID, NetworkViewID.unassigned, 0xFFFFFFFFu);
        }

        public static void RemoveRPCs(NetworkPlayer playerID, int group)
        {
            Internal_RemoveRPCs(playerID, NetworkViewID.unassigned, 1u << (group % 32));
        }

        public static void RemoveRPCs(NetworkViewID viewID)
        {
            Internal_RemoveRPCs(NetworkPlayer.unassigned, viewID, 0xFFFFFFFFu);
        }

        public static void RemoveRPCsInGroup(int group)
        {
            Internal_RemoveRPCs(NetworkPlayer.unassigned, NetworkViewID.unassigned, 1u << (group % 32));
        }

        public static extern bool isClient { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern bool isServer { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern NetworkPeerType peerType { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetLevelPrefix(int prefix);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetLastPing(NetworkPlayer player);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetAveragePing(NetworkPlayer player);

        public static extern float sendRate
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool isMessageQueueRunning
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetReceivingEnabled(NetworkPlayer player, int group, bool enabled);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_SetSendingGlobal(int group, bool enabled);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_SetSendingSpecific(NetworkPlayer player, int group, bool enabled);

        public static void SetSendingEnabled(int group, bool enabled)
        {
            Internal_SetSendingGlobal(group, enabled);
        }

        public static void SetSendingEnabled(NetworkPlayer player, int group, bool enabled)
        {
            Internal_SetSendingSpecific(player, group, enabled);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_GetTime(out double t);

        // Seconds on the network clock.
        public static double time
        {
            get
            {
                double t = 0.0;
                Internal_GetTime(out t);
                return t;
            }
        }

        public static extern int minimumAllocatableViewIDs
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool useNat
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern string natFacilitatorIP
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int natFacilitatorPort
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern ConnectionTesterStatus TestConnection(bool forceTest);

        public static ConnectionTesterStatus TestConnection()
        {
            return TestConnection(false);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern ConnectionTesterStatus TestConnectionNAT(bool forceTest);

        public static ConnectionTesterStatus TestConnectionNAT()
        {
            return TestConnectionNAT(false);
        }

        public static extern string connectionTesterIP
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int connectionTesterPort
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HavePublicAddress();

        public static extern int maxConnections
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern string proxyIP
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int proxyPort
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool useProxy
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern string proxyPassword
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
