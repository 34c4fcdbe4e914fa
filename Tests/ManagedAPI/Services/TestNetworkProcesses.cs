using System;
using System.Diagnostics;
using VortaEngine;

namespace VortaEngineTests
{
    // Writes down the connection messages the network manager sends to scripts.
    public class ConnectionListener : MonoBehaviour
    {
        void OnPlayerConnected(NetworkPlayer player)
        {
            RpcReceiver.heard.Add("connected " + player);
        }

        void OnPlayerDisconnected(NetworkPlayer player)
        {
            RpcReceiver.heard.Add("disconnected " + player);
        }
    }

    // The client of TestNetworkProcesses, run by the test host as a second process: it joins the
    // server on the port it is given with the password, answers the server's call with one of its
    // own, and stays until it is killed (or gives up after 30 seconds).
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
    }

    // A session of two processes of the test host on loopback: a server here, a client there.
    public static class TestNetworkProcesses
    {
        static bool Heard(string entry, int milliseconds)
        {
            for (int waited = 0; waited < milliseconds && !RpcReceiver.heard.Contains(entry); waited += 10)
                NetworkProbe.Pump(10);
            return RpcReceiver.heard.Contains(entry);
        }

        public static void AClientProcessJoinsWithThePasswordCallsBackAndIsLostWhenKilled()
        {
            NetworkProbe.Install();
            RpcReceiver.heard.Clear();
            Process client = null;
            try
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

                ProcessStartInfo start = new ProcessStartInfo(NetworkProbe.HostProgram(), "--managed-peer=NetworkPeerProcess.RunClient");
                start.UseShellExecute = false;
                start.EnvironmentVariables["VORTA_NETWORK_PEER_PORT"] = Network.player.port.ToString();
                client = Process.Start(start);
                Assert.IsTrue(Heard("connected 1", 20000), "the client process joins as player 1");
                // The client hears the call once its initialisation has arrived; it is sent again until it answers.
                for (int i = 0; i < 100 && !RpcReceiver.heard.Contains("Server Hit 12 from 1 stamped"); ++i)
                {
                    view.RPC("Hit", RPCMode.Others, 11);
                    Heard("Server Hit 12 from 1 stamped", 200);
                }
                Assert.IsTrue(RpcReceiver.heard.Contains("Server Hit 12 from 1 stamped"), "its answer arrives from player 1");

                client.Kill();
                client.WaitForExit();
                Assert.IsTrue(Heard("disconnected 1", 20000), "the killed client is lost");
                Assert.AreEqual(0, Network.connections.Length, "and leaves the table");
            }
            finally
            {
                if (client != null && !client.HasExited)
                    client.Kill();
                Network.Disconnect();
                NetworkProbe.Uninstall();
            }
        }
    }
}
