using System;
using System.Collections.Generic;
using VortaEngine;

namespace VortaEngineTests
{
    // Destroys its own object at once from each network callback: a remote call, reading a state
    // and waking as a network-instantiated object. Each time the script goes on a little after it.
    public class Vanisher : MonoBehaviour
    {
        [RPC]
        void Hit(int value, NetworkMessageInfo info)
        {
            VortaEngine.Object.DestroyImmediate(gameObject, false);
            RpcReceiver.heard.Add("Vanish " + value);
        }

        void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
        {
            int value = 3;
            stream.Serialize(ref value);
            if (stream.isReading)
            {
                VortaEngine.Object.DestroyImmediate(gameObject, false);
                RpcReceiver.heard.Add("read " + value);
            }
            // The rest of the state is read or written after the object is gone.
            stream.Serialize(ref value);
        }

        void OnNetworkInstantiate(NetworkMessageInfo info)
        {
            VortaEngine.Object.DestroyImmediate(gameObject, false);
            RpcReceiver.heard.Add("woke at " + Network.player);
        }
    }

    // As it writes its view's state, destroys the object it is given, closes the first player's
    // connection or ends the session, then writes more values, so that the state's record grows
    // after. Counts the states it reads.
    public class SendingVanisher : MonoBehaviour
    {
        public GameObject victim;
        public bool disconnect;
        public bool closeFirstPlayer;
        public static int reads;
        public static int writes;

        void OnSerializeNetworkView(BitStream stream, NetworkMessageInfo info)
        {
            int value = 3;
            stream.Serialize(ref value);
            if (stream.isReading)
            {
                ++reads;
                return;
            }
            ++writes;
            if (victim != null)
            {
                GameObject going = victim;
                victim = null;
                VortaEngine.Object.DestroyImmediate(going, false);
            }
            if (disconnect)
            {
                disconnect = false;
                Network.Disconnect();
            }
            if (closeFirstPlayer)
            {
                closeFirstPlayer = false;
                Network.CloseConnection(Network.connections[0], true);
            }
            for (int i = 0; i < 32; ++i)
            {
                value += i;
                stream.Serialize(ref value);
            }
        }
    }

    // On the server, closes the connection of the player whose instantiation it wakes from.
    public class Kicker : MonoBehaviour
    {
        void OnNetworkInstantiate(NetworkMessageInfo info)
        {
            if (Network.isServer)
                Network.CloseConnection(info.sender, true);
            RpcReceiver.heard.Add("kicker woke at " + Network.player);
        }
    }

    // Scripts run by the network manager that destroy their own object and view while they run:
    // the engine stops using them there, and the session goes on. Between the script's network
    // manager (the server) and a client in the same process.
    public static class TestNetworkSelfDestroyingScripts
    {
        static bool PumpUntil(Func<bool> done)
        {
            for (int i = 0; i < 500 && !done(); ++i)
                NetworkProbe.Pump(10);
            return done();
        }

        // Pumps until `done` (asserted, as `what`), then a little more for what follows; the
        // warnings and errors logged meanwhile.
        static List<string> ErrorsUntil(Func<bool> done, string what)
        {
            List<string> errors = new List<string>();
            Application.RegisterLogCallback((message, stackTrace, type) => {
                if (type != LogType.Log)
                    errors.Add(message);
            });
            try
            {
                Assert.IsTrue(PumpUntil(done), what);
                NetworkProbe.Pump(100);
            }
            finally
            {
                Application.RegisterLogCallback(null);
            }
            return errors;
        }

        static string AllHeard()
        {
            return string.Join(" | ", RpcReceiver.heard.ToArray());
        }

        // A transform view the server makes now reaches its copy on the client.
        static bool ALaterViewSynchronises(NetworkStateSynchronization mode)
        {
            NetworkViewID id = Network.AllocateViewID();
            NetworkView moved = TestNetwork.MakeView("Moved", id);
            moved.stateSynchronization = mode;
            NetworkView copy = null;
            TestNetwork.AsClient(() => {
                copy = TestNetwork.MakeView("Moved copy", id);
                copy.stateSynchronization = mode;
            });
            moved.transform.position = new Vector3(4, 5, 6);
            return PumpUntil(() => Math.Abs(copy.transform.position.y - 5) < 1e-4f);
        }

