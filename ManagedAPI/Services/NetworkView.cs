using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Makes its game object take part in the network session: remote calls of its scripts'
    // functions, the component whose state it synchronises, how, in which group and for whom.
    public sealed class NetworkView : Behaviour
    {
        public NetworkView()
        {
        }

        public void RPC(string name, RPCMode mode, params object[] args)
        {
            Internal_RPC(this, name, mode, args);
        }

        public void RPC(string name, NetworkPlayer target, params object[] args)
        {
            Internal_RPC_Target(this, name, target, args);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_RPC(NetworkView view, string name, RPCMode mode, object[] args);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void Internal_RPC_Target(NetworkView view, string name, NetworkPlayer target, object[] args);

        public extern Component observed
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern NetworkStateSynchronization stateSynchronization
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public NetworkViewID viewID
        {
            get
            {
                NetworkViewID id = new NetworkViewID();
                Internal_GetViewID(out id);
                return id;
            }
            set { Internal_SetViewID(value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Internal_GetViewID(out NetworkViewID viewID);

        private void Internal_SetViewID(NetworkViewID viewID)
        {
            INTERNAL_CALL_Internal_SetViewID(this, ref viewID);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void INTERNAL_CALL_Internal_SetViewID(NetworkView self, ref NetworkViewID viewID);

        // 0 to 31.
        public extern int group
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public bool isMine
        {
            get { return viewID.isMine; }
        }

        public NetworkPlayer owner
        {
            get { return viewID.owner; }
        }

        // False when the player is not connected.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool SetScope(NetworkPlayer player, bool relevancy);

        // Null when no view has the identifier.
        public static NetworkView Find(NetworkViewID viewID)
        {
            return INTERNAL_CALL_Find(ref viewID);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern NetworkView INTERNAL_CALL_Find(ref NetworkViewID viewID);
    }
}
