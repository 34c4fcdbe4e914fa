using VortaEngine;

/// A read-only page of the operator menu: key 14 goes back to the main list.
public class InfoPage : MonoBehaviour
{
    FishGameManager.SeatKeyHandler keyHandler;

    void OnEnable()
    {
        keyHandler = OnSeatKey;
        OperatorMenuRoot.JoinSeatKeys(keyHandler, true);
    }

    void OnDisable()
    {
        OperatorMenuRoot.JoinSeatKeys(keyHandler, false);
    }

    public void OnSeatKey(int seat, int key, bool down)
    {
        if (!down || key != 14)
            return;
        OperatorMenuRoot.BackToMainList(gameObject);
        OperatorMenuRoot.PlaySound();
    }
}
