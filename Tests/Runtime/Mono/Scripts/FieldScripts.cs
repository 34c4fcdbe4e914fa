// Fields exist to be serialized; the scripts never read most of them.
#pragma warning disable 0169, 0414, 0649

using System;
using System.Collections.Generic;
using VortaEngine;

namespace MonoTests
{
    public enum SmallKind : byte { None = 0, Some = 7 }
    public enum PlainKind { First = 0, Second = 41 }
    public enum WideKind : long { Huge = 1L << 40 }

    [Serializable]
    public class Inner
    {
        public int count = 5;
        public string label = "inner";
        public List<float> weights = new List<float>();
    }

    [Serializable]
    public class Holder
    {
        public int before = 1;
        public Inner inner;
    }

    // Every field kind the engine's value types allow here.
    public class AllKinds : MonoBehaviour
    {
        public bool flag = true;
        public double precise = 0.125;
        public byte small = 200;
        public int number = -7;
        public float ratio = 1.5f;
        public string title = "héllo";
        public string missing;
        public SmallKind smallKind = SmallKind.Some;
        public PlainKind plainKind = PlainKind.Second;
        public Vector3 position = new Vector3(1, 2, 3);
        public Vector4 tangent = new Vector4(4, 5, 6, 7);
        public Quaternion turn = new Quaternion(0, 0.70710677f, 0, 0.70710677f);
        public Matrix4x4 frame = Matrix4x4.identity;
        public int[] numbers = new int[] { 3, 1, 4 };
        public byte[] bytes = new byte[] { 1, 2, 3, 4, 5 };
        public bool[] switches = new bool[] { true, false, true };
        public List<int> listed = new List<int>();
        public List<string> names = new List<string> { "a", "bc", "" };
        public Vector3[] points = new Vector3[] { new Vector3(1, 0, 0), new Vector3(0, 1, 0) };
        public Quaternion[] turns = new Quaternion[] { Quaternion.identity };
        public Matrix4x4[] frames = new Matrix4x4[] { Matrix4x4.identity };
        public Inner nested = new Inner();
        public List<Inner> nestedList = new List<Inner> { new Inner(), new Inner() };
        public Inner[] nestedArray = new Inner[1];
        public GameObject target;
        public Transform[] anchors = new Transform[0];
        public List<GameObject> others = new List<GameObject>();

        public AllKinds()
        {
            for (int i = 0; i < 3; i++)
                listed.Add(10 + i);
            listed.Capacity = 8;
        }
    }

    public class SelectionBase : MonoBehaviour
    {
        public int x;
        private int hiddenBase;
        public int y;
    }

    [SerializePrivateVariables]
    public class Selection : SelectionBase
    {
        public int a;
        private int privateSerialized;
        [SerializeField] protected int markedProtected;
        internal int internalToo;
        public static int shared;
        public const int Constant = 3;
        public readonly int fixedValue = 1;
        [NonSerialized] public int skipped;
        public int b;
        public Action callback;
        public Selection self;
        public Dictionary<int, int> map;
        public List<List<int>> lists;
        public int[][] jagged;
        public object anything;
        public double[] doubles;
        public WideKind wide;
        public List<long> longs;
        public SelfNode node;
    }

    [Serializable]
    public class SelfNode
    {
        public SelfNode next;
        public int value = 3;
    }

    public class Strict : MonoBehaviour
    {
        private int notSerialized;
        [SerializeField] private int marked;
    }

    [Serializable]
    public class Ping { public Pong pong; public int afterPong = 1; }
    [Serializable]
    public class Pong { public Ping ping; public int afterPing = 2; }

    public class Cycle : MonoBehaviour
    {
        public Ping start;
    }

    public class Fish : MonoBehaviour
    {
    }

    public class Typed : MonoBehaviour
    {
        public Transform anchor;
        public Fish friend;
        public VortaEngine.Object anyObject;
        public Transform[] anchors;
        public bool early;
        public double late;
    }

    // GUI styles and rectangle offsets, alone and in arrays and lists.
    public class Styled : MonoBehaviour
    {
        public GUIStyle style = new GUIStyle();
        public RectOffset margin = new RectOffset();
        public GUIStyle[] styles;
        public List<RectOffset> offsets = new List<RectOffset>();
        public int after = 9;
    }

    // A curve field left null, as a behaviour's authored curve is before its description sets it.
    public class Curved : MonoBehaviour
    {
        public AnimationCurve rise;
        public int after = 4;
    }
}
