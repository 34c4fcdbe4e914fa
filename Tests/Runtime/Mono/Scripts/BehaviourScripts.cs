using System;
using System.Collections;
using VortaEngine;

namespace MonoTests
{
    // What the scripts did, as one line per event; the native tests take and clear it.
    public static class Events
    {
        private static string log = "";

        public static void Add(string entry)
        {
            log += entry + "\n";
        }

        public static string Take()
        {
            string taken = log;
            log = "";
            return taken;
        }
    }

    public class LifeCycleRecorder : MonoBehaviour
    {
        public LifeCycleRecorder() { Events.Add("ctor"); }
        void Awake() { Events.Add("Awake"); }
        void OnEnable() { Events.Add("OnEnable"); }
        void Start() { Events.Add("Start"); }
        void Update() { Events.Add("Update"); }
        void LateUpdate() { Events.Add("LateUpdate"); }
        void FixedUpdate() { Events.Add("FixedUpdate"); }
        void OnDisable() { Events.Add("OnDisable"); }
        void OnDestroy() { Events.Add("OnDestroy"); }
    }

    public class DisablesInAwake : MonoBehaviour
    {
        void Awake() { Events.Add("Awake"); enabled = false; }
        void OnEnable() { Events.Add("OnEnable"); }
        void Start() { Events.Add("Start"); }
        void Update() { Events.Add("Update"); }
        void OnDisable() { Events.Add("OnDisable"); }
    }

    public class ThrowsInAwake : MonoBehaviour
    {
        void Awake() { Events.Add("Awake"); throw new InvalidOperationException("awake failed"); }
        void OnEnable() { Events.Add("OnEnable"); }
        void Update() { Events.Add("Update"); }
        void OnDisable() { Events.Add("OnDisable"); }
    }

    public class ThrowsInUpdate : MonoBehaviour
    {
        void Update() { Events.Add("Update throws"); throw new InvalidOperationException("update failed"); }
        void LateUpdate() { Events.Add("LateUpdate"); }
    }

    public class DestroysInStart : MonoBehaviour
    {
        void Start() { Events.Add("Start"); DestroyImmediate(this, false); }
        void Update() { Events.Add("Update"); }
        void OnDestroy() { Events.Add("OnDestroy"); }
    }

    public class DestroysAgainInOnDestroy : MonoBehaviour
    {
        void Awake() { }
        void OnDestroy() { Events.Add("OnDestroy"); DestroyImmediate(this, false); }
    }

    public class OrderedUpdate : MonoBehaviour
    {
        public string label = "";
        void Update() { Events.Add("Update " + label); }
    }

    public class OrderedUpdateLate : MonoBehaviour
    {
        void Update() { Events.Add("Update late"); }
    }

    public class OrderedUpdateEarly : MonoBehaviour
    {
        void Update() { Events.Add("Update early"); }
    }

    public class OnlyAwake : MonoBehaviour
    {
        void Awake() { Events.Add("Awake"); }
    }

    public class EmptyUpdate : MonoBehaviour
    {
        void Update() { }
    }

    // Does its action once, in its next Update, to its target or to itself.
    public class PassActor : MonoBehaviour
    {
        public string label = "";
        public string action = "";
        public PassActor target;

        void Update()
        {
            Events.Add("Update " + label);
            string now = action;
            action = "";
            switch (now)
            {
                case "disable target": target.enabled = false; break;
                case "enable target": target.enabled = true; break;
                case "destroy target": DestroyImmediate(target, false); break;
                case "deactivate target's object": target.gameObject.SetActive(false); break;
                case "disable and enable itself": enabled = false; enabled = true; break;
                case "destroy itself and throw":
                    DestroyImmediate(this, false);
                    throw new InvalidOperationException("thrown after destroying itself");
            }
        }
    }

    public class ScriptObjectRecorder : ScriptableObject
    {
        void Awake() { Events.Add("Awake"); }
        void OnEnable() { Events.Add("OnEnable"); }
        void OnDisable() { Events.Add("OnDisable"); }
        void OnDestroy() { Events.Add("OnDestroy"); }
    }

    public class CoroutineStart : MonoBehaviour
    {
        IEnumerator Start()
        {
            Events.Add("Start 1");
            yield return null;
            Events.Add("Start 2");
        }

        void Update() { Events.Add("Update"); }
    }

