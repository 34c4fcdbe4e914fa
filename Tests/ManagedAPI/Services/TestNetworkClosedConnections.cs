using System;
using VortaEngine;

namespace VortaEngineTests
{
    // Closes the connection of the peer that called it.
    public class ConnectionCloser : MonoBehaviour
    {
        [RPC]
        void Close(NetworkMessageInfo info)
        {
            Network.CloseConnection(info.sender, true);
            RpcReceiver.heard.Add(name + " closed");
        }
    }

    // Packets a peer still holds from a connection one of its scripts has just closed, between the
    // script's network manager (the server) and a client in the same process.
    public static class TestNetworkClosedConnections
    {
        public static void CallsQueuedBehindTheOneThatClosesTheirConnectionAreDropped()
        {
            Assert.IsTrue(ServicesProbe.MakeScript("ConnectionCloser"), "the closer is a script");
            // Each case: who calls, the peers whose frames then take the calls (bit 0 the server,
            // bit 1 the client), and the receiver's name.
            var cases = new[] {
                new { what = "the server's calls to the client", peers = 2, receiver = "Client",
                      call = (Action<NetworkView, NetworkView>)((atServer, atClient) => {
                          atServer.RPC("Close", RPCMode.Others);
                          atServer.RPC("Hit", RPCMode.Others, 5);
                      }) },
                new { what = "a client's calls to the server", peers = 1, receiver = "Server",
                      call = (Action<NetworkView, NetworkView>)((atServer, atClient) => TestNetwork.AsClient(() => {
                          atClient.RPC("Close", RPCMode.Server);
                          atClient.RPC("Hit", RPCMode.Server, 5);
                      })) },
            };
            foreach (var c in cases)
            {
                TestNetwork.WithSession((atServer, atClient) => {
                    atServer.gameObject.AddComponentGeneric<ConnectionCloser>();
                    TestNetwork.AsClient(() => atClient.gameObject.AddComponentGeneric<ConnectionCloser>());
                    c.call(atServer, atClient);
                    // Both calls reach the receiver's kit before its frame takes the first.
                    NetworkProbe.PumpPeers(0, 300);
                    NetworkProbe.PumpPeers(c.peers, 300);
                    Assert.IsTrue(RpcReceiver.heard.Contains(c.receiver + " closed"), c.what + ": the first closes the connection");
                    Assert.IsFalse(RpcReceiver.heard.Exists(entry => entry.StartsWith(c.receiver + " Hit")),
                                   c.what + ": the one behind it is dropped: " + string.Join(" | ", RpcReceiver.heard.ToArray()));
                });
            }
        }
    }
}
