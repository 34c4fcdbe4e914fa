using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // The profiler's script surface; the player has no profiler, so it stays off.
    public sealed class Profiler
    {
        public Profiler()
        {
        }

        public static extern bool supported
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern string logFile
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool enableBinaryLog
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public static extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AddFramesFromFile(string file);

        public static void BeginSample(string name)
        {
            BeginSampleOnly(name);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginSample(string name, Object targetObject);

        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern void BeginSampleOnly(string name);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EndSample();

        public static extern uint usedHeapSize
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GetRuntimeMemorySize(Object o);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern uint GetMonoHeapSize();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern uint GetMonoUsedSize();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern uint GetTotalAllocatedMemory();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern uint GetTotalUnusedReservedMemory();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern uint GetTotalReservedMemory();
    }
}
