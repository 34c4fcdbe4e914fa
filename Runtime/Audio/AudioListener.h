#pragma once

#include "Runtime/Audio/AudioSource.h"

// The ear: feeds kit listener 0 with its game object's position, velocity and orientation and
// hangs the filters of its game object onto the effect-receiving output group.
class AudioListener : public AudioBehaviour
{
public:
    static constexpr int kClassID = 81;

    AudioListener(MemLabelId label, int mode) : AudioBehaviour(label, mode) {}

    int GetClassID() const override { return kClassID; }
    void Update() override;
    void FixedUpdate() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    static void RegisterClass();
    static void InitializeClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        AudioBehaviour::Transfer(transfer);
    }

    void UpdateAttributes();
    void ApplyFilters();
    const Vector3f& GetLastPosition() const { return m_LastPosition; }
    int GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    void SetVelocityUpdateMode(int mode) { m_VelocityUpdateMode = mode; }
    ListNode<AudioListener>& GetNode() { return m_Node; }

protected:
    ~AudioListener() override = default;
    void HangAddedFilters() override;

private:
    void ResolveVelocityUpdateMode();

    Vector3f m_LastPosition = Vector3f(0, 0, 0);
    int m_VelocityUpdateMode = 0;
    ListNode<AudioListener> m_Node{this};
};
