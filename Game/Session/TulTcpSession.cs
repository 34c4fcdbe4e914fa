using System;
using System.IO;
using System.Net;
using System.Net.Sockets;
using System.Threading;
using VortaEngine;

namespace tulServer
{
    /// The client's one TCP connection to the game server. A background thread receives into a
    /// locked buffer; the main thread's `Poll` hands what came to `DataReceived` in one call.
    /// Sends are synchronous, with a time-out. A transport connects once: after `Disconnect` or
    /// `Close` its socket is gone for good, and a new connection needs a new transport.
    public class TulTcpSession : ITulTransport
    {
        public delegate void DataHandler(TulSession session, byte[] data, int count);
        public delegate void SessionHandler(TulSession session);

        public event DataHandler DataReceived;
        public event SessionHandler Connected;
        public event SessionHandler Disconnected;
        Socket socket;
        MemoryStream received;
        TulSession connection;
        object receiveLock = new object();
        Thread receiveThread;
        byte[] receiveBuffer;
        volatile bool running;

        // Set by the receive thread or a failed send: the link is gone (peer closed, error, cap).
        volatile bool dead;
        // Written by the receive thread under `receiveLock`, logged and cleared by `Poll`.
        string receiveFault;
        bool overflowed;
        // A connection made by `BeginConnect`'s worker, announced by the next `Poll`.
        volatile int connectState;
        const int kNotConnecting = 0, kConnecting = 1, kConnectDone = 2, kConnectFailed = 3;
        string connectFault;
        Thread connectThread;
        bool disconnected;

        public TulTcpSession()
        {
            running = true;
            receiveBuffer = new byte[1024];
            socket = new Socket(AddressFamily.InterNetwork, SocketType.Stream, ProtocolType.Tcp);
            connection.id = socket.Handle.ToInt64();
            connection.socket = socket;
            received = new MemoryStream();
        }

        /// Connects on the calling thread, which waits at most the design's connect time-out. On
        /// success raises `Connected` and starts the receive thread. A text that is no IP address,
        /// or a refused or failed connection, raises its error to the caller; no event is raised.
        public TulSession Connect(string host, int port)
        {
            ConnectSocket(host, port);
            Started();
            return connection;
        }

        /// Starts connecting on a worker thread, so the caller never waits; the `Poll` after the
        /// connection is made raises `Connected`. A failure is logged by a poll and leaves
        /// `ConnectFailed` true. False (logged) when this transport connected or tried already.
        public bool BeginConnect(string host, int port)
        {
            if (connectState != kNotConnecting || !running || disconnected)
            {
                Debug.LogErrorMessage("tulServer: a transport connects once; make a new one to connect again");
                return false;
            }
            connectState = kConnecting;
            connectThread = new Thread(() => {
                try
                {
                    ConnectSocket(host, port);
                    connectState = kConnectDone;
                }
                catch (Exception error)
                {
                    connectFault = "cannot connect to " + host + ":" + port + ": " + error.Message;
                    connectState = kConnectFailed;
                }
            });
            connectThread.Name = "Server connect";
            connectThread.IsBackground = true;
            connectThread.Start();
            return true;
        }

        /// True while a `BeginConnect` has neither succeeded nor failed.
        public bool IsConnecting()
        {
            return connectState == kConnecting || connectState == kConnectDone;
        }

        /// True once a `BeginConnect` failed (the poll that saw it logged why).
        public bool ConnectFailed()
        {
            return connectState == kConnectFailed;
        }

        void ConnectSocket(string host, int port)
        {
            IPAddress address = IPAddress.Parse(host);
            IAsyncResult pending = socket.BeginConnect(new IPEndPoint(address, port), null, null);
            if (!pending.AsyncWaitHandle.WaitOne(GameDesignData.Session.connectTimeout))
            {
                socket.Close();
                throw new SocketException((int)SocketError.TimedOut);
            }
            socket.EndConnect(pending);
            socket.NoDelay = true;
            socket.SendTimeout = GameDesignData.Session.sendTimeout;
        }

        void Started()
        {
            if (!socket.Connected)
                return;
            SessionHandler connected = Connected;
            if (connected != null)
                connected(connection);
            receiveThread = new Thread(ReceiveLoop);
            receiveThread.Name = "Server receive";
            receiveThread.IsBackground = true;
            receiveThread.Start();
        }

        // Waits for bytes with its own time-out; 0 bytes is the end of the stream: the link is
        // marked dead and the thread ends.
        void ReceiveLoop()
        {
            int waitMicroseconds = GameDesignData.Session.receiveWait * 1000;
            while (running)
            {
                int count;
                try
                {
                    if (!socket.Poll(waitMicroseconds, SelectMode.SelectRead))
                        continue;
                    count = socket.Receive(receiveBuffer, 0, receiveBuffer.Length, SocketFlags.None);
                }
                catch (Exception error)
                {
                    if (running)
                        lock (receiveLock)
                            receiveFault = "the server connection failed: " + error.Message;
                    dead = true;
                    return;
                }
                if (count <= 0)
                {
                    dead = true;
                    return;
                }
                lock (receiveLock)
                {
                    if (received.Length + count > GameDesignData.Session.receiveCap)
                    {
                        overflowed = true;
                        dead = true;
                        received.SetLength(0);
                        return;
                    }
                    received.Write(receiveBuffer, 0, count);
                }
            }
        }

