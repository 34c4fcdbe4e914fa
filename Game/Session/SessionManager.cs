using System;
using System.Collections;
using System.Globalization;
using VortaEngine;
using tulServer;

/// Owns the game-server session (one per scene): connects to the server in the player
/// preferences off the main thread and again after a failed or lost connection, logs the player
/// in once per connection, handles the server's replies, commits the score every ten seconds of
/// game time and on request, asks for the ranking and logs out when the application quits.
/// Replies are handled on the main thread, in the poll that ends each frame's update.
public partial class SessionManager : MonoBehaviour
{
    public static Packager packer;
    public static TulTcpSession transport;
    /// The record every send passes; never filled (the transport sends on its own socket).
    public static TulSession session;
    /// The rank table's rows, first displayed row first.
    public static int[] RankScores = new int[5];
    public static string[] RankNames = new string[5];
    /// The player's own rank from the last rank reply (1 = first).
    public static int MyRank;
    /// Set when the server grants the daily reward; cleared by the panel that pays it.
    public static bool DailyRewardPending;

    bool quitting;

    // The progression and the top bar (their own files) join the start, the frame and the end.
    partial void StartProgression();
    partial void UpdateProgression();
    partial void StopProgression();
    partial void StartTopBar();
    partial void UpdateTopBar();
    partial void StopTopBar();

    void Start()
    {
        RankScores = new int[5];
        RankNames = new string[5];
        StartProgression();
        StartTopBar();
        NewTransport();
        StartCoroutineFromEnumerator(CommitScoreLoop());
        StartCoroutineFromEnumerator(ConnectLoop());
    }

    // Steps 9 and 10 of the start, on a fresh transport and packer (neither is reusable).
    static void NewTransport()
    {
        transport = new TulTcpSession();
        packer = new Packager(transport);
        packer.MessageReceived += OnMessage;
        transport.Connected += OnConnected;
    }

    /// Connects to the host and port of the player preferences; once a connection fails or is
    /// lost, waits the design's interval, ends the old transport and connects on a new one.
    IEnumerator ConnectLoop()
    {
        while (!quitting)
        {
            string host = PlayerPrefs.GetString(GameDesignData.Session.serverHostKey, GameDesignData.Session.serverHostDefault);
            int port = PlayerPrefs.GetInt(GameDesignData.Session.serverPortKey, GameDesignData.Session.serverPortDefault);
            if (port < 1 || port > 65535)
            {
                Debug.LogErrorMessage("Session: the server port " + port + " is no TCP port; the default " +
                                      GameDesignData.Session.serverPortDefault + " is used");
                port = GameDesignData.Session.serverPortDefault;
            }
            bool begun = false;
            try
            {
                begun = transport.BeginConnect(host, port);
            }
            catch (Exception error)
            {
                Debug.LogErrorMessage("Session: cannot connect to \"" + host + "\": " + error.Message);
            }
            while (begun && transport.IsConnecting())
                yield return null;
            bool wasAlive = false;
            while (begun && transport.IsAlive())
            {
                wasAlive = true;
                yield return null;
            }
            if (quitting)
                yield break;
            if (wasAlive)
                Debug.LogWarningMessage("Session: the server connection was lost; connecting again in " +
                                        GameDesignData.Session.reconnectInterval.ToString(CultureInfo.InvariantCulture) + " s");
            yield return new WaitForSeconds(GameDesignData.Session.reconnectInterval);
            if (quitting)
                yield break;
            transport.Disconnect();
            NewTransport();
        }
    }

    public static void OnConnected(TulSession connection)
    {
        packer.RegisterType(typeof(CS_RequestUserID));
        packer.RegisterType(typeof(SC_AllocUserID));
        packer.RegisterType(typeof(CS_GamePlayerLogin));
        packer.RegisterType(typeof(CS_GamePlayerLogout));
        packer.RegisterType(typeof(CS_RequestRank));
        packer.RegisterType(typeof(SC_ResponRank));
        packer.RegisterType(typeof(CS_CommitScore));
        packer.RegisterType(typeof(SC_RewardDaily));
        packer.RegisterType(typeof(CS_RequestChangeName));
        packer.RegisterType(typeof(SC_RequestChangeNameResp));
        if (PlayerProfile.NeedUserId.Value)
        {
            Resolution resolution = Screen.currentResolution;
            packer.Send(session, new CS_RequestUserID {
                deviceId = SystemInfo.deviceUniqueIdentifier ?? "",
                resolution = resolution.width.ToString(CultureInfo.InvariantCulture) + GameDesignData.Messages.resolutionSeparator +
                             resolution.height.ToString(CultureInfo.InvariantCulture)
            });
        }
        else
            packer.Send(session, new CS_GamePlayerLogin { userId = PlayerProfile.UserId.Value });
    }

