using System;
using System.Collections;
using VortaEngine;

namespace VortaEngineTests
{
    // Local notifications scheduled from scripts and delivered by the simulated centre at their
    // fire date by an injected clock; remote registration and received pushes.
    public static class TestNotifications
    {
        static readonly DateTime kReference = new DateTime(2001, 1, 1, 0, 0, 0, DateTimeKind.Utc);

        static void WithServices(Action test)
        {
            DeviceServicesProbe.Install();
            try
            {
                test();
            }
            finally
            {
                DeviceServicesProbe.Uninstall();
            }
        }

        static LocalNotification At(double seconds, string body)
        {
            LocalNotification notification = new LocalNotification();
            notification.fireDate = kReference.AddSeconds(seconds);
            notification.alertBody = body;
            return notification;
        }

        public static void AScheduledNotificationIsDeliveredAtItsFireDateByTheClock()
        {
            WithServices(() => {
                DeviceServicesProbe.SetClock(1000.0);
                NotificationServices.ScheduleLocalNotification(At(1060.0, "feed the fish"));
                NotificationServices.ScheduleLocalNotification(At(1030.0, "first"));
                Assert.AreEqual(2, NotificationServices.scheduledLocalNotifications.Length, "two scheduled");
                DeviceServicesProbe.Ticks(1);
                Assert.AreEqual(0, NotificationServices.localNotificationCount, "nothing due at 1000");
                DeviceServicesProbe.SetClock(1060.0);
                DeviceServicesProbe.Ticks(1);
                Assert.AreEqual(2, NotificationServices.localNotificationCount, "both due at 1060");
                LocalNotification[] received = NotificationServices.localNotifications;
                Assert.AreEqual("first", received[0].alertBody, "in fire-date order");
                Assert.AreEqual("feed the fish", received[1].alertBody, "second");
                Assert.AreEqual(kReference.AddSeconds(1060.0), received[1].fireDate, "its fire date");
                Assert.AreEqual(0, NotificationServices.scheduledLocalNotifications.Length, "none scheduled any more");
                NotificationServices.ClearLocalNotifications();
                Assert.AreEqual(0, NotificationServices.localNotifications.Length, "cleared: an empty array");
                Assert.AreEqual("first", received[0].alertBody, "records read before the clear stay valid");
            });
        }

        public static void CancelPresentNowAndCancelAll()
        {
            WithServices(() => {
                LocalNotification a = At(50.0, "a");
                NotificationServices.ScheduleLocalNotification(a);
                NotificationServices.ScheduleLocalNotification(At(60.0, "b"));
                NotificationServices.CancelLocalNotification(a);
                LocalNotification[] scheduled = NotificationServices.scheduledLocalNotifications;
                Assert.AreEqual(1, scheduled.Length, "a cancelled");
                Assert.AreEqual("b", scheduled[0].alertBody, "b kept");
                scheduled[0].alertBody = "changed";
                Assert.AreEqual("b", NotificationServices.scheduledLocalNotifications[0].alertBody, "a scheduled copy is the script's own");
                NotificationServices.CancelAllLocalNotifications();
                Assert.AreEqual(0, NotificationServices.scheduledLocalNotifications.Length, "all cancelled");
                NotificationServices.PresentLocalNotificationNow(At(99999.0, "now"));
                Assert.AreEqual(1, NotificationServices.localNotificationCount, "presented at once");
                Assert.Throws<NullReferenceException>(() => NotificationServices.ScheduleLocalNotification(null), "null notification");
                Assert.Throws<VortaException>(() => NotificationServices.GetLocalNotification(1), "index equal to the count");
                Assert.Throws<VortaException>(() => NotificationServices.GetLocalNotification(-1), "negative index");
            });
        }

