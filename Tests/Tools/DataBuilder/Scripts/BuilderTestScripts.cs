// Fields exist to be serialized and described; the scripts never run in the builder.
#pragma warning disable 0169, 0414, 0649

using System;
using System.Collections.Generic;
using System.Globalization;
using System.Text;
using VortaEngine;

namespace BuilderTests
{
    public enum Gait { Idle = 0, Walk = 3, Run = 7 }
    public enum Tint : byte { Plain = 0, Bright = 9 }

    [Serializable]
    public class Waypoint
    {
        public string name = "";
        public Vector3 where;
        public List<int> tags = new List<int>();
    }

    [Serializable]
    public class Leg
    {
        public float length = 1.0f;
        public Waypoint end = new Waypoint();
    }

    // One field of every kind the builder writes; Describe gives the values as one text.
    public class EveryKind : MonoBehaviour
    {
        public bool flag;
        public byte small;
        public int count;
        public float speed;
        public double precise;
        public string title = "";
        public Gait gait;
        public Tint tint;
        public Vector3 offset;
        public Quaternion turn = Quaternion.identity;
        public Matrix4x4 frame = Matrix4x4.identity;
        public List<float> weights = new List<float>();
        public int[] numbers = new int[0];
        public string[] words = new string[0];
        public List<Vector3> path = new List<Vector3>();
        public Waypoint home = new Waypoint();
        public Leg leg = new Leg();
        public List<Waypoint> route = new List<Waypoint>();
        public GameObject buddy;
        public Transform anchor;
        public EveryKind peer;
        public GameObject asset;
        public List<Transform> anchors = new List<Transform>();
        public AnimationCurve none = new AnimationCurve();
        public AnimationCurve single = new AnimationCurve(new Keyframe(0.5f, 3.0f, 1.0f, -1.0f));
        public AnimationCurve recoil = MakeRecoil();
        public float untouched = 4.25f;
        private int m_NotSerialized = 11;

        static string F(float value)
        {
            return value.ToString("R", CultureInfo.InvariantCulture);
        }

        static string V(Vector3 value)
        {
            return "(" + F(value.x) + " " + F(value.y) + " " + F(value.z) + ")";
        }

        static string W(Waypoint point)
        {
            if (point == null)
                return "null";
            StringBuilder text = new StringBuilder("{" + point.name + " " + V(point.where) + " [");
            foreach (int tag in point.tags)
                text.Append(" " + tag);
            return text.Append(" ]}").ToString();
        }

        static AnimationCurve MakeRecoil()
        {
            AnimationCurve curve = AnimationCurve.MakeLinear(0.0f, 0.0f, 0.25f, 1.0f);
            curve.AddKey(0.1f, 0.75f);
            curve.preWrapMode = WrapMode.Loop;
            curve.postWrapMode = WrapMode.PingPong;
            return curve;
        }

        static string C(AnimationCurve curve)
        {
            if (curve == null)
                return "null";
            StringBuilder text = new StringBuilder("[");
            foreach (Keyframe key in curve.keys)
                text.Append(" " + F(key.time) + "," + F(key.value) + "," + F(key.inSlope) + "," + F(key.outSlope));
            return text.Append(" ]" + (int)curve.preWrapMode + "/" + (int)curve.postWrapMode).ToString();
        }

        static string N(VortaEngine.Object target)
        {
            return target == null ? "none" : target.name;
        }

