using System.Collections;
using VortaEngine;

// The gun's coroutines: the end of rapid mode, the turning while a turn key is held, the recoil
// of a shot, and a coroutine form of the fire test that nothing starts (it and the per-frame
// test must never run together: each would fire on its own interval).
public partial class Gun : MonoBehaviour
{
    // The names the routines are started and stopped by.
    const string kRapidTimerName = "RapidTimer";
    const string kTurnRoutineName = "TurnRoutine";

    /// Ends rapid mode RapidDuration seconds after the last double press.
    public IEnumerator RapidTimer()
    {
        yield return new WaitForSeconds(RapidDuration);
        Rapid = false;
        IntervalFactor = 1.0F;
    }

    /// Turns the turret about its local z axis until stopped, keeping it within half the turn
    /// range to either side of the rest direction.
    public IEnumerator TurnRoutine(bool direction)
    {
        float sign = direction ? 1 : -1;
        float limit = turnRange * 0.5F;
        while (true)
        {
            if (canTurn && turret != null)
            {
                turret.RotateXYZSelf(0, 0, sign * turnSpeed * Time.deltaTime);
                float e = turret.localEulerAngles.z;
                if (limit < e && e < 360 - limit)
                    turret.RotateXYZSelf(0, 0, sign > 0 ? -(e - limit) : (360 - limit) - e);
            }
            yield return null;
        }
    }

    /// Moves the body along its up axis by the recoil curve for 0.1 s, then back exactly to where
    /// it started.
    public IEnumerator RecoilRoutine()
    {
        Recoiling = true;
        Transform moved = body != null ? body.transform : null;
        Vector3 rest = moved != null ? moved.localPosition : Vector3.zero;
        const float duration = 0.1F;
        for (float t = 0; t < duration; t += Time.deltaTime)
        {
            if (moved != null && recoilCurve != null)
                moved.localPosition = rest + (moved.localRotation * Vector3.axisY) * recoilCurve.Evaluate(t / duration);
            yield return null;
        }
        if (moved != null)
            moved.localPosition = rest;
        Recoiling = false;
    }

    /// The fire test as an endless coroutine counting the interval down by frame time. Nothing
    /// starts it: the gun fires from its per-frame test.
    public IEnumerator FireRoutine()
    {
        while (true)
        {
            if ((!Rapid && !Held) || InFlight > MaxInFlight || !Enabled)
            {
                yield return null;
                continue;
            }
            if (CurrentInterval != 0)
            {
                while (CurrentInterval >= 0)
                {
                    CurrentInterval -= Time.deltaTime;
                    yield return null;
                }
                CurrentInterval = 0;
            }
            int cost = ChargeShot();
            if (cost < 1)
            {
                yield return null;
                continue;
            }
            CurrentInterval = BaseInterval * IntervalFactor;
            ShowShot();
            if (FishGameManager.GunFired != null)
                FishGameManager.GunFired(Owner, this, cost);
            while (CurrentInterval >= 0)
            {
                CurrentInterval -= Time.deltaTime;
                yield return null;
            }
            CurrentInterval = 0;
        }
    }
}
