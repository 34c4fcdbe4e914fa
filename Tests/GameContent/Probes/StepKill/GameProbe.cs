using System;
using System.IO;
using System.Runtime.InteropServices;
using System.Text;
using VortaEngine;

// Kills the player with SIGKILL, through libc, on a named money step's event, either inside the
// event (before the step's flush) or at the end of the step's frame (after it), so that a restart
// can show the step absent or whole. VORTA_KILL_STEP names the step and the moment
// ("refund-before", "refund-after"); "seed" stores the pending values the steps need and kills
// the run once they are durable; with no step the run reports what it found and plays on.
// Every run appends "ready" and the seats' coins and escrow to the steps file once play has
// started.
public class GameProbe : MonoBehaviour
{
    const string StepsName = "step-kill.txt";
    const int kSigKill = 9;
    static int frame;
    string step;
    bool reported;
    bool killAtFrameEnd;
    BulletCostEscrow.RefundHandler onRefunded;

    [DllImport("libc", EntryPoint = "kill")]
    static extern int SendSignal(int pid, int signal);

    [DllImport("libc", EntryPoint = "getpid")]
    static extern int ProcessId();

    static void KillNow(string why)
    {
        File.AppendAllText(StepsName, "killed " + why + "\n");
        SendSignal(ProcessId(), kSigKill);
    }

    void Awake()
    {
        step = Environment.GetEnvironmentVariable("VORTA_KILL_STEP") ?? "";
        onRefunded = (seat, amount) => {
            if (step == "refund-before")
                KillNow("in the refund of " + amount + " to seat " + seat);
            else if (step == "refund-after")
                killAtFrameEnd = true;
        };
        BulletCostEscrow.Refunded += onRefunded;
    }

    void OnDestroy()
    {
        BulletCostEscrow.Refunded -= onRefunded;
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
        if (reported || manager == null || FishGameManager.GameState == 0 || manager.Players == null)
            return;
        reported = true;
        GameDataStore store = manager.GetDataStore();
        if (step == "seed")
        {
            for (int s = 0; s < manager.Players.Length; ++s)
            {
                store.Coins[s].SetNow(1000);
                store.InFlightCost[s].SetNow(10 * (s + 1));
            }
            BulletCostEscrow.FlushMoney();
            KillNow("after seeding");
            return;
        }
        var line = new StringBuilder("ready");
        for (int s = 0; s < manager.Players.Length; ++s)
            line.Append(' ').Append(store.Coins[s].Value).Append('/').Append(store.InFlightCost[s].Value);
        File.AppendAllText(StepsName, line + "\n");
        Debug.LogMessage("GameProbe: " + line);
    }

    // The step's flush has run by now; the frame's end-of-frame commit has not.
    void LateUpdate()
    {
        if (killAtFrameEnd)
            KillNow("after the refund's flush");
    }

    void OnApplicationQuit()
    {
        Debug.LogMessage("GameProbe: done");
    }
}
