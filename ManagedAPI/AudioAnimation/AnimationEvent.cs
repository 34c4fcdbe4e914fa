using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // A timed call of a script method stored in a clip. An event a script makes owns its native
    // record (freed by the finalizer); one the engine passes to an event method only borrows the
    // clip's record for that call and refuses every change.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class AnimationEvent
    {
        internal IntPtr m_Ptr;
        // 1 when a script made the event, 0 for one lent to a callback.
        internal int m_Source;

        public AnimationEvent()
        {
            m_Source = 1;
            Create();
        }

        ~AnimationEvent()
        {
            if (m_Source != 0)
                Destroy();
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Create();

        [MethodImpl(MethodImplOptions.InternalCall)]
        private extern void Destroy();

        public extern string data { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string stringParameter { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float time { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string functionName { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float floatParameter { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int intParameter { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern Object objectReferenceParameter { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern SendMessageOptions messageOptions { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern AnimationState animationState { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
