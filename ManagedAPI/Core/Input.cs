using System.Runtime.CompilerServices;

namespace VortaEngine
{
    // Keys, virtual buttons and axes, the mouse, touches and the device's sensors, as the engine
    // recorded them for the current frame.
    public sealed class Input
    {
        private static Gyroscope s_MainGyro;
        private static LocationService s_LocationService;
        private static Compass s_Compass;

        public Input() {}

        [MethodImpl(MethodImplOptions.InternalCall)] private static extern int mainGyroIndex_Internal();

        [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool GetKeyInt(int key);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool GetKeyString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool GetKeyUpInt(int key);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool GetKeyUpString(string name);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool GetKeyDownInt(int key);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern bool GetKeyDownString(string name);

        public static bool GetKeyByCode(KeyCode key) { return GetKeyInt((int)key); }
        public static bool GetKeyByName(string name) { return GetKeyString(name); }
        public static bool GetKeyDownByCode(KeyCode key) { return GetKeyDownInt((int)key); }
        public static bool GetKeyDownByName(string name) { return GetKeyDownString(name); }
        public static bool GetKeyUpByCode(KeyCode key) { return GetKeyUpInt((int)key); }
        public static bool GetKeyUpByName(string name) { return GetKeyUpString(name); }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float GetAxis(string axisName);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern float GetAxisRaw(string axisName);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool GetButton(string buttonName);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool GetButtonDown(string buttonName);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool GetButtonUp(string buttonName);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ResetInputAxes();
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern string[] GetJoystickNames();

        public static extern bool anyKey { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool anyKeyDown { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string inputString { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool eatKeyPressOnTextFieldFocus
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool GetMouseButton(int button);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool GetMouseButtonDown(int button);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern bool GetMouseButtonUp(int button);
        public static extern Vector3 mousePosition { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool mousePresent { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool simulateMouseWithTouches
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        // Index 0 to touchCount - 1, in touch-table order; any other raises "Index out of bounds.".
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern Touch GetTouch(int index);
        public static extern int touchCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // A new array on every read.
        public static Touch[] allTouches
        {
            get
            {
                int count = touchCount;
                Touch[] touches = new Touch[count];
                for (int i = 0; i < count; i++)
                    touches[i] = GetTouch(i);
                return touches;
            }
        }

        public static extern bool multiTouchEnabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        public static extern Vector3 acceleration { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern AccelerationEvent GetAccelerationEvent(int index);
        public static extern int accelerationEventCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        // A new array on every read.
        public static AccelerationEvent[] allAccelerationEvents
        {
            get
            {
                int count = accelerationEventCount;
                AccelerationEvent[] events = new AccelerationEvent[count];
                for (int i = 0; i < count; i++)
                    events[i] = GetAccelerationEvent(i);
                return events;
            }
        }

        public static extern int deviceOrientation { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool compensateSensors
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        public static extern bool isGyroAvailable { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static Gyroscope mainGyro
        {
            get
            {
                if (s_MainGyro == null)
                    s_MainGyro = new Gyroscope(mainGyroIndex_Internal());
                return s_MainGyro;
            }
        }

        public static LocationService locationService
        {
            get
            {
                if (s_LocationService == null)
                    s_LocationService = new LocationService();
                return s_LocationService;
            }
        }

        public static Compass compass
        {
            get
            {
                if (s_Compass == null)
                    s_Compass = new Compass();
                return s_Compass;
            }
        }

        public static extern int imeCompositionMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
        public static extern string compositionString { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool imeIsSelected { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)] private static extern void INTERNAL_get_compositionCursorPos(out Vector2 value);
        [MethodImpl(MethodImplOptions.InternalCall)] private static extern void INTERNAL_set_compositionCursorPos(ref Vector2 value);

        public static Vector2 compositionCursorPos
        {
            get
            {
                Vector2 value;
                INTERNAL_get_compositionCursorPos(out value);
                return value;
            }
            set { INTERNAL_set_compositionCursorPos(ref value); }
        }

        // The two fixed answers of the device-orientation helpers: no rotation, no movement.
        public static Quaternion identityRotation { get { return Quaternion.identity; } }
        public static Vector3 zeroVector { get { return Vector3.zero; } }
    }
}
