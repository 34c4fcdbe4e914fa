using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineFuzz
{
    // Reads the state the network view state fuzz target sends to a script view: one value of each
    // kind a stream carries, adding what it read to `seen` so that every value is used.
    public class StateFuzzReader : MonoBehaviour
    {
        public static long seen;

        void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
        {
            bool flag = false;
            char letter = 'a';
            short small = 0;
            int number = 0;
            float real = 0;
            Vector3 place = Vector3.zero;
            Quaternion turn = Quaternion.identity;
            NetworkPlayer player = new NetworkPlayer();
            NetworkViewID id = NetworkViewID.unassigned;
            string text = "";
            stream.Serialize(ref flag);
            stream.Serialize(ref letter);
            stream.Serialize(ref small);
            stream.Serialize(ref number);
            stream.Serialize(ref real, 0.01f);
            stream.Serialize(ref place);
            stream.Serialize(ref turn);
            stream.Serialize(ref player);
            stream.Serialize(ref id);
            stream.Serialize(ref text);
            seen += (flag ? 1 : 0) + letter + small + number + (float.IsNaN(real) ? 0 : 1) + (place.x > 0 ? 1 : 0) +
                    (turn.w > 0 ? 1 : 0) + player.GetHashCode() + id.ToString().Length + (text != null ? text.Length : 0) +
                    (long)info.timestamp + info.sender.GetHashCode();
        }
    }

    // The views of the state fuzz target. Each is made by kind: bit 2 clear, reliable delta
    // compressed, set, unreliable; the low two bits: a view observing a rigid body, one observing
    // an animation of two states ("Walk" of 1 s, "Run" of 2 s), one observing a StateFuzzReader,
    // one observing its transform.
    public static class StateFuzzViews
    {
        static readonly List<GameObject> made = new List<GameObject>();

        // Made once: the views of every input share them. Named as their states, so that adding
        // one to an animation makes no copy.
        static AnimationClip walk, run;

        static AnimationClip Clip(string name, float length)
        {
            AnimationClip clip = new AnimationClip();
            clip.name = name;
            clip.SetCurve("", typeof(Transform), "localScale.y", new AnimationCurve(new Keyframe(0, 1), new Keyframe(length, 1)));
            return clip;
        }

        public static NetworkView Make(NetworkViewID id, int kind)
        {
            GameObject holder = new GameObject("State view " + kind);
            made.Add(holder);
            NetworkView view = holder.AddComponentGeneric<NetworkView>();
            view.viewID = id;
            view.stateSynchronization = (kind & 4) == 0 ? NetworkStateSynchronization.ReliableDeltaCompressed
                                                        : NetworkStateSynchronization.Unreliable;
            switch (kind & 3)
            {
            case 0:
                Rigidbody body = (Rigidbody)holder.AddComponent("Rigidbody");
                body.useGravity = false;
                view.observed = body;
                break;
            case 1:
                Animation animation = (Animation)holder.AddComponent("Animation");
                if (walk == null)
                {
                    walk = Clip("Walk", 1);
                    run = Clip("Run", 2);
                }
                animation.AddClip(walk, "Walk");
                animation.AddClip(run, "Run");
                view.observed = animation;
                break;
            case 2:
                view.observed = holder.AddComponentGeneric<StateFuzzReader>();
                break;
            default:
                view.observed = holder.transform;
                break;
            }
            return view;
        }

        // Destroys every view made, so that the next input starts from views that have received
        // nothing.
        public static void Clear()
        {
            foreach (GameObject holder in made)
                if (holder != null)
                    Object.DestroyImmediate(holder, false);
            made.Clear();
        }
    }
}
