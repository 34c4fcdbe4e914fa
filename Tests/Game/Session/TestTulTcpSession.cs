using System;
using System.Collections.Generic;
using System.Linq;
using System.Net;
using System.Net.Sockets;
using System.Reflection;
using System.Threading;
using tulServer;
using VortaEngineTests;

// The transport on a real loopback connection, a listener of the test's own on the other end.
public static class TestTulTcpSession
{
    sealed class Link : IDisposable
    {
        public TcpListener listener = new TcpListener(IPAddress.Loopback, 0);
        public TulTcpSession transport = new TulTcpSession();
        public Socket peer;
        public List<byte[]> polls = new List<byte[]>();
        public int connected, disconnected;

        public Link()
        {
            listener.Start();
            transport.Connected += s => ++connected;
            transport.Disconnected += s => ++disconnected;
            transport.DataReceived += (s, data, count) => polls.Add(data.Take(count).ToArray());
            transport.Connect("127.0.0.1", ((IPEndPoint)listener.LocalEndpoint).Port);
            peer = listener.AcceptSocket();
        }

        // Polls until something was delivered or the time is up.
        public void PollFor(int polled, int timeoutMs = 30000)
        {
            DateTime until = DateTime.UtcNow.AddMilliseconds(timeoutMs);
            while (polls.Count < polled && DateTime.UtcNow < until)
            {
                Thread.Sleep(5);
                transport.Poll();
            }
        }

        // Waits until the receive thread holds this many bytes for the next poll.
        public bool Buffered(int count)
        {
            object receiveLock = Field("receiveLock");
            var received = (System.IO.MemoryStream)Field("received");
            return Eventually(() => { lock (receiveLock) return received.Length == count; });
        }

        public object Field(string name)
        {
            return typeof(TulTcpSession).GetField(name, BindingFlags.NonPublic | BindingFlags.Instance).GetValue(transport);
        }

        public void Dispose()
        {
            transport.Disconnect();
            peer.Close();
            listener.Stop();
        }
    }

    // The deadline is for what never happens; a loaded machine may take seconds for what does.
    static bool Eventually(Func<bool> condition, int timeoutMs = 30000)
    {
        DateTime until = DateTime.UtcNow.AddMilliseconds(timeoutMs);
        while (!condition())
        {
            if (DateTime.UtcNow > until)
                return false;
            Thread.Sleep(5);
        }
        return true;
    }

    public static void BytesBetweenPollsComeInOneEventInOrderAndAnEmptyPollRaisesNone()
    {
        using (var link = new Link())
        {
            Assert.AreEqual(1, link.connected, "connecting raises Connected");
            link.transport.Poll();
            Assert.AreEqual(0, link.polls.Count, "nothing came: no event");
            link.peer.Send(new byte[] { 1, 2, 3 });
            Thread.Sleep(50);
            link.peer.Send(new byte[] { 4, 5 });
            Assert.IsTrue(link.Buffered(5), "both sends are received");
            link.transport.Poll();
            Assert.AreEqual(1, link.polls.Count, "one event for both sends");
            Assert.AreEqual("1,2,3,4,5", string.Join(",", link.polls[0]), "in arrival order");
            link.transport.Poll();
            Assert.AreEqual(1, link.polls.Count, "and none on the next poll");
        }
    }

    public static void APollThatFindsTheLockHeldDeliversOnALaterPoll()
    {
        using (var link = new Link())
        {
            object receiveLock = link.Field("receiveLock");
            link.peer.Send(new byte[] { 9 });
            Assert.IsTrue(link.Buffered(1), "the byte is received");
            var held = new ManualResetEvent(false);
            var release = new ManualResetEvent(false);
            var holder = new Thread(() => { lock (receiveLock) { held.Set(); release.WaitOne(); } });
            holder.Start();
            held.WaitOne();
            link.transport.Poll();
            Assert.AreEqual(0, link.polls.Count, "the held lock: nothing this time");
            release.Set();
            holder.Join();
            link.transport.Poll();
            Assert.AreEqual("9", string.Join(",", link.polls.SelectMany(p => p)), "delivered later");
        }
    }

    public static void IsAliveWhileIdleAndNotAfterThePeerClosesAndDisconnectRaisesOnce()
    {
        using (var link = new Link())
        {
            Thread.Sleep(300);
            Assert.IsTrue(link.transport.IsAlive(), "an idle connection is alive");
            link.peer.Send(new byte[] { 7 });
            link.peer.Shutdown(SocketShutdown.Send);
            Assert.IsTrue(Eventually(() => !link.transport.IsAlive()), "the peer's close ends it");
            link.PollFor(1);
            Assert.AreEqual("7", string.Join(",", link.polls.SelectMany(p => p)), "what came before the close is delivered");
            link.transport.Disconnect();
            link.transport.Disconnect();
            Assert.AreEqual(1, link.disconnected, "Disconnect raises once");
            List<string> log = LogCapture.During(() => link.transport.Send(new TulSession(), new byte[] { 1 }));
            Assert.IsTrue(log.Count == 1 && log[0].StartsWith("Warning:") && log[0].Contains("dropped"), "a send after it is logged: " + string.Join(" / ", log));
            Assert.IsFalse(link.transport.IsConnected(), "not connected");
        }
    }

