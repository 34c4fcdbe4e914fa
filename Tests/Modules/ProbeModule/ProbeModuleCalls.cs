using System.Runtime.CompilerServices;

namespace VortaEngineTests.Probe
{
    public static class ProbeModuleCalls
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Echo(int value);

        public static int CallEcho(int value)
        {
            return Echo(value);
        }
    }
}
