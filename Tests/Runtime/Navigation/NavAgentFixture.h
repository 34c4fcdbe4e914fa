/*
 * Extends the level fixture with a fixed-step clock and shortcuts to agents and their crowd
 * entries. LoadLevel has to run before Frame, because it creates the time manager that Frame
 * advances.
 */
#pragma once

#include "Runtime/Loading/PlayerLoop.h"
#include "Runtime/Loading/TimeManager.h"
#include "Runtime/Navigation/NavCrowd.h"
#include "Runtime/Navigation/NavMeshAgent.h"
#include "Runtime/Navigation/NavMeshLayers.h"
#include "Tests/Runtime/Navigation/NavLevelFixture.h"

// A loaded level with agents on it, stepped one player-loop frame of 0.1 s at a time; a test may
// install the project's layers.
class NavAgentLevelTest : public NavLevelTest
{
protected:
    void LoadLevel(const char* fixture)
    {
        NavLevelTest::LoadLevel(fixture);
        ASSERT_NE(m_Manager->GetCrowd(), nullptr);
        m_Time = CreateObjectFromCode<TimeManager>();
        ManagerTable::SetManager(kTimeManagerSlot, m_Time);
        m_Time->ResetTime();
        m_Time->SetCaptureFramerate(10);
    }
    void TearDown() override
    {
        // The level goes first, while the time manager is still registered. Each slot is emptied
        // before its object dies, so the table never holds a dangling pointer.
        NavLevelTest::TearDown();
        ManagerTable::SetManager(kTimeManagerSlot, nullptr);
        DestroyObjectNow(m_Time);
        if (m_Layers != nullptr)
        {
            ManagerTable::SetManager(kNavMeshLayersSlot, nullptr);
            DestroyObjectNow(m_Layers);
        }
    }
    NavMeshLayers& InstallLayers()
    {
        // Call this once per test: TearDown destroys only the layers installed last.
        m_Layers = CreateObjectFromCode<NavMeshLayers>();
        ManagerTable::SetManager(kNavMeshLayersSlot, m_Layers);
        return *m_Layers;
    }
    NavMeshAgent* MakeAgent(const Vector3f& position, const char* name = "Agent")
    {
        return AddAt<NavMeshAgent>(position, name);
    }
    NavCrowd& Crowd() { return *m_Manager->GetCrowd(); }
    NavCrowdAgent& CrowdAgent(const NavMeshAgent& agent) { return *Crowd().GetAgent(agent.GetCrowdIndex()); }
    // One player-loop frame of the navigation hook.
    void Frame()
    {
        // Time moves first, so the navigation hook runs with the new frame's step.
        m_Time->Update();
        GetPlayerLoopHooks().navigationUpdate();
    }

    TimeManager* m_Time = nullptr;
    NavMeshLayers* m_Layers = nullptr;
};
