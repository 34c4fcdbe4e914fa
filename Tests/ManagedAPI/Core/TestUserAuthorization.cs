using VortaEngine;

namespace VortaEngineTests
{
    public static class TestUserAuthorization
    {
        // The grants last for the process: this one test walks through them in order.
        public static void ARequestWaitsForTheAnswerAndAGrantLasts()
        {
            Assert.IsFalse(Application.HasUserAuthorization(UserAuthorization.WebCam), "nothing granted yet");
            AsyncOperation request = Application.RequestUserAuthorization(UserAuthorization.WebCam | UserAuthorization.Microphone);
            Assert.IsFalse(request.isDone, "waiting for the user");
            Assert.AreEqual(3, Application.GetUserAuthorizationRequestMode(), "both modes requested");

            NativeProbe.StartConsoleCapture();
            AsyncOperation second = Application.RequestUserAuthorization(UserAuthorization.WebCam);
            string console = NativeProbe.StopConsoleCapture();
            Assert.IsTrue(second.isDone, "a second request is done at once");
            Assert.Contains("A RequestUserAuthorization is already pending.", console, "and logged");

            Application.ReplyToUserAuthorizationRequest(false);
            Assert.IsTrue(request.isDone, "answered");
            Assert.IsFalse(Application.HasUserAuthorization(UserAuthorization.WebCam), "refused");
            Assert.AreEqual(0, Application.GetUserAuthorizationRequestMode(), "no request now");

            request = Application.RequestUserAuthorization(UserAuthorization.WebCam);
            Application.ReplyToUserAuthorizationRequest(true, true);
            Assert.IsTrue(request.isDone, "answered");
            Assert.IsTrue(Application.HasUserAuthorization(UserAuthorization.WebCam), "granted");
            Assert.IsFalse(Application.HasUserAuthorization(UserAuthorization.WebCam | UserAuthorization.Microphone), "only what was asked");
            Assert.IsTrue(Application.RequestUserAuthorization(UserAuthorization.WebCam).isDone, "granted already: done at once");
            Assert.AreEqual(0, Application.GetUserAuthorizationRequestMode(), "and nothing recorded");
        }
    }
}
