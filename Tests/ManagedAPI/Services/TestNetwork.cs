using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    // Receives remote calls and writes down what arrived, under its game object's name.
    public class RpcReceiver : MonoBehaviour
    {
        public static List<string> heard = new List<string>();
        [RPC]
        void Hit(int value, NetworkMessageInfo info)
        {
            heard.Add(name + " Hit " + value + " from " + info.sender + (info.timestamp > 0.0 ? " stamped" : " unstamped"));
        }

        [RPC]
        void Take(bool flag, int number, float real, string text, NetworkPlayer player, NetworkViewID id, Vector3 at,
                  Quaternion turn, int[] numbers, float[] reals, byte[] bytes, Vector3[] points, bool[] flags)
        {
            heard.Add(name + " Take " + flag + " " + number + " " + real.ToString("R") + " " + text.Length + ":" +
                      (text.Length > 8 ? text.Substring(0, 8) : text) + " " + player + " " + id + " " + at.x + "," +
                      at.y + "," + at.z + " " + turn.w + " " + string.Join(",", Array.ConvertAll(numbers, n => n.ToString())) +
                      " " + reals.Length + ":" + (reals.Length > 0 ? reals[0].ToString("R") : "") + " " + bytes.Length + " " +
                      points.Length + ":" + (points.Length > 1 ? points[1].y.ToString() : "") + " " + flags.Length);
        }

        // The player named by the latest "Meet".
        public static NetworkPlayer met;

        [RPC]
        void Meet(NetworkPlayer player, NetworkMessageInfo info)
        {
            met = player;
            heard.Add(name + " Meet " + player + " from " + info.sender);
        }

        [RPC]
        void Pair(int first, int second)
        {
            heard.Add(name + " Pair");
        }

        [RPC]
        void Words(string[] words)
        {
            heard.Add(name + " Words");
        }

        [RPC]
        void Others(NetworkPlayer[] players, NetworkViewID[] ids, Quaternion[] turns)
        {
            heard.Add(name + " Others " + string.Join(",", Array.ConvertAll(players, p => p.ToString())) + " " +
                      string.Join(",", Array.ConvertAll(ids, id => id.ToString())) + " " + turns.Length + ":" +
                      (turns.Length > 0 ? turns[turns.Length - 1].y.ToString("R") : ""));
        }

        [RPC]
        void Counted(int[] numbers)
        {
            heard.Add(name + " Counted " + string.Join(",", Array.ConvertAll(numbers, n => n.ToString())));
        }

        [RPC]
        void Places(Vector3[] points)
        {
            heard.Add(name + " Places " + points.Length);
        }

        void Unmarked(int value)
        {
            heard.Add(name + " Unmarked");
        }
    }

    // A second script on the same object that declares one of the functions too.
    public class RpcEcho : MonoBehaviour
    {
        [RPC]
        void Hit(int value, NetworkMessageInfo info)
        {
            RpcReceiver.heard.Add(name + " Echo " + value);
        }
    }

    // A script whose state a network view synchronises: a number, a place and a flag passed as 5.
    public class StateScript : MonoBehaviour
    {
        public int value;
        public Vector3 where;
        public int flag;
        public bool read;
        public static BitStream kept;

        void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
        {
            stream.Serialize(ref value);
            stream.Serialize(ref where);
            object[] passed = { 5 };
            typeof(BitStream).GetMethod("Serializeb", System.Reflection.BindingFlags.NonPublic |
                                                      System.Reflection.BindingFlags.Instance).Invoke(stream, passed);
            flag = (int)passed[0];
            read = read || stream.isReading;
            kept = stream;
        }
    }

    // Remote calls of script functions through network views, and the value types, between the
    // script's network manager (the server) and a client in the same process.
    public static class TestNetwork
    {
        internal static void WithSession(Action<NetworkView, NetworkView> test)
        {
            NetworkProbe.Install();
            RpcReceiver.heard.Clear();
            Assert.IsTrue(ServicesProbe.MakeScript("RpcReceiver"), "the receiver is a script");
            Assert.IsTrue(ServicesProbe.MakeScript("RpcEcho"), "the echo is a script");
            try
            {
                Assert.AreEqual(NetworkConnectionError.NoError, Network.InitializeServer(4, 0, false), "a server");
                int port = Network.player.port;
                NetworkProbe.UsePeer(true);
                Assert.AreEqual(NetworkConnectionError.NoError, Network.Connect("127.0.0.1", port), "the client connects");
                NetworkProbe.UsePeer(false);
                // The server registers the client before the client has its answer.
                for (int i = 0; i < 500 && !(Network.connections.Length == 1 && PeerIsClient()); ++i)
                    NetworkProbe.Pump(20);
                Assert.AreEqual(1, Network.connections.Length, "the server has its client");
                NetworkViewID id = Network.AllocateViewID();
                NetworkView atServer = MakeView("Server", id);
                NetworkProbe.UsePeer(true);
                Assert.IsTrue(Network.isClient, "the peer is a client");
                NetworkView atClient = MakeView("Client", id);
                NetworkProbe.UsePeer(false);
                test(atServer, atClient);
            }
            finally
            {
                NetworkProbe.UsePeer(false);
                Network.Disconnect();
                NetworkProbe.DestroyViews();
                NetworkProbe.Uninstall();
            }
        }

        static bool PeerIsClient()
        {
            NetworkProbe.UsePeer(true);
            bool client = Network.isClient;
            NetworkProbe.UsePeer(false);
            return client;
        }

        internal static NetworkView MakeView(string name, NetworkViewID id)
        {
            GameObject holder = new GameObject(name);
            NetworkView view = holder.AddComponentGeneric<NetworkView>();
            view.viewID = id;
            holder.AddComponentGeneric<RpcReceiver>();
            return view;
        }

        static bool Heard(string entry)
        {
            for (int i = 0; i < 500 && !RpcReceiver.heard.Contains(entry); ++i)
                NetworkProbe.Pump(10);
            return RpcReceiver.heard.Contains(entry);
        }

        internal static void AsClient(Action action)
        {
            NetworkProbe.UsePeer(true);
            try
            {
                action();
            }
            finally
            {
                NetworkProbe.UsePeer(false);
            }
        }

        public static void EachModeReachesItsReceiversWithTheSenderAndTheTime()
        {
            WithSession((atServer, atClient) => {
                atServer.RPC("Hit", RPCMode.All, 1);
                Assert.AreEqual("Server Hit 1 from 0 stamped", RpcReceiver.heard[0], "mode All runs here before it leaves");
                Assert.IsTrue(Heard("Client Hit 1 from 0 stamped"), "and reaches the client");
                atServer.RPC("Hit", RPCMode.Others, 2);
                Assert.IsTrue(Heard("Client Hit 2 from 0 stamped"), "Others reaches the client");
                Assert.IsFalse(RpcReceiver.heard.Contains("Server Hit 2 from 0 stamped"), "but does not run here");
                AsClient(() => atClient.RPC("Hit", RPCMode.Server, 3));
                Assert.IsTrue(Heard("Server Hit 3 from 1 stamped"), "a client's call for the server, with its sender");
                AsClient(() => atClient.RPC("Hit", Network.connections[0], 4));
                Assert.IsTrue(Heard("Server Hit 4 from 1 stamped"), "a call for one player");

                atServer.gameObject.AddComponentGeneric<RpcEcho>();
                atServer.RPC("Hit", RPCMode.All, 5);
                Assert.IsTrue(RpcReceiver.heard.Contains("Server Hit 5 from 0 stamped"), "the first script runs it");
                Assert.IsTrue(RpcReceiver.heard.Contains("Server Echo 5"), "and so does the second");
            });
        }

        public static void EveryArgumentTypeRoundTrips()
        {
            WithSession((atServer, atClient) => {
                NetworkViewID sent = Network.AllocateViewID();
                string longText = new string('x', 5000);
                List<string> log = LogCapture.During(() => atServer.RPC("Take", RPCMode.Others, true, -7, 0.1f, longText,
                    Network.player, sent, new Vector3(1, 2, 3), new Quaternion(0, 0, 0, 1), new int[] { 4, 5, 6 },
                    new float[] { 2.5f }, new byte[] { 1, 2, 3, 4, 5 }, new Vector3[] { Vector3.zero, new Vector3(0, 9, 0) },
                    new bool[] { true, false }));
                Assert.IsTrue(log.Contains("Error:Strings sent via RPC calls may not be larger than 4096 UTF8 characters"),
                              "the long text is named");
                string expected = "Client Take True -7 " + 0.1f.ToString("R") + " 4096:xxxxxxxx 0 " + sent + " 1,2,3 1 4,5,6 1:2.5 5 2:9 2";
                Assert.IsTrue(Heard(expected), "every value arrives, the text cut at 4096 characters: " +
                                               string.Join(" | ", RpcReceiver.heard.ToArray()));
                // Arrays of the other element types travel as their bytes too.
                NetworkViewID second = Network.AllocateViewID();
                atServer.RPC("Others", RPCMode.Others, new NetworkPlayer[] { Network.player, Network.connections[0] },
                             new NetworkViewID[] { sent, second },
                             new Quaternion[] { new Quaternion(0, 0, 0, 1), new Quaternion(0.5f, 0.25f, 0.5f, 0.5f) });
                string others = "Client Others 0,1 " + sent + "," + second + " 2:" + 0.25f.ToString("R");
                Assert.IsTrue(Heard(others), "players, identifiers and rotations arrive: " + string.Join(" | ", RpcReceiver.heard.ToArray()));
            });
        }

        public static void CallsThatDoNotMatchTheirDeclarationAreRefusedWithTheirMessages()
        {
            WithSession((atServer, atClient) => {
                string[] functions = { "Hit", "Pair", "Hit", "Hit" };
                object[][] arguments = {
                    new object[] { 1, 2, 3 },
                    new object[] { 1 },
                    new object[] { 1.5f },
                    new object[] { null },
                };
                string[] expected = {
                    "Error:Sending RPC 'Hit' failed because the number of supplied parameters doesn't match the rpc declaration. Expected 2 but got 3 parameters.",
                    "Error:Sending RPC 'Pair' failed because the number of supplied parameters doesn't match the RPC declaration. Expected 2 but got 1 parameters.",
                    "Error:Sending RPC failed because 'Hit' parameter 0 didn't match the RPC declaration. Expected 'Int32' but got 'Single'",
                    "Error:Sending RPC failed because 'Hit' parameter 0 was null",
                };
                for (int i = 0; i < arguments.Length; ++i)
                {
                    object[] supplied = arguments[i];
                    string function = functions[i];
                    List<string> log = LogCapture.During(() => atServer.RPC(function, RPCMode.All, supplied));
                    Assert.IsTrue(log.Contains(expected[i]), expected[i] + " in: " + string.Join(" | ", log.ToArray()));
                }
                List<string> unmarked = LogCapture.During(() => atServer.RPC("Unmarked", RPCMode.All, 1));
                Assert.IsTrue(unmarked.Contains("Error:RPC call failed because the function 'Unmarked' in 'RpcReceiver' does not have the RPC attribute. You need to add the RPC attribute in front of the function declaration"),
                              "the attribute is asked for: " + string.Join(" | ", unmarked.ToArray()));
                List<string> missing = LogCapture.During(() => atServer.RPC("Nowhere", RPCMode.All));
                Assert.IsTrue(missing.Contains("Error:RPC call failed because the function 'Nowhere' does not exist in the any script attached to'Server'"),
                              "a function no script has");
                List<string> words = LogCapture.During(() => atServer.RPC("Words", RPCMode.All, (object)new string[] { "a" }));
                Assert.IsTrue(words.Contains("Error:Sending RPC failed because 'Words' parameter 0 (String[]) is not supported."),
                              "arrays of texts do not travel: " + string.Join(" | ", words.ToArray()));
                NetworkProbe.Pump(100);
                Assert.AreEqual(0, RpcReceiver.heard.Count, "nothing ran anywhere");
            });
        }

        // A call arriving with an array count the rest of its bits cannot hold is refused before
        // the array is made; one whose count fits runs.
        public static void AnArrivingArrayCountTheCallCannotHoldIsRefusedBeforeTheArrayIsMade()
        {
            WithSession((atServer, atClient) => {
                // The count (32 bits, highest first), then the elements' bytes as they lie in memory.
                byte[] fiveAndSix = { 5, 0, 0, 0, 6, 0, 0, 0 };
                var cases = new[] {
                    new { function = "Counted", count = 2, elements = fiveAndSix, error = "" },
                    new { function = "Counted", count = 3, elements = fiveAndSix,
                          error = "Error:An arriving RPC's array argument 0 claims 3 elements of 4 bytes, but only 64 bits of the call are left." },
                    new { function = "Counted", count = 1 << 20, elements = fiveAndSix,
                          error = "Error:An arriving RPC's array argument 0 claims 1048576 elements of 4 bytes, but only 64 bits of the call are left." },
                    new { function = "Counted", count = -1, elements = new byte[0],
                          error = "Error:An arriving RPC's array argument 0 claims -1 elements of 4 bytes, but only 0 bits of the call are left." },
                    new { function = "Places", count = int.MaxValue, elements = new byte[0],
                          error = "Error:An arriving RPC's array argument 0 claims 2147483647 elements of 12 bytes, but only 0 bits of the call are left." },
                };
                foreach (var test in cases)
                {
                    RpcReceiver.heard.Clear();
                    byte[] bits = new byte[4 + test.elements.Length];
                    for (int i = 0; i < 4; ++i)
                        bits[i] = (byte)((uint)test.count >> (24 - 8 * i));
                    Array.Copy(test.elements, 0, bits, 4, test.elements.Length);
                    List<string> log = LogCapture.During(() => NetworkProbe.ReceiveCall(test.function, atServer.viewID, 0, bits, bits.Length * 8));
                    string seen = test.function + " " + test.count + ": " + string.Join(" | ", log.ToArray()) + " / " +
                                  string.Join(" | ", RpcReceiver.heard.ToArray());
                    if (test.error.Length == 0)
                    {
                        Assert.AreEqual(0, log.Count, "a count that fits logs nothing: " + seen);
                        Assert.AreEqual("Server Counted 5,6", string.Join(" | ", RpcReceiver.heard.ToArray()), "and runs: " + seen);
                        continue;
                    }
                    Assert.IsTrue(log.Contains(test.error), "the count is refused: " + seen);
                    Assert.IsTrue(log.Contains("Error:Failed to invoke arriving RPC method because the parameters didn't match the function declaration. '" +
                                               test.function + "' of 'RpcReceiver'."), "as a call that does not match: " + seen);
                    Assert.AreEqual(0, RpcReceiver.heard.Count, "and nothing runs: " + seen);
                }
            });
        }

        // The call without a wait gives the kit 200 milliseconds to say goodbye; a wait below zero is none.
        public static void DisconnectingWaitsTheTimeItIsGivenAndTwoHundredMillisecondsWithout()
        {
            NetworkProbe.Install();
            try
            {
                var cases = new[] {
                    new { disconnect = (Action)(() => Network.Disconnect(35)), wait = 35L },
                    new { disconnect = (Action)(() => Network.Disconnect()), wait = 200L },
                    new { disconnect = (Action)(() => Network.Disconnect(-5)), wait = 0L },
                };
                for (int i = 0; i < cases.Length; ++i)
                {
                    Assert.AreEqual(NetworkConnectionError.NoError, Network.InitializeServer(4, 0, false), "a server " + i);
                    cases[i].disconnect();
                    Assert.AreEqual(cases[i].wait, NetworkProbe.LastShutdownWait(), "the kit's wait, case " + i);
                    Assert.AreEqual(NetworkPeerType.Disconnected, Network.peerType, "and the peer is disconnected, case " + i);
                }
            }
            finally
            {
                Network.Disconnect(0);
                NetworkProbe.Uninstall();
            }
        }

        public static void BufferedCallsAreRemovedByPlayerAndGroup()
        {
            WithSession((atServer, atClient) => {
                Network.logLevel = NetworkLogLevel.Informational;
                atServer.group = 1;
                atServer.RPC("Hit", RPCMode.AllBuffered, 1);
                List<string> log = LogCapture.During(() => Network.RemoveRPCs(Network.player, 33));
                Assert.IsTrue(log.Contains("Log:RPC Hit with " + atServer.viewID + ", player ID 0 and group 1, removed from RPC buffer."),
                              "group 33 is group 1: " + string.Join(" | ", log.ToArray()));
                Network.logLevel = NetworkLogLevel.Off;
            });
        }

        public static void AScriptsStateReachesTheOtherPeerThroughItsStream()
        {
            WithSession((atServer, atClient) => {
                Assert.IsTrue(ServicesProbe.MakeScript("StateScript"), "the state is a script");
                StateScript source = atServer.gameObject.AddComponentGeneric<StateScript>();
                atServer.observed = source;
                StateScript sink = null;
                AsClient(() => {
                    sink = atClient.gameObject.AddComponentGeneric<StateScript>();
                    atClient.observed = sink;
                });
                source.value = 42;
                source.where = new Vector3(1, 2, 3);
                for (int i = 0; i < 500 && sink.value != 42; ++i)
                    NetworkProbe.Pump(10);
                Assert.AreEqual(42, sink.value, "the number arrives");
                Assert.AreEqual(2.0f, sink.where.y, "with the place");
                Assert.IsTrue(sink.read && !source.read, "read on the client, written on the server");
                Assert.AreEqual(1, source.flag, "a flag of 5 is written as true and left as 1");
                Assert.AreEqual(1, sink.flag, "and read as 1");
                NullReferenceException raised = Assert.Throws<NullReferenceException>(() => { bool reading = StateScript.kept.isReading; },
                                                                                      "a stream kept after its call");
                Assert.AreEqual("", raised.Message, "raises with an empty message");
            });
        }

        public static void EndpointSettersKeepTheOtherHalfAndTheProxyPortKeepsSixteenBits()
        {
            NetworkProbe.Install();
            try
            {
                Network.connectionTesterIP = "10.1.2.3";
                Network.connectionTesterPort = 4567;
                Assert.AreEqual("10.1.2.3", Network.connectionTesterIP, "the tester's port setter keeps the address");
                Assert.AreEqual(4567, Network.connectionTesterPort, "and sets the port");
                Network.connectionTesterIP = "10.9.8.7";
                Assert.AreEqual(4567, Network.connectionTesterPort, "its address setter keeps the port");

                Network.proxyIP = "10.4.5.6";
                int[][] ports = { new[] { 8080, 8080 }, new[] { 65536 + 8080, 8080 }, new[] { -1, 65535 }, new[] { 65536, 0 } };
                foreach (int[] port in ports)
                {
                    Network.proxyPort = port[0];
                    Assert.AreEqual(port[1], Network.proxyPort, "the proxy port keeps the low 16 bits of " + port[0]);
                    Assert.AreEqual("10.4.5.6", Network.proxyIP, "and the address");
                }
            }
            finally
            {
                NetworkProbe.Uninstall();
            }
        }

        public static void AGuidTextIsReadAsAnUnsignedNumberAndOtherTextIsGuidZero()
        {
            NetworkProbe.Install();
            List<string> log = new List<string>();
            Application.RegisterLogCallback((message, stackTrace, type) => log.Add(message));
            try
            {
                // The other peer plays the facilitator the client asks for the server of that GUID.
                NetworkProbe.UsePeer(true);
                Assert.AreEqual(NetworkConnectionError.NoError, Network.InitializeServer(4, 0, false), "a facilitator");
                int port = Network.player.port;
                NetworkProbe.UsePeer(false);
                Network.natFacilitatorIP = "127.0.0.1";
                Network.natFacilitatorPort = port;
                Network.logLevel = NetworkLogLevel.Informational;
                string[][] cases = { new[] { "12345", "12345" }, new[] { "not a number", "0" }, new[] { "77abc", "77" },
                                     new[] { "18446744073709551615", "18446744073709551615" }, new[] { "", "0" } };
                foreach (string[] guid in cases)
                {
                    log.Clear();
                    Assert.AreEqual(NetworkConnectionError.NoError, Network.Connect(guid[0]), "connecting to '" + guid[0] + "' starts");
                    string expected = "Doing NAT punch through to " + guid[1] + " using 127.0.0.1:" + port;
                    for (int i = 0; i < 1000 && !log.Exists(line => line.StartsWith(expected)); ++i)
                        NetworkProbe.Pump(10);
                    Assert.IsTrue(log.Exists(line => line.StartsWith(expected)), "'" + guid[0] + "' is GUID " + guid[1] + ": " +
                                                                              string.Join(" | ", log.ToArray()));
                }
            }
            finally
            {
                Application.RegisterLogCallback(null);
                Network.logLevel = NetworkLogLevel.Off;
                Network.Disconnect();
                NetworkProbe.UsePeer(true);
                Network.Disconnect();
                NetworkProbe.UsePeer(false);
                NetworkProbe.Uninstall();
            }
        }

        // The other peer runs a server with NAT through the facilitator double; the script's own
        // peer connects by the server's GUID text with the password.
        public static void AGuidTextReachesAServerWithNatThroughTheFacilitator()
        {
            NetworkProbe.Install();
            RpcReceiver.heard.Clear();
            Assert.IsTrue(ServicesProbe.MakeScript("ConnectionListener"), "the listener is a script");
            GameObject listener = new GameObject("Listener");
            listener.AddComponentGeneric<ConnectionListener>();
            try
            {
                int facilitator = NetworkProbe.StartFacilitator();
                Assert.IsTrue(facilitator != 0, "a facilitator");
                NetworkProbe.UsePeer(true);
                Network.natFacilitatorIP = "127.0.0.1";
                Network.natFacilitatorPort = facilitator;
                Network.incomingPassword = "sesame";
                Assert.AreEqual(NetworkConnectionError.NoError, Network.InitializeServer(4, 0, true), "a server with NAT");
                string guid = Network.player.guid;
                NetworkProbe.UsePeer(false);
                for (int i = 0; i < 500 && !NetworkProbe.FacilitatorHolds(guid); ++i)
                    NetworkProbe.Pump(10);
                Assert.IsTrue(NetworkProbe.FacilitatorHolds(guid), "the server is at the facilitator");

                Network.natFacilitatorIP = "127.0.0.1";
                Network.natFacilitatorPort = facilitator;
                Assert.AreEqual(NetworkConnectionError.NoError, Network.Connect(guid, "sesame"), "connecting by GUID starts");
                Assert.IsTrue(Network.useNat, "with NAT");
                for (int i = 0; i < 500 && !(RpcReceiver.heard.Contains("joined") && RpcReceiver.heard.Contains("connected 1")); ++i)
                    NetworkProbe.Pump(10);
                Assert.IsTrue(RpcReceiver.heard.Contains("joined"), "the client joined: " + string.Join(" | ", RpcReceiver.heard.ToArray()));
                Assert.IsTrue(RpcReceiver.heard.Contains("connected 1"), "the server has its player 1");
                Assert.IsTrue(Network.isClient, "the script's peer is a client");
                Assert.AreEqual("1", Network.player.ToString(), "numbered 1");
            }
            finally
            {
                Network.Disconnect();
                NetworkProbe.UsePeer(true);
                Network.Disconnect();
                Network.incomingPassword = "";
                NetworkProbe.UsePeer(false);
                VortaEngine.Object.DestroyImmediate(listener, false);
                NetworkProbe.Uninstall();
            }
        }

        public static void TheLogLevelFiltersErrorsNotesAndFullDetail()
        {
            NetworkProbe.Install();
            GameObject holder = null;
            try
            {
                // Per level: the error, the informational note, the full-detail note.
                int[] levels = { -1, 0, 1, 2, 5 };
                bool[][] shown = { new[] { false, false, false }, new[] { true, false, false }, new[] { true, true, false },
                                   new[] { true, true, true }, new[] { true, true, true } };
                for (int i = 0; i < levels.Length; ++i)
                {
                    Network.logLevel = (NetworkLogLevel)levels[i];
                    int number = i;
                    // No view exists yet, so that destroying the player's objects finds none.
                    List<string> log = LogCapture.During(() => {
                        Network.CloseConnection(new NetworkPlayer(), true);
                        Network.DestroyPlayerObjects(Network.player);
                        holder = new GameObject("Logged");
                        holder.AddComponentGeneric<NetworkView>().viewID = NetworkProbe.SceneViewID(10 + number);
                    });
                    VortaEngine.Object.DestroyImmediate(holder, false);
                    holder = null;
                    string seen = "level " + levels[i] + ": " + string.Join(" | ", log.ToArray());
                    Assert.AreEqual(shown[i][0], log.Contains("Error:Couldn't close connection because the player is not connected."), "the error, " + seen);
                    Assert.AreEqual(shown[i][1], log.Exists(line => line.StartsWith("Log:Destroying objects belonging to player")), "the note, " + seen);
                    Assert.AreEqual(shown[i][2], log.Exists(line => line.StartsWith("Log:Assigning a view ID")), "the detail, " + seen);
                    Assert.IsTrue(log.Exists(line => line.StartsWith("Log:No objects for the given player ID were deleted")), "a plain log always, " + seen);
                }
            }
            finally
            {
                Network.logLevel = NetworkLogLevel.Off;
                if (holder != null)
                    VortaEngine.Object.DestroyImmediate(holder, false);
                NetworkProbe.Uninstall();
            }
        }

        public static void PlayersAndViewIdentifiersCompareAndPrintAsValues()
        {
            NetworkPlayer first = new NetworkPlayer();
            NetworkPlayer same = new NetworkPlayer();
            List<string> log = LogCapture.During(() => same = new NetworkPlayer("10.0.0.1", 25000));
            Assert.AreEqual(1, log.Count, "a player made from an address logs once");
            Assert.IsTrue(first == same && first.Equals(same) && !(first != same), "equal to player 0");
            Assert.AreEqual(first.GetHashCode(), same.GetHashCode(), "one hash");
            Assert.AreEqual("0", same.ToString(), "its text");
            Assert.IsFalse(first.Equals((object)0), "not equal to a boxed number");
            Assert.IsFalse(first.Equals(null), "nor to null");
            NetworkViewID none = NetworkViewID.unassigned;
            Assert.AreEqual("AllocatedID: 0", none.ToString(), "the unassigned identifier's text");
            Assert.AreEqual(0, none.GetHashCode(), "and hash");
            Assert.IsTrue(none == new NetworkViewID() && none.Equals(new NetworkViewID()), "all zero");
            Assert.IsFalse(none.Equals("AllocatedID: 0"), "not equal to another type");
            BitStream kept = new BitStream();
            NullReferenceException raised = Assert.Throws<NullReferenceException>(() => { bool reading = kept.isReading; }, "a stream without its native one");
            Assert.AreEqual("", raised.Message, "raises with an empty message");
        }
    }
}
