using System;
using System.Diagnostics;
using VortaEngine;

namespace VortaEngineTests
{
    // Writes down the connection messages the network manager sends to scripts.
    public class ConnectionListener : MonoBehaviour
    {
        // Set: the first player's arrival stops the message queue.
        public static bool stopQueue;
        // The view-identifier batches this peer held when it heard it had joined; -1 before.
        public static int batchesAtJoin = -1;

        void OnPlayerConnected(NetworkPlayer player)
        {
            RpcReceiver.heard.Add("connected " + player);
            if (stopQueue)
                Network.isMessageQueueRunning = false;
        }

        void OnPlayerDisconnected(NetworkPlayer player)
        {
            RpcReceiver.heard.Add("disconnected " + player);
        }

        void OnConnectedToServer()
        {
            batchesAtJoin = NetworkProbe.BatchCount();
            RpcReceiver.heard.Add("joined");
        }

        void OnFailedToConnect(NetworkConnectionError error)
        {
            RpcReceiver.heard.Add("failed " + (int)error);
        }

        void OnDisconnectedFromServer(NetworkDisconnection how)
        {
            RpcReceiver.heard.Add("left " + (int)how);
        }
    }

    // The client of TestNetworkProcesses, run by the test host as a second process: it joins the
    // server on the port it is given with the password (writing "accepted" to the standard output
    // once the server's kit has taken it and the request to join is sent), answers the server's
    // call with one of its own, and stays until it is killed (or gives up after 30 seconds).
    public static class NetworkPeerProcess
    {
        public static void RunClient()
        {
            int port = int.Parse(Environment.GetEnvironmentVariable("VORTA_NETWORK_PEER_PORT"));
            NetworkProbe.Install();
            RpcReceiver.heard.Clear();
            if (!ServicesProbe.MakeScript("RpcReceiver"))
                throw new Exception("the receiver is not a script");
            GameObject holder = new GameObject("Client");
            NetworkView view = holder.AddComponentGeneric<NetworkView>();
            view.viewID = NetworkProbe.SceneViewID(5);
            holder.AddComponentGeneric<RpcReceiver>();
            bool accepted = false;
            Network.logLevel = NetworkLogLevel.Informational;
            Application.RegisterLogCallback((message, stackTrace, type) => {
                if (!accepted && message.StartsWith("Connected to 127.0.0.1:"))
                {
                    accepted = true;
                    Console.WriteLine("accepted");
                    Console.Out.Flush();
                }
            });
            if (Network.Connect("127.0.0.1", port, "sesame") != NetworkConnectionError.NoError)
                throw new Exception("the connection did not start");
            bool answered = false;
            for (int i = 0; i < 3000; ++i)
            {
                NetworkProbe.Pump(10);
                if (!answered && RpcReceiver.heard.Contains("Client Hit 11 from 0 stamped"))
                {
                    view.RPC("Hit", RPCMode.Server, 12);
                    answered = true;
                }
            }
            throw new Exception("the client was not ended: " + string.Join(" | ", RpcReceiver.heard.ToArray()));
        }

        // A client that joins with the password and writes the outcome to the standard output
        // ("joined with N batches", N the view-identifier batches it was given, or "failed N"),
        // then ends (or gives up after 30 seconds).
        public static void RunOutcomeClient()
        {
            int port = int.Parse(Environment.GetEnvironmentVariable("VORTA_NETWORK_PEER_PORT"));
            NetworkProbe.Install();
            RpcReceiver.heard.Clear();
            if (!ServicesProbe.MakeScript("ConnectionListener"))
                throw new Exception("the listener is not a script");
            new GameObject("Client").AddComponentGeneric<ConnectionListener>();
            if (Network.Connect("127.0.0.1", port, "sesame") != NetworkConnectionError.NoError)
                throw new Exception("the connection did not start");
            for (int i = 0; i < 3000; ++i)
            {
                NetworkProbe.Pump(10);
                string outcome = RpcReceiver.heard.Find(entry => entry == "joined" || entry.StartsWith("failed "));
                if (outcome != null)
                {
                    Console.WriteLine("outcome " + outcome + (outcome == "joined" ? " with " + ConnectionListener.batchesAtJoin + " batches" : ""));
                    Console.Out.Flush();
                    Network.Disconnect();
                    NetworkProbe.Uninstall();
                    return;
                }
            }
            throw new Exception("no outcome: " + string.Join(" | ", RpcReceiver.heard.ToArray()));
        }

