using System;
using System.Collections;
using System.Globalization;
using VortaEngine;

// The operator menu's clock page: the local date and time, refreshed every second. Setting the
// cabinet's clock is the system's on this platform: the confirm key answers that, and the two
// confirmation marks go a second later.
public class SetupClockPage : MonoBehaviour
{
    public qirnLabelMesh clockLabel;
    /// Shown for a second after the confirm key.
    public Renderer[] marks;
    public SetupMessagePage message;

    FishGameManager.SeatKeyHandler keyHandler;

    void OnEnable()
    {
        keyHandler = OnSeatKey;
        OperatorMenuRoot.JoinSeatKeys(keyHandler, true);
        StartCoroutineByName("Tick");
    }

    void OnDisable()
    {
        OperatorMenuRoot.JoinSeatKeys(keyHandler, false);
    }

    /// The clock label every second.
    public IEnumerator Tick()
    {
        while (true)
        {
            DateTime now = DateTime.Now;
            OperatorMenuRoot.SetLabel(clockLabel, string.Format(CultureInfo.InvariantCulture, GameDesignData.OperatorMenu.clockFormat,
                                                                now.Year, now.Month, now.Day, now.Hour, now.Minute, now.Second));
            yield return new WaitForSeconds(1);
        }
    }

    public IEnumerator HideMarks()
    {
        yield return new WaitForSeconds(1);
        SetMarks(false);
    }

    void SetMarks(bool shown)
    {
        if (marks == null)
            return;
        foreach (Renderer mark in marks)
            if (mark != null)
                mark.enabled = shown;
    }

    /// Sets the system's local date and time; false here, where the system keeps its own clock.
    public static bool SetLocalDateTime(DateTime when)
    {
        Debug.LogMessage("The cabinet's clock is the system's on this platform; " +
                         when.ToString("yyyy-MM-dd HH:mm:ss", CultureInfo.InvariantCulture) + " is not set.");
        return false;
    }

    public void OnSeatKey(int seat, int key, bool down)
    {
        if (!down)
            return;
        if (key == 13)
        {
            OperatorMenuRoot.PlaySound();
            SetMarks(true);
            StopCoroutine("HideMarks");
            StartCoroutineByName("HideMarks");
            if (!SetLocalDateTime(DateTime.Now) && message != null)
                message.ShowText(OperatorMenuRoot.Localized(GameDesignData.OperatorMenu.clockOff));
        }
        else if (key == 14)
        {
            OperatorMenuRoot.PlaySound();
            OperatorMenuRoot.BackToMainList(gameObject);
        }
    }
}
