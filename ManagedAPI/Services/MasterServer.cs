using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The master server, where a server registers itself under a game type and clients ask for the
    // hosts registered. Its endpoint, update rate, dedicated flag and the cached host list live in
    // the engine's master-server interface.
    public sealed class MasterServer
    {
        private const string kDefaultComment = "";

        public MasterServer()
        {
        }

        public static extern string ipAddress
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern int port
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RequestHostList(string gameTypeName);

        // The cached list, a new HostData per host.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern HostData[] PollHostList();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterHost(string gameTypeName, string gameName, string comment);

        public static void RegisterHost(string gameTypeName, string gameName)
        {
            RegisterHost(gameTypeName, gameName, kDefaultComment);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UnregisterHost();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearHostList();

        // Seconds between a registered server's updates; 0 or less sends none.
        public static extern int updateRate
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool dedicatedServer
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }
}
