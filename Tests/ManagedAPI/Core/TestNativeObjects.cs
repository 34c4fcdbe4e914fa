using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace VortaEngineTests
{
    // Native errors and notifications as scripts read them through the plug-in functions of
    // the executable.
    public static class TestNativeObjects
    {
        [DllImport("__Internal")] static extern IntPtr VortaNSObject_RetainObject(IntPtr obj);
        [DllImport("__Internal")] static extern void VortaNSObject_ReleaseObject(IntPtr obj);
        [DllImport("__Internal")] static extern int VortaNSError_Code(IntPtr error);
        [DllImport("__Internal")] static extern string VortaNSError_Description(IntPtr error);
        [DllImport("__Internal")] static extern string VortaNSError_Reason(IntPtr error);
        [DllImport("__Internal")] static extern string VortaNSNotification_Name(IntPtr notification);

        public static void AnErrorAnswersItsCodeDescriptionAndReason()
        {
            IntPtr error = NativeObjectProbe.NewError(-1009, "The connection was lost", "No network");
            Assert.AreEqual(-1009, VortaNSError_Code(error), "code");
            Assert.AreEqual("The connection was lost", VortaNSError_Description(error), "description");
            Assert.AreEqual("No network", VortaNSError_Reason(error), "reason");
            VortaNSObject_ReleaseObject(error);

            IntPtr noReason = NativeObjectProbe.NewError(3, "Ünknown", null);
            Assert.AreEqual("Ünknown", VortaNSError_Description(noReason), "UTF-8 description");
            Assert.IsTrue(VortaNSError_Reason(noReason) == null, "an error without a reason answers no text");
            VortaNSObject_ReleaseObject(noReason);
        }

        public static void ANotificationAnswersItsName()
        {
            IntPtr notification = NativeObjectProbe.NewNotification("kVortaOnOpenURL");
            Assert.AreEqual("kVortaOnOpenURL", VortaNSNotification_Name(notification), "name");
            Assert.IsTrue(VortaNSError_Description(notification) == null, "a notification is not an error");
            VortaNSObject_ReleaseObject(notification);
        }

        public static void RetainsKeepAnObjectUntilItsLastRelease()
        {
            IntPtr error = NativeObjectProbe.NewError(1, "kept", null);
            Assert.AreEqual(error, VortaNSObject_RetainObject(error), "retain answers the object");
            Assert.AreEqual(2, NativeObjectProbe.RetainCount(error), "after a retain");
            VortaNSObject_ReleaseObject(error);
            Assert.AreEqual("kept", VortaNSError_Description(error), "alive after one release");
            VortaNSObject_ReleaseObject(error);
            Assert.AreEqual(0, NativeObjectProbe.RetainCount(error), "gone after the last release");
        }

        public static void APointerThatNamesNoLiveObjectIsRefused()
        {
            IntPtr error = NativeObjectProbe.NewError(7, "short-lived", null);
            VortaNSObject_ReleaseObject(error);
            NativeProbe.StartConsoleCapture();
            Assert.AreEqual(IntPtr.Zero, VortaNSObject_RetainObject(error), "a released object is not revived");
            Assert.AreEqual(0, VortaNSError_Code(error), "no code from a released object");
            Assert.IsTrue(VortaNSError_Description(new IntPtr(0x1234)) == null, "an arbitrary pointer is not followed");
            VortaNSObject_ReleaseObject(IntPtr.Zero);
            string console = NativeProbe.StopConsoleCapture();
            Assert.IsTrue(console.Contains("is not a live native object"), "the refusal is logged: " + console);
        }

        // Made in a frame of its own, so that no stack slot of the caller keeps the wrapper.
        private static void ReadThroughAWrapper(IntPtr handle)
        {
            VortaEngine.iPhone.NSError error = VortaEngine.iPhone.NSError.CreateNSError(handle);
            Assert.AreEqual(2, NativeObjectProbe.RetainCount(handle), "the wrapper holds one reference");
            Assert.AreEqual(-1009, error.code, "code");
            Assert.AreEqual("The connection was lost", error.description, "description");
            Assert.AreEqual("No network", error.reason, "reason");
        }

        public static void AnErrorWrapperHoldsItsObjectUntilItIsFinalised()
        {
            List<string> logged = LogCapture.During(() =>
            {
                Assert.IsNull(VortaEngine.iPhone.NSError.CreateNSError(IntPtr.Zero), "a zero handle is no error");
                Assert.IsNull(VortaEngine.iPhone.NSNotification.CreateNSNotification(IntPtr.Zero), "nor a notification");
            });
            Assert.AreEqual(0, logged.Count, "and reaches no native function");

            IntPtr handle = NativeObjectProbe.NewError(-1009, "The connection was lost", "No network");
            ReadThroughAWrapper(handle);
            Assert.IsTrue(Finalisers.CollectUntil(() => NativeObjectProbe.RetainCount(handle) == 1),
                "the finalised wrapper gave its reference back");
            VortaNSObject_ReleaseObject(handle);

            IntPtr notification = NativeObjectProbe.NewNotification("kVortaOnOpenURL");
            Assert.AreEqual("kVortaOnOpenURL", VortaEngine.iPhone.NSNotification.CreateNSNotification(notification).name, "name");
        }

        public static void AWrapperOfAReleasedObjectReadsNothing()
        {
            IntPtr handle = NativeObjectProbe.NewError(7, "short-lived", "gone");
            VortaNSObject_ReleaseObject(handle);
            NativeProbe.StartConsoleCapture();
            VortaEngine.iPhone.NSError stale = VortaEngine.iPhone.NSError.CreateNSError(handle);
            Assert.AreEqual(0, stale.code, "no code");
            Assert.IsNull(stale.description, "no description");
            Assert.IsNull(stale.reason, "no reason");
            string console = NativeProbe.StopConsoleCapture();
            Assert.Contains("is not a live native object", console, "the stale handle is refused");
            // Its finaliser's release would be refused the same way, later, in another test's log.
            GC.SuppressFinalize(stale);
        }
    }
}
