using System.Net.Sockets;

namespace tulServer
{
    /// The connection record passed with every transport event and taken by the sends; copied by
    /// value.
    public struct TulSession
    {
        /// The socket's native handle when the transport was made: the connection's key in the
        /// packer's tables.
        public long id;
        public Socket socket;
    }
}
