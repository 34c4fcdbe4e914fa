using VortaEngine;

/// A development benchmark of the fire rate: every seat holds its fire key until stopped, and the
/// shots per seat over the time taken are logged. Joins the fire event only with the design's dev
/// setting, and leaves it when destroyed.
public class FireBenchmark : MonoBehaviour
{
    const int kFireKey = 4;

    /// shots counted per seat since the start, one entry a seat
    public int[] shots;
    /// s: game time at the start
    public float startTime;
    public bool running;

    void Start()
    {
        if (!GameDesignData.devSettings)
            return;
        shots = new int[GameConstants.PlayerCount];
        FishGameManager.GunFired += OnGunFired;
    }

    void OnDestroy()
    {
        FishGameManager.GunFired -= OnGunFired;
    }

    void OnGunFired(Player player, Gun gun, int cost)
    {
        if (running && player != null && player.seatIndex >= 0 && player.seatIndex < shots.Length)
            ++shots[player.seatIndex];
    }

    void OnGUI()
    {
        if (shots == null)
            return;
        if (!running && GUIAutoLayout.ButtonText("Start fire benchmark"))
            Begin();
        else if (running && GUIAutoLayout.ButtonText("Stop fire benchmark"))
            Stop();
    }

    static void PressFire(bool down)
    {
        if (FishGameManager.SeatKey == null)
            return;
        for (int seat = 0; seat < GameConstants.PlayerCount; ++seat)
            FishGameManager.SeatKey(seat, kFireKey, down);
    }

    /// Every seat presses fire; false when not started (no dev setting) or already running.
    public bool Begin()
    {
        if (shots == null || running)
            return false;
        System.Array.Clear(shots, 0, shots.Length);
        startTime = Time.time;
        PressFire(true);
        running = true;
        return true;
    }

    /// Every seat releases fire; the line logged, or null when not running.
    public string Stop()
    {
        if (shots == null || !running)
            return null;
        long sum = 0;
        foreach (int n in shots)
            sum += n;
        PressFire(false);
        running = false;
        float elapsed = Time.time - startTime;
        long average = sum / shots.Length;
        string line = "Fire benchmark: seconds " + elapsed + ", shots per seat " + average + ", seconds per shot " +
                      (average > 0 ? (elapsed / average).ToString() : "none");
        Debug.LogMessage(line);
        return line;
    }
}
