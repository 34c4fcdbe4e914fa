using VortaEngine;

/// Steps the local player's bet up: by 1 to 10, by 10 to 100, by 100 to 1000, then back to 1.
public class BetUpButton : MonoBehaviour
{
    /// The last bet computed.
    public int bet;

    void OnClick()
    {
        bet = GameFacade.GetBet();
        if (bet < 10)
            bet += 1;
        else if (bet < 100)
            bet += 10;
        else if (bet <= 1000)
            bet += 100;
        if (bet > 1000)
            bet = 1;
        GameFacade.ChangeGun(bet);
    }
}
