using VortaEngine;

// One seat's player, declared here for the events that name it; its members are in Player's
// other files.
public partial class Player : MonoBehaviour
{
}