        public static void PropertiesReadBackAndCalendarsOutsideTheTableAreIgnored()
        {
            WithServices(() => {
                LocalNotification n = new LocalNotification();
                Assert.IsNull(n.alertBody, "no body: null");
                Assert.AreEqual(kReference, n.fireDate, "no fire date reads as the reference date");
                n.fireDate = kReference;
                Assert.AreEqual(kReference, n.fireDate, "0 seconds reads back");
                DateTime local = new DateTime(2030, 6, 1, 12, 0, 0, DateTimeKind.Local);
                n.fireDate = local;
                Assert.AreEqual(local.ToUniversalTime().Ticks, n.fireDate.Ticks, "a local time reads back as the same instant in universal time");
                n.alertAction = "Open";
                n.alertAction = null;
                Assert.IsNull(n.alertAction, "null clears");
                n.soundName = LocalNotification.defaultSoundName;
                Assert.IsNotNull(n.soundName, "the default sound");
                n.hasAction = false;
                Assert.IsFalse(n.hasAction, "hasAction");
                n.applicationIconBadgeNumber = 12;
                Assert.AreEqual(12, n.applicationIconBadgeNumber, "badge");
                n.repeatInterval = CalendarUnit.Day;
                Assert.AreEqual(CalendarUnit.Day, n.repeatInterval, "repeat interval");
                Assert.AreEqual(CalendarIdentifier.GregorianCalendar, n.repeatCalendar, "without a calendar: the current one");
                n.repeatCalendar = CalendarIdentifier.PersianCalendar;
                n.repeatCalendar = (CalendarIdentifier)11;
                n.repeatCalendar = (CalendarIdentifier)(-1);
                Assert.AreEqual(CalendarIdentifier.PersianCalendar, n.repeatCalendar, "11 and -1 change nothing");
                n.timeZone = "Europe/Paris";
                Assert.AreEqual("Europe/Paris", n.timeZone, "a known zone");
                n.timeZone = "Not/AZone";
                Assert.IsNull(n.timeZone, "an unknown zone removes it");
            });
        }

        public static void UserInfoKeepsItsValuesAndAll64BitsBothWays()
        {
            WithServices(() => {
                LocalNotification n = new LocalNotification();
                Assert.AreEqual(0, n.userInfo.Count, "none: an empty table");
                Hashtable info = new Hashtable();
                info["big"] = 0x123456789ABCDEFL;
                info["negative"] = long.MinValue;
                info["small"] = 3;
                info["ratio"] = 0.5f;
                info["exact"] = 0.25;
                info["flag"] = true;
                info["name"] = "Nemo";
                info["when"] = kReference.AddSeconds(12345.0);
                info["bytes"] = new ArrayList { (byte)1, (byte)2 };
                info["empty"] = new ArrayList();
                info["list"] = new ArrayList { 1, "two", null };
                Hashtable nested = new Hashtable();
                nested["depth"] = 2;
                info["nested"] = nested;
                n.userInfo = info;
                IDictionary back = n.userInfo;
                Assert.AreEqual(0x123456789ABCDEFL, back["big"], "a 64-bit number keeps all its bits");
                Assert.AreEqual(long.MinValue, back["negative"], "and its sign");
                Assert.AreEqual(3, back["small"], "a 32-bit number");
                Assert.AreEqual(0.5f, back["ratio"], "a float");
                Assert.AreEqual(0.25, back["exact"], "a double");
                Assert.AreEqual(true, back["flag"], "a boolean");
                Assert.AreEqual("Nemo", back["name"], "a string");
                Assert.AreEqual(kReference.AddSeconds(12345.0).Ticks, ((DateTime)back["when"]).Ticks, "a date keeps its seconds");
                ArrayList bytes = (ArrayList)back["bytes"];
                Assert.AreEqual(2, bytes.Count, "bytes become data and come back as a list of bytes");
                Assert.AreEqual((byte)2, bytes[1], "byte values");
                Assert.AreEqual(0, ((ArrayList)back["empty"]).Count, "an empty list stays a list");
                ArrayList list = (ArrayList)back["list"];
                Assert.AreEqual(2, list.Count, "a list without its null");
                Assert.AreEqual(2, ((IDictionary)back["nested"])["depth"], "nested tables");

                Hashtable badKey = new Hashtable();
                badKey[1] = "one";
                Assert.Throws<VortaException>(() => n.userInfo = badKey, "a key that is no string");
                Hashtable badValue = new Hashtable();
                badValue["v"] = new Version(1, 0);
                VortaException raised = Assert.Throws<VortaException>(() => n.userInfo = badValue, "a value of no known kind");
                Assert.AreEqual("Invalid key/value type.", raised.Message, "its message");
                Assert.AreEqual(0x123456789ABCDEFL, n.userInfo["big"], "a refused table leaves the old one");
                NotificationServices.ScheduleLocalNotification(n);
                Assert.AreEqual(0x123456789ABCDEFL, NotificationServices.scheduledLocalNotifications[0].userInfo["big"], "kept when scheduled");
            });
        }

        public static void UserInfoKeepsEveryByteOfALargeByteArray()
        {
            WithServices(() => {
                // Reading a byte array as a list boxes each byte anew, enough of them for the
                // collector to run and move the earlier ones.
                const int count = 1000000;
                byte[] bytes = new byte[count];
                for (int i = 0; i < count; ++i)
                    bytes[i] = (byte)(i * 7 + i / 256);
                Hashtable info = new Hashtable();
                info["bytes"] = bytes;
                LocalNotification n = new LocalNotification();
                n.userInfo = info;
                ArrayList back = (ArrayList)n.userInfo["bytes"];
                Assert.AreEqual(count, back.Count, "every byte");
                for (int i = 0; i < count; i += 331)
                    Assert.AreEqual(bytes[i], back[i], "byte " + i);
                Assert.AreEqual(bytes[count - 1], back[count - 1], "the last byte");
            });
        }

