using VortaEngine;

// What the probes report of the free gift: the coins, whether its button shows and takes a touch,
// where its countdown stands and whether the countdown's labels show.
public static class GiftState
{
    public static string Report()
    {
        GameObject button = SessionManager.GiftButton;
        var collider = button != null ? button.GetComponent(typeof(Collider)) as Collider : null;
        int left = PlayerProfile.GiftHours.Value * 3600 + PlayerProfile.GiftMinutes.Value * 60 + PlayerProfile.GiftSeconds.Value;
        // A claim sets the design's hours, which the countdown then ticks down by the second.
        int claimed = GameDesignData.Session.RewardPanels.freeGiftHours * 3600;
        string countdown = left < 0 ? "ran out" : left > claimed - 60 && left <= claimed ? "from the claim's hours" : left.ToString();
        return "coins " + GameFacade.GetCoins() + ", button " + Active(button) + ", touchable " + (collider != null && collider.enabled) +
               ", countdown " + countdown + ", labels " + Active(SessionManager.GiftHoursLabel) + " " + Active(SessionManager.GiftMinutesLabel);
    }

    static bool Active(GameObject shown)
    {
        return shown != null && shown.activeInHierarchy;
    }
}