        // A client that asks the master server on the port it is given for the "fish" hosts, writes
        // the first as "host GUID name", and joins it through its HostData (at the loopback address,
        // where the test's server listens), then stays until it is killed (or gives up after 30 seconds).
        public static void RunHostListClient()
        {
            NetworkProbe.Install();
            MasterServer.ipAddress = "127.0.0.1";
            MasterServer.port = int.Parse(Environment.GetEnvironmentVariable("VORTA_MASTER_SERVER_PORT"));
            MasterServer.RequestHostList("fish");
            for (int i = 0; i < 3000; ++i)
            {
                NetworkProbe.Pump(10);
                HostData[] hosts = MasterServer.PollHostList();
                if (hosts.Length == 0)
                {
                    if (i % 100 == 99)
                        MasterServer.RequestHostList("fish");
                    continue;
                }
                Console.WriteLine("host " + hosts[0].guid + " " + hosts[0].gameName);
                Console.Out.Flush();
                hosts[0].ip = new string[] { "127.0.0.1" };
                if (Network.Connect(hosts[0], "sesame") != NetworkConnectionError.NoError)
                    throw new Exception("the connection did not start");
                for (int j = 0; j < 3000; ++j)
                    NetworkProbe.Pump(10);
                throw new Exception("the client was not ended");
            }
            throw new Exception("no host was listed");
        }

        // A server with the password it is given, which writes its port to the standard output as
        // "port N", and shuts down in order when a client calls "Hit" with 19 (or gives up after 60
        // seconds).
        public static void RunServer()
        {
            NetworkProbe.Install();
            RpcReceiver.heard.Clear();
            if (!ServicesProbe.MakeScript("RpcReceiver"))
                throw new Exception("the receiver is not a script");
            GameObject holder = new GameObject("Server");
            NetworkView view = holder.AddComponentGeneric<NetworkView>();
            view.viewID = NetworkProbe.SceneViewID(5);
            holder.AddComponentGeneric<RpcReceiver>();
            Network.incomingPassword = Environment.GetEnvironmentVariable("VORTA_NETWORK_PEER_PASSWORD");
            if (Network.InitializeServer(4, 0, false) != NetworkConnectionError.NoError)
                throw new Exception("the server did not start");
            Console.WriteLine("port " + Network.player.port);
            Console.Out.Flush();
            for (int i = 0; i < 6000; ++i)
            {
                NetworkProbe.Pump(10);
                if (RpcReceiver.heard.Exists(entry => entry.StartsWith("Server Hit 19 from ")))
                {
                    Network.Disconnect();
                NetworkProbe.Uninstall();
                    return;
                }
            }
            throw new Exception("the server was not ended: " + string.Join(" | ", RpcReceiver.heard.ToArray()));
        }
    }

    // A session of two processes of the test host on loopback: a server here, a client there.
    public static class TestNetworkProcesses
    {
        // The first byte of a client's request to join.
        const int kRequestToJoin = 131;

        static bool Heard(string entry, int milliseconds)
        {
            for (int waited = 0; waited < milliseconds && !RpcReceiver.heard.Contains(entry); waited += 10)
                NetworkProbe.Pump(10);
            return RpcReceiver.heard.Contains(entry);
        }