    public static void ALogoutSentRightBeforeDisconnectReachesThePeerWhileTheClientHasUnreadBytes()
    {
        using (var link = new Link())
        {
            link.peer.Send(new byte[] { 1, 2, 3 });
            Thread.Sleep(100);
            link.transport.Send(new TulSession(), new byte[] { 0xFF, 2, 0, 4, 0, 0xFE });
            link.transport.Disconnect();
            var got = new List<byte>();
            var buffer = new byte[64];
            link.peer.ReceiveTimeout = 2000;
            int n;
            while ((n = link.peer.Receive(buffer)) > 0)
                got.AddRange(buffer.Take(n));
            Assert.AreEqual("255,2,0,4,0,254", string.Join(",", got), "the bytes and then the end of the stream, no reset");
        }
    }

    public static void SendsToAClosedPeerFailWithALogLineAndNoSignal()
    {
        using (var link = new Link())
        {
            link.peer.Close();
            var big = new byte[256 * 1024];
            List<string> log = LogCapture.During(() => {
                for (int i = 0; i < 20; ++i)
                {
                    link.transport.Send(new TulSession(), big);
                    Thread.Sleep(10);
                }
            });
            Assert.IsTrue(log.Any(l => l.StartsWith("Warning:") && l.Contains("dropped")), "the failing sends are logged");
            Assert.IsTrue(Eventually(() => !link.transport.IsAlive()), "and the link is dead");
        }
    }

    // A peer that takes nothing: the send writes what the socket's buffers hold, gives up once the
    // send time-out passes without progress, and says so; the call returns instead of hanging. A
    // peer that reads gets a send far larger than the buffers whole and in order.
    public static void ASendThePeerDoesNotTakeIsGivenUpAndOneItReadsArrivesWhole()
    {
        var big = new byte[32 * 1024 * 1024];
        for (int i = 0; i < big.Length; ++i)
            big[i] = (byte)(i * 7 + (i >> 16));
        using (var link = new Link())
        {
            List<string> log = LogCapture.During(() => link.transport.Send(new TulSession(), big));
            Assert.IsTrue(log.Count == 1 && log[0].StartsWith("Warning:") && log[0].Contains("dropped"), "the stalled send is logged: " +
                          string.Join(" / ", log));
        }
        using (var link = new Link())
        {
            var got = new byte[big.Length];
            int received = 0;
            var reader = new Thread(() => {
                link.peer.ReceiveTimeout = 10000;
                int n;
                while (received < got.Length && (n = link.peer.Receive(got, received, got.Length - received, SocketFlags.None)) > 0)
                    received += n;
            });
            reader.Start();
            List<string> log = LogCapture.During(() => link.transport.Send(new TulSession(), big));
            reader.Join();
            Assert.AreEqual(0, log.Count, "no warning: " + string.Join(" / ", log));
            Assert.AreEqual(big.Length, received, "every byte");
            Assert.IsTrue(got.SequenceEqual(big), "in order");
        }
    }

    public static void AReceiveBufferOverTheCapDisconnectsWithAnErrorLine()
    {
        using (var link = new Link())
        {
            var chunk = new byte[64 * 1024];
            int sent = 0;
            link.peer.SendTimeout = 5000;
            try
            {
                while (sent <= GameDesignData.Session.receiveCap + chunk.Length && link.transport.IsAlive())
                    sent += link.peer.Send(chunk);
            }
            catch (SocketException)
            {
            }
            Assert.IsTrue(Eventually(() => !link.transport.IsAlive()), "the cap ends the link");
            List<string> log = LogCapture.During(() => link.transport.Poll());
            Assert.IsTrue(log.Any(l => l.StartsWith("Error:") && l.Contains("more than")), "with an error line: " + string.Join(" / ", log));
            Assert.AreEqual(1, link.disconnected, "and a disconnect");
            Assert.AreEqual(0, link.polls.Count, "none of the overflowing bytes is handed on");
        }
    }

    public static void ConnectFailuresRaiseToTheCallerAndBeginConnectLogsThem()
    {
        var transport = new TulTcpSession();
        int connected = 0;
        transport.Connected += s => ++connected;
        Assert.Throws<FormatException>(() => transport.Connect("not an address", 1), "a host name is no address");
        int port;
        Socket refusing = SessionTestKit.RefusingSocket(out port);
        var refused = new TulTcpSession();
        Assert.Throws<SocketException>(() => refused.Connect("127.0.0.1", port), "a refused connection");
        var later = new TulTcpSession();
        later.Connected += s => ++connected;
        Assert.IsTrue(later.BeginConnect("127.0.0.1", port), "begins");
        Assert.IsTrue(Eventually(() => later.ConnectFailed()), "fails on its worker");
        List<string> log = LogCapture.During(() => later.Poll());
        Assert.IsTrue(log.Count == 1 && log[0].Contains("cannot connect to 127.0.0.1:" + port), "the poll logs it: " + string.Join(" / ", log));
        Assert.IsFalse(later.BeginConnect("127.0.0.1", port), "a transport connects once");
        Assert.AreEqual(0, connected, "no Connected event");
        transport.Disconnect();
        refused.Disconnect();
        later.Disconnect();
        refusing.Close();
    }

    public static void BeginConnectReturnsAtOnceAndThePollAfterTheConnectionRaisesConnected()
    {
        var listener = new TcpListener(IPAddress.Loopback, 0);
        listener.Start();
        var transport = new TulTcpSession();
        int connected = 0;
        transport.Connected += s => ++connected;
        Assert.IsTrue(transport.BeginConnect("127.0.0.1", ((IPEndPoint)listener.LocalEndpoint).Port), "begins");
        Assert.AreEqual(0, connected, "no event on the calling thread");
        Socket peer = listener.AcceptSocket();
        Assert.IsTrue(Eventually(() => { transport.Poll(); return connected == 1; }), "a poll raises Connected");
        Assert.IsTrue(transport.IsAlive(), "alive");
        transport.Disconnect();
        peer.Close();
        listener.Stop();
    }
}