        public static void AnRPCThatDestroysItsOwnObjectEndsTheCallThereAndTheCallStillLeaves()
        {
            Assert.IsTrue(ServicesProbe.MakeScript("Vanisher"), "the vanisher is a script");
            TestNetwork.WithSession((atServer, atClient) => {
                // Received: the client's object goes in its second script, and the third is not run.
                TestNetwork.AsClient(() => {
                    atClient.gameObject.AddComponentGeneric<Vanisher>();
                    atClient.gameObject.AddComponentGeneric<RpcEcho>();
                });
                atServer.RPC("Hit", RPCMode.Others, 7);
                Assert.IsTrue(PumpUntil(() => RpcReceiver.heard.Contains("Vanish 7")), "the client's call runs: " + AllHeard());
                Assert.IsTrue(atClient == null, "the client's object is gone");
                Assert.IsTrue(RpcReceiver.heard.Contains("Client Hit 7 from 0 stamped"), "the script before it ran");
                Assert.IsFalse(RpcReceiver.heard.Exists(entry => entry.Contains("Echo 7")), "the one after it did not");

                // Called here: the object goes in the local call, and the call still leaves for the client.
                NetworkViewID id = Network.AllocateViewID();
                NetworkView second = TestNetwork.MakeView("Second", id);
                second.gameObject.AddComponentGeneric<Vanisher>();
                TestNetwork.AsClient(() => TestNetwork.MakeView("Second copy", id));
                second.RPC("Hit", RPCMode.AllBuffered, 8);
                Assert.IsTrue(second == null, "the object went in the local call");
                Assert.IsTrue(RpcReceiver.heard.Contains("Second Hit 8 from 0 stamped"), "after its first script ran");
                Assert.IsTrue(PumpUntil(() => RpcReceiver.heard.Contains("Second copy Hit 8 from 0 stamped")),
                              "the call reaches the client: " + AllHeard());
            });
        }

        public static void AStateScriptThatDestroysItsOwnObjectWhileReadingEndsTheStateThere()
        {
            Assert.IsTrue(ServicesProbe.MakeScript("Vanisher"), "the vanisher is a script");
            foreach (NetworkStateSynchronization mode in new[] { NetworkStateSynchronization.ReliableDeltaCompressed,
                                                                 NetworkStateSynchronization.Unreliable })
            {
                RpcReceiver.heard.Clear();
                TestNetwork.WithSession((atServer, atClient) => {
                    atServer.stateSynchronization = mode;
                    atServer.observed = atServer.gameObject.AddComponentGeneric<Vanisher>();
                    TestNetwork.AsClient(() => {
                        atClient.stateSynchronization = mode;
                        atClient.observed = atClient.gameObject.AddComponentGeneric<Vanisher>();
                    });
                    Assert.IsTrue(PumpUntil(() => atClient == null), mode + ": the client's object goes as it reads");
                    Assert.AreEqual("read 3", RpcReceiver.heard[0], mode + ": once, with the first value");

                    // The session goes on: a transform view made later still synchronises.
                    Assert.IsTrue(ALaterViewSynchronises(mode), mode + ": a later view synchronises");
                    Assert.AreEqual(1, RpcReceiver.heard.FindAll(entry => entry.StartsWith("read")).Count,
                                    mode + ": nothing is read for the view once it is gone");
                });
            }
        }

        static readonly NetworkStateSynchronization[] Modes = { NetworkStateSynchronization.ReliableDeltaCompressed,
                                                                 NetworkStateSynchronization.Unreliable };

