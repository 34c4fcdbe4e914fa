using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

// The engine fills these records; managed code only reads them.
#pragma warning disable 649

namespace VortaEngine
{
    // The host's device generation codes; 0 is a device the host does not know.
    public enum iPhoneGeneration
    {
        Unknown = 0,
    }

    public enum iPhoneTouchPhase
    {
        Began = 0,
        Moved = 1,
        Stationary = 2,
        Ended = 3,
        Canceled = 4,
    }

    public enum iPhoneOrientation
    {
        Unknown = 0,
        Portrait = 1,
        PortraitUpsideDown = 2,
        LandscapeLeft = 3,
        LandscapeRight = 4,
        FaceUp = 5,
        FaceDown = 6,
    }

    public enum iPhoneScreenOrientation
    {
        Unknown = 0,
        Portrait = 1,
        PortraitUpsideDown = 2,
        LandscapeLeft = 3,
        LandscapeRight = 4,
        AutoRotation = 5,
        Landscape = 3,
    }

    public enum iPhoneNetworkReachability
    {
        NotReachable = 0,
        ReachableViaCarrierDataNetwork = 1,
        ReachableViaWiFiNetwork = 2,
    }

    public enum iPhoneLocationServiceStatus
    {
        Stopped = 0,
        Initializing = 1,
        Running = 2,
        Failed = 3,
    }

    // Device facts and the backup attribute of files.
    public sealed class iPhone
    {
        public iPhone() {}

        public static extern iPhoneGeneration generation { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void SetNoBackupFlag(string path);
        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void ResetNoBackupFlag(string path);

        public static extern string vendorIdentifier { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string advertisingIdentifier { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool advertisingTrackingEnabled { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [DllImport("__Internal")] private static extern IntPtr VortaNSObject_RetainObject(IntPtr obj);
        [DllImport("__Internal")] private static extern void VortaNSObject_ReleaseObject(IntPtr obj);
        [DllImport("__Internal")] private static extern int VortaNSError_Code(IntPtr error);
        [DllImport("__Internal")] private static extern string VortaNSError_Description(IntPtr error);
        [DllImport("__Internal")] private static extern string VortaNSError_Reason(IntPtr error);
        [DllImport("__Internal")] private static extern string VortaNSNotification_Name(IntPtr notification);

        // A native error a plug-in handed to scripts; the wrapper keeps it alive until it is
        // finalised, and reads its texts afresh on each access.
        public sealed class NSError
        {
            private IntPtr m_Handle;

            private NSError(IntPtr handle)
            {
                m_Handle = handle;
                VortaNSObject_RetainObject(m_Handle);
            }

            ~NSError()
            {
                VortaNSObject_ReleaseObject(m_Handle);
            }

            // Null for a zero handle.
            public static NSError CreateNSError(IntPtr handle)
            {
                return handle == IntPtr.Zero ? null : new NSError(handle);
            }

            public int code { get { return VortaNSError_Code(m_Handle); } }
            public string description { get { return VortaNSError_Description(m_Handle); } }
            public string reason { get { return VortaNSError_Reason(m_Handle); } }
        }

        // A native notification a plug-in handed to scripts, kept alive as NSError is.
        public sealed class NSNotification
        {
            private IntPtr m_Handle;

            private NSNotification(IntPtr handle)
            {
                m_Handle = handle;
                VortaNSObject_RetainObject(m_Handle);
            }

            ~NSNotification()
            {
                VortaNSObject_ReleaseObject(m_Handle);
            }

            // Null for a zero handle.
            public static NSNotification CreateNSNotification(IntPtr handle)
            {
                return handle == IntPtr.Zero ? null : new NSNotification(handle);
            }

            public string name { get { return VortaNSNotification_Name(m_Handle); } }
        }
    }

    // One touch as the older input class reports it.
    [StructLayout(LayoutKind.Sequential)]
    public struct iPhoneTouch
    {
        private int m_FingerId;
        private Vector2 m_Position;
        private Vector2 m_PositionDelta;
        private float m_TimeDelta;
        private int m_TapCount;
        private iPhoneTouchPhase m_Phase;

        public int fingerId { get { return m_FingerId; } }
        public Vector2 position { get { return m_Position; } }
        public Vector2 deltaPosition { get { return m_PositionDelta; } }
        public Vector2 positionDelta { get { return m_PositionDelta; } }
        public float deltaTime { get { return m_TimeDelta; } }
        public float timeDelta { get { return m_TimeDelta; } }
        public int tapCount { get { return m_TapCount; } }
        public iPhoneTouchPhase phase { get { return m_Phase; } }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct iPhoneAccelerationEvent
    {
        private Vector3 m_Acceleration;
        private float m_TimeDelta;

        public Vector3 acceleration { get { return m_Acceleration; } }
        public float deltaTime { get { return m_TimeDelta; } }
        public float timeDelta { get { return m_TimeDelta; } }
    }

    // The older input class: touches, acceleration, orientation and the last location.
    public sealed class iPhoneInput
    {
        public iPhoneInput() {}

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern iPhoneTouch GetTouch(int index);

        public static extern int touchCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static iPhoneTouch[] touches
        {
            get
            {
                int count = touchCount;
                iPhoneTouch[] result = new iPhoneTouch[count];
                for (int i = 0; i < count; ++i)
                    result[i] = GetTouch(i);
                return result;
            }
        }

        public static extern bool multiTouchEnabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern iPhoneAccelerationEvent GetAccelerationEvent(int index);

        public static extern int accelerationEventCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static iPhoneAccelerationEvent[] accelerationEvents
        {
            get
            {
                int count = accelerationEventCount;
                iPhoneAccelerationEvent[] result = new iPhoneAccelerationEvent[count];
                for (int i = 0; i < count; ++i)
                    result[i] = GetAccelerationEvent(i);
                return result;
            }
        }

        public static extern Vector3 acceleration { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern iPhoneOrientation orientation { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern LocationInfo lastLocation { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }

    // The older settings class: orientation, dimming, device names and the location service.
    public sealed class iPhoneSettings
    {
        public iPhoneSettings() {}

        public static extern iPhoneScreenOrientation screenOrientation
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool verticalOrientation
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern bool screenCanDarken
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern string uniqueIdentifier { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string name { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string model { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string systemName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern string systemVersion { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern iPhoneNetworkReachability internetReachability { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern iPhoneGeneration generation { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern iPhoneLocationServiceStatus locationServiceStatus { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public static extern bool locationServiceEnabledByUser { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StartLocationServiceUpdates(float desiredAccuracyInMeters, float updateDistanceInMeters);

        public static void StartLocationServiceUpdates(float desiredAccuracyInMeters)
        {
            StartLocationServiceUpdates(desiredAccuracyInMeters, 10.0f);
        }

        public static void StartLocationServiceUpdates()
        {
            StartLocationServiceUpdates(10.0f, 10.0f);
        }

        [MethodImpl(MethodImplOptions.InternalCall)] public static extern void StopLocationServiceUpdates();
    }
}
