using System.IO;
using Object = VortaEngine.Object;
using VortaEngine;

namespace PersistenceBench
{
    // The managed side of the payout benchmark: a seat of a game manager's store on a database of
    // its own, and the completion of one paid coin as the seat's payout runs it when the board
    // reports the item: the unit debited from the coins, the coins paid out and the balance
    // counted, the total recomputed, and the four values committed by FlushAll with a full sync.
    public static class PayoutScene
    {
        public const int kUnit = 10;
        static string fileName;
        static GameObject managerObject;
        static GameObject seatObject;
        static GameDataStore store;
        static Player player;

        /// The payout database's path: a fresh file with the store's values, the seat holding
        /// plenty of coins and the first completion already made.
        public static string Prepare(string name)
        {
            fileName = name;
            string path = Use();
            foreach (string suffix in new[] { "", "-wal", "-shm" })
                if (File.Exists(path + suffix))
                    File.Delete(path + suffix);
            managerObject = new GameObject("PayoutBenchManager");
            managerObject.AddComponentOfType(typeof(GameDataStore));
            var manager = (FishGameManager)managerObject.AddComponentOfType(typeof(FishGameManager));
            // Awake made it the manager; inactive, it runs no play cycle in the frame benchmarks.
            managerObject.SetActive(false);
            store = manager.GetDataStore();
            store.Mode.SetNow(GameMode.Mode0);
            store.CoinRatio.SetNow(kUnit);
            seatObject = new GameObject("PayoutBenchSeat");
            seatObject.SetActive(false);
            player = (Player)seatObject.AddComponentOfType(typeof(Player));
            player.seatIndex = 0;
            Start(1000000000, 0, 0, 0);
            Complete();
            return path;
        }

        /// Back to the payout database: every value is released, and the next write reopens it.
        public static string Use()
        {
            SqlitePersistentValueRegistry.ReleaseAll();
            SqlitePersistentValueBase.databaseFileName = fileName;
            return Application.persistentDataPath + "/" + fileName;
        }

        /// Leaves the payout database for the others' runs.
        public static void Leave()
        {
            SqlitePersistentValueRegistry.ReleaseAll();
        }

        /// The four values the completion writes, stored at once.
        public static void Start(int coins, long paid, long netIn, long extraIn)
        {
            store.Coins[0].SetNow(coins);
            store.CoinsPaidOut.SetNow(paid);
            store.NetIn.SetNow(netIn);
            store.ExtraIn.SetNow(extraIn);
            store.TotalIn.SetNow(netIn + extraIn);
        }

        public static void Complete()
        {
            player.PaidFromCoins(kUnit, false);
        }

        public static void Checkpoint()
        {
            PersistentDataCoroWriter.EnsureInstance();
            ((PersistentDataCoroWriter)Object.FindFirstObjectOfType(typeof(PersistentDataCoroWriter))).gameObject
                .SendMessageWithValue("OnApplicationPause", true);
        }
    }
}
