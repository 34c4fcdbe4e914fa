using System;
using System.Collections.Generic;
using System.Reflection;
using VortaEngine;

namespace VortaEngineTests
{
    // Writes down what the master server told scripts.
    public class MasterServerListener : MonoBehaviour
    {
        public static List<string> heard = new List<string>();

        void OnMasterServerEvent(MasterServerEvent happened)
        {
            heard.Add("event " + (int)happened);
        }

        void OnFailedToConnectToMasterServer(NetworkConnectionError error)
        {
            heard.Add("failed " + (int)error);
        }
    }

    // The managed master server over the engine's master-server interface, against a master-server
    // double on loopback; peers 0 and 1 of the network probe are a server and a client.
    public static class TestMasterServer
    {
        static void WithMasterServer(Action test)
        {
            NetworkProbe.Install();
            MasterServerListener.heard.Clear();
            GameObject holder = null;
            try
            {
                Assert.IsTrue(ServicesProbe.MakeScript("MasterServerListener"), "the listener is a script");
                holder = new GameObject("Listener");
                holder.AddComponentGeneric<MasterServerListener>();
                test();
            }
            finally
            {
                if (holder != null)
                    VortaEngine.Object.DestroyImmediate(holder, false);
                for (int peer = 1; peer >= 0; --peer)
                {
                    NetworkProbe.Use(peer);
                    Network.Disconnect();
                }
                NetworkProbe.Uninstall();
            }
        }

        static void PumpUntil(Func<bool> done, string what)
        {
            for (int round = 0; round < 2000 && !done(); ++round)
                NetworkProbe.Pump(5);
            Assert.IsTrue(done(), what);
        }

        public static void TheSettingsStartAtTheirDefaultsAndKeepWhatIsSet()
        {
            WithMasterServer(() => {
                Assert.AreEqual(23466, MasterServer.port, "the default port");
                Assert.AreEqual(10, MasterServer.updateRate, "the default update rate");
                Assert.IsFalse(MasterServer.dedicatedServer, "not dedicated by default");
                MasterServer.ipAddress = "127.0.0.1";
                MasterServer.port = 24000;
                MasterServer.updateRate = 0;
                MasterServer.dedicatedServer = true;
                Assert.AreEqual("127.0.0.1", MasterServer.ipAddress, "the address");
                Assert.AreEqual(24000, MasterServer.port, "the port");
                Assert.AreEqual(0, MasterServer.updateRate, "the rate");
                Assert.IsTrue(MasterServer.dedicatedServer, "dedicated");
                Assert.AreEqual(0, MasterServer.PollHostList().Length, "no list before an answer");
            });
        }

        public static void ScriptsHearWhyARegistrationIsRefused()
        {
            WithMasterServer(() => {
                MasterServer.RegisterHost("", "Room");
                MasterServer.RegisterHost("fish", "");
                MasterServer.RegisterHost("fish", "Room");
                Assert.AreEqual("event 0,event 1,event 2", string.Join(",", MasterServerListener.heard.ToArray()),
                                "empty type, empty name, no server running");
            });
        }

        public static void ARegisteredServerIsListedAndItsHostDataReachesIt()
        {
            WithMasterServer(() => {
                int port = NetworkProbe.StartMasterServer();
                Assert.IsTrue(port > 0, "the master server started");
                MasterServer.ipAddress = "127.0.0.1";
                MasterServer.port = port;
                Assert.AreEqual(NetworkConnectionError.NoError, Network.InitializeServer(4, 0, false), "a server");
                MasterServer.RegisterHost("fish", "Room");
                PumpUntil(() => MasterServerListener.heard.Contains("event 3"), "registered");
                MasterServer.RequestHostList("fish");
                PumpUntil(() => MasterServerListener.heard.Contains("event 4"), "the list came");
                HostData[] first = MasterServer.PollHostList();
                HostData[] second = MasterServer.PollHostList();
                Assert.AreEqual(1, first.Length, "one host");
                Assert.IsFalse(object.ReferenceEquals(first[0], second[0]), "each call makes new objects");
                HostData host = first[0];
                Assert.AreEqual("fish", host.gameType, "its type");
                Assert.AreEqual("Room", host.gameName, "its name");
                Assert.AreEqual("", host.comment, "the default comment");
                Assert.AreEqual(1, host.connectedPlayers, "the server counts itself");
                Assert.AreEqual(5, host.playerLimit, "and its limit");
                Assert.AreEqual(Network.player.port, host.port, "its port");
                Assert.AreEqual(Network.player.guid, host.guid, "its identifier");
                Assert.IsFalse(host.useNat, "no NAT");
                Assert.IsTrue(host.ip.Length > 0, "its addresses");

                // With NAT but no GUID the addresses are used; here the loopback one.
                host.useNat = true;
                host.guid = "";
                host.ip = new string[] { "127.0.0.1" };
                NetworkProbe.Use(1);
                Assert.AreEqual(NetworkConnectionError.NoError, Network.Connect(host), "the client connects");
                NetworkProbe.Use(0);
                PumpUntil(() => Network.connections.Length == 1, "the client reached the listed host");
                MasterServer.ClearHostList();
                Assert.AreEqual(0, MasterServer.PollHostList().Length, "the list is emptied");
            });
        }

        public static void AHostDataMadeByAScriptStartsEmptyAndStoresItsFlagsAsNumbers()
        {
            HostData host = new HostData();
            Assert.IsFalse(host.useNat, "no NAT");
            Assert.IsFalse(host.passwordProtected, "no password");
            Assert.AreEqual(0, host.port, "no port");
            Assert.IsNull(host.guid, "no identifier");
            Assert.IsNull(host.ip, "no addresses");
            host.useNat = true;
            host.passwordProtected = true;
            FieldInfo nat = typeof(HostData).GetField("m_Nat", BindingFlags.NonPublic | BindingFlags.Instance);
            FieldInfo password = typeof(HostData).GetField("m_PasswordProtected", BindingFlags.NonPublic | BindingFlags.Instance);
            Assert.AreEqual(1, nat.GetValue(host), "true is stored as 1");
            Assert.AreEqual(1, password.GetValue(host), "for both flags");
            host.useNat = false;
            Assert.AreEqual(0, nat.GetValue(host), "false as 0");
        }

        public static void ConnectingToAMissingHostOrOneWithoutGuidRaisesNullReference()
        {
            HostData none = null;
            Assert.Throws<NullReferenceException>(() => Network.Connect(none), "no host");
            Assert.Throws<NullReferenceException>(() => Network.Connect(new HostData()), "no guid");
        }
    }
}
