using VortaEngine;

/// Pays the local player 1000 coins each time the game manager finishes its set-up.
public class StartBonus : MonoBehaviour
{
    FishGameManager.NoArgumentHandler handler;

    void OnEnable()
    {
        handler = OnSetupDone;
        FishGameManager.SetupDone += handler;
    }

    void OnDisable()
    {
        FishGameManager.SetupDone -= handler;
    }

    public void OnSetupDone()
    {
        GameFacade.AddCoins(1000);
    }
}