        // The client's copy of the server's view reads with a SendingVanisher too.
        static SendingVanisher ObserveWithVanishers(NetworkView atServer, NetworkView atClient,
                                                    NetworkStateSynchronization mode)
        {
            SendingVanisher.reads = 0;
            SendingVanisher.writes = 0;
            atServer.stateSynchronization = mode;
            SendingVanisher writer = atServer.gameObject.AddComponentGeneric<SendingVanisher>();
            atServer.observed = writer;
            TestNetwork.AsClient(() => {
                atClient.stateSynchronization = mode;
                atClient.observed = atClient.gameObject.AddComponentGeneric<SendingVanisher>();
            });
            return writer;
        }

        public static void AStateScriptThatDestroysItsOwnObjectWhileWritingEndsTheSendThere()
        {
            Assert.IsTrue(ServicesProbe.MakeScript("SendingVanisher"), "the vanisher is a script");
            foreach (NetworkStateSynchronization mode in Modes)
            {
                TestNetwork.WithSession((atServer, atClient) => {
                    SendingVanisher writer = ObserveWithVanishers(atServer, atClient, mode);
                    writer.victim = atServer.gameObject;
                    Assert.IsTrue(PumpUntil(() => atServer == null), mode + ": the server's object goes as it writes");
                    Assert.AreEqual(1, SendingVanisher.writes, mode + ": once");

                    // The session goes on: a transform view made later still synchronises.
                    Assert.IsTrue(ALaterViewSynchronises(mode), mode + ": a later view synchronises");
                    Assert.AreEqual(0, SendingVanisher.reads, mode + ": the state of a view that went as it was written is not sent");
                });
            }
        }

        public static void AStateScriptThatDestroysALaterViewWhileWritingLeavesThatViewUnsent()
        {
            Assert.IsTrue(ServicesProbe.MakeScript("SendingVanisher"), "the vanisher is a script");
            foreach (NetworkStateSynchronization mode in Modes)
            {
                TestNetwork.WithSession((atServer, atClient) => {
                    SendingVanisher writer = ObserveWithVanishers(atServer, atClient, mode);
                    // The later view observes an object of its own, which stays.
                    GameObject target = new GameObject("Target");
                    target.transform.position = new Vector3(7, 8, 9);
                    NetworkViewID id = Network.AllocateViewID();
                    NetworkView later = TestNetwork.MakeView("Later", id);
                    later.stateSynchronization = mode;
                    later.observed = target.transform;
                    writer.victim = later.gameObject;
                    NetworkView copy = null;
                    TestNetwork.AsClient(() => {
                        copy = TestNetwork.MakeView("Later copy", id);
                        copy.stateSynchronization = mode;
                    });
                    Assert.IsTrue(PumpUntil(() => later == null && SendingVanisher.reads >= 1 && SendingVanisher.writes >= 2),
                                  mode + ": the later view goes, and the states go on");
                    // What the round that destroyed it sent has arrived by now.
                    NetworkProbe.Pump(100);
                    Assert.IsTrue(copy.transform.position == Vector3.zero,
                                  mode + ": nothing is sent for it after it went: " + copy.transform.position);
                    VortaEngine.Object.DestroyImmediate(target, false);
                });
            }
        }

        public static void AStateScriptThatEndsTheSessionWhileWritingSendsNothingMore()
        {
            Assert.IsTrue(ServicesProbe.MakeScript("SendingVanisher"), "the vanisher is a script");
            foreach (NetworkStateSynchronization mode in Modes)
            {
                TestNetwork.WithSession((atServer, atClient) => {
                    SendingVanisher writer = ObserveWithVanishers(atServer, atClient, mode);
                    // A second view, sent after the first in the same round.
                    NetworkViewID id = Network.AllocateViewID();
                    NetworkView second = TestNetwork.MakeView("Second", id);
                    second.stateSynchronization = mode;
                    TestNetwork.AsClient(() => TestNetwork.MakeView("Second copy", id).stateSynchronization = mode);
                    writer.disconnect = true;
                    List<string> errors = ErrorsUntil(() => !Network.isServer, mode + ": the session ends as the state is written");
                    Assert.AreEqual(1, SendingVanisher.writes, mode + ": once");
                    Assert.AreEqual(0, SendingVanisher.reads, mode + ": the state written as the session ended is not sent");
                    Assert.AreEqual(0, errors.Count, mode + ": and nothing tries to send: " + string.Join(" | ", errors.ToArray()));
                });
            }
        }

