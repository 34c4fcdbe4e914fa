using VortaEngine;

// The settings page of ten items: no crossing item, and one bet field that sets both the bet
// step and the minimum bet; a changed bet limit leaves the seats' bets as they are.
public class CompactSettingsPage : SettingsPage
{
    static readonly Item[] kCompactItems = {
        Item.Difficulty, Item.FirstExtra, Item.BetStep, Item.MaxBet, Item.Mode, Item.Layout, Item.Language, Item.Restore,
        Item.Save, Item.Leave
    };

    protected override Item[] Items { get { return kCompactItems; } }

    protected override bool ResetsSeatBets { get { return false; } }
}
