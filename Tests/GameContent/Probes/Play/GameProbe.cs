using System;
using System.Collections.Generic;
using System.IO;
using System.Text;
using VortaEngine;

// Plays the play level from the start-up routine and turns the played-back touches into seat
// keys: a touch's phase and position alone pick the seat (the view split into one column a seat)
// and press or release its trigger; no game class reads a touch. Every frame's coins, second
// values and live fish count, and every paying kill, go to a log in the working folder, so that
// two runs can be compared line by line.
public class GameProbe : MonoBehaviour
{
    const string LogName = "replay-log.txt";
    static StringBuilder log;
    static int frame;
    FishGameManager.FishKilledHandler killed;
    SceneBackground background;

    void Start()
    {
        if (Application.loadedLevel != 1)
            return;
        log = new StringBuilder();
        killed = (player, total, fish, bullet) =>
            log.Append("kill ").Append(frame).Append(' ').Append(player != null ? player.seatIndex : -1).Append(' ')
               .Append(total).Append(' ').Append(fish != null ? fish.KindIndex : -1).Append('\n');
        FishGameManager.FishKilled += killed;
    }

    void OnDestroy()
    {
        FishGameManager.FishKilled -= killed;
    }

    static int SeatAt(float x, int seats)
    {
        int seat = (int)(x / Screen.width * seats);
        return seat < 0 ? 0 : seat >= seats ? seats - 1 : seat;
    }

    void Update()
    {
        if (Application.loadedLevel == 0)
        {
            if (++frame == 2)
                Application.LoadLevel(1);
            return;
        }
        FishGameManager manager = FishGameManager.Instance;
        Player[] players = manager != null ? manager.Players : null;
        if (players == null || players.Length == 0 || FishGameManager.SeatKey == null)
            return;
        for (int i = 0; i < Input.touchCount; ++i)
        {
            Touch touch = Input.GetTouch(i);
            int seat = SeatAt(touch.position.x, players.Length);
            if (touch.phase == TouchPhase.Began)
                FishGameManager.SeatKey(seat, 4, true);
            else if (touch.phase == TouchPhase.Ended || touch.phase == TouchPhase.Canceled)
                FishGameManager.SeatKey(seat, 4, false);
        }
    }

    void LateUpdate()
    {
        if (Application.loadedLevel != 1 || log == null)
            return;
        ++frame;
        FishGameManager manager = FishGameManager.Instance;
        GameDataStore store = manager != null ? manager.GetDataStore() : null;
        if (background == null)
            background = (SceneBackground)VortaEngine.Object.FindFirstObjectOfType(typeof(SceneBackground));
        log.Append(frame).Append(" state ").Append(FishGameManager.GameState).Append(" background ")
           .Append(background != null ? background.index : -1).Append(" coins");
        Player[] players = manager != null ? manager.Players : null;
        for (int s = 0; players != null && s < players.Length; ++s)
            log.Append(' ').Append(store != null ? store.Coins[s].Value : 0).Append('/').Append(store != null ? store.SecondCounter[s].Value : 0);
        log.Append(" fish ").Append(manager != null ? manager.FishCount : 0).Append('\n');
        if (frame % 600 == 0)
            Flush();
    }

    static void Flush()
    {
        File.WriteAllText(LogName, log.ToString());
    }

    void OnApplicationQuit()
    {
        if (log != null)
            Flush();
        Debug.LogMessage("GameProbe: done");
    }
}
