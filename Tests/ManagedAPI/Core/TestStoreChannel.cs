using System.Runtime.InteropServices;
using VortaEngine;

namespace VortaEngineTests
{
    public class StoreChannelReceiver : MonoBehaviour
    {
        public string received = "";

        void start() { received += "start;"; }
        void GameQuit() { received += "GameQuit;"; }
    }

    // The plug-in functions as the game's scripts import them: from the executable itself.
    public static class TestStoreChannel
    {
        [DllImport("__Internal")] static extern void _InitSDK();
        [DllImport("__Internal")] static extern void _UserLogin();
        [DllImport("__Internal")] static extern void _LoginOut();
        [DllImport("__Internal")] static extern void _UserSetting();

        static StoreChannelReceiver Receiver(string name)
        {
            StoreChannelReceiver receiver = BehaviourProbe.Add<StoreChannelReceiver>();
            receiver.gameObject.name = name;
            return receiver;
        }

        // Runs the steps against a fresh service with the login behaviour; what each of the two
        // game objects received.
        static string[] Run(string behaviour, System.Action steps)
        {
            StoreChannelReceiver main = Receiver("Module_MainStart");
            StoreChannelReceiver callback = Receiver("SDKCallBackGameObject");
            Assert.IsTrue(MessageProbe.ResetAccountService(behaviour), "behaviour " + behaviour);
            NativeProbe.StartConsoleCapture();
            steps();
            MessageProbe.Deliver();
            NativeProbe.StopConsoleCapture();
            string[] received = { main.received, callback.received };
            BehaviourProbe.DestroyGameObject(main);
            BehaviourProbe.DestroyGameObject(callback);
            return received;
        }

        public static void ALoginStartsTheMainModuleUnlessTheServiceFailsOrNeverAnswers()
        {
            string[][] cases = {
                new[] { "succeed", "start;" },
                new[] { "fail", "" },
                new[] { "never", "" },
            };
            foreach (string[] c in cases)
            {
                string[] received = Run(c[0], () => { _InitSDK(); _UserLogin(); });
                Assert.AreEqual(c[1], received[0], "main module with " + c[0]);
                Assert.AreEqual("", received[1], "callback object with " + c[0]);
            }
        }

        public static void ALoginBeforeInitStillReachesTheGame()
        {
            Assert.AreEqual("start;", Run("succeed", () => _UserLogin())[0], "main module");
        }

        public static void EachLogoutQueuesGameQuitOnce()
        {
            string[] ours = Run("succeed", () => { _InitSDK(); _UserLogin(); _LoginOut(); });
            Assert.AreEqual("start;", ours[0], "main module");
            Assert.AreEqual("GameQuit;", ours[1], "logout through the game");

            string[] theirs = Run("succeed", () => { _InitSDK(); _UserLogin(); MessageProbe.LogOutFromServiceScreen(); });
            Assert.AreEqual("GameQuit;", theirs[1], "logout on the service's screen");

            string[] settings = Run("succeed", () => { _InitSDK(); _UserSetting(); });
            Assert.AreEqual("", settings[0] + settings[1], "settings queue nothing");
        }
    }
}