    // Each coroutine logs its steps with the frame's pass around it recorded by the tests.
    public class Yielder : MonoBehaviour
    {
        public static float waitSeconds = 0.1f;

        IEnumerator YieldNull()
        {
            Events.Add("null 1");
            yield return null;
            Events.Add("null 2");
            yield return null;
            Events.Add("null 3");
        }

        IEnumerator WaitSeconds()
        {
            Events.Add("seconds 1");
            yield return new WaitForSeconds(waitSeconds);
            Events.Add("seconds 2");
        }

        IEnumerator WaitFixed()
        {
            Events.Add("fixed 1");
            yield return new WaitForFixedUpdate();
            Events.Add("fixed 2");
        }

        IEnumerator WaitEnd()
        {
            Events.Add("end 1");
            yield return new WaitForEndOfFrame();
            Events.Add("end 2");
        }

        IEnumerator Inner()
        {
            Events.Add("inner 1");
            yield return null;
            Events.Add("inner 2");
        }

        IEnumerator Outer()
        {
            Events.Add("outer 1");
            yield return StartCoroutine("Inner", null);
            Events.Add("outer 2");
        }

        IEnumerator Immediate()
        {
            Events.Add("immediate");
            yield break;
        }

        Coroutine shared;

        IEnumerator Shared()
        {
            yield return null;
            yield return null;
            Events.Add("shared done");
        }

        IEnumerator FirstWaiter()
        {
            yield return shared;
            Events.Add("first waiter resumed");
        }

        IEnumerator SecondWaiter()
        {
            yield return shared;
            Events.Add("second waiter resumed");
        }

        void StartSharedWaiters()
        {
            shared = StartCoroutine("Shared", null);
            StartCoroutine("FirstWaiter", null);
            StartCoroutine("SecondWaiter", null);
        }

        IEnumerator YieldFinished()
        {
            Coroutine done = StartCoroutine("Inner", null);
            yield return null;
            yield return null;
            Events.Add("before finished");
            yield return done;
            Events.Add("after finished");
        }

        public Coroutine immediateHandle;
        void StartImmediate()
        {
            immediateHandle = StartCoroutine("Immediate", null);
            Events.Add(immediateHandle == null ? "immediate handle is null" : "immediate handle exists");
        }

        IEnumerator Throws()
        {
            Events.Add("throws 1");
            yield return null;
            throw new InvalidOperationException("step failed");
        }

        IEnumerator Counting(int limit)
        {
            for (int i = 0; i < limit; i++)
            {
                Events.Add("count " + i);
                yield return null;
            }
        }

        public Coroutine FromEnumerator()
        {
            return StartCoroutine_Auto(YieldNull());
        }

        // Starts the same named coroutine twice and keeps both handles alive.
        public Coroutine firstHandle;
        public Coroutine secondHandle;
        void StartTwoCounters()
        {
            firstHandle = StartCoroutine("Counting", 3);
            secondHandle = StartCoroutine("Counting", 3);
        }
    }

    public class ArgumentTaker : MonoBehaviour
    {
        void TakesFloat(float value) { Events.Add("float " + value.ToString(System.Globalization.CultureInfo.InvariantCulture)); }
        void TakesInt(int value) { Events.Add("int " + value); }
        void TakesDouble(double value) { Events.Add("double " + value.ToString(System.Globalization.CultureInfo.InvariantCulture)); }
        void TakesString(string value) { Events.Add("string " + value); }
        void TakesTwo(int a, int b) { Events.Add("two"); }
        void TakesNothing() { Events.Add("nothing"); }
        void Throwing() { throw new InvalidOperationException("by name"); }
        void OnJointBreak(float force) { Events.Add("joint " + force.ToString(System.Globalization.CultureInfo.InvariantCulture)); }
        void OnWillRenderObject() { Events.Add("will render"); }
        void OnLevelWasLoaded(int level) { Events.Add("level " + level); }
        void Repeated() { Events.Add("repeated"); }
        IEnumerator CoroutineByMessage() { Events.Add("message coroutine 1"); yield return null; Events.Add("message coroutine 2"); }
    }

    public class CollisionExitOnly : MonoBehaviour
    {
        void OnCollisionExit() { }
    }

    public class CollisionStay2DOnly : MonoBehaviour
    {
        void OnCollisionStay2D() { }
    }
}