        // Ends a peer process that may still run. A peer that ends by itself between the check and
        // the kill makes Kill throw; that peer is gone either way.
        static void EndIfRunning(Process peer)
        {
            if (peer == null)
                return;
            try
            {
                if (!peer.HasExited)
                    peer.Kill();
            }
            catch (InvalidOperationException)
            {
            }
            catch (System.ComponentModel.Win32Exception)
            {
            }
        }

        // Starts the other peer's method in a process of the test host with the environment variable
        // set, and gives the first line it writes that starts with the wanted text. Meanwhile only
        // the managers of this process whose bits are set update (bit 0: the script's own).
        static Process StartPeer(string method, string variable, string value, string wanted, out string line, int peers = 0)
        {
            ProcessStartInfo start = new ProcessStartInfo(NetworkProbe.HostProgram(), "--managed-peer=NetworkPeerProcess." + method);
            start.UseShellExecute = false;
            start.RedirectStandardOutput = true;
            start.EnvironmentVariables[variable] = value;
            Process peer = Process.Start(start);
            string written = null;
            object guard = new object();
            var outputEnded = new System.Threading.ManualResetEvent(false);
            peer.OutputDataReceived += (sender, output) => {
                if (output.Data == null)
                    outputEnded.Set();
                else if (output.Data.StartsWith(wanted))
                    lock (guard)
                        if (written == null)
                            written = output.Data;
            };
            peer.BeginOutputReadLine();
            for (int waited = 0; waited < 60000 && !peer.HasExited; waited += 20)
            {
                lock (guard)
                    if (written != null)
                        break;
                NetworkProbe.PumpPeers(peers, 20);
            }
            // A peer that writes its line and ends at once may end before the reader has handed
            // the line on: what it wrote is all in once its output has ended.
            if (peer.HasExited)
                outputEnded.WaitOne(30000);
            lock (guard)
                line = written;
            Assert.IsTrue(line != null, "the " + method + " process writes '" + wanted + "'");
            return peer;
        }

        // Starts a server process with the password and gives its port, once it has written it.
        static Process StartServer(string password, out int port)
        {
            string line;
            Process server = StartPeer("RunServer", "VORTA_NETWORK_PEER_PASSWORD", password, "port ", out line);
            port = int.Parse(line.Substring(5));
            return server;
        }

        // This process becomes a server of four connections with the password "sesame", its
        // "Server" object carrying the scene view 5, a receiver of calls and a listener.
        static NetworkView StartServerHere()
        {
            Assert.IsTrue(ServicesProbe.MakeScript("RpcReceiver"), "the receiver is a script");
            Assert.IsTrue(ServicesProbe.MakeScript("ConnectionListener"), "the listener is a script");
            GameObject holder = new GameObject("Server");
            NetworkView view = holder.AddComponentGeneric<NetworkView>();
            view.viewID = NetworkProbe.SceneViewID(5);
            holder.AddComponentGeneric<RpcReceiver>();
            holder.AddComponentGeneric<ConnectionListener>();
            Network.incomingPassword = "sesame";
            Assert.AreEqual(NetworkConnectionError.NoError, Network.InitializeServer(4, 0, false), "a server");
            return view;
        }

        // Runs the test with room for the given number of client processes; whichever it started are
        // killed at the end, and the session is left.
        static void WithClientProcesses(int count, Action<Process[]> test)
        {
            NetworkProbe.Install();
            RpcReceiver.heard.Clear();
            Process[] clients = new Process[count];
            try
            {
                test(clients);
            }
            finally
            {
                ConnectionListener.stopQueue = false;
                foreach (Process client in clients)
                    EndIfRunning(client);
                Network.Disconnect();
                NetworkProbe.DestroyViews();
                NetworkProbe.Uninstall();
            }
        }

        static void Connect(int port, string password)
        {
            RpcReceiver.heard.Clear();
            Assert.AreEqual(NetworkConnectionError.NoError, Network.Connect("127.0.0.1", port, password), "a connection starts");
        }

