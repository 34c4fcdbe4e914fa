namespace VortaEngine
{
    // The receivers of a remote call: the low two bits choose them (All runs the function on the
    // sender too); 4 asks the server to keep the call for players who join later.
    public enum RPCMode
    {
        Server = 0,
        Others = 1,
        OthersBuffered = 5,
        All = 2,
        AllBuffered = 6,
    }

    public enum NetworkPeerType
    {
        Disconnected = 0,
        Server = 1,
        Client = 2,
    }

    // The network manager's logging: errors only, with notes, with full detail.
    public enum NetworkLogLevel
    {
        Off = 0,
        Informational = 1,
        Full = 2,
    }

    // How a network view's state travels: not at all, reliably with delta compression, or
    // unreliably in full.
    public enum NetworkStateSynchronization
    {
        Off = 0,
        ReliableDeltaCompressed = 1,
        Unreliable = 2,
    }

    // What a connect or a server start answered, and why a connection failed.
    public enum NetworkConnectionError
    {
        NoError = 0,
        CreateSocketOrThreadFailure = -2,
        ConnectionFailed = -3,
        EmptyConnectTarget = -4,
        InternalDirectConnectFailed = -5,
        ConnectionAttemptFailed = 15,
        AlreadyConnectedToAnotherServer = 16,
        TooManyConnectedPlayers = 18,
        RSAPublicKeyMismatch = 21,
        ConnectionBanned = 22,
        InvalidPassword = 23,
        NATTargetNotConnected = 69,
        NATTargetConnectionLost = 71,
        NATPunchthroughFailed = 73,
    }

    public enum NetworkDisconnection
    {
        Disconnected = 19,
        LostConnection = 20,
    }

    // What a connection test found.
    public enum ConnectionTesterStatus
    {
        Error = -2,
        Undetermined = -1,
        PublicIPIsConnectable = 2,
        PublicIPPortBlocked = 3,
        PublicIPNoServerStarted = 4,
        LimitedNATPunchthroughPortRestricted = 5,
        LimitedNATPunchthroughSymmetric = 6,
        NATpunchthroughFullCone = 7,
        NATpunchthroughAddressRestrictedCone = 8,
    }

    // What "OnMasterServerEvent" reports.
    public enum MasterServerEvent
    {
        RegistrationFailedGameType = 0,
        RegistrationFailedGameName = 1,
        RegistrationFailedNoServer = 2,
        RegistrationSucceeded = 3,
        HostListReceived = 4,
    }
}
