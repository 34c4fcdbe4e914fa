#pragma once

#include "Runtime/Loading/ModuleInterfaces.h"

// Registers the audio classes and the player loop's audio steps. The module's IAudio is how the
// host's pause, downloads and the script filters reach audio.
void RegisterAudioModule();
void RegisterAudioClasses();
// The audio manager's class start-up publishes the module's IAudio; its shut-down takes it back.
void CreateAudioModule();
void DestroyAudioModule();

class AudioModule : public IAudio
{
public:
    void SetPause(bool pause) override;
    void FixedUpdate() override;
    void Update() override;
    void StopVideoTextures() override;
    void UpdateVideoTextures() override;
    void PauseVideoTextures() override;
    Object* CreateAudioClipFromDownload(AudioDownload* download, bool is3D, int streamMode, int type) override;
    Object* CreateOggVorbisClipFromDownload(AudioDownload* download) override;
    bool IsKnownNonOggExtension(const char* extension) override;
    KitDSP* GetCustomFilterDSP(AudioCustomFilter* filter) override;
    AudioCustomFilter* CreateCustomFilter(MonoBehaviour& behaviour) override;
    KitDSP* GetCustomFilterDSPIfAny(AudioCustomFilter* filter) override;
    void SetDSPBypass(KitDSP* dsp, bool bypass) override;
    void AwakeAudioManager(int awakeMode) override;
    void SetCustomFilterEnabled(AudioCustomFilter* filter, bool enabled) override;
    void DestroyCustomFilter(AudioCustomFilter* filter) override;
};
