using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    // Writes down where a network-instantiated object woke: the peer, the sender and the time stamp.
    public class InstantiateListener : MonoBehaviour
    {
        public static Dictionary<int, double> stamps = new Dictionary<int, double>();
        // The peer's own clock when the call ran there.
        public static Dictionary<int, double> ranAt = new Dictionary<int, double>();

        void OnNetworkInstantiate(NetworkMessageInfo info)
        {
            int peer = int.Parse(Network.player.ToString());
            RpcReceiver.heard.Add("instantiated at " + peer + " from " + info.sender);
            stamps[peer] = info.timestamp;
            ranAt[peer] = Network.time;
        }
    }

    // Sessions of three peers in one process: the script's network manager is the server (peer 0),
    // peers 1 and 2 are clients of it.
    public static class TestNetworkPeers
    {
        static readonly NetworkViewID kViewID = NetworkProbe.SceneViewID(5);

        static void WithServer(Action<int> test)
        {
            NetworkProbe.Install();
            RpcReceiver.heard.Clear();
            InstantiateListener.stamps.Clear();
            InstantiateListener.ranAt.Clear();
            try
            {
                Assert.IsTrue(ServicesProbe.MakeScript("RpcReceiver"), "the receiver is a script");
                Assert.IsTrue(ServicesProbe.MakeScript("InstantiateListener"), "the listener is a script");
                Assert.AreEqual(NetworkConnectionError.NoError, Network.InitializeServer(4, 0, false), "a server");
                test(Network.player.port);
            }
            finally
            {
                for (int peer = 2; peer >= 0; --peer)
                {
                    NetworkProbe.Use(peer);
                    Network.Disconnect();
                }
                NetworkProbe.DestroyViews();
                NetworkProbe.Uninstall();
            }
        }

        static bool IsClient(int peer)
        {
            NetworkProbe.Use(peer);
            bool client = Network.isClient;
            NetworkProbe.Use(0);
            return client;
        }

        // The peer joins the server and waits until both sides have registered it.
        static void Join(int peer, int port)
        {
            int before = Network.connections.Length;
            NetworkProbe.Use(peer);
            Assert.AreEqual(NetworkConnectionError.NoError, Network.Connect("127.0.0.1", port), "peer " + peer + " connects");
            NetworkProbe.Use(0);
            for (int i = 0; i < 1000 && !(Network.connections.Length == before + 1 && IsClient(peer)); ++i)
                NetworkProbe.Pump(20);
            Assert.AreEqual(before + 1, Network.connections.Length, "the server has peer " + peer);
            Assert.IsTrue(IsClient(peer), "peer " + peer + " is a client");
        }

        // A view of the scene identifier at the peer, with a receiver, on an object of the given name.
        static NetworkView ViewAt(int peer, string name)
        {
            NetworkProbe.Use(peer);
            GameObject holder = new GameObject(name);
            NetworkView view = holder.AddComponentGeneric<NetworkView>();
            view.viewID = kViewID;
            holder.AddComponentGeneric<RpcReceiver>();
            NetworkProbe.Use(0);
            return view;
        }

        static bool Heard(string entry)
        {
            for (int i = 0; i < 1000 && !RpcReceiver.heard.Contains(entry); ++i)
                NetworkProbe.Pump(10);
            return RpcReceiver.heard.Contains(entry);
        }

        static string AllHeard()
        {
            return string.Join(" | ", RpcReceiver.heard.ToArray());
        }

        public static void ACallForAPlayerTheClientDoesNotKnowIsRelayedByTheServer()
        {
            WithServer(port => {
                ViewAt(0, "Server");
                NetworkView atFirst = ViewAt(1, "First");
                NetworkView atSecond = ViewAt(2, "Second");
                Join(1, port);
                Join(2, port);
                // A call the server relays comes from the server: the second client names itself.
                NetworkProbe.Use(2);
                atSecond.RPC("Meet", RPCMode.Others, Network.player);
                NetworkProbe.Use(0);
                Assert.IsTrue(Heard("First Meet 2 from 0"), "the second client's call reaches the first through the server: " + AllHeard());
                Assert.IsTrue(Heard("Server Meet 2 from 2"), "and the server, from the second");

                NetworkProbe.Use(1);
                Assert.AreEqual(1, Network.connections.Length, "the first client is connected to the server only");
                atFirst.RPC("Hit", RpcReceiver.met, 2);
                NetworkProbe.Use(0);
                Assert.IsTrue(Heard("Second Hit 2 from 0 stamped"), "its call for the second is relayed to it: " + AllHeard());
                NetworkProbe.Pump(200);
                Assert.IsFalse(RpcReceiver.heard.Contains("Server Hit 2 from 1 stamped"), "the server relays it without running it");
                Assert.IsFalse(RpcReceiver.heard.Exists(entry => entry.StartsWith("First Hit")), "nor does the sender");
            });
        }

        public static void BufferedCallsReachALateJoinerInTheOrderTheyWereMade()
        {
            WithServer(port => {
                NetworkView atServer = ViewAt(0, "Server");
                NetworkView atFirst = ViewAt(1, "First");
                ViewAt(2, "Second");
                Join(1, port);
                atServer.RPC("Hit", RPCMode.AllBuffered, 1);
                NetworkProbe.Use(1);
                atFirst.RPC("Hit", RPCMode.OthersBuffered, 2);
                NetworkProbe.Use(0);
                Assert.IsTrue(Heard("Server Hit 2 from 1 stamped"), "the client's buffered call reaches the server");
                atServer.RPC("Hit", RPCMode.OthersBuffered, 3);
                atServer.RPC("Hit", RPCMode.Others, 4);
                Assert.IsTrue(Heard("First Hit 4 from 0 stamped"), "the first client has every call");

                Join(2, port);
                Assert.IsTrue(Heard("Second Hit 3 from 0 stamped"), "the late joiner gets the buffered calls: " + AllHeard());
                NetworkProbe.Pump(200);
                List<string> atSecond = RpcReceiver.heard.FindAll(entry => entry.StartsWith("Second "));
                Assert.AreEqual("Second Hit 1 from 0 stamped|Second Hit 2 from 0 stamped|Second Hit 3 from 0 stamped",
                                string.Join("|", atSecond.ToArray()), "in the order they were made, the client's among them, without the unbuffered one");
            });
        }

        public static void AClientsInstantiationReachesEveryPeerWithTheClientsTimeAndALateJoiner()
        {
            WithServer(port => {
                GameObject ball = new GameObject("Ball");
                ball.AddComponentGeneric<NetworkView>();
                ball.AddComponentGeneric<InstantiateListener>();
                Assert.IsTrue(NetworkProbe.NameAsPrefab(ball, 7), "the ball is a network prefab");
                Join(1, port);
                Join(2, port);

                NetworkProbe.Use(1);
                Assert.IsTrue(Network.Instantiate(ball, new Vector3(1, 2, 3), Quaternion.identity, 0) != null, "the client's clone");
                Assert.AreEqual("instantiated at 1 from 1", RpcReceiver.heard[0], "wakes at once on the client");
                double sent = Network.time;
                // The server takes the call well after it was made; the second client holds its
                // copy until then.
                while (Network.time - sent < 1.5)
                    NetworkProbe.PumpPeers(2, 20);
                NetworkProbe.Use(0);
                Assert.IsTrue(Heard("instantiated at 0 from 1"), "the server makes it, from the client: " + AllHeard());
                Assert.IsTrue(Heard("instantiated at 2 from 0"), "and relays it to the second client");
                Assert.IsTrue(InstantiateListener.ranAt[0] - InstantiateListener.stamps[0] >= 1.0,
                              "the server's stamp is the client's time, not its own: " + InstantiateListener.stamps[0] +
                              " ran at " + InstantiateListener.ranAt[0]);
                Assert.IsTrue(InstantiateListener.ranAt[0] - InstantiateListener.stamps[2] >= 1.0,
                              "the relayed call keeps the client's time: " + InstantiateListener.stamps[2] +
                              ", relayed at " + InstantiateListener.ranAt[0]);

                // The second client leaves and comes back: the buffered call makes it again.
                NetworkProbe.Use(2);
                Network.Disconnect();
                NetworkProbe.Use(0);
                for (int i = 0; i < 500 && Network.connections.Length != 1; ++i)
                    NetworkProbe.Pump(20);
                RpcReceiver.heard.Clear();
                Join(2, port);
                Assert.IsTrue(Heard("instantiated at 3 from 0"), "a later joiner (player 3) makes the buffered clone: " + AllHeard());
            });
        }
    }
}
