using System.Runtime.CompilerServices;

namespace VortaEngineTests
{
    // A network session in one process: the script's own network manager and two other peers'.
    internal static class NetworkProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Install();
        // Starts a master-server double on loopback, read and answered while the peers update; its port.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int StartMasterServer();
        // Whether this process may open an ICMP socket, so that a ping can be answered.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool IcmpAvailable();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Uninstall();
        // Scripts act as the other peer while this is set.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void UsePeer(bool peer);
        // Scripts act as peer 0 (their own), 1 or 2.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Use(int peer);
        // Every manager updates for about the given time.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void Pump(int milliseconds);
        // Only the peers whose bits are set (bit 0: the script's own) update; the others hold what arrives.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void PumpPeers(int peers, int milliseconds);
        // No manager updates until this process's kits have received count packets that start with the
        // identifier (at most the given time); those and what came with them wait for the next updates.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool HoldUntilKitsReceived(int identifier, int count, int milliseconds);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern VortaEngine.NetworkViewID SceneViewID(int number);
        // Names the game object as a network prefab of every peer, under a GUID made of the key.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool NameAsPrefab(VortaEngine.GameObject gameObject, int key);
        // Destroys every game object with a network view, so that a later session's identifiers
        // find only its own.
        public static void DestroyViews()
        {
            foreach (VortaEngine.Object view in VortaEngine.Object.FindObjectsOfType(typeof(VortaEngine.NetworkView)))
                VortaEngine.Object.DestroyImmediate(((VortaEngine.NetworkView)view).gameObject, false);
        }
        // The wait in milliseconds the latest shutdown of a peer's kit was given; -1 before any.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern long LastShutdownWait();
        // The connections the latest start-up of a peer asked its kit to hold; -1 before any.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int LastStartupConnections();
        // The view-identifier batches the script's own manager was given (a client) or took (a server).
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int BatchCount();
        // The remote calls the script's own manager keeps for later joiners.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int BufferedCallCount();
        // Runs a remote call in the script's manager as if it had arrived from player 1: the view
        // identifier and the mode, then the first bitCount bits of bits (from the top bit of the
        // first byte) as its arguments.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ReceiveCall(string name, VortaEngine.NetworkViewID id, int mode, byte[] bits, int bitCount);
        // This test program's path, to start the other peer of a session as a second process.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string HostProgram();
        // A NAT facilitator double on loopback, until Uninstall; its port, 0 when it cannot start.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern int StartFacilitator();
        // Whether the peer of the GUID (decimal text) holds a connection to the facilitator.
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool FacilitatorHolds(string guid);
    }
}
