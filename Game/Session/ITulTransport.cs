namespace tulServer
{
    /// What the packer needs of a transport.
    public interface ITulTransport
    {
        void Close(TulSession session);
        bool IsConnected();
        void Poll();
        void Disconnect();
        void Send(TulSession session, byte[] data);
        void Send(TulSession session, byte[] data, bool copy);
    }
}
