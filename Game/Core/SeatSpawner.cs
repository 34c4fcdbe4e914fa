using System;
using VortaEngine;

// Marks a seat's place in the scene: the game manager's set-up asks it for the seat's player,
// made from the manager's player prefab here, with its seat numbers, its name and its
// seat-coloured decorations.
public class SeatSpawner : MonoBehaviour
{
    [Serializable]
    public class SpriteNameList
    {
        public string[] names;
    }

    /// The first list holds the sprite names of the seat colours.
    public SpriteNameList[] spriteNames;
    /// The seat's index in the store's per-seat arrays.
    public int seatIndex;
    /// The seat's number on the cabinet I/O.
    public int cabinetSeat;
    /// Local position of the player's decoration.
    public Vector3 decorationOffset = new Vector3(-0.2293366F, -0.1180472F, -0.01F);
    /// Local position of the player's placed child.
    public Vector3 childOffset = new Vector3(0.4592035F, -0.0712664F, 0);
    public string seatName = GameDesignData.Seats.spawnerName;

    /// The seat's player, made at the spawner's place; null (logged) when the manager has no
    /// player prefab or it carries no player.
    public Player Spawn()
    {
        FishGameManager manager = FishGameManager.Instance;
        Player prefab = manager != null ? manager.playerPrefab : null;
        if (prefab == null)
        {
            Debug.LogErrorMessage("Seat " + seatIndex + " gets no player: the game manager has no player prefab.");
            return null;
        }
        var player = VortaEngine.Object.InstantiateAt(prefab, transform.position, transform.rotation) as Player;
        if (player == null)
            return null;
        player.seatIndex = seatIndex;
        player.cabinetSeat = cabinetSeat;
        player.gameObject.name = GameDesignData.Seats.playerNamePrefix + seatIndex;
        ColourSeat(player);
        Transform placed = player.transform.Find(GameDesignData.Seats.offsetChildName);
        if (placed != null)
            placed.localPosition = childOffset;
        if (player.decoration != null)
            player.decoration.transform.localPosition = decorationOffset;
        return player;
    }

    // The seat-colour sprite of the seat's index, from the collection of the player's seat sprite.
    void ColourSeat(Player player)
    {
        Transform child = player.transform.Find(GameDesignData.Seats.seatSpriteChildName);
        var sprite = child != null ? (qirnBaseSprite)child.gameObject.GetComponent(typeof(qirnBaseSprite)) : null;
        string[] names = spriteNames != null && spriteNames.Length > 0 && spriteNames[0] != null ? spriteNames[0].names : null;
        if (sprite == null || names == null || names.Length == 0 || player.seatSprite == null)
            return;
        if (player.seatSprite.spriteAtlas == null)
        {
            Debug.LogWarningMessage("Seat " + seatIndex + ": the player's seat sprite has no atlas, so the seat keeps its colour.");
            return;
        }
        int at = seatIndex % names.Length;
        string name = names[at < 0 ? at + names.Length : at];
        sprite.SetSprite(player.seatSprite.spriteAtlas, player.seatSprite.IndexOfSprite(name));
    }
}