        public string Describe()
        {
            StringBuilder text = new StringBuilder();
            text.Append("flag=" + flag + " small=" + small + " count=" + count + " speed=" + F(speed));
            text.Append(" precise=" + precise.ToString("R", CultureInfo.InvariantCulture) + " title=" + title);
            text.Append(" gait=" + gait + " tint=" + tint + " offset=" + V(offset));
            text.Append(" turn=(" + F(turn.x) + " " + F(turn.y) + " " + F(turn.z) + " " + F(turn.w) + ")");
            text.Append(" frame=(");
            for (int i = 0; i < 16; ++i)
                text.Append((i == 0 ? "" : " ") + F(frame[i]));
            text.Append(") weights=[");
            foreach (float weight in weights)
                text.Append(" " + F(weight));
            text.Append(" ] numbers=[");
            foreach (int number in numbers)
                text.Append(" " + number);
            text.Append(" ] words=[");
            foreach (string word in words)
                text.Append(" " + word);
            text.Append(" ] path=[");
            foreach (Vector3 point in path)
                text.Append(" " + V(point));
            text.Append(" ] home=" + W(home) + " leg=" + F(leg.length) + W(leg.end) + " route=[");
            foreach (Waypoint point in route)
                text.Append(" " + W(point));
            text.Append(" ] buddy=" + N(buddy) + " anchor=" + N(anchor) + " peer=" + (peer == null ? "none" : peer.title));
            text.Append(" asset=" + N(asset) + " anchors=[");
            foreach (Transform each in anchors)
                text.Append(" " + N(each));
            text.Append(" ] none=" + C(none) + " single=" + C(single) + " recoil=" + C(recoil));
            text.Append(" untouched=" + F(untouched) + " hidden=" + m_NotSerialized);
            return text.ToString();
        }
    }

    // One link of a ring of behaviours: Describe names the label of the link it points at.
    public class Link : MonoBehaviour
    {
        public string label = "";
        public Link next;

        public string Describe()
        {
            return label + "->" + (next == null ? "null" : next.label);
        }
    }

    // Records every script method the engine calls on it, and changes what the scene set when it
    // wakes: a builder that wakes it writes the changes into the data.
    public class Eager : MonoBehaviour
    {
        public static string calls = "";
        public int woken;
        public string label = "";

        void Awake()
        {
            calls += label + ".Awake ";
            woken = 1;
            enabled = false;
        }

        void OnEnable() { calls += label + ".OnEnable "; }
        void OnDisable() { calls += label + ".OnDisable "; }
        void OnDestroy() { calls += label + ".OnDestroy "; }

        public static string TakeCalls()
        {
            string taken = calls;
            calls = "";
            return taken;
        }

        public string Describe()
        {
            return label + " woken=" + woken + " enabled=" + enabled;
        }
    }

    [Serializable]
    public class Skin
    {
        public Texture2D picture;
    }

    // Fields of asset classes: Describe gives each asset's name and class.
    public class AssetHolder : MonoBehaviour
    {
        public Texture2D picture;
        public Material look;
        public AudioClip sound;
        public Font face;
        public List<Material> looks = new List<Material>();
        public Skin skin = new Skin();
        public qirnSpriteAtlas atlas;
        public qirnSpriteAnimationClipLibrary clips;
        public Shader shading;

        static string N(VortaEngine.Object asset)
        {
            return asset == null ? "none" : asset.name + ":" + asset.GetType().Name;
        }

        public string Describe()
        {
            StringBuilder text = new StringBuilder("picture=" + N(picture) + " look=" + N(look) + " sound=" + N(sound) +
                                                   " face=" + N(face) + " looks=[");
            foreach (Material each in looks)
                text.Append(" " + N(each));
            return text.Append(" ] skin=" + N(skin.picture) + " atlas=" + N(atlas) + " clips=" + N(clips) + " shading=" + N(shading)).ToString();
        }
    }

    [Serializable]
    public class Spawn
    {
        public GameObject prefab;
        public int weight;
    }

    // A weighted list whose records hold a field called "prefab": Describe gives each record's
    // prefab name and weight.
    public class Spawner : MonoBehaviour
    {
        public List<Spawn> spawns = new List<Spawn>();

        public string Describe()
        {
            var text = new StringBuilder();
            foreach (Spawn spawn in spawns)
                text.Append((spawn.prefab == null ? "none" : spawn.prefab.name) + ":" + spawn.weight + " ");
            return text.ToString();
        }
    }

    // A script data object, and a behaviour whose field names one.
    public class Table : ScriptableObject
    {
        public int count = 1;
        public string label = "";
        public Vector3 size;
    }

    public class TableUser : MonoBehaviour
    {
        public Table table;
    }

    // Not a script component.
    public class NotABehaviour
    {
        public int value;
    }
}