    public static void OnMessage(TulSession connection, object message)
    {
        if (message is SC_AllocUserID)
        {
            if (!PlayerProfile.NeedUserId.Value)
                return;
            int id = ((SC_AllocUserID)message).userId;
            packer.Send(session, new CS_GamePlayerLogin { userId = id });
            if (PlayerProfile.UserId.Value == -1)
                PlayerProfile.UserId.SetNow(id);
            PlayerProfile.NeedUserId.SetNow(false);
        }
        else if (message is SC_RewardDaily)
        {
            DailyRewardPending = true;
            int day = DailyRewardDayInCycle() + 1;
            PlayerProfile.DailyRewardDay.SetNow(day > 7 ? 1 : day);
        }
        else if (message is SC_ResponRank)
            FillRankTable((SC_ResponRank)message);
        else if (message is SC_RequestChangeNameResp)
        {
            if (((SC_RequestChangeNameResp)message).result == 0)
                return;
            packer.Send(session, new CS_CommitScore { score = GameFacade.GetCoins() });
            packer.Send(session, new CS_RequestRank());
            PlayerProfile.NameNotSet.SetNow(false);
            MyRankPanel.RefreshOwnName();
            if (MyRankPanel.Panel != null)
            {
                Transform dialog = MyRankPanel.Panel.transform.Find(GameDesignData.Session.renameDialogChild);
                if (dialog != null)
                    dialog.gameObject.SetActive(false);
            }
            RankPanel.ShowBackdrop(false);
        }
    }

    /// The stored daily-reward day held to the cycle's 1-7, 0 before the first reward.
    public static int DailyRewardDayInCycle()
    {
        int day = PlayerProfile.DailyRewardDay.Value;
        return day < 0 ? 0 : day > 7 ? 7 : day;
    }

    // Rows by the own rank: 1 shows the player and two below, 2 one above as well, any other rank
    // two above. A rank below 1 is no place in a ranking: no row is filled.
    static void FillRankTable(SC_ResponRank reply)
    {
        MyRank = reply.ownRank;
        int own = GameFacade.GetCoins();
        string[] names = { reply.nameTwoAbove, reply.nameOneAbove, reply.ownName, reply.nameOneBelow, reply.nameTwoBelow };
        int[] scores = { reply.scoreTwoAbove, reply.scoreOneAbove, own, reply.scoreOneBelow, reply.scoreTwoBelow };
        int first = MyRank == 1 ? 2 : MyRank == 2 ? 1 : 0;
        if (MyRank >= 1)
            for (int i = first; i < 5; ++i)
            {
                RankNames[i - first] = names[i];
                RankScores[i - first] = scores[i];
            }
        Action arrived = MyRankPanel.RankDataArrived;
        if (arrived != null)
            arrived();
    }

    /// Commits the local player's coins every commit interval of game time while the transport
    /// is alive; the first commit is tried at once.
    public IEnumerator CommitScoreLoop()
    {
        while (true)
        {
            if (transport != null && transport.IsAlive())
                packer.Send(session, new CS_CommitScore { score = GameFacade.GetCoins() });
            yield return new WaitForSeconds(GameDesignData.Session.commitInterval);
        }
    }

    /// The top bar's ranking button: commits the score, asks for the ranking and opens the
    /// my-rank panel, which fills itself from the reply.
    public void CommitScoreAndRequestRank()
    {
        LogHelper.Write(GameDesignData.Session.rankLogLine);
        packer.Send(session, new CS_CommitScore { score = GameFacade.GetCoins() });
        packer.Send(session, new CS_RequestRank());
        RankPanel.ShowBackdrop(true);
        RankPanel.Raise(RankPanel.OpenMyRank);
    }

    /// Sends the logout and disconnects; the transport's close lets the logout reach the server.
    public void Quit()
    {
        quitting = true;
        if (transport == null)
            return;
        if (transport.IsAlive())
            packer.Send(session, new CS_GamePlayerLogout());
        transport.Disconnect();
    }

    void OnApplicationQuit()
    {
        Quit();
    }

    void Update()
    {
        UpdateProgression();
        UpdateTopBar();
        if (transport != null)
            transport.Poll();
    }

    void OnDestroy()
    {
        StopProgression();
        StopTopBar();
        if (quitting || transport == null)
            return;
        quitting = true;
        transport.Disconnect();
    }
}
