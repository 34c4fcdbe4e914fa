using System;
using VortaEngine;

namespace VortaEngineFuzz
{
    // The remote calls the network call fuzz target sends: one of each argument type a call may
    // carry, one taking the message info, one taking them all, one that throws and one without
    // the attribute. Each adds what it was given to `seen`, so that every decoded value is read.
    public class RpcFuzzReceiver : MonoBehaviour
    {
        public static long seen;

        [RPC] void Flag(bool value) { seen += value ? 1 : 0; }
        [RPC] void Number(int value) { seen += value; }
        [RPC] void Real(float value) { seen += float.IsNaN(value) ? 0 : 1; }
        [RPC] void Text(string value) { seen += value.Length; }
        [RPC] void Player(NetworkPlayer value) { seen += value.GetHashCode(); }
        [RPC] void View(NetworkViewID value) { seen += value.ToString().Length; }
        [RPC] void Place(Vector3 value) { seen += value.x > 0 ? 1 : 0; }
        [RPC] void Turn(Quaternion value) { seen += value.w > 0 ? 1 : 0; }
        [RPC] void Flags(bool[] values) { seen += values.Length; }
        [RPC] void Bytes(byte[] values) { seen += values.Length; }
        [RPC] void Numbers(int[] values) { seen += values.Length; }
        [RPC] void Reals(float[] values) { seen += values.Length; }
        [RPC] void Players(NetworkPlayer[] values) { seen += values.Length > 0 ? values[values.Length - 1].ToString().Length : 0; }
        [RPC] void Views(NetworkViewID[] values) { seen += values.Length > 0 ? values[0].ToString().Length : 0; }
        [RPC] void Places(Vector3[] values) { seen += values.Length; }
        [RPC] void Turns(Quaternion[] values) { seen += values.Length; }
        [RPC] void Stamped(int value, NetworkMessageInfo info) { seen += value + info.sender.GetHashCode() + (long)info.timestamp; }

        [RPC]
        void Everything(bool flag, int number, float real, string text, NetworkPlayer player, NetworkViewID id,
                        Vector3 at, Quaternion turn, int[] numbers, Vector3[] places, NetworkMessageInfo info)
        {
            seen += (flag ? 1 : 0) + number + text.Length + player.ToString().Length + id.ToString().Length +
                    numbers.Length + places.Length + (info.networkView != null ? 1 : 0);
        }

        [RPC] void Throws(int value) { throw new InvalidOperationException("thrown by a call: " + value); }

        void Unmarked(int value) { seen += value; }

        // The fuzz target's view: a game object with a network view of the given identifier, this
        // receiver and an echo.
        public static NetworkView Make(NetworkViewID id)
        {
            GameObject holder = new GameObject("Receiver");
            NetworkView view = holder.AddComponentGeneric<NetworkView>();
            view.viewID = id;
            holder.AddComponentGeneric<RpcFuzzReceiver>();
            holder.AddComponentGeneric<RpcFuzzEcho>();
            return view;
        }
    }

    // A second script on the receiver's object that declares one of the calls too: both run it.
    public class RpcFuzzEcho : MonoBehaviour
    {
        [RPC] void Number(int value) { RpcFuzzReceiver.seen -= value; }
    }
}
