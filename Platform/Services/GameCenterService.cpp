#include "Platform/Services/GameCenterService.h"

#include <algorithm>
#include <ctime>

GameCenterService& GameCenterService::Instance()
{
    static GameCenterService service;
    return service;
}

GameCenterService::~GameCenterService()
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Stopping = true;
    }
    m_Changed.notify_all();
    if (m_Thread.joinable())
        m_Thread.join();
}

void GameCenterService::Post(std::function<void()> work)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (!m_Thread.joinable())
        m_Thread = std::thread([this]() { Run(); });
    m_Work.emplace_back(std::chrono::steady_clock::now() + m_Delay, std::move(work));
    m_Changed.notify_all();
}

void GameCenterService::Run()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    while (!m_Stopping)
    {
        if (m_Work.empty())
        {
            m_Changed.wait(lock);
            continue;
        }
        if (std::chrono::steady_clock::now() < m_Work.front().first)
        {
            m_Changed.wait_until(lock, m_Work.front().first);
            continue;
        }
        std::function<void()> work = std::move(m_Work.front().second);
        m_Work.pop_front();
        m_Busy = true;
        lock.unlock();
        work();
        lock.lock();
        m_Busy = false;
        ++m_Completed;
        m_Changed.notify_all();
    }
}

bool GameCenterService::IsFriend(const std::string& playerID) const
{
    return std::any_of(m_Data.players.begin(), m_Data.players.end(),
                       [&](const GameCenterPlayer& p) { return p.playerID == playerID && p.isFriend; });
}

bool GameCenterService::IsAuthenticated()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Authenticated;
}

std::string GameCenterService::GetAlias()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Authenticated ? m_Data.localPlayer.alias : std::string();
}

std::string GameCenterService::GetPlayerID()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Authenticated ? m_Data.localPlayer.playerID : std::string();
}

bool GameCenterService::IsUnderage()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Authenticated && m_Data.underage;
}

void GameCenterService::Authenticate(Done<const std::string&> done)
{
    Post([this, done]() {
        std::unique_lock<std::mutex> lock(m_Lock);
        m_Authenticated = m_Data.acceptsLogin;
        const bool ok = m_Authenticated;
        const std::string refusal = m_Data.refusal;
        lock.unlock();
        done(ok, ok ? std::string() : refusal);
    });
}

void GameCenterService::LoadFriendIDs(Done<const std::vector<std::string>&> done)
{
    Post([this, done]() {
        std::unique_lock<std::mutex> lock(m_Lock);
        std::vector<std::string> ids;
        for (const GameCenterPlayer& player : m_Data.players)
        {
            if (player.isFriend)
                ids.push_back(player.playerID);
        }
        const bool ok = m_Authenticated;
        lock.unlock();
        done(ok, ok ? ids : std::vector<std::string>());
    });
}

void GameCenterService::LoadPlayers(const std::vector<std::string>& playerIDs, Done<const std::vector<GameCenterPlayer>&> done)
{
    Post([this, playerIDs, done]() {
        std::unique_lock<std::mutex> lock(m_Lock);
        std::vector<GameCenterPlayer> found;
        for (const std::string& id : playerIDs)
        {
            for (const GameCenterPlayer& player : m_Data.players)
            {
                if (player.playerID == id)
                    found.push_back(player);
            }
        }
        lock.unlock();
        done(!found.empty(), found);
    });
}

void GameCenterService::LoadPlayerPhoto(const std::string& playerID, Done<const GameCenterImage&, const std::string&> done)
{
    Post([this, playerID, done]() {
        std::unique_lock<std::mutex> lock(m_Lock);
        auto found = m_Data.photos.find(playerID);
        const bool ok = found != m_Data.photos.end();
        const GameCenterImage photo = ok ? found->second : GameCenterImage();
        lock.unlock();
        done(ok, photo, ok ? std::string() : "The requested photo is not available.");
    });
}

void GameCenterService::LoadAchievementImage(const std::string& identifier, Done<const GameCenterImage&> done)
{
    Post([this, identifier, done]() {
        std::unique_lock<std::mutex> lock(m_Lock);
        auto found = m_Data.achievementImages.find(identifier);
        const bool ok = found != m_Data.achievementImages.end();
        const GameCenterImage image = ok ? found->second : GameCenterImage();
        lock.unlock();
        done(ok, image);
    });
}

void GameCenterService::LoadAchievementDescriptions(Done<const std::vector<GameCenterAchievementDescription>&> done)
{
    Post([this, done]() {
        std::unique_lock<std::mutex> lock(m_Lock);
        const bool ok = m_Authenticated;
        const std::vector<GameCenterAchievementDescription> list = ok ? m_Data.descriptions : std::vector<GameCenterAchievementDescription>();
        lock.unlock();
        done(ok, list);
    });
}

