#pragma once

#include "Runtime/Audio/IAudioKit.h"
#include "Runtime/Core/NamedObject.h"
#include "Runtime/Core/dynamic_array.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class AudioSource;
struct ScriptingMethod;

// What a clip needs of a download (a web request's sound data): its address, bytes so far and
// progress, under the download's own lock. The download outlives the clip's reference to it.
class AudioDownload
{
public:
    virtual ~AudioDownload() = default;
    virtual void Retain() = 0;
    virtual void Release() = 0;
    virtual std::string GetURL() = 0;
    // Locks the data for the calls between (from any thread).
    virtual void LockData() = 0;
    virtual void UnlockData() = 0;
    virtual const uint8_t* GetData() = 0;
    virtual size_t GetReceivedBytes() = 0;
    virtual float GetProgress() = 0;
    virtual void SetAudioClip(class AudioClip* clip) = 0;
};

// The sound asset: encoded or raw bytes loaded from a serialized file, or streamed from a
// resource file, or taken from a download, or produced on demand by a script's PCM reader. It
// makes the kit sound and hands out channels: one shared sound for in-memory samples, one sound
// instance per simultaneous play for streams. Main thread, except the PCM and file callbacks.
class AudioClip : public NamedObject
{
public:
    static constexpr int kClassID = 83;

    enum LoadType
    {
        kDecompressOnLoad = 0,
        kCompressedInMemory = 1,
        kStreamFromFile = 2,
    };

    AudioClip(MemLabelId label, int mode);

    int GetClassID() const override { return kClassID; }
    void AwakeAfterLoad(int awakeMode) override;
    void AwakeAfterLoadThreaded() override;
    void Reset() override;
    size_t GetMemoryUsage() const override;

    static void RegisterClass();
    static void EnrolClass();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

    bool LoadSound();
    void ReleaseSounds();
    bool IsReadyToPlay();
    // A paused channel of this clip for the source, or a null channel.
    KitChannel CreateChannel(AudioSource* source);

    float GetLength() const;
    int GetSampleCount() const;
    int GetChannelCount() const { return m_Channels; }
    int GetFrequency() const { return m_Frequency; }
    int GetBitsPerSample() const { return m_Bits; }
    int GetType() const { return m_Type; }
    int GetFormat() const { return m_Format; }
    bool Is3D() const { return m_3D; }
    void Set3D(bool is3D) { m_3D = is3D; }
    int GetLoadType() const { return m_LoadType; }
    bool IsStream() const;
    bool IsQueuedDataClip() const { return m_QueuedDataClip; }
    bool IsPCMReaderClip() const { return m_PCMReaderClip; }
    KitSound* GetSound() const { return m_Sound; }
    size_t GetSoundInstanceCount() const { return m_SoundInstances.size(); }
    const dynamic_array<uint8_t>& GetAudioData() const { return m_AudioData; }
    const std::string& GetResourcePath() const { return m_ResourcePath; }

    // Frames copied (or written); false when refused with a message.
    bool GetData(float* data, size_t count, int offsetFrames);
    bool SetData(const float* data, size_t count, int offsetFrames);

    void InitPCMReader(const char* name, int lengthFrames, int channels, int frequency, bool is3D, bool stream);
    // Sample clips that scripts make or record into hold at most this many bytes of samples,
    // counted as 4 bytes a sample (frames x channels x 4). False, with the refusal logged for the
    // call and the clip's name, when `frames` of `channels` would hold more.
    static constexpr uint64_t kMaxScriptSampleBytes = 0x7FFFFFFF;
    static bool CheckScriptSampleSize(const char* call, const char* name, uint64_t frames, int channels);
    bool InitFromDownload(AudioDownload* download, int streamMode, int type);
    bool InitFromMemory(const uint8_t* bytes, size_t size, bool is3D, bool useHardware, int loadType, bool fromDownload,
                        int type, int format);
    void AttachSound(KitSound* sound);
    // Makes the clip a queued-data clip: an endless stream of 16-bit mono PCM at 22050 Hz that
    // plays the bytes QueueData delivers, and waits while fewer than the kit asks for are queued.
    // For the engine's own producers of sound; scripts have no way to make one.
    void InitQueuedData();
    // Bytes for a queued-data clip (16-bit PCM of its frequency and channels), from any thread.
    void QueueData(const uint8_t* bytes, size_t size);

    static int TypeFromExtension(const std::string& lowerCaseExtension);
    // For stored clips (the data builder): the encoded bytes and how they load.
    void SetStoredData(const uint8_t* bytes, size_t size, int type, int format, int loadType);
    void SetStreamedResource(const std::string& path, uint32_t offset, uint32_t size);

    // Kit callbacks (stream thread, mixer thread or the main thread).
    int ReadPCM(void* data, uint32_t bytes);
    int SetPCMPosition(uint64_t position);
    int ReadQueued(void* data, uint32_t bytes);
    static int DownloadOpen(uint64_t* size, void** handle, void* userData);
    static int DownloadClose(void* handle, void* userData);
    static int DownloadRead(void* handle, void* buffer, uint32_t size, uint32_t* read, void* userData);
    static int DownloadSeek(void* handle, uint64_t position, void* userData);

protected:
    ~AudioClip() override;

private:
    struct SoundInstance
    {
        KitSound* sound;
        KitChannel channel;
    };

    // A sample's bytes locked for `count` floats at the frame offset, after the checks both
    // accessors share (each refusal logged); false with nothing locked.
    struct SampleRange
    {
        void* region1 = nullptr;
        void* region2 = nullptr;
        uint64_t length1 = 0;
        uint64_t length2 = 0;
        int bytes = 0;
        uint64_t frames = 0;
    };
    bool LockSamples(bool writing, const void* array, size_t count, int offsetFrames, SampleRange& out);
    void UnlockSamples(const SampleRange& range);
    uint32_t GetCreateMode() const;
    bool CreateSound();
    KitSound* CreateInstanceSound();
    void ReadBackProperties(KitSound* sound);
    void LookUpManagedCallbacks();

    int m_Frequency = 0;
    int m_Type = 0;
    int m_Format = 0;
    int m_Channels = 0;
    bool m_3D = true;
    bool m_UseHardware = false;
    int m_Bits = 0;
    dynamic_array<uint8_t> m_AudioData;
    std::mutex m_QueueMutex;
    std::vector<uint8_t> m_QueuedData;
    int m_LoadType = kDecompressOnLoad;
    uint32_t m_ResourceOffset = 0;
    uint32_t m_ResourceSize = 0;
    std::string m_ResourcePath;
    bool m_PCMReaderClip = false;
    int m_ReaderLength = 0;
    bool m_ReaderStreams = true;
    AudioDownload* m_Download = nullptr;
    bool m_FromDownload = false;
    bool m_QueuedDataClip = false;
    KitSound* m_Sound = nullptr;
    int m_LoadState = 3;
    ScriptingMethod* m_ReaderMethod = nullptr;
    ScriptingMethod* m_SetPositionMethod = nullptr;
    std::vector<SoundInstance> m_SoundInstances;
    bool m_StreamWhileDownloading = false;
};