        /// Main thread: announces a connection `BeginConnect` made, then hands the bytes received
        /// since the last poll to `DataReceived` in one call. A poll that finds the receive thread
        /// holding the lock delivers nothing this time.
        public void Poll()
        {
            if (connectState == kConnectFailed && connectFault != null)
            {
                Debug.LogWarningMessage("tulServer: " + connectFault);
                connectFault = null;
            }
            else if (connectState == kConnectDone)
            {
                connectState = kNotConnecting;
                connectThread.Join();
                if (running)
                    Started();
            }
            byte[] copied = null;
            bool overflow = false;
            string fault = null;
            if (!Monitor.TryEnter(receiveLock))
                return;
            try
            {
                if (received.Length > 0)
                {
                    copied = received.ToArray();
                    received.SetLength(0);
                    received.Position = 0;
                }
                overflow = overflowed;
                overflowed = false;
                fault = receiveFault;
                receiveFault = null;
            }
            finally
            {
                Monitor.Exit(receiveLock);
            }
            if (fault != null)
                Debug.LogWarningMessage("tulServer: " + fault);
            if (overflow)
            {
                Debug.LogErrorMessage("tulServer: the server sent more than " + GameDesignData.Session.receiveCap +
                                      " bytes between two polls; the connection is closed");
                Disconnect();
                return;
            }
            DataHandler handler = DataReceived;
            if (copied != null && handler != null)
                handler(connection, copied, copied.Length);
        }

        public void Send(TulSession session, byte[] data)
        {
            Send(session, data, false);
        }

        /// Sends the whole array on this transport's socket (the record is not used), writing on
        /// after partial writes until it is taken or the send time-out passes. Errors go to the
        /// engine's log and are otherwise dropped.
        public void Send(TulSession session, byte[] data, bool copy)
        {
            if (data == null)
                return;
            byte[] sent = copy ? (byte[])data.Clone() : data;
            try
            {
                if (disconnected || !socket.Connected)
                    throw new InvalidOperationException("not connected");
                int offset = 0;
                while (offset < sent.Length)
                {
                    int written = socket.Send(sent, offset, sent.Length - offset, SocketFlags.None);
                    if (written <= 0)
                        throw new IOException("the socket took no bytes");
                    offset += written;
                }
            }
            catch (Exception error)
            {
                Debug.LogWarningMessage("tulServer: a send of " + sent.Length + " bytes is dropped: " + error.Message);
            }
        }

        /// Ends the connection: stops the receive thread, shuts the sending side (so what was sent,
        /// a logout too, reaches the server before the close), waits a little for the server's
        /// close, raises `Disconnected` once and closes the socket.
        public void Disconnect()
        {
            running = false;
            if (disconnected)
                return;
            disconnected = true;
            JoinThreads();
            try
            {
                if (socket.Connected)
                {
                    socket.Shutdown(SocketShutdown.Send);
                    DrainUntilClosed();
                }
            }
            catch (Exception)
            {
                // The link is gone already; closing is all that is left.
            }
            dead = true;
            SessionHandler handler = Disconnected;
            if (handler != null)
                handler(connection);
            socket.Close();
        }

        // Reads and drops what the server still sends until it closes or the linger time passes,
        // so that the close finds no unread bytes (which would send a reset instead of the end).
        void DrainUntilClosed()
        {
            DateTime until = DateTime.UtcNow.AddMilliseconds(GameDesignData.Session.closeLinger);
            byte[] scratch = new byte[1024];
            while (DateTime.UtcNow < until)
            {
                int left = (int)(until - DateTime.UtcNow).TotalMilliseconds;
                if (!socket.Poll(Math.Max(left, 1) * 1000, SelectMode.SelectRead))
                    return;
                if (socket.Receive(scratch) <= 0)
                    return;
            }
        }

        void JoinThreads()
        {
            if (receiveThread != null && receiveThread != Thread.CurrentThread)
                receiveThread.Join();
            receiveThread = null;
            if (connectThread != null && connectThread != Thread.CurrentThread)
                connectThread.Join();
            connectThread = null;
        }

        /// Closes the socket without the disconnected event; the receive thread sees the close and
        /// ends, and is joined.
        public void Close(TulSession session)
        {
            disconnected = true;
            running = false;
            dead = true;
            JoinThreads();
            socket.Close();
        }

        public bool IsConnected()
        {
            return !disconnected && socket.Connected;
        }

        /// True while connected and neither the peer's close, an error nor the receive cap ended
        /// the link.
        public bool IsAlive()
        {
            return !disconnected && !dead && receiveThread != null && socket.Connected;
        }
    }
}
