using System;
using System.Runtime.InteropServices;
using VortaEngine.SocialPlatforms.Impl;

// The engine fills these records; managed code only reads them.
#pragma warning disable 649

namespace VortaEngine.SocialPlatforms.GameCenter
{
    // The records native code fills field by field, in this order. References are pointer-sized,
    // so on a 64-bit process each offset after a reference moves by the pointer's size.
    internal static class GcDates
    {
        // Whole seconds since 1970-01-01 00:00:00 (kind unspecified).
        public static DateTime FromSeconds(int seconds)
        {
            return new DateTime(1970, 1, 1, 0, 0, 0, 0).AddSeconds(seconds);
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct GcUserProfileData
    {
        public string alias;
        public string playerID;
        // 1 = friend; any other value is not.
        public int isFriend;
        public Texture2D image;

        public UserProfile MakeProfile()
        {
            return new UserProfile(alias, playerID, isFriend == 1, PresenceState.Unknown, image);
        }

        public void PutInArray(ref UserProfile[] array, int index)
        {
            if (array == null || index < 0 || index >= array.Length)
            {
                Debug.LogMessage("Game centre profile " + index + " is outside the " + (array == null ? 0 : array.Length) + " expected; dropped");
                return;
            }
            array[index] = MakeProfile();
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct GcAchievementDescriptionData
    {
        public string identifier;
        public string title;
        public Texture2D image;
        public string achievedDescription;
        public string unachievedDescription;
        public int hidden;
        public int maximumPoints;

        public AchievementDescription MakeDescription()
        {
            return new AchievementDescription(identifier, title, image, achievedDescription, unachievedDescription,
                hidden != 0, maximumPoints);
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct GcAchievementData
    {
        public string identifier;
        public double percentComplete;
        public int completed;
        public int hidden;
        // Whole seconds since 1970-01-01 00:00:00.
        public int lastReportedDate;

        public Achievement MakeAchievement()
        {
            return new Achievement(identifier, percentComplete, completed != 0, hidden != 0, GcDates.FromSeconds(lastReportedDate));
        }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct GcScoreData
    {
        public string category;
        // The 64-bit score in two halves, low first.
        public int valueLow;
        public int valueHigh;
        // Whole seconds since 1970-01-01 00:00:00.
        public int date;
        public string formattedValue;
        public string playerID;
        public int rank;

        public Score MakeScore()
        {
            long value = ((long)valueHigh << 32) | (long)(uint)valueLow;
            return new Score(category, value, playerID, GcDates.FromSeconds(date), formattedValue, rank);
        }
    }
}
