using VortaEngine;

// Stands in for the front end's main menu panel: its serialized fields only.
public class MainMenuPanel : MonoBehaviour
{
    public GameObject menuPrefab;
    public GameObject menu;
    public GameObject exitPrefab;
    public GameObject exitPanel;
}
