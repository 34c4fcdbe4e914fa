using System.Runtime.CompilerServices;

// A stand-in for the master-server class, which comes with that service: it declares
// the internal calls the engine registers for it under the same names, so that the managed test
// host can see each one registered before the classes exist. This assembly is loaded only by that
// check.
namespace VortaEngine
{
    public sealed class MasterServer
    {
        public static extern string ipAddress { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern int port { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void RequestHostList(string gameTypeName);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern object[] PollHostList();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void RegisterHost(string gameTypeName, string gameName, string comment);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void UnregisterHost();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ClearHostList();
        public static extern int updateRate { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public static extern bool dedicatedServer { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
    }
}