        public static void AClientHearsAWrongPasswordAnOrderlyShutdownAndAKilledServer()
        {
            NetworkProbe.Install();
            RpcReceiver.heard.Clear();
            Process server = null;
            try
            {
                Assert.IsTrue(ServicesProbe.MakeScript("RpcReceiver"), "the receiver is a script");
                Assert.IsTrue(ServicesProbe.MakeScript("ConnectionListener"), "the listener is a script");
                GameObject holder = new GameObject("Client");
                NetworkView view = holder.AddComponentGeneric<NetworkView>();
                view.viewID = NetworkProbe.SceneViewID(5);
                holder.AddComponentGeneric<RpcReceiver>();
                holder.AddComponentGeneric<ConnectionListener>();

                int port;
                server = StartServer("sesame", out port);
                Connect(port, "open sesame");
                Assert.IsTrue(Heard("failed 23", 30000), "a wrong password is refused with 23: " + string.Join(" | ", RpcReceiver.heard.ToArray()));
                Assert.IsFalse(RpcReceiver.heard.Contains("joined"), "and nothing joins");
                Connect(port, "sesame");
                Assert.IsTrue(Heard("joined", 30000), "the password joins");
                // The server shuts down once the call arrives, which needs its initialisation here first.
                for (int i = 0; i < 150 && !RpcReceiver.heard.Contains("left 19"); ++i)
                {
                    view.RPC("Hit", RPCMode.Server, 19);
                    Heard("left 19", 200);
                }
                Assert.IsTrue(RpcReceiver.heard.Contains("left 19"), "an orderly shutdown is heard as 19: " + string.Join(" | ", RpcReceiver.heard.ToArray()) +
                                                                     (server.HasExited ? ", the server ended with " + server.ExitCode : ", the server runs"));
                Assert.IsTrue(server.WaitForExit(30000) && server.ExitCode == 0, "the server process ended by itself");
                server.Close();
                server = null;

                server = StartServer("sesame", out port);
                Connect(port, "sesame");
                Assert.IsTrue(Heard("joined", 30000), "a second server joins");
                server.Kill();
                server.WaitForExit();
                Assert.IsTrue(Heard("left 20", 60000), "a killed server is heard as 20: " + string.Join(" | ", RpcReceiver.heard.ToArray()));
                Assert.IsFalse(RpcReceiver.heard.Contains("left 19"), "not as an orderly shutdown");
                Assert.AreEqual(NetworkPeerType.Disconnected, Network.peerType, "and the client is disconnected");
            }
            finally
            {
                EndIfRunning(server);
                Network.Disconnect();
                NetworkProbe.DestroyViews();
                NetworkProbe.Uninstall();
            }
        }

        public static void AClientGivenSeveralAddressesJoinsTheOneThatAnswersOrGivesUpOnce()
        {
            NetworkProbe.Install();
            RpcReceiver.heard.Clear();
            Process server = null;
            GameObject listener = null;
            try
            {
                Assert.IsTrue(ServicesProbe.MakeScript("ConnectionListener"), "the listener is a script");
                listener = new GameObject("Listener");
                listener.AddComponentGeneric<ConnectionListener>();
                int port;
                server = StartServer("sesame", out port);

                Assert.AreEqual(NetworkConnectionError.NoError, Network.Connect(new[] { "", "" }, port, "sesame"), "two empty addresses");
                NetworkProbe.Pump(500);
                Assert.AreEqual(0, RpcReceiver.heard.Count, "start nothing: " + string.Join(" | ", RpcReceiver.heard.ToArray()));
                Assert.AreEqual(NetworkPeerType.Disconnected, Network.peerType, "and leave the peer disconnected");

                // 203.0.113.x is reserved for documentation: nothing answers there.
                Assert.AreEqual(NetworkConnectionError.NoError, Network.Connect(new[] { "203.0.113.1", "127.0.0.1" }, port, "sesame"),
                                "a dead and a live address");
                Assert.IsTrue(Heard("joined", 30000), "join the one that answers: " + string.Join(" | ", RpcReceiver.heard.ToArray()));
                Assert.IsFalse(RpcReceiver.heard.Exists(entry => entry.StartsWith("failed")), "without a failure");
                Network.Disconnect();

                RpcReceiver.heard.Clear();
                Assert.AreEqual(NetworkConnectionError.NoError, Network.Connect(new[] { "203.0.113.1", "203.0.113.2" }, port, "sesame"),
                                "two dead addresses");
                Assert.IsTrue(Heard("failed -5", 30000), "give up with -5: " + string.Join(" | ", RpcReceiver.heard.ToArray()));
                NetworkProbe.Pump(1000);
                Assert.AreEqual(1, RpcReceiver.heard.FindAll(entry => entry == "failed -5").Count, "once");
            }
            finally
            {
                if (listener != null)
                    VortaEngine.Object.DestroyImmediate(listener, false);
                EndIfRunning(server);
                Network.Disconnect();
                NetworkProbe.Uninstall();
            }
        }

