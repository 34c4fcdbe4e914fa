using VortaEngine;

// What the front-end tests stand on: a game manager with its data store and one seated player,
// the local player of the facade, set up already (a game start sets up nothing more).
public static class SessionTestKit
{
    public static FishGameManager SeatedGame()
    {
        GameObject holder = new GameObject("Manager");
        holder.AddComponentOfType(typeof(GameDataStore));
        var game = (FishGameManager)holder.AddComponentOfType(typeof(FishGameManager));
        game.Players = new[] { (Player)new GameObject("Seat0").AddComponentOfType(typeof(Player)) };
        FishGameManager.GameState = FishGameManager.StatePlaying;
        return game;
    }
}
