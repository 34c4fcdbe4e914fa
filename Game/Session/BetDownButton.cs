using VortaEngine;

/// Steps the local player's bet down: by 100 above 100, by 10 above 10, else by 1; from 1 it
/// wraps to 1000.
public class BetDownButton : MonoBehaviour
{
    /// The last bet computed.
    public int bet;

    void OnClick()
    {
        bet = GameFacade.GetBet();
        if (bet > 100)
            bet -= 100;
        else if (bet > 10)
            bet -= 10;
        else if (bet >= 0)
            bet -= 1;
        if (bet == 0)
            bet = 1000;
        GameFacade.ChangeGun(bet);
    }
}
