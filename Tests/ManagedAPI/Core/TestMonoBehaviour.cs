using System;
using System.Collections;
using VortaEngine;

namespace VortaEngineTests
{
    public class ScheduledTarget : MonoBehaviour
    {
        public int calls;
        public string steps = "";

        void Count() { calls++; }

        IEnumerator Count3()
        {
            for (int i = 0; i < 3; i++)
            {
                steps += i;
                yield return null;
            }
        }

        public IEnumerator Waiting()
        {
            steps += "w";
            yield return null;
            steps += "W";
        }
    }

    // Methods with type parameters of their own, which nothing that calls by name can instantiate.
    public class TypeParameterMethods : MonoBehaviour
    {
        public string steps = "";

        void Step<T>() { steps += "step:" + typeof(T).Name; }
        void LateUpdate<T>() { steps += "late:" + typeof(T).Name; }
        IEnumerator Walk<T>() { steps += "walk:" + typeof(T).Name; yield return null; }
        void Update() { steps += "u"; }
    }

    // Message receivers whose one parameter is passed by reference.
    public class RefParameterReceiver : MonoBehaviour
    {
        public string got = "";

        void TakesText(ref string text) { got = "text " + text; text = "changed"; }
        void TakesNumber(ref int number) { got = "number " + number; number = 99; }
        void GivesNumber(out int number) { number = 42; got = "out"; }
        void TakesHolder(ref GameObject holder) { got = "holder " + holder.name; holder = null; }
    }

    public static class TestMonoBehaviour
    {
        public static void InvokeRepeatingWithRateZeroCallsOnceAfterTheDelay()
        {
            ScheduledTarget target = BehaviourProbe.Add<ScheduledTarget>();
            target.InvokeRepeating("Count", 0.05f, 0.0f);
            Assert.IsTrue(target.IsInvoking("Count"), "pending");
            BehaviourProbe.RunFrames(2);
            Assert.AreEqual(0, target.calls, "not before 0.05 s");
            BehaviourProbe.RunFrames(10);
            Assert.AreEqual(1, target.calls, "one call");
            Assert.IsFalse(target.IsInvokingAny(), "nothing left");
            BehaviourProbe.DestroyGameObject(target);
        }

        public static void RepeatRatesNotAboveTheMinimumRaise()
        {
            ScheduledTarget target = BehaviourProbe.Add<ScheduledTarget>();
            foreach (float rate in new float[] { 0.00001f, -1.0f, float.NaN })
            {
                VortaException raised = Assert.Throws<VortaException>(() => target.InvokeRepeating("Count", 1.0f, rate), "rate " + rate);
                Assert.AreEqual("Invoke repeat rate has to be larger than 0.00001F)", raised.Message, "message");
            }
            Assert.IsFalse(target.IsInvokingAny(), "nothing queued");
            target.InvokeRepeating("Count", 0.01f, 0.02f);
            BehaviourProbe.RunFrames(6);
            Assert.IsTrue(target.calls >= 4, "repeats every 0.02 s, got " + target.calls);
            target.CancelAllInvokes();
            int before = target.calls;
            BehaviourProbe.RunFrames(3);
            Assert.AreEqual(before, target.calls, "cancelled");
            BehaviourProbe.DestroyGameObject(target);
        }

        public static void InvokesAndCoroutinesOfTheSameNameAreCancelledSeparately()
        {
            ScheduledTarget target = BehaviourProbe.Add<ScheduledTarget>();
            target.StartCoroutineByName("Count3");
            target.Invoke("Count3", 0.5f);
            target.CancelInvoke("Count3");
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual("01", target.steps, "the coroutine goes on");
            Assert.IsFalse(target.IsInvoking("Count3"), "the invoke is gone");

            target.Invoke("Count", 0.05f);
            target.StopCoroutine("Count3");
            BehaviourProbe.RunFrames(5);
            Assert.AreEqual("01", target.steps, "the coroutine stopped");
            Assert.AreEqual(1, target.calls, "the invoke ran");
            BehaviourProbe.DestroyGameObject(target);
        }

        public static void CoroutineStartersCheckTheirArguments()
        {
            ScheduledTarget target = BehaviourProbe.Add<ScheduledTarget>();
            NullReferenceException noEnumerator = Assert.Throws<NullReferenceException>(() => target.StartCoroutineFromEnumerator(null), "null enumerator");
            Assert.AreEqual("(null)", noEnumerator.Message, "message");
            NullReferenceException noName = Assert.Throws<NullReferenceException>(() => target.StartCoroutine(null, null), "null name");
            Assert.AreEqual("(null)", noName.Message, "message");
            NativeProbe.StartConsoleCapture();
            Assert.IsNull(target.StartCoroutineByName("NoSuchCoroutine"), "unknown name");
            Assert.Contains("Coroutine 'NoSuchCoroutine' couldn't be started!", NativeProbe.StopConsoleCapture(), "message");

            Coroutine running = target.StartCoroutineFromEnumerator(target.Waiting());
            Assert.IsNotNull(running, "a running coroutine has a handle");
            Assert.AreEqual("w", target.steps, "first step ran at once");
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual("wW", target.steps, "second step next frame");
            BehaviourProbe.DestroyGameObject(target);
        }

        public static void StartingOnAnInactiveGameObjectLogsAndGivesNull()
        {
            ScheduledTarget target = BehaviourProbe.Add<ScheduledTarget>();
            BehaviourProbe.SetGameObjectActive(target, false);
            NativeProbe.StartConsoleCapture();
            Coroutine none = target.StartCoroutineByName("Count3");
            string console = NativeProbe.StopConsoleCapture();
            Assert.IsNull(none, "no handle");
            Assert.Contains("Coroutine 'Count3' couldn't be started because the the game object 'Probe' is inactive!", console, "message");
            Assert.AreEqual("", target.steps, "nothing ran");
            BehaviourProbe.DestroyGameObject(target);
        }