void GameCenterService::LoadAchievements(Done<const std::vector<GameCenterAchievement>&> done)
{
    Post([this, done]() {
        std::unique_lock<std::mutex> lock(m_Lock);
        const bool ok = m_Authenticated;
        const std::vector<GameCenterAchievement> list = ok ? m_Data.achievements : std::vector<GameCenterAchievement>();
        lock.unlock();
        done(ok, list);
    });
}

void GameCenterService::ReportAchievement(const std::string& identifier, double percent, bool, Done<> done)
{
    Post([this, identifier, percent, done]() {
        std::unique_lock<std::mutex> lock(m_Lock);
        const bool ok = m_Authenticated;
        if (ok)
        {
            auto found = std::find_if(m_Data.achievements.begin(), m_Data.achievements.end(),
                                      [&](const GameCenterAchievement& a) { return a.identifier == identifier; });
            if (found == m_Data.achievements.end())
                found = m_Data.achievements.insert(m_Data.achievements.end(), GameCenterAchievement{identifier});
            found->percentComplete = percent;
            found->completed = percent >= 100.0;
            found->lastReportedDate = static_cast<int64_t>(std::time(nullptr));
        }
        lock.unlock();
        done(ok);
    });
}

void GameCenterService::ReportScore(const std::string& category, int64_t value, Done<> done)
{
    Post([this, category, value, done]() {
        std::unique_lock<std::mutex> lock(m_Lock);
        const bool ok = m_Authenticated && m_Data.leaderboardTitles.count(category) != 0;
        if (ok)
        {
            GameCenterScore score;
            score.category = category;
            score.value = value;
            score.date = static_cast<int64_t>(std::time(nullptr));
            score.formattedValue = std::to_string(value);
            score.playerID = m_Data.localPlayer.playerID;
            m_Data.scores.push_back(score);
        }
        lock.unlock();
        done(ok);
    });
}

void GameCenterService::ResetAchievements(Done<> done)
{
    Post([this, done]() {
        std::unique_lock<std::mutex> lock(m_Lock);
        const bool ok = m_Authenticated;
        if (ok)
            m_Data.achievements.clear();
        lock.unlock();
        done(ok);
    });
}

void GameCenterService::LoadScores(const GameCenterLeaderboardQuery& query, Done<const GameCenterLeaderboard&> done)
{
    Post([this, query, done]() {
        std::unique_lock<std::mutex> lock(m_Lock);
        auto title = m_Data.leaderboardTitles.find(query.category);
        const bool ok = m_Authenticated && title != m_Data.leaderboardTitles.end();
        GameCenterLeaderboard board;
        if (ok)
        {
            board.title = title->second;
            std::vector<GameCenterScore> ranked;
            for (const GameCenterScore& score : m_Data.scores)
            {
                const bool listed = query.playerIDs.empty() ||
                                    std::find(query.playerIDs.begin(), query.playerIDs.end(), score.playerID) != query.playerIDs.end();
                const bool inScope = query.playerScope == 0 || IsFriend(score.playerID) ||
                                     score.playerID == m_Data.localPlayer.playerID;
                if (score.category == query.category && listed && inScope)
                    ranked.push_back(score);
            }
            std::stable_sort(ranked.begin(), ranked.end(),
                             [](const GameCenterScore& a, const GameCenterScore& b) { return a.value > b.value; });
            for (size_t i = 0; i < ranked.size(); ++i)
            {
                ranked[i].rank = static_cast<int>(i) + 1;
                if (ranked[i].playerID == m_Data.localPlayer.playerID && !board.localPlayerScore.has_value())
                    board.localPlayerScore = ranked[i];
            }
            board.maxRange = static_cast<uint32_t>(ranked.size());
            const size_t first = static_cast<size_t>(std::max(query.from, 1) - 1);
            for (size_t i = first; i < ranked.size() && i < first + static_cast<size_t>(std::max(query.count, 0)); ++i)
                board.scores.push_back(ranked[i]);
        }
        lock.unlock();
        done(ok, board);
    });
}

void GameCenterService::SetData(const Data& data)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Data = data;
    m_Authenticated = false;
}

void GameCenterService::SetDelay(std::chrono::milliseconds delay)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Delay = delay;
    const auto due = std::chrono::steady_clock::now() + delay;
    for (auto& work : m_Work)
        work.first = due;
    m_Changed.notify_all();
}

uint64_t GameCenterService::GetCompletedCount()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Completed;
}

bool GameCenterService::WaitUntilIdle(std::chrono::milliseconds bound)
{
    std::unique_lock<std::mutex> lock(m_Lock);
    return m_Changed.wait_for(lock, bound, [this]() { return m_Work.empty() && !m_Busy; });
}