        public static void ClearingTheMessageQueueFromAScriptMessageStopsTheLoopAfterThatPacket()
        {
            WithClientProcesses(2, clients => {
                StartServerHere();
                ConnectionListener.stopQueue = true;
                // Both clients' requests to join wait in this process's kit.
                string line;
                for (int i = 0; i < clients.Length; ++i)
                    clients[i] = StartPeer("RunClient", "VORTA_NETWORK_PEER_PORT", Network.player.port.ToString(), "accepted", out line);
                Assert.IsTrue(NetworkProbe.HoldUntilKitsReceived(kRequestToJoin, 2, 60000), "both requests to join arrive");

                NetworkProbe.PumpPeers(1, 0);
                Assert.AreEqual(1, RpcReceiver.heard.FindAll(entry => entry.StartsWith("connected")).Count,
                                "the first player's message stops the loop: " + string.Join(" | ", RpcReceiver.heard.ToArray()));
                Assert.IsFalse(Network.isMessageQueueRunning, "the queue is stopped");
                NetworkProbe.PumpPeers(1, 300);
                Assert.AreEqual(1, RpcReceiver.heard.FindAll(entry => entry.StartsWith("connected")).Count, "and stays so");
                Assert.AreEqual(1, Network.connections.Length, "the other player waits in the kit");

                ConnectionListener.stopQueue = false;
                Network.isMessageQueueRunning = true;
                Assert.IsTrue(Heard("connected 1", 20000) && Heard("connected 2", 20000), "once it runs, the other joins: " +
                                                                                          string.Join(" | ", RpcReceiver.heard.ToArray()));
                Assert.AreEqual(2, Network.connections.Length, "both are players");
            });
        }

        public static void AClientProcessFindsTheServerAtTheMasterServerAndJoinsItThroughItsHostData()
        {
            WithClientProcesses(1, clients => {
                StartServerHere();
                int port = NetworkProbe.StartMasterServer();
                Assert.IsTrue(port > 0, "the master server started");
                MasterServer.ipAddress = "127.0.0.1";
                MasterServer.port = port;
                MasterServerListener.heard.Clear();
                Assert.IsTrue(ServicesProbe.MakeScript("MasterServerListener"), "the listener is a script");
                GameObject.Find("Server").AddComponentGeneric<MasterServerListener>();
                MasterServer.RegisterHost("fish", "Room");
                for (int i = 0; i < 2000 && !MasterServerListener.heard.Contains("event 3"); ++i)
                    NetworkProbe.Pump(5);
                Assert.IsTrue(MasterServerListener.heard.Contains("event 3"), "registered");
                string line;
                clients[0] = StartPeer("RunHostListClient", "VORTA_MASTER_SERVER_PORT", port.ToString(), "host ", out line, 1);
                Assert.AreEqual("host " + Network.player.guid + " Room", line, "the other process lists this server");
                for (int i = 0; i < 3000 && Network.connections.Length == 0; ++i)
                    NetworkProbe.Pump(10);
                Assert.AreEqual(1, Network.connections.Length, "and joins it");
            });
        }

