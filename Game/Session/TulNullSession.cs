namespace tulServer
{
    /// A transport that goes nowhere: every operation does nothing and it is never connected.
    public class TulNullSession : ITulTransport
    {
        public void Close(TulSession session) {}
        public bool IsConnected() { return false; }
        public void Poll() {}
        public void Disconnect() {}
        public void Send(TulSession session, byte[] data) {}
        public void Send(TulSession session, byte[] data, bool copy) {}
    }
}
