using System;
using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Measures on the engine's ping thread how long an ICMP echo request to an address takes to be
    // answered. The native record is shared with the ping worker; this object owns one reference.
    public sealed class Ping
    {
        // The native ping record; zero once destroyed.
        internal IntPtr nativePing;

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Ping(string address);

        ~Ping()
        {
            DestroyPing();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void DestroyPing();

        public extern bool isDone { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // Milliseconds; -1 while no reply has come (and for good when none will).
        public extern int time { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public extern string ip { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
