using System.Collections;
using VortaEngine;

// The seats' cabinet lamps: all on shortly after start, and lamp 0 of a seat blinks three times
// when a fish dies for it (a death during the blink does not restart it; the lamp ends on).
public class SeatLampFlasher : MonoBehaviour
{
    const int kSeatSlots = 32;
    const float kBlinkHalf = 0.2F;
    const int kBlinks = 3;
    const float kSweepStep = 0.1F;

    /// Per seat index: a blink runs.
    public bool[] flashing;
    /// The manager's cabinet I/O, taken on awake.
    public CabinetIO cabinet;

    FishGameManager.FishDeathHandler fishDiedHandler;

    void Awake()
    {
        FishGameManager manager = FishGameManager.Instance;
        cabinet = manager != null ? manager.Cabinet : null;
        fishDiedHandler = OnFishDied;
        FishGameManager.FishDied += fishDiedHandler;
        flashing = new bool[kSeatSlots];
    }

    void OnDestroy()
    {
        FishGameManager.FishDied -= fishDiedHandler;
    }

    IEnumerator Start()
    {
        return AllLampsOn();
    }

    public void OnFishDied(Player player, Bullet bullet, Fish fish)
    {
        if (player != null)
            Flash(player.seatIndex);
    }

    public void Flash(int seat)
    {
        if (seat < 0 || seat >= flashing.Length || flashing[seat])
            return;
        flashing[seat] = true;
        StartCoroutineFromEnumerator(Blink(seat));
    }

    public IEnumerator Blink(int seat)
    {
        for (int i = 0; i < kBlinks; ++i)
        {
            SetLamp(seat, 0, false);
            yield return new WaitForSeconds(kBlinkHalf);
            SetLamp(seat, 0, true);
            yield return new WaitForSeconds(kBlinkHalf);
        }
        flashing[seat] = false;
    }

    // Starts at once, without waiting a frame.
    public IEnumerator AllLampsOn()
    {
        for (int seat = 0; seat < GameConstants.SeatCapacity; ++seat)
        {
            SetLamp(seat, 0, true);
            SetLamp(seat, 1, true);
            yield return new WaitForSeconds(kSweepStep);
        }
    }

    void SetLamp(int seat, int lamp, bool on)
    {
        // A scene without a cabinet has no lamps to set.
        if (cabinet != null)
            cabinet.SetOutput(seat, lamp, on);
    }
}
