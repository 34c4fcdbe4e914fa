using System.Collections;
using VortaEngine;

/// The free gift: pays its coins with a coin drop, then starts the four-hour countdown that the
/// session manager runs, and cannot be claimed again until it ends.
public class FreeGiftButton : MonoBehaviour
{
    /// Passed the gift's coin drop.
    public CoinDropEffect coinEffectParent;

    void OnClick()
    {
        SessionManager.GiftCountdownRunning = true;
        StartCoroutineFromEnumerator(HideNotice());
        if (PlayerProfile.FirstGiftPending != null && PlayerProfile.FirstGiftPending.Value)
            PlayerProfile.FirstGiftPending.SetNow(false);
        GameFacade.AddCoins(GameDesignData.Session.RewardPanels.freeGiftCoins);
        if (coinEffectParent != null)
            coinEffectParent.Spawn(new Vector3(450, 325, 450), GameDesignData.Session.RewardPanels.freeGiftDropCoins, 0F);
        if (PlayerProfile.GiftHours != null)
        {
            PlayerProfile.GiftHours.SetNow(GameDesignData.Session.RewardPanels.freeGiftHours);
            PlayerProfile.GiftMinutes.SetNow(0);
            PlayerProfile.GiftSeconds.SetNow(0);
        }
        SessionManager.ShowGiftClaimed();
        var button = GetComponent(typeof(Collider)) as Collider;
        if (button != null)
            button.enabled = false;
    }

    static GameObject Child(GameObject parent, string name)
    {
        Transform child = parent != null ? parent.transform.Find(name) : null;
        return child != null ? child.gameObject : null;
    }

    static void Hide(GameObject hidden)
    {
        if (hidden != null)
            hidden.SetActive(false);
    }

    IEnumerator HideNotice()
    {
        string[] notices = GameDesignData.Session.giftShownChildren;
        Hide(Child(SessionManager.GiftButton, notices[0]));
        yield return new WaitForSeconds(GameDesignData.Session.RewardPanels.noticeHideDelay);
        Hide(Child(SessionManager.GiftButton, notices[1]));
    }
}
