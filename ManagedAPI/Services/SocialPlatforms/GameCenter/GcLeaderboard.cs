using System;
using System.Runtime.CompilerServices;
using VortaEngine.SocialPlatforms.Impl;

namespace VortaEngine.SocialPlatforms.GameCenter
{
    // The managed partner of one native leaderboard request: the engine fills the target through
    // the first four methods, by name.
    public class GcLeaderboard
    {
        // Set by the engine when a load starts; zero once released.
#pragma warning disable 169
        private IntPtr nativeRequest;
#pragma warning restore 169
        private Leaderboard target;

        internal GcLeaderboard(Leaderboard board)
        {
            target = board;
        }

        ~GcLeaderboard()
        {
            Dispose();
        }

        public bool IsFor(Leaderboard board)
        {
            return ReferenceEquals(target, board);
        }

        internal void SetScores(GcScoreData[] data)
        {
            if (target == null)
                return;
            Score[] scores = new Score[data.Length];
            for (int i = 0; i < data.Length; ++i)
                scores[i] = data[i].MakeScore();
            target.SetScores(scores);
        }

        internal void SetLocalScore(GcScoreData data)
        {
            if (target != null)
                target.SetLocalPlayerScore(data.MakeScore());
        }

        internal void SetMaxRange(uint value)
        {
            if (target != null)
                target.SetMaxRange(value);
        }

        internal void SetTitle(string title)
        {
            if (target != null)
                target.SetTitle(title);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void Internal_LoadScores(string category, int from, int count, int playerScope, int timeScope);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern void Internal_LoadScoresWithUsers(string category, int timeScope, string[] userIDs);

        [MethodImpl(MethodImplOptions.InternalCall)]
        internal extern bool Loading();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Dispose();
    }
}
