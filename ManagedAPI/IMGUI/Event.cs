using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // The input event the current GUI pass processes. Its values live in a native record: one
    // made by a constructor belongs to this object; one bound to a native address (the engine's
    // own event) is only viewed.
    [StructLayout(LayoutKind.Sequential)]
    public sealed partial class Event
    {
        [NonSerialized]
        internal IntPtr nativeHandle;

        private static Event m_Current;
        private static Event s_MasterEvent;
        // Where the native record keeps its type; -1 until asked.
        private static int s_TypeOffset = -1;

        public Event()
        {
            Init();
        }

        public Event(Event other)
        {
            if (other == null)
                throw new ArgumentException("The event to copy is null");
            InitCopy(other);
        }

        public Event(IntPtr ptr)
        {
            InitPtr(ptr);
        }

        ~Event()
        {
            Cleanup();
        }

        // The event being processed; storing null returns to the engine's own event.
        public static Event current
        {
            get { return m_Current; }
            set
            {
                if (value == null)
                    value = s_MasterEvent;
                // The engine checks the record first: an event it refuses does not become current.
                if (value != null)
                    Internal_SetNativeEvent(value.nativeHandle);
                m_Current = value;
            }
        }

        internal static Event masterEvent { get { return s_MasterEvent; } }

        // Called by the engine by name before it processes GUI.
        private static void Internal_MakeMasterEventCurrent()
        {
            if (s_MasterEvent == null)
                s_MasterEvent = new Event();
            m_Current = s_MasterEvent;
            Internal_SetNativeEvent(s_MasterEvent.nativeHandle);
        }

        public Vector2 mousePosition
        {
            get
            {
                Vector2 value;
                Internal_GetMousePosition(out value);
                return value;
            }
            set { INTERNAL_CALL_Internal_SetMousePosition(this, ref value); }
        }

        public Vector2 delta
        {
            get
            {
                Vector2 value;
                Internal_GetMouseDelta(out value);
                return value;
            }
            set { INTERNAL_CALL_Internal_SetMouseDelta(this, ref value); }
        }

        // The GUI has no 3-D pointer; the ray is fixed and writes are ignored.
        public Ray mouseRay
        {
            get { return new Ray(new Vector3(0.0f, 1.0f, 0.0f), new Vector3(0.0f, 1.0f, 0.0f)); }
            set { }
        }

        public bool shift { get { return HasModifier(EventModifiers.Shift); } set { SetModifier(EventModifiers.Shift, value); } }
        public bool control { get { return HasModifier(EventModifiers.Control); } set { SetModifier(EventModifiers.Control, value); } }
        public bool alt { get { return HasModifier(EventModifiers.Alt); } set { SetModifier(EventModifiers.Alt, value); } }
        public bool command { get { return HasModifier(EventModifiers.Command); } set { SetModifier(EventModifiers.Command, value); } }
        public bool numeric { get { return HasModifier(EventModifiers.Numeric); } set { SetModifier(EventModifiers.Numeric, value); } }
        public bool capsLock { get { return HasModifier(EventModifiers.CapsLock); } set { SetModifier(EventModifiers.CapsLock, value); } }
        public bool functionKey { get { return HasModifier(EventModifiers.FunctionKey); } }

        public bool isKey
        {
            get
            {
                EventType t = type;
                return t == EventType.KeyDown || t == EventType.KeyUp;
            }
        }

        public bool isMouse
        {
            get
            {
                EventType t = type;
                return t == EventType.MouseDown || t == EventType.MouseUp || t == EventType.MouseMove || t == EventType.MouseDrag;
            }
        }

        private bool HasModifier(EventModifiers bit)
        {
            return (modifiers & bit) != 0;
        }

        private void SetModifier(EventModifiers bit, bool on)
        {
            if (on)
                modifiers |= bit;
            else
                modifiers &= ~bit;
        }

        public override int GetHashCode()
        {
            int h = 1;
            if (isKey)
                h = (ushort)keyCode;
            if (isMouse)
                h = mousePosition.GetHashCode();
            return (h * 37) | (int)modifiers;
        }

        public override bool Equals(object obj)
        {
            if (obj == null)
                return false;
            if (ReferenceEquals(this, obj))
                return true;
            if (obj.GetType() != GetType())
                return false;
            Event other = (Event)obj;
            if (type != other.type || modifiers != other.modifiers)
                return false;
            if (isKey)
                return keyCode == other.keyCode;
            if (isMouse)
                return mousePosition == other.mousePosition;
            return false;
        }

        public override string ToString()
        {
            if (isKey)
            {
                if (character == '\0')
                    return String.Format("Event: {0}   modifiers: {1}   key code: {2}", type, modifiers, keyCode);
                return "Event: " + type + "   character: " + (int)character + "   modifiers: " + modifiers + "   key code: " + keyCode;
            }
            if (isMouse)
                return String.Format("Event: {0}   position: {1}   modifiers: {2}", type, mousePosition, modifiers);
            if (type == EventType.CommandCheck || type == EventType.CommandRun)
                return String.Format("Event: {0}   command: \"{1}\"", type, commandName);
            return type.ToString();
        }

        // As type, without the native call for the types the GUI state never filters (repaint,
        // layout, ignore, used): the GUI's own controls and the layout ask for the type several
        // times per control. The record's type word is read where it lies, inlined into the caller.
        internal EventType quickType
        {
            [MethodImpl(MethodImplOptions.AggressiveInlining)]
            get
            {
                // IntPtr's equality, which the runtime compiles in place; its inequality and
                // ToInt64 are calls.
                if (nativeHandle == IntPtr.Zero)
                    return type;
                if (s_TypeOffset < 0)
                    s_TypeOffset = Internal_GetTypeOffset();
                int raw;
                unsafe
                {
                    raw = *(int*)((byte*)nativeHandle + s_TypeOffset);
                }
                if (raw == (int)EventType.Repaint || raw == (int)EventType.Layout || raw == (int)EventType.Ignore || raw == (int)EventType.Used)
                    return (EventType)raw;
                return type;
            }
        }

        public extern EventType rawType { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern EventType type { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int button { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern EventModifiers modifiers { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern float pressure { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern int clickCount { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern char character { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern string commandName { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }
        public extern KeyCode keyCode { [MethodImpl(MethodImplOptions.InternalCall)] get; [MethodImpl(MethodImplOptions.InternalCall)] set; }

        [MethodImpl(MethodImplOptions.InternalCall)] public extern EventType GetTypeForControl(int controlID);
        [MethodImpl(MethodImplOptions.InternalCall)] public extern void Use();

        [MethodImpl(MethodImplOptions.InternalCall)] private extern void Init();
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void Cleanup();
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void InitCopy(Event other);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void InitPtr(IntPtr ptr);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern void INTERNAL_CALL_Internal_SetMousePosition(Event self, ref Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void Internal_GetMousePosition(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern void INTERNAL_CALL_Internal_SetMouseDelta(Event self, ref Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void Internal_GetMouseDelta(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern void Internal_SetNativeEvent(IntPtr ptr);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern int Internal_GetTypeOffset();
    }
}
