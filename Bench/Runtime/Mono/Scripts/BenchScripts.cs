using System.Runtime.CompilerServices;

namespace MonoBench
{
    public class Target
    {
        public void Empty() { }
        public void TakeObject(object value) { }
        public void TakeFloat(float value) { }
        public virtual void TakeObjectVirtual(object value) { }

        // A step that says whether there is more, as a coroutine's MoveNext does; long enough to
        // run through a compiled call.
        private int steps;
        public bool Step()
        {
            steps = steps + 1;
            if (steps > 1000000)
                steps = 0;
            return steps != 0;
        }
    }

    public static class InternalCallLoop
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        private static extern int Echo(int value);

        [MethodImpl(MethodImplOptions.NoInlining)]
        private static int ManagedEcho(int value) { return value; }

        // Calls the internal call n times.
        public static int CallNative(int n)
        {
            int sum = 0;
            for (int i = 0; i < n; i++)
                sum += Echo(i);
            return sum;
        }

        // The same loop around a managed call that is not inlined.
        public static int CallManaged(int n)
        {
            int sum = 0;
            for (int i = 0; i < n; i++)
                sum += ManagedEcho(i);
            return sum;
        }
    }
}

namespace MonoBench
{
    public class EmptyUpdate : VortaEngine.MonoBehaviour
    {
        void Update() { }
    }
}
