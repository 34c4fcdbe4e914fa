using System.Collections;
using VortaEngine;

namespace VortaEngineTests
{
    public class YieldRecorder : MonoBehaviour
    {
        public string log = "";
        public int frame;

        void Update() { frame++; log += "u" + frame + " "; }
        void FixedUpdate() { log += "f" + frame + " "; }
        void LateUpdate() { log += "l" + frame + " "; }

        public IEnumerator Kinds()
        {
            log += "start ";
            yield return null;
            log += "null ";
            yield return new WaitForFixedUpdate();
            log += "fixed ";
            yield return new WaitForEndOfFrame();
            log += "end ";
            yield return new WaitForSeconds(0.05f);
            log += "seconds ";
            yield return StartCoroutine("Nested", null);
            log += "after nested ";
            yield return new AsyncOperation();
            log += "operation ";
        }

        IEnumerator Nested()
        {
            log += "nested ";
            yield return null;
            log += "nested done ";
        }
    }

    // An enumerator whose Current, script code like any other, destroys the game object that runs it.
    public class DestroyingCurrent : IEnumerator
    {
        public GameObject victim;
        public object yielded;
        public int steps;

        public object Current
        {
            get
            {
                VortaEngine.Object.DestroyImmediate(victim, false);
                return yielded;
            }
        }

        public bool MoveNext() { return ++steps < 3; }
        public void Reset() { }
    }

    public static class TestYieldValues
    {
        public static void EveryYieldKindResumesInItsPass()
        {
            YieldRecorder recorder = BehaviourProbe.Add<YieldRecorder>();
            BehaviourProbe.RunFrames(1);
            recorder.log = "";
            recorder.StartCoroutineFromEnumerator(recorder.Kinds());
            BehaviourProbe.RunFrames(8);
            string expected =
                "start " +
                "f1 u2 null l2 " +
                "f2 fixed u3 l3 end " +
                "f3 u4 l4 f4 u5 l5 f5 u6 seconds nested l6 " +
                "f6 u7 nested done after nested l7 " +
                "f7 u8 operation l8 " +
                "f8 u9 l9 ";
            Assert.AreEqual(expected, recorder.log, "passes");
            BehaviourProbe.DestroyGameObject(recorder);
        }

        public static void WaitForSecondsKeepsItsSecondsAsTheFirstField()
        {
            System.Reflection.FieldInfo[] fields = typeof(WaitForSeconds).GetFields(System.Reflection.BindingFlags.Instance | System.Reflection.BindingFlags.NonPublic);
            Assert.AreEqual(1, fields.Length, "one field");
            Assert.AreEqual("seconds", fields[0].Name, "name");
            Assert.AreEqual(2.5f, fields[0].GetValue(new WaitForSeconds(2.5f)), "value");
        }

        public static void ACurrentThatDestroysTheBehaviourEndsTheCoroutine()
        {
            foreach (object yielded in new object[] { null, new WaitForSeconds(0.01f), new WaitForEndOfFrame() })
            {
                YieldRecorder recorder = BehaviourProbe.Add<YieldRecorder>();
                DestroyingCurrent routine = new DestroyingCurrent { victim = recorder.gameObject, yielded = yielded };
                recorder.StartCoroutineFromEnumerator(routine);
                string what = yielded == null ? "null" : yielded.GetType().Name;
                Assert.IsTrue(recorder == null, what + ": the behaviour is gone");
                BehaviourProbe.RunFrames(3);
                Assert.AreEqual(1, routine.steps, what + ": nothing steps it again");
            }
        }
    }
}