        public static void AUserInfoThatHoldsItselfIsRefusedAndSharedPartsAreNot()
        {
            WithServices(() => {
                LocalNotification n = new LocalNotification();
                Hashtable kept = new Hashtable();
                kept["level"] = 4;
                n.userInfo = kept;

                Hashtable direct = new Hashtable();
                direct["self"] = direct;
                ArrayList loop = new ArrayList { 1 };
                loop.Add(loop);
                Hashtable throughList = new Hashtable();
                throughList["list"] = loop;
                Hashtable outer = new Hashtable();
                Hashtable inner = new Hashtable();
                inner["up"] = new ArrayList { outer };
                outer["inner"] = inner;
                Hashtable[] cases = { direct, throughList, outer };
                foreach (Hashtable info in cases)
                {
                    VortaException raised = Assert.Throws<VortaException>(() => n.userInfo = info, "a table that holds itself");
                    Assert.AreEqual("Invalid key/value type.", raised.Message, "its message");
                    Assert.AreEqual(4, n.userInfo["level"], "the old table stays");
                }

                // The same table twice, side by side, holds nothing of itself.
                Hashtable shared = new Hashtable();
                shared["depth"] = 1;
                Hashtable twice = new Hashtable();
                twice["a"] = shared;
                twice["b"] = new ArrayList { shared, shared };
                n.userInfo = twice;
                Assert.AreEqual(1, ((IDictionary)n.userInfo["a"])["depth"], "the first place");
                Assert.AreEqual(2, ((ArrayList)n.userInfo["b"]).Count, "and the others");
            });
        }

        public static void RegistrationGivesATokenLaterOrAnErrorAndUnregisterClearsThem()
        {
            WithServices(() => {
                NotificationServices.RegisterForRemoteNotificationTypes(RemoteNotificationType.Alert | RemoteNotificationType.Badge);
                Assert.IsNull(NotificationServices.deviceToken, "no token before the answer");
                DeviceServicesProbe.Ticks(1);
                byte[] token = NotificationServices.deviceToken;
                Assert.IsNotNull(token, "a token");
                Assert.AreEqual(32, token.Length, "of 32 bytes");
                Assert.AreEqual(RemoteNotificationType.Alert | RemoteNotificationType.Badge, NotificationServices.enabledRemoteNotificationTypes, "enabled");
                Assert.IsNull(NotificationServices.registrationError, "no error");
                NotificationServices.UnregisterForRemoteNotifications();
                Assert.IsNull(NotificationServices.deviceToken, "cleared by unregistering");
                DeviceServicesProbe.SetRegistrationError("");
                NotificationServices.RegisterForRemoteNotificationTypes(RemoteNotificationType.Sound);
                DeviceServicesProbe.Ticks(1);
                Assert.AreEqual("unknown error", NotificationServices.registrationError, "an error without a description");
                NotificationServices.UnregisterForRemoteNotifications();
                Assert.IsNull(NotificationServices.registrationError, "cleared");
            });
        }

        public static void ReceivedPushesBecomeRemoteNotifications()
        {
            WithServices(() => {
                DeviceServicesProbe.Push("Your fish is ready", 3, "level", 3, -0x7000000000000001L);
                DeviceServicesProbe.Push(null, 0, null, 0, 0);
                Assert.AreEqual(2, NotificationServices.remoteNotificationCount, "two received");
                RemoteNotification[] received = NotificationServices.remoteNotifications;
                Assert.AreEqual("Your fish is ready", received[0].alertBody, "the alert text");
                Assert.IsTrue(received[0].hasAction, "a text alert keeps the action");
                Assert.AreEqual(3, received[0].applicationIconBadgeNumber, "badge");
                Assert.AreEqual("", received[0].soundName, "no sound: empty");
                Assert.AreEqual(3, received[0].userInfo["level"], "an extra key with its boxed 32-bit number");
                Assert.AreEqual(-0x7000000000000001L, received[0].userInfo["level64"], "and a 64-bit one whole");
                Assert.AreEqual("", received[1].alertBody, "no alert: empty body");
                Assert.AreEqual(0, received[1].userInfo.Count, "no other keys: an empty table");
                NotificationServices.ClearRemoteNotifications();
                Assert.AreEqual(0, NotificationServices.remoteNotificationCount, "cleared");
                Assert.Throws<VortaException>(() => NotificationServices.GetRemoteNotification(0), "out of bounds");
            });
        }
    }
}