        public static void AServerOfFourConnectionsTakesFourClientProcessesAndRefusesTheFifth()
        {
            WithClientProcesses(5, clients => {
                StartServerHere();
                Assert.AreEqual(6, NetworkProbe.LastStartupConnections(), "the kit holds two connections more than the players");
                string port = Network.player.port.ToString();
                string line;
                for (int i = 0; i < 4; ++i)
                    clients[i] = StartPeer("RunClient", "VORTA_NETWORK_PEER_PORT", port, "accepted", out line);
                for (int player = 1; player <= 4; ++player)
                    Assert.IsTrue(Heard("connected " + player, 30000), "player " + player + " joins: " + string.Join(" | ", RpcReceiver.heard.ToArray()));
                clients[4] = StartPeer("RunOutcomeClient", "VORTA_NETWORK_PEER_PORT", port, "outcome ", out line);
                Assert.AreEqual("outcome failed 18", line, "the fifth is refused: the server takes no more connections");
                NetworkProbe.Pump(300);
                Assert.AreEqual(4, Network.connections.Length, "four players stay");
            });
        }

        // The server hands a joining client as many batches of 50 identifiers as its minimum needs.
        public static void AClientProcessIsGivenTheBatchesTheServersMinimumNeeds()
        {
            WithClientProcesses(3, clients => {
                StartServerHere();
                string port = Network.player.port.ToString();
                int[][] cases = { new[] { 100, 2 }, new[] { 101, 3 }, new[] { 1, 1 } };
                for (int i = 0; i < cases.Length; ++i)
                {
                    Network.minimumAllocatableViewIDs = cases[i][0];
                    string line;
                    clients[i] = StartPeer("RunOutcomeClient", "VORTA_NETWORK_PEER_PORT", port, "outcome ", out line, 1);
                    Assert.AreEqual("outcome joined with " + cases[i][1] + " batches", line, "minimum " + cases[i][0]);
                }
            });
        }

        public static void AClientProcessJoinsWithThePasswordCallsBackAndIsLostWhenKilled()
        {
            NetworkProbe.Install();
            RpcReceiver.heard.Clear();
            Process client = null;
            try
            {
                NetworkView view = StartServerHere();

                ProcessStartInfo start = new ProcessStartInfo(NetworkProbe.HostProgram(), "--managed-peer=NetworkPeerProcess.RunClient");
                start.UseShellExecute = false;
                start.EnvironmentVariables["VORTA_NETWORK_PEER_PORT"] = Network.player.port.ToString();
                client = Process.Start(start);
                // A loaded machine may take many seconds to start the host: as long as StartPeer waits.
                Assert.IsTrue(Heard("connected 1", 60000), "the client process joins as player 1");
                // The client hears the call once its initialisation has arrived; it is sent again until it answers.
                for (int i = 0; i < 100 && !RpcReceiver.heard.Contains("Server Hit 12 from 1 stamped"); ++i)
                {
                    view.RPC("Hit", RPCMode.Others, 11);
                    Heard("Server Hit 12 from 1 stamped", 200);
                }
                Assert.IsTrue(RpcReceiver.heard.Contains("Server Hit 12 from 1 stamped"), "its answer arrives from player 1");

                client.Kill();
                client.WaitForExit();
                // The kit gives a silent peer up after its longest time-out; a loaded machine adds to that.
                Assert.IsTrue(Heard("disconnected 1", 60000), "the killed client is lost");
                Assert.AreEqual(0, Network.connections.Length, "and leaves the table");
            }
            finally
            {
                EndIfRunning(client);
                Network.Disconnect();
                NetworkProbe.DestroyViews();
                NetworkProbe.Uninstall();
            }
        }
    }
}
