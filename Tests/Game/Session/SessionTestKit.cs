using System.Net;
using System.Net.Sockets;
using System.Reflection;
using VortaEngine;
using VortaEngineTests;
using Kit = PersistenceTestKit;

// What the front-end tests stand on. The cases share one process when the whole program runs:
// each begins and ends with an empty scene and the front end's class-wide state as a fresh start
// has it, and its own persistence file.
public static class SessionTestKit
{
    public static void Begin(string caseName)
    {
        Clear();
        Kit.Begin(caseName);
    }

    public static void End()
    {
        Clear();
        Kit.End();
    }

    /// A socket bound to a loopback port and not listening: connections to its port are refused,
    /// and no other program can take the port while the socket is held.
    public static Socket RefusingSocket(out int port)
    {
        var refusing = new Socket(AddressFamily.InterNetwork, SocketType.Stream, ProtocolType.Tcp);
        refusing.Bind(new IPEndPoint(IPAddress.Loopback, 0));
        port = ((IPEndPoint)refusing.LocalEndPoint).Port;
        return refusing;
    }

    static void Clear()
    {
        if (SessionManager.transport != null)
            SessionManager.transport.Disconnect();
        foreach (Object made in Object.FindObjectsOfType(typeof(GameObject)))
        {
            var holder = made as GameObject;
            if (holder != null && holder.transform.parent == null)
                Object.DestroyImmediateNoFlag(holder);
        }
        foreach (FieldInfo field in typeof(PlayerProfile).GetFields(BindingFlags.Public | BindingFlags.Static))
            field.SetValue(null, null);
        typeof(GameFacade).GetField("localPlayer", BindingFlags.NonPublic | BindingFlags.Static).SetValue(null, null);
        FishGameManager.GameState = 0;
        SessionManager.transport = null;
        SessionManager.packer = null;
        SessionManager.MyRank = 0;
        SessionManager.DailyRewardPending = false;
        SessionManager.TopBar = SessionManager.GiftButton = SessionManager.GiftHoursLabel = SessionManager.GiftMinutesLabel = null;
        SessionManager.GiftCountdownRunning = true;
        RankPanel.Mode = 0;
        RankPanel.BackToMenu = RankPanel.GameStarted = RankPanel.OpenArenaSelection = RankPanel.OpenHelp = null;
        RankPanel.OpenMyRank = RankPanel.OpenInfo = RankPanel.OpenAchievements = RankPanel.OpenDailyReward = null;
        MyRankPanel.Panel = null;
        MyRankPanel.RankDataArrived = null;
        MyRankPanel.RenameButton = null;
        HelpPanel.Menu = null;
        AchievementsPanel.Panel = null;
        ArenaSelectPanel.GameStarted = false;
        KeyboardInput.keyboard = null;
        KeyboardInput.text = "";
        KeyboardInput.opened = false;
        BehaviourProbe.ResetFrames();
    }

    /// A game manager with its data store and one seated player, the local player of the facade,
    /// set up already (a game start sets up nothing more).
    public static FishGameManager SeatedGame()
    {
        GameObject holder = new GameObject("Manager");
        holder.AddComponentOfType(typeof(GameDataStore));
        var game = (FishGameManager)holder.AddComponentOfType(typeof(FishGameManager));
        game.Players = new[] { (Player)new GameObject("Seat0").AddComponentOfType(typeof(Player)) };
        FishGameManager.GameState = FishGameManager.StatePlaying;
        return game;
    }
}