        public static void AStateScriptThatClosesItsPlayersConnectionWhileWritingSendsItNothing()
        {
            Assert.IsTrue(ServicesProbe.MakeScript("SendingVanisher"), "the vanisher is a script");
            foreach (NetworkStateSynchronization mode in Modes)
            {
                TestNetwork.WithSession((atServer, atClient) => {
                    SendingVanisher writer = ObserveWithVanishers(atServer, atClient, mode);
                    writer.closeFirstPlayer = true;
                    List<string> errors = ErrorsUntil(() => Network.connections.Length == 0,
                                                      mode + ": the player leaves as the state is written");
                    Assert.IsTrue(Network.isServer, mode + ": the server goes on");
                    Assert.AreEqual(1, SendingVanisher.writes, mode + ": once");
                    Assert.AreEqual(0, SendingVanisher.reads, mode + ": the state written as the player left is not sent");
                    Assert.AreEqual(0, errors.Count, mode + ": and nothing tries to send: " + string.Join(" | ", errors.ToArray()));
                });
            }
        }

        public static void AnInstantiatedObjectThatDestroysItselfAsItWakesIsGoneOnEveryPeer()
        {
            Assert.IsTrue(ServicesProbe.MakeScript("Vanisher"), "the vanisher is a script");
            Assert.IsTrue(ServicesProbe.MakeScript("InstantiateListener"), "the listener is a script");
            TestNetwork.WithSession((atServer, atClient) => {
                GameObject ball = new GameObject("Ball");
                ball.AddComponentGeneric<NetworkView>();
                ball.AddComponentGeneric<Vanisher>();
                ball.AddComponentGeneric<InstantiateListener>();
                Assert.IsTrue(NetworkProbe.NameAsPrefab(ball, 9), "the ball is a network prefab");
                Assert.IsTrue(Network.Instantiate(ball, Vector3.zero, Quaternion.identity, 0) == null,
                              "the server's clone is gone as it wakes");
                Assert.IsTrue(PumpUntil(() => RpcReceiver.heard.Contains("woke at 1")), "and so is the client's: " + AllHeard());
                Assert.IsTrue(RpcReceiver.heard.Contains("woke at 0"), "the server's woke first");
                Assert.IsFalse(RpcReceiver.heard.Exists(entry => entry.StartsWith("instantiated")),
                               "the script after it runs on neither: " + AllHeard());
            });
        }

        public static void AClientClosedByTheServersScriptAsItsObjectWakesLeavesNoCallForLaterJoiners()
        {
            Assert.IsTrue(ServicesProbe.MakeScript("Kicker"), "the kicker is a script");
            TestNetwork.WithSession((atServer, atClient) => {
                GameObject ball = new GameObject("Ball");
                ball.AddComponentGeneric<NetworkView>();
                ball.AddComponentGeneric<Kicker>();
                Assert.IsTrue(NetworkProbe.NameAsPrefab(ball, 10), "the ball is a network prefab");
                int kept = NetworkProbe.BufferedCallCount();
                TestNetwork.AsClient(() => Assert.IsTrue(Network.Instantiate(ball, Vector3.zero, Quaternion.identity, 0) != null,
                                                         "the client's clone"));
                Assert.IsTrue(PumpUntil(() => RpcReceiver.heard.Contains("kicker woke at 0")), "the server's clone woke: " + AllHeard());
                Assert.AreEqual(0, Network.connections.Length, "and closed the client's connection");
                Assert.AreEqual(kept, NetworkProbe.BufferedCallCount(), "the closed client's instantiation is kept for no later joiner");
            });
        }
    }
}
