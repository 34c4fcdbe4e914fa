using System;
using System.Globalization;
using VortaEngine;

/// Pays the coins of the current day of the seven-day daily-reward cycle, once per reward the
/// server grants.
public class DailyRewardPanel : MonoBehaviour
{
    public GameObject panelPrefab;
    /// Made at the first opening, then shown and hidden.
    public GameObject panel;
    /// Coins paid on days 1-7.
    public int[] rewards = (int[])GameDesignData.Progression.dailyRewards.Clone();

    Action showHandler;

    void Start()
    {
        showHandler = Show;
        RankPanel.OpenDailyReward += showHandler;
    }

    void OnDestroy()
    {
        RankPanel.OpenDailyReward -= showHandler;
    }

    // The stored day held to the cycle's 1-7.
    static int Day()
    {
        int day = PlayerProfile.DailyRewardDay != null ? PlayerProfile.DailyRewardDay.Value : 1;
        return day < 1 ? 1 : day > 7 ? 7 : day;
    }

    /// Shows the panel, made at the first opening, with the day marker on the day that the claim
    /// pays; a later reward's day moves the marker when the panel shows again.
    public void Show()
    {
        if (panel != null)
            panel.SetActive(true);
        else
        {
            panel = panelPrefab != null ? Instantiate(panelPrefab) as GameObject : null;
            if (panel == null)
            {
                Debug.LogErrorMessage("DailyRewardPanel: no panel prefab; the daily reward cannot be shown");
                return;
            }
            Transform claim = panel.transform.Find(GameDesignData.Session.RewardPanels.claimButtonChild);
            var item = claim != null ? claim.GetComponent(typeof(qirnUIItem)) as qirnUIItem : null;
            if (item != null)
                item.OnClick += Claim;
        }
        Transform marker = panel.transform.Find(GameDesignData.Session.RewardPanels.dayMarkerChild);
        if (marker != null)
            marker.localPosition = new Vector3(Day() * 121 - 486, -18, -1);
        ShowTexts();
    }

    // The seven days' names and amounts and the line naming the day the claim pays, in the
    // language of the moment: the amounts are the ones the claim pays.
    void ShowTexts()
    {
        ShowFormatted(panel.transform.Find(GameDesignData.Session.RewardPanels.todayChild), Day());
        for (int day = 1; day <= rewards.Length; ++day)
        {
            Transform slot = panel.transform.Find(GameDesignData.Session.RewardPanels.daySlotPrefix + day.ToString(CultureInfo.InvariantCulture));
            if (slot == null)
                continue;
            ShowFormatted(slot.Find(GameDesignData.Session.RewardPanels.dayNameChild), day);
            Transform amount = slot.Find(GameDesignData.Session.RewardPanels.dayAmountChild);
            var label = amount != null ? amount.GetComponent(typeof(qirnLabelMesh)) as qirnLabelMesh : null;
            if (label != null)
                label.text = rewards[day - 1].ToString(CultureInfo.InvariantCulture);
        }
    }

    // A label whose localized text is a composite format of one number.
    static void ShowFormatted(Transform holder, int number)
    {
        if (holder == null)
            return;
        var label = holder.GetComponent(typeof(qirnLabelMesh)) as qirnLabelMesh;
        var format = holder.GetComponent(typeof(LocalizedText)) as LocalizedText;
        if (label != null && format != null)
            label.text = string.Format(CultureInfo.InvariantCulture, format.Get(), number);
    }

    /// Pays the day's coins once: the panel goes and the pending flag is cleared.
    public void Claim()
    {
        if (panel != null)
            panel.SetActive(false);
        if (SessionManager.DailyRewardPending)
            GameFacade.AddCoins(rewards[Day() - 1]);
        RankPanel.ShowBackdrop(false);
        SessionManager.DailyRewardPending = false;
    }
}