        public static void DeactivatingTheGameObjectStopsItsCoroutines()
        {
            ScheduledTarget target = BehaviourProbe.Add<ScheduledTarget>();
            target.StartCoroutineByName("Count3");
            target.enabled = false;
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual("01", target.steps, "a disabled behaviour's coroutine goes on");
            BehaviourProbe.SetGameObjectActive(target, false);
            BehaviourProbe.SetGameObjectActive(target, true);
            BehaviourProbe.RunFrames(2);
            Assert.AreEqual("01", target.steps, "deactivation stopped it");
            BehaviourProbe.DestroyGameObject(target);
        }

        [System.Runtime.CompilerServices.MethodImpl(System.Runtime.CompilerServices.MethodImplOptions.NoInlining)]
        private static void StartAndDropHandles(ScheduledTarget target)
        {
            target.StartCoroutineByName("Count3");
            target.StartCoroutineByName("Count3");
        }

        public static void HandlesFinalisedByTheCollectorAreReleasedOnTheMainThread()
        {
            ScheduledTarget target = BehaviourProbe.Add<ScheduledTarget>();
            BehaviourProbe.ProcessQueuedCoroutineReleases();
            StartAndDropHandles(target);
            int released = 0;
            Assert.IsTrue(Finalisers.CollectUntil(() => (released += BehaviourProbe.ProcessQueuedCoroutineReleases()) >= 1),
                          "the finaliser thread queued its releases");
            BehaviourProbe.RunFrames(3);
            Assert.AreEqual("001122", target.steps, "the coroutines ran on without their handles");
            BehaviourProbe.DestroyGameObject(target);
        }

        public static void EnabledAndGUILayoutAreTheNativeFlags()
        {
            ScheduledTarget target = BehaviourProbe.Add<ScheduledTarget>();
            Assert.IsTrue(target.enabled, "enabled when added");
            Assert.IsTrue(target.useGUILayout, "GUI layout on when added");
            target.useGUILayout = false;
            Assert.IsFalse(target.useGUILayout, "stored");
            target.enabled = false;
            Assert.IsFalse(target.enabled, "disabled");
            BehaviourProbe.DestroyGameObject(target);
            Assert.IsTrue(target == null, "a destroyed behaviour equals null");
            Assert.Throws<NullReferenceException>(() => { bool unused = target.enabled; }, "destroyed");
            Assert.Throws<NullReferenceException>(() => target.Invoke("Count", 1.0f), "destroyed");
        }
    
        public static void MethodsWithTypeParametersAreNeverCalledByName()
        {
            TypeParameterMethods target = BehaviourProbe.Add<TypeParameterMethods>();
            BehaviourProbe.RunFrames(2);
            Assert.AreEqual("uu", target.steps, "only the plain per-frame method runs");
            target.steps = "";
            target.gameObject.SendMessageNamed("Step");
            target.Invoke("Step", 0.0f);
            NativeProbe.StartConsoleCapture();
            Assert.IsNull(target.StartCoroutineByName("Walk"), "no coroutine");
            Assert.Contains("Coroutine 'Walk' couldn't be started!", NativeProbe.StopConsoleCapture(), "message");
            BehaviourProbe.RunFrames(1);
            Assert.AreEqual("u", target.steps, "neither the message, the invoke nor the coroutine ran");
            BehaviourProbe.DestroyGameObject(target);
        }

        public static void MessagesReachRefParametersWithoutTouchingTheSentValue()
        {
            RefParameterReceiver target = BehaviourProbe.Add<RefParameterReceiver>();
            object number = 7;
            object[][] cases = {
                new object[] { "TakesText", "sent", "text sent" },
                new object[] { "TakesNumber", number, "number 7" },
                new object[] { "GivesNumber", number, "out" },
                new object[] { "TakesHolder", target.gameObject, "holder Probe" },
            };
            foreach (object[] each in cases)
            {
                target.got = "";
                target.gameObject.SendMessageWithValue((string)each[0], each[1]);
                Assert.AreEqual(each[2], target.got, (string)each[0]);
            }
            Assert.AreEqual(7, (int)number, "the boxed number the caller holds is unchanged");
            BehaviourProbe.DestroyGameObject(target);
        }

        public static void PrintLogsTheMessageAsInformation()
        {
            System.Collections.Generic.List<string> seen = new System.Collections.Generic.List<string>();
            Application.RegisterLogCallback((message, stackTrace, type) => seen.Add(type + ":" + message));
            NativeProbe.StartConsoleCapture();
            MonoBehaviour.PrintMessage(42);
            MonoBehaviour.PrintMessage(null);
            Debug.Internal_Log(1, "careful", null);
            Debug.Internal_Log(7, "broken", null);
            string console = NativeProbe.StopConsoleCapture();
            Application.RegisterLogCallback(null);
            Assert.AreEqual(4, seen.Count, "four messages");
            Assert.AreEqual("Log:42", seen[0], "the message's text at information level");
            Assert.AreEqual("Log:Null", seen[1], "a null message logs the null text");
            Assert.AreEqual("Warning:careful", seen[2], "level 1 is a warning");
            Assert.AreEqual("Error:broken", seen[3], "any other level is an error");
            Assert.Contains("42", console, "printed to the console");
        }
}
}
