using VortaEngine;

namespace VortaEngineTests
{
    public static class TestUserAuthorization
    {
        private const UserAuthorization kBoth = UserAuthorization.WebCam | UserAuthorization.Microphone;
        // A mode outside the two this platform grants from the start: the only way a request waits.
        private const UserAuthorization kOther = (UserAuthorization)4;

        public static void TheCameraAndTheMicrophoneAreGrantedFromTheStart()
        {
            Assert.IsTrue(Application.HasUserAuthorization(kBoth), "both granted");
            foreach (UserAuthorization mode in new[] { UserAuthorization.WebCam, UserAuthorization.Microphone, kBoth })
            {
                Assert.IsTrue(Application.RequestUserAuthorization(mode).isDone, "done at once: " + mode);
                Assert.AreEqual(0, Application.userAuthorizationRequestMode, "nothing waits: " + mode);
            }
        }

        // The grants last for the process: this one test walks through them in order.
        public static void ARequestWaitsForTheAnswerAndAGrantLasts()
        {
            Assert.IsFalse(Application.HasUserAuthorization(kOther), "not granted yet");
            AsyncOperation request = Application.RequestUserAuthorization(kOther | UserAuthorization.WebCam);
            Assert.IsFalse(request.isDone, "waiting for the user");
            Assert.AreEqual(5, Application.userAuthorizationRequestMode, "the modes asked for");

            NativeProbe.StartConsoleCapture();
            AsyncOperation second = Application.RequestUserAuthorization(UserAuthorization.WebCam);
            string console = NativeProbe.StopConsoleCapture();
            Assert.IsTrue(second.isDone, "a second request is done at once");
            Assert.Contains("A RequestUserAuthorization is already pending.", console, "and logged");

            Application.ReplyToUserAuthorizationRequest(false);
            Assert.IsTrue(request.isDone, "answered");
            Assert.IsFalse(Application.HasUserAuthorization(kOther), "refused");
            Assert.IsTrue(Application.HasUserAuthorization(kBoth), "what was granted stays");
            Assert.AreEqual(0, Application.userAuthorizationRequestMode, "no request now");

            request = Application.RequestUserAuthorization(kOther);
            Application.ReplyToUserAuthorizationRequest(true, true);
            Assert.IsTrue(request.isDone, "answered");
            Assert.IsTrue(Application.HasUserAuthorization(kOther | kBoth), "granted, with the two before");
            Assert.IsTrue(Application.RequestUserAuthorization(kOther).isDone, "granted already: done at once");
            Assert.AreEqual(0, Application.userAuthorizationRequestMode, "and nothing recorded");
        }
    }
}
