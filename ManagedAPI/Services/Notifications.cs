using System;
using System.Collections;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VortaEngine
{
    // The platform's calendar units, passed through as a repetition interval.
    public enum CalendarUnit
    {
        Era = 2,
        Year = 4,
        Month = 8,
        Day = 16,
        Hour = 32,
        Minute = 64,
        Second = 128,
        Week = 256,
        Weekday = 512,
        WeekdayOrdinal = 1024,
        Quarter = 2048,
    }

    public enum CalendarIdentifier
    {
        GregorianCalendar = 0,
        BuddhistCalendar = 1,
        ChineseCalendar = 2,
        HebrewCalendar = 3,
        IslamicCalendar = 4,
        IslamicCivilCalendar = 5,
        JapaneseCalendar = 6,
        RepublicOfChinaCalendar = 7,
        PersianCalendar = 8,
        IndianCalendar = 9,
        ISO8601Calendar = 10,
    }

    // The platform's remote-notification types, passed through.
    public enum RemoteNotificationType
    {
        None = 0,
        Badge = 1,
        Sound = 2,
        Alert = 4,
    }

    // One local notification the system shows at its fire date.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class LocalNotification
    {
        private IntPtr m_Ptr;
        private static long m_NSReferenceDateTicks = new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc).Ticks;

        public LocalNotification()
        {
            InitWrapper();
        }

        ~LocalNotification()
        {
            Destroy();
        }

        // Universal time; a local time given is converted first.
        public DateTime fireDate
        {
            get { return new DateTime((long)(GetFireDate() * 10000000) + m_NSReferenceDateTicks); }
            set { SetFireDate((value.ToUniversalTime().Ticks - m_NSReferenceDateTicks) / 10000000.0); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)] private extern double GetFireDate();
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void SetFireDate(double dt);
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void Destroy();
        [MethodImpl(MethodImplOptions.InternalCall)] private extern void InitWrapper();

        public extern string timeZone
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern CalendarUnit repeatInterval
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern CalendarIdentifier repeatCalendar
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern string alertBody
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern string alertAction
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern bool hasAction
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern string alertLaunchImage
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern int applicationIconBadgeNumber
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public extern string soundName
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }

        public static extern string defaultSoundName
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
        }

        public extern IDictionary userInfo
        {
            [MethodImpl(MethodImplOptions.InternalCall)] get;
            [MethodImpl(MethodImplOptions.InternalCall)] set;
        }
    }

    // A remote notification the application received.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class RemoteNotification
    {
        private IntPtr m_Ptr;

        private RemoteNotification() {}

        ~RemoteNotification()
        {
            Destroy();
        }

        [MethodImpl(MethodImplOptions.InternalCall)] private extern void Destroy();

        public extern string alertBody { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern bool hasAction { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern int applicationIconBadgeNumber { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern string soundName { [MethodImpl(MethodImplOptions.InternalCall)] get; }
        public extern IDictionary userInfo { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }

    // Received, scheduled and registration state of the application's notifications.
    public sealed class NotificationServices
    {
        public NotificationServices() {}

        public static extern int localNotificationCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern LocalNotification GetLocalNotification(int index);

        public static LocalNotification[] localNotifications
        {
            get
            {
                int count = localNotificationCount;
                LocalNotification[] notifications = new LocalNotification[count];
                for (int i = 0; i < count; ++i)
                    notifications[i] = GetLocalNotification(i);
                return notifications;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ScheduleLocalNotification(LocalNotification notification);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PresentLocalNotificationNow(LocalNotification notification);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CancelLocalNotification(LocalNotification notification);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CancelAllLocalNotifications();

        public static extern LocalNotification[] scheduledLocalNotifications { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern int remoteNotificationCount { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern RemoteNotification GetRemoteNotification(int index);

        public static RemoteNotification[] remoteNotifications
        {
            get
            {
                int count = remoteNotificationCount;
                RemoteNotification[] notifications = new RemoteNotification[count];
                for (int i = 0; i < count; ++i)
                    notifications[i] = GetRemoteNotification(i);
                return notifications;
            }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearLocalNotifications();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ClearRemoteNotifications();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterForRemoteNotificationTypes(RemoteNotificationType notificationTypes);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UnregisterForRemoteNotifications();

        public static extern RemoteNotificationType enabledRemoteNotificationTypes { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern byte[] deviceToken { [MethodImpl(MethodImplOptions.InternalCall)] get; }

        public static extern string registrationError { [MethodImpl(MethodImplOptions.InternalCall)] get; }
    }
}
